#include "platform/framework/ControlBar.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

DWORD CControlBar::SplitStyle(DWORD dwStyle, DWORD* barStyle) {
  *barStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_TOP | CBRS_GRIPPER);
  return dwStyle & ~(CBRS_ALIGN_ANY | CBRS_BORDER_TOP | CBRS_GRIPPER);
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  CRect r;
  GetWindowRect(&r);
  return bHorz ? CSize(32767, r.Height()) : CSize(r.Width(), 32767);
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  SizeParentParams* layout = (SizeParentParams*)lParam;
  if (!IsWindowVisible()) return 0;
  bool horizontal = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
  CSize size = CalcFixedLayout(layout->bStretch, horizontal);
  CRect free(layout->rect);
  CRect bar = free;
  if (m_dwStyle & CBRS_ALIGN_TOP) {
    bar.bottom = bar.top + size.cy;
    layout->rect.top += size.cy;
  } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
    bar.top = bar.bottom - size.cy;
    layout->rect.bottom -= size.cy;
  } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
    bar.right = bar.left + size.cx;
    layout->rect.left += size.cx;
  } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
    bar.left = bar.right - size.cx;
    layout->rect.right -= size.cx;
  } else {
    return 0;
  }
  if (layout->hDWP)
    layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, bar.left, bar.top, bar.Width(),
                                    bar.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!IsWindowVisible()) return 0;
  CWnd* target = GetOwner();
  if (target) OnUpdateCmdUI(target, (BOOL)wParam);
  return 0;
}
