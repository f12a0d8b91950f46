#include "platform/kit/XTPHeaderCtrl.h"

#include "platform/core/HeaderTitleFit.h"

IMPLEMENT_DYNAMIC(CXTPHeaderCtrl, CWnd)

BEGIN_MESSAGE_MAP(CXTPHeaderCtrl, CWnd)
  ON_MESSAGE(HDM_SETITEMA, OnSetItem)
  ON_MESSAGE(HDM_SETITEMW, OnSetItem)
  ON_NOTIFY_REFLECT(HDN_ITEMCHANGINGA, OnItemChanging)
  ON_NOTIFY_REFLECT(HDN_ITEMCHANGINGW, OnItemChanging)
END_MESSAGE_MAP()

BOOL CXTPHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_HEADERA, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// The control draws a title into a box exactly as wide as the title's advance, clipped to it.
// Some glyphs put ink past their advance ("t" and ":" in the usual dialog fonts at 11 to 14
// pixels, by one to three pixels), which the clip cut off: "Deposit" showed as "Deposi". A
// trailing space, wider than such an overhang in every face and size tried, moves the clip
// past the ink and shows nothing itself; GetItemText gives the title back without it.
std::string CXTPHeaderCtrl::HeldTitle(const char* title) {
  std::string held = title ? title : "";
  if (!held.empty()) held += ' ';
  return held;
}

int CXTPHeaderCtrl::InsertItem(int index, const char* text, int width) {
  std::string held = HeldTitle(text);
  HDITEMA item = {};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  item.pszText = &held[0];
  item.cxy = width < m_nMinWidth ? m_nMinWidth : width;
  item.fmt = HDF_LEFT | HDF_STRING;
  return (int)SendMessage(HDM_INSERTITEMA, (WPARAM)index, (LPARAM)&item);
}

int CXTPHeaderCtrl::GetItemWidth(int index) const {
  HDITEMA item = {};
  item.mask = HDI_WIDTH;
  return SendMessage(HDM_GETITEMA, (WPARAM)index, (LPARAM)&item) ? item.cxy : 0;
}

BOOL CXTPHeaderCtrl::SetItemWidth(int index, int width) {
  HDITEMA item = {};
  item.mask = HDI_WIDTH;
  item.cxy = width;
  return (BOOL)SendMessage(HDM_SETITEMA, (WPARAM)index, (LPARAM)&item);
}

std::string CXTPHeaderCtrl::GetItemText(int index) const {
  char text[256] = {};
  HDITEMA item = {};
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessage(HDM_GETITEMA, (WPARAM)index, (LPARAM)&item);
  std::string title = text;
  if (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

int CXTPHeaderCtrl::GetItemTitleWidth(int index) const {
  char text[256] = {};
  HDITEMA item = {};
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  if (!SendMessage(HDM_GETITEMA, (WPARAM)index, (LPARAM)&item) || !text[0]) return 0;
  // Measured as the control measures the text it draws: the same text, font and call.
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, (HFONT)SendMessage(WM_GETFONT));
  RECT extent = {0, 0, 0, 0};
  ::DrawTextA(dc, text, -1, &extent, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
  TEXTMETRICA metrics = {};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return HeaderTitleWidth({extent.right - extent.left, metrics.tmHeight, 3 * ::GetSystemMetrics(SM_CXEDGE)});
}

// Only the items whose arrow changes (the column sorted before and the one sorted now) are set
// and repainted: the control repaints all its items on any change of one, and under Wine each
// themed item costs some thirty requests to the window server. What was waiting to be painted
// before still is. A hidden header shows no picture to keep: it is repainted whole.
void CXTPHeaderCtrl::SetSortedColumn(int column, bool ascending) {
  m_nSortedColumn = column;
  m_bAscending = ascending;
  const bool shown = IsWindowVisible() != FALSE;
  HRGN pending = ::CreateRectRgn(0, 0, 0, 0);
  const int kind = ::GetUpdateRgn(m_hWnd, pending, FALSE);
  HRGN changed = ::CreateRectRgn(0, 0, 0, 0);
  for (int i = 0; i < GetItemCount(); ++i) {
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    SendMessage(HDM_GETITEMA, (WPARAM)i, (LPARAM)&item);
    int format = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == column) format |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
    if (format == item.fmt) continue;
    item.fmt = format;
    SendMessage(HDM_SETITEMA, (WPARAM)i, (LPARAM)&item);
    RECT place;
    if (SendMessage(HDM_GETITEMRECT, (WPARAM)i, (LPARAM)&place)) {
      HRGN one = ::CreateRectRgnIndirect(&place);
      ::CombineRgn(changed, changed, one, RGN_OR);
      ::DeleteObject(one);
    }
  }
  if (shown) {
    ::ValidateRect(m_hWnd, nullptr);
    if (kind != NULLREGION && kind != ERROR) ::InvalidateRgn(m_hWnd, pending, FALSE);
    ::InvalidateRgn(m_hWnd, changed, TRUE);
  } else {
    Invalidate();
  }
  ::DeleteObject(changed);
  ::DeleteObject(pending);
}

// A width set by the program is raised to the minimum before the control takes it.
LRESULT CXTPHeaderCtrl::OnSetItem(WPARAM wParam, LPARAM lParam) {
  HDITEMA* item = (HDITEMA*)lParam;  // the width field lies at the same place in both forms
  if (item && (item->mask & HDI_WIDTH) && item->cxy < m_nMinWidth) {
    HDITEMA copy = *item;
    copy.cxy = m_nMinWidth;
    const MSG* current = AfxGetCurrentMessage();
    return DefWindowProc(current->message, wParam, (LPARAM)&copy);
  }
  return Default();
}

// The user's drag stops at the minimum: a narrower width is refused.
void CXTPHeaderCtrl::OnItemChanging(NMHDR* header, LRESULT* result) {
  NMHEADERA* change = (NMHEADERA*)header;
  *result = FALSE;
  if (change->pitem && (change->pitem->mask & HDI_WIDTH) && change->pitem->cxy < m_nMinWidth) {
    *result = TRUE;
  }
}
