/*
 * Links a bar's controls to its site window: the idle pass asks the site for each command's state,
 * and a click on an enabled control sends the site its command.
 */
#include "platform/kit/XTPCommandBar.h"

#include "platform/kit/XTPCommandBars.h"

IMPLEMENT_DYNAMIC(CXTPCommandBar, CControlBar)

BEGIN_MESSAGE_MAP(CXTPCommandBar, CControlBar)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CXTPCommandBar::CXTPCommandBar() : m_controls(this) {}

// Detaches the collection while the bar still exists.
CXTPCommandBar::~CXTPCommandBar() { m_controls.SetBar(nullptr); }

// The site of the owning command bars comes first; the parent window serves a bar without one.
CWnd* CXTPCommandBar::GetSite() const {
  if (m_pCommandBars && m_pCommandBars->GetSite()) return m_pCommandBars->GetSite();
  return GetParent();
}

DWORD CXTPCommandBar::AlignStyle(int position) {
  switch (position) {
    case dockBottom: return CBRS_ALIGN_BOTTOM;
    case dockLeft: return CBRS_ALIGN_LEFT;
    case dockRight: return CBRS_ALIGN_RIGHT;
    default: return CBRS_ALIGN_TOP;
  }
}

void CXTPCommandBar::CollectControls(std::vector<CXTPControl*>* out) {
  for (int i = 0; i < m_controls.GetCount(); ++i) out->push_back(m_controls.GetAt(i));
}

void CXTPCommandBar::OnUpdateCmdUI(CWnd* target, BOOL bDisableIfNoHandler) {
  std::vector<CXTPControl*> controls;
  CollectControls(&controls);
  for (CXTPControl* control : controls) {
    if (control->GetID() <= 0) continue;
    CXTPControlCmdUI state(control);
    state.DoUpdate(target, bDisableIfNoHandler);
  }
}

bool CXTPCommandBar::ExecuteControl(CXTPControl* control) {
  if (!control || !control->GetEnabled() || control->GetID() <= 0) return false;
  CWnd* site = GetSite();
  if (!site) return false;
  // SendMessage returns after the site has handled the command; true means it was sent, not that a
  // handler took it.
  site->SendMessage(WM_COMMAND, MAKEWPARAM(control->GetID(), 0), 0);
  return true;
}
