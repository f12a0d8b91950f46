// A bar docked along one edge of its parent: it takes its share of the parent's client area when
// the parent lays out its bars (WM_SIZEPARENT) and updates its items' command states in the idle
// pass (WM_IDLEUPDATECMDUI).
#pragma once

#include "platform/framework/Wnd.h"

// Bar styles, kept in the low word of the style given to Create.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_TOP (CBRS_ALIGN_TOP)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM)
#define CBRS_GRIPPER 0x00400000L

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  // The bar's extent: the full length of the free area across, its own thickness.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  // Applies the command states of the bar's items, asking pTarget (the owner) for each.
  virtual void OnUpdateCmdUI(CWnd* pTarget, BOOL bDisableIfNoHandler) {}

 protected:
  // The window's own style: the bar bits stay in m_dwStyle.
  static DWORD SplitStyle(DWORD dwStyle, DWORD* barStyle);
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  DWORD m_dwStyle = 0;
  DECLARE_MESSAGE_MAP()
};
