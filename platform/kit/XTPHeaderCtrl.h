// A column header on the native header control: a sort arrow on one column, a minimum column
// width that neither the user's drag nor a program's width change can go below, and an optional
// context menu.
#pragma once

#include <string>

#include "platform/framework/Wnd.h"

class CXTPHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CXTPHeaderCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int InsertItem(int index, const char* text, int width);
  BOOL DeleteItem(int index) { return (BOOL)SendMessage(HDM_DELETEITEM, (WPARAM)index); }
  int GetItemCount() const { return (int)SendMessage(HDM_GETITEMCOUNT); }
  int GetItemWidth(int index) const;
  BOOL SetItemWidth(int index, int width);
  std::string GetItemText(int index) const;
  // The width an item needs to show its whole title and, beside it, the sort arrow: the title as
  // the control draws it, in its font, laid out as the control lays it out (HeaderTitleWidth).
  int GetItemTitleWidth(int index) const;
  // The text the control is given for a title: the title and the room its last glyph's ink needs.
  static std::string HeldTitle(const char* title);

  void SetMinColumnWidth(int width) { m_nMinWidth = width; }
  int GetMinColumnWidth() const { return m_nMinWidth; }
  // The arrow: up on the column for an ascending sort, down for a descending one; -1 removes it.
  void SetSortedColumn(int column, bool ascending);
  int GetSortedColumn() const { return m_nSortedColumn; }
  bool IsSortedAscending() const { return m_bAscending; }

  // The context menu (menu resource and sub-menu index); menus can be switched off as a whole.
  void SetMenu(UINT menuId, int subMenuIndex) { m_nMenuId = menuId; m_nSubMenu = subMenuIndex; }
  UINT GetMenuId() const { return m_nMenuId; }
  int GetSubMenuIndex() const { return m_nSubMenu; }
  void EnableMenus(bool enable) { m_bMenus = enable; }
  bool MenusEnabled() const { return m_bMenus; }

 protected:
  LRESULT OnSetItem(WPARAM wParam, LPARAM lParam);
  void OnItemChanging(NMHDR* header, LRESULT* result);
  int m_nMinWidth = 0;
  int m_nSortedColumn = -1;
  bool m_bAscending = true;
  UINT m_nMenuId = 0;
  int m_nSubMenu = 0;
  bool m_bMenus = true;
  DECLARE_MESSAGE_MAP()
};
