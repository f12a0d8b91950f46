// CTaskPanelAnimationManager: the 30-millisecond timer of the task panel's expand and collapse
// animation. Its ticks run on the timer's own thread and only post the panel's window a step
// message; the step itself runs on the window's thread, so it never meets the panel's own
// message handling halfway. A step not yet handled is not posted again.
#pragma once

#include <atomic>

#include "foundation/CommSystemTimer.h"
#include "platform/framework/Framework.h"

#define WM_TASKPANEL_STEP (WM_USER + 130)

class CTaskPanelAnimationManager : public CCommSystemTimer {
 public:
  CTaskPanelAnimationManager();
  ~CTaskPanelAnimationManager() override;

  void OnTick() override;
  void SetInterval(int milliseconds) { m_nPeriod = milliseconds; }
  int GetInterval() const { return m_nPeriod.load(); }
  void SetWindow(HWND window) { m_hWnd.store(window); }
  // The window took the posted step; the next tick may post again.
  void StepTaken() { m_bPending.store(false); }

 private:
  std::atomic<HWND> m_hWnd{nullptr};
  std::atomic<bool> m_bPending{false};
};
