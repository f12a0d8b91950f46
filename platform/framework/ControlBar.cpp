/*
 * Docks a bar in its parent and keeps its items up to date. In a layout pass the bar cuts its
 * strip from the rectangle in the shared parameters and leaves the rest there, so the order in
 * which bars are asked decides their places. The idle message leads to OnUpdateCmdUI with the
 * owner as target.
 */
#include "platform/framework/ControlBar.h"

#include "platform/core/BarLayout.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

DWORD CControlBar::SplitStyle(DWORD dwStyle, DWORD* barStyle) {
  *barStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_TOP | CBRS_GRIPPER);
  // These bits mean something else to a window: 0x00400000, the gripper, is also WS_DLGFRAME.
  return dwStyle & ~(CBRS_ALIGN_ANY | CBRS_BORDER_TOP | CBRS_GRIPPER);
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  CRect r;
  GetWindowRect(&r);
  // 32767 stands for the full length. A horizontal bar 30 high returns 32767 by 30, and
  // OnSizeParent uses only the 30.
  return bHorz ? CSize(32767, r.Height()) : CSize(r.Width(), 32767);
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  SizeParentParams* layout = (SizeParentParams*)lParam;
  // A hidden bar takes no room.
  if (!IsWindowVisible()) return 0;
  bool horizontal = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
  CSize size = CalcFixedLayout(layout->bStretch, horizontal);
  BarEdge edge = (m_dwStyle & CBRS_ALIGN_TOP)      ? kBarEdgeTop
                 : (m_dwStyle & CBRS_ALIGN_BOTTOM) ? kBarEdgeBottom
                 : (m_dwStyle & CBRS_ALIGN_LEFT)   ? kBarEdgeLeft
                 : (m_dwStyle & CBRS_ALIGN_RIGHT)  ? kBarEdgeRight
                                                   : kBarEdgeNone;
  if (edge == kBarEdgeNone) return 0;
  BarRect free = {layout->rect.left, layout->rect.top, layout->rect.right, layout->rect.bottom};
  BarRect bar = DockBar(edge, horizontal ? size.cy : size.cx, &free);
  // What is left goes back into the parameters for the next bar.
  layout->rect = {free.left, free.top, free.right, free.bottom};
  // Without a handle the rectangle still shrinks but no window moves. DeferWindowPos may return a
  // different handle, so the result has to be kept.
  if (layout->hDWP)
    layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, bar.left, bar.top, bar.right - bar.left,
                                    bar.bottom - bar.top, SWP_NOACTIVATE | SWP_NOZORDER);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!IsWindowVisible()) return 0;
  CWnd* target = GetOwner();
  if (target) OnUpdateCmdUI(target, (BOOL)wParam);
  return 0;
}
