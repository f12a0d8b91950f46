/*
 * Turns timer ticks into step messages for one window, using an atomic flag to hold back repeats.
 */
#include "ui/TaskPanelAnimationManager.h"

CTaskPanelAnimationManager::CTaskPanelAnimationManager() { m_nPeriod = 30; }

CTaskPanelAnimationManager::~CTaskPanelAnimationManager() { Shutdown(); }

void CTaskPanelAnimationManager::OnTick() {
  HWND window = m_hWnd.load();
  if (!window || m_bPending.exchange(true)) return;
  // A failed post brings no step that could clear the flag, so it is cleared here; otherwise later
  // ticks would stay silent.
  if (!::PostMessageA(window, WM_TASKPANEL_STEP, 0, 0)) m_bPending.store(false);
}
