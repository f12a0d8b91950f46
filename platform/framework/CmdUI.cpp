/*
 * Carries a command's state from its update handler to the item that shows it. DoUpdate sends this
 * object along the command routing, and the handler answers by calling Enable, SetCheck or SetText
 * on it. These act on the menu item when a menu is set, otherwise on the other window.
 */
#include "platform/framework/CmdUI.h"

#include "platform/framework/CmdTarget.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Wnd.h"

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
  } else if (m_pOther) {
    m_pOther->EnableWindow(bOn);
  }
  // Tells DoUpdate that a handler has decided, so its choice is not overruled.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) {
    ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther) {
    m_pOther->SendMessage(BM_SETCHECK, (WPARAM)nCheck, 0);
  }
}

void CCmdUI::SetText(const char* text) {
  if (m_pMenu) {
    // ModifyMenu replaces the item's flags, so the present ones are passed along; a greyed or
    // checked item would otherwise lose its state.
    UINT state = ::GetMenuState(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION);
    ::ModifyMenuA(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | (state & ~MF_POPUP & 0xFF),
                  m_nID, text);
  } else if (m_pOther) {
    m_pOther->SetWindowText(text);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL bDisableIfNoHandler) {
  if (m_nID == 0 || !target) return TRUE;
  m_bEnableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this);
  if (!handled && bDisableIfNoHandler && !m_bEnableChanged) {
    BOOL hasHandler = FALSE;
    // The address serves only as a non-null marker: DispatchCmdMsg then reports that a handler
    // exists without running the command.
    hasHandler = target->OnCmdMsg(m_nID, CN_COMMAND, &hasHandler);
    Enable(hasHandler);
  }
  return handled;
}

void AfxUpdateMenuCommandStates(CCmdTarget* target, CMenu* popup, BOOL bDisableIfNoHandler) {
  if (!target || !popup) return;
  CCmdUI state;
  state.m_pMenu = popup;
  state.m_nIndexMax = (UINT)popup->GetMenuItemCount();
  // One object serves all items in turn, which works because DoUpdate clears the enable flag each
  // time.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = popup->GetMenuItemID((int)state.m_nIndex);
    if (state.m_nID == 0 || state.m_nID == (UINT)-1) continue;  // separator or sub-menu
    state.DoUpdate(target, bDisableIfNoHandler);
  }
}
