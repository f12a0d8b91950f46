// One command's user-interface state during an update pass: a menu item, a toolbar button or a
// ribbon control asks the command's update handler, through the routing of OnCmdMsg, whether it
// is enabled, checked or what it says. Bars derive from it to apply the answer to their item.
#pragma once

#include "platform/framework/Framework.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE) { SetCheck(bOn ? 1 : 0); }
  virtual void SetText(const char* text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks target for this command's state. When no update handler answers and
  // bDisableIfNoHandler is set, the item is enabled exactly when a command handler exists.
  // True when an update handler answered.
  BOOL DoUpdate(CCmdTarget* target, BOOL bDisableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  UINT m_nIndexMax = 0;
  CMenu* m_pMenu = nullptr;   // set for menu items
  CWnd* m_pOther = nullptr;   // the bar or control that shows the command, when not a menu
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
};

// Asks target for the state of every command item of a pop-up menu (separators and sub-menus
// skipped), as a window does when the pop-up opens.
void AfxUpdateMenuCommandStates(CCmdTarget* target, CMenu* popup, BOOL bDisableIfNoHandler);
