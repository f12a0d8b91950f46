#pragma once
// CReconciliationRun: the reconciliation search on a worker thread, so that the dialog keeps
// painting and its Cancel answers at once (the search looks at the flag every 65,536 subsets,
// well under a millisecond). The dialog starts it, polls IsDone from a timer or waits, and
// takes the result; destroying a run that is still searching cancels and joins it.

#include <atomic>
#include <thread>

#include "accounts/core/Reconciliation.h"

class CReconciliationRun {
 public:
  CReconciliationRun();
  ~CReconciliationRun();

  // Copies the setup and starts searching; false while a search is still running.
  bool Start(const SReconcileSetup& setup);
  bool IsRunning() const { return m_worker.joinable(); }
  bool IsDone() const { return m_bDone.load(); }
  void Cancel() { m_bCancel.store(true); }
  // Waits for the search to end and hands its result over (the run can then start again).
  SReconcileResult Finish();
  const SReconcileSetup& GetSetup() const { return m_setup; }

 private:
  SReconcileSetup m_setup;
  SReconcileResult m_result;
  std::atomic<bool> m_bCancel;
  std::atomic<bool> m_bDone;
  std::thread m_worker;

  CReconciliationRun(const CReconciliationRun&) = delete;
  CReconciliationRun& operator=(const CReconciliationRun&) = delete;
};
