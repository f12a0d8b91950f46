// Thin wrappers of the system controls that the program creates or subclasses.
#pragma once

#include "platform/framework/Wnd.h"

// Each wrapper passes a fixed system class name to CWnd::Create; the other methods act on m_hWnd,
// so they need the control to have been created first.
class CStatic : public CWnd {
 public:
  // Labels created without an id all share 0xFFFF, so a label that must be found by its id needs
  // one of its own.
  BOOL Create(LPCSTR text, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID = 0xFFFF) {
    return CWnd::Create("STATIC", text, dwStyle, rect, pParent, nID);
  }
};

class CButton : public CWnd {
 public:
  BOOL Create(LPCSTR text, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    return CWnd::Create("BUTTON", text, dwStyle, rect, pParent, nID);
  }
  int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, (WPARAM)nCheck); }
};

class CEdit : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    return CWnd::Create("EDIT", "", dwStyle, rect, pParent, nID);
  }
  // Positions count characters from 0 and end is exclusive: (2, 5) selects the third to fifth
  // characters, (0, -1) the whole text.
  void SetSel(int start, int end) { SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end); }
  void SetReadOnly(BOOL readOnly = TRUE) { SendMessage(EM_SETREADONLY, (WPARAM)readOnly); }
  // Limits only what the user enters; text set by the program may be longer.
  void LimitText(int n) { SendMessage(EM_LIMITTEXT, (WPARAM)n); }
};

class CScrollBar : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    return CWnd::Create("SCROLLBAR", "", dwStyle, rect, pParent, nID);
  }
  // The caller fills cbSize and fMask. The system call returns the thumb position, where 0 is a
  // valid value, so it is not passed on as success.
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) {
    ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
    return TRUE;
  }
  // Overwrites cbSize and fMask, so the caller can pass an uninitialised structure; only the
  // fields named by mask are filled.
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) {
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
  }
  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
};
