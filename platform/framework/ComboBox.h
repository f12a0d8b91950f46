// CComboBox: the system's combo box (drop-down lists, CBS_SORT, item data, prefix selection).
#pragma once

#include <string>

#include "platform/framework/Wnd.h"

class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    return CWnd::Create("COMBOBOX", "", dwStyle, rect, pParent, nID);
  }
  // The index of the new item (its sorted place under CBS_SORT), or CB_ERR.
  int AddString(LPCSTR text) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)text); }
  int InsertString(int index, LPCSTR text) { return (int)SendMessage(CB_INSERTSTRING, (WPARAM)index, (LPARAM)text); }
  int DeleteString(int index) { return (int)SendMessage(CB_DELETESTRING, (WPARAM)index); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
  int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
  int SetCurSel(int index) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)index); }
  int GetLBTextLen(int index) const { return (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)index); }
  // The item's text; empty for an index that does not exist.
  std::string GetLBText(int index) const {
    int length = GetLBTextLen(index);
    if (length < 0) return std::string();
    std::string text((size_t)length + 1, '\0');
    SendMessage(CB_GETLBTEXT, (WPARAM)index, (LPARAM)&text[0]);
    text.resize((size_t)length);
    return text;
  }
  DWORD_PTR GetItemData(int index) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)index); }
  int SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(CB_SETITEMDATA, (WPARAM)index, (LPARAM)data); }
  // The first item after startAfter (-1: from the top) whose text begins with prefix, without
  // regard to case; FindStringExact wants the whole text.
  int FindString(int startAfter, LPCSTR prefix) const {
    return (int)SendMessage(CB_FINDSTRING, (WPARAM)startAfter, (LPARAM)prefix);
  }
  int FindStringExact(int startAfter, LPCSTR text) const {
    return (int)SendMessage(CB_FINDSTRINGEXACT, (WPARAM)startAfter, (LPARAM)text);
  }
  // Selects the first item that begins with prefix; its index, or CB_ERR.
  int SelectString(int startAfter, LPCSTR prefix) {
    return (int)SendMessage(CB_SELECTSTRING, (WPARAM)startAfter, (LPARAM)prefix);
  }
  BOOL ShowDropDown(BOOL show = TRUE) { return (BOOL)SendMessage(CB_SHOWDROPDOWN, (WPARAM)show); }
  BOOL GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
  int SetDroppedWidth(int width) { return (int)SendMessage(CB_SETDROPPEDWIDTH, (WPARAM)width); }
};
