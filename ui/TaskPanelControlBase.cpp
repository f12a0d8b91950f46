/*
 * Fits a panel into the rectangle its host leaves free and passes keys and toolbar updates on.
 */
#include "ui/TaskPanelControlBase.h"

#include "platform/kit/XTPCommandBars.h"
#include "ui/TaskPanelControlContainer.h"

BEGIN_MESSAGE_MAP(CTaskPanelControlBase, CNativeDisplayControl)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CTaskPanelControlBase::CTaskPanelControlBase() { SetBorder(false); }

bool CTaskPanelControlBase::FitToParent() {
  if (!m_pMainFrame || !m_pHost || !IsWindowValid()) return false;
  RECT r = {};
  m_pHost->GetClientPanelRect(&r);
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  // The bars are laid out after the move because they depend on the new client size.
  RepositionBars();
  return true;
}

COLORREF CTaskPanelControlBase::GetBackgroundColor() {
  return m_pHost ? m_pHost->GetBackgroundColor() : 0xFFFFFF;
}

void CTaskPanelControlBase::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Packs the message parameter again, with the repeat count in the low word and the flags in the
  // high word.
  if (IsWindowValid()) DefWindowProc(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
}

bool CTaskPanelControlBase::UpdateToolBarState() {
  if (!GetCommandBars()) return false;
  GetCommandBars()->UpdateCommandBars();
  return true;
}
