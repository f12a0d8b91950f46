/*
 * Runs the search on one worker thread that reads the member copy of the setup and writes the
 * member result, which Finish takes only after the join.
 */
#include "accounts/core/ReconciliationRun.h"

#include <utility>

CReconciliationRun::CReconciliationRun() : m_bCancel(false), m_bDone(false) {}

CReconciliationRun::~CReconciliationRun() {
  if (m_worker.joinable()) {
    Cancel();
    m_worker.join();
  }
}

bool CReconciliationRun::Start(const SReconcileSetup& setup) {
  // The thread stays joinable until Finish, so an ended search whose result was not collected also
  // refuses a new start.
  if (m_worker.joinable()) return false;
  m_setup = setup;
  m_result = SReconcileResult();
  m_bCancel.store(false);
  m_bDone.store(false);
  m_worker = std::thread([this]() {
    m_result = SearchReconciliation(m_setup, &m_bCancel);
    m_bDone.store(true);
  });
  return true;
}

SReconcileResult CReconciliationRun::Finish() {
  if (m_worker.joinable()) m_worker.join();
  return std::move(m_result);
}
