// Wrapper of a menu handle. A menu loaded or created here is destroyed with the wrapper unless it
// was detached (a window's menu bar belongs to the window).
#pragma once

#include "platform/framework/Framework.h"

class CWnd;

class CMenu {
 public:
  CMenu() = default;
  ~CMenu() { DestroyMenu(); }
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }

  // A temporary wrapper (not owning), freed in the idle pass.
  static CMenu* FromHandle(HMENU hMenu);
  static void DeleteTempMap();

  BOOL LoadMenu(UINT nIDResource);
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  BOOL Attach(HMENU h);
  HMENU Detach();

  CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
  UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
  int GetMenuString(UINT nID, LPSTR text, int nMax, UINT nFlags) const {
    return ::GetMenuStringA(m_hMenu, nID, text, nMax, nFlags);
  }
  BOOL AppendMenu(UINT nFlags, UINT_PTR nID = 0, LPCSTR text = nullptr) {
    return ::AppendMenuA(m_hMenu, nFlags, nID, text);
  }
  UINT EnableMenuItem(UINT nID, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nID, nEnable); }
  UINT CheckMenuItem(UINT nID, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nID, nCheck); }
  // Shows the menu as a pop-up; with TPM_RETURNCMD returns the chosen command.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

 private:
  bool m_bOwned = false;
};

// The handle of an object that may be null. A free function of the pointer, because a member
// that tests `this` for null is undefined behaviour and the compiler may drop the test.
inline HMENU GetSafeHmenu(const CMenu* object) { return object ? object->m_hMenu : nullptr; }
