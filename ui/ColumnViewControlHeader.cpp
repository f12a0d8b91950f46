#include "ui/ColumnViewControlHeader.h"

#include <algorithm>

#include <uxtheme.h>
#include <vssym32.h>

#include "platform/framework/Menu.h"
#include "ui/ColumnViewControl.h"

namespace {
const UINT kSortAscending = 9325;
const UINT kSortDescending = 9326;
}  // namespace

BEGIN_MESSAGE_MAP(CColumnViewControlHeader, CXTPHeaderCtrl)
  ON_NOTIFY_REFLECT(HDN_ITEMCLICKA, OnColumnClick)
  ON_NOTIFY_REFLECT(HDN_ITEMCHANGEDA, OnColumnResizeEnd)
  ON_NOTIFY_REFLECT(HDN_BEGINTRACKA, OnBeginTrack)
  ON_NOTIFY_REFLECT(HDN_BEGINTRACKW, OnBeginTrack)
  ON_NOTIFY_REFLECT(HDN_ENDTRACKA, OnEndTrack)
  ON_NOTIFY_REFLECT(HDN_ENDTRACKW, OnEndTrack)
  ON_WM_RBUTTONDOWN()  // void OnRButtonDown(UINT, CPoint)
  ON_WM_PAINT()        // void OnPaint()
  ON_COMMAND(kSortAscending, OnSortAscending)
  ON_COMMAND(kSortDescending, OnSortDescending)
END_MESSAGE_MAP()

bool CColumnViewControlHeader::CreateHeader() {
  if (!m_pOwner) return false;
  if (!Create(WS_CHILD | HDS_BUTTONS | HDS_HOTTRACK | HDS_FULLDRAG, CRect(0, 0, 0, 0), m_pOwner, kControlId))
    return false;
  SendMessage(WM_SETFONT, (WPARAM)m_pOwner->SendMessage(WM_GETFONT), TRUE);
  SetMinColumnWidth(20);
  ShowWindow(SW_SHOW);
  return true;
}

bool CColumnViewControlHeader::Reposition() {
  if (!m_pOwner || !m_hWnd) return false;
  int h = m_pOwner->m_nHorizontalOffset;
  const RECT& r = m_pOwner->GetHeaderRect();
  // Only a real change moves the window: the layout asks for the same place several times, and
  // each move is a round of the window system.
  RECT now;
  ::GetWindowRect(m_hWnd, &now);
  ::MapWindowPoints(nullptr, m_pOwner->m_hWnd, reinterpret_cast<POINT*>(&now), 2);
  const RECT place = {r.left - h, r.top, r.right, r.bottom};
  if (::EqualRect(&now, &place)) return true;
  SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

BOOL CColumnViewControlHeader::SetColumnWidth(int index, int width) {
  // The control repaints all its items on a width change, though only the changed item and
  // those right of it move; painting an item costs a few rounds of the window system each, so
  // the items left of it keep their picture (and whatever was waiting to be painted still is).
  // The change notification lays the list out, which may change more widths: the outermost
  // call repaints from the leftmost item any of them changed. A header that was hidden (its
  // list's redraw off) shows no picture to keep, and the layout may have asked it to repaint
  // whole: it keeps nothing.
  const bool outermost = m_nWidthChanges++ == 0;
  const bool shown = IsWindowVisible() != FALSE;
  HRGN pending = nullptr;
  int kind = ERROR;
  if (outermost) {
    m_nLeftmostChanged = index;
    pending = ::CreateRectRgn(0, 0, 0, 0);
    kind = ::GetUpdateRgn(m_hWnd, pending, FALSE);
  } else {
    m_nLeftmostChanged = std::min(m_nLeftmostChanged, index);
  }
  const BOOL done = SetItemWidth(index, width);
  --m_nWidthChanges;
  if (!outermost) return done;
  RECT item;
  if (shown && IsWindowVisible() && SendMessage(HDM_GETITEMRECT, (WPARAM)m_nLeftmostChanged, (LPARAM)&item)) {
    RECT client;
    GetClientRect(&client);
    const RECT kept = {client.left, client.top, item.left, client.bottom};
    ::ValidateRect(m_hWnd, &kept);
    if (kind != NULLREGION && kind != ERROR) ::InvalidateRgn(m_hWnd, pending, FALSE);
  }
  ::DeleteObject(pending);
  return done;
}

// Through a picture, as the list's scroll bars are: painted on the window, each themed item took
// some thirty requests to the window server, and the header's repaint after a fill (its last
// item and the part right of it, when the vertical bar comes) made most of the first paint's
// requests.
void CColumnViewControlHeader::OnPaint() {
  const MSG* current = AfxGetCurrentMessage();
  if (current && current->message == WM_PAINT && current->wParam) {
    Default();  // painting into a DC the sender gave
    return;
  }
  PaintControlThroughPicture(*this, [this](HDC dc) {
    if (SendMessage(HDM_GETITEMCOUNT) == 0) {
      DrawWithoutItems(dc);
    } else {
      DrawSortArrow(dc);
    }
  });
}

void CColumnViewControlHeader::DrawWithoutItems(HDC dc) {
  RECT rest;
  ::GetClientRect(m_hWnd, &rest);
  if (HTHEME theme = ::GetWindowTheme(m_hWnd)) {
    ::DrawThemeBackground(theme, dc, HP_HEADERITEM, HIS_NORMAL, &rest, nullptr);
  } else if (GetStyle() & HDS_BUTTONS) {
    ::DrawEdge(dc, &rest, EDGE_RAISED, BF_TOP | BF_LEFT | BF_BOTTOM | BF_SOFT | BF_MIDDLE);
  } else {
    ::DrawEdge(dc, &rest, EDGE_ETCHED, BF_BOTTOM | BF_MIDDLE);
  }
}

// The system's header draws the arrow on a DC of its own window, so into a picture it comes
// without one: it is drawn here where the system puts it, a triangle of seven by four pixels in
// the shadow colour, its point 21 pixels right of the title's left-aligned text (the text and
// two margins of 6, then one more) but no closer than 10 pixels to the item's right edge.
void CColumnViewControlHeader::DrawSortArrow(HDC dc) {
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    HDITEMA item = {};
    item.mask = HDI_FORMAT | HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (!SendMessage(HDM_GETITEMA, (WPARAM)i, (LPARAM)&item) || !(item.fmt & (HDF_SORTUP | HDF_SORTDOWN))) continue;
    RECT place;
    if (!SendMessage(HDM_GETITEMRECT, (WPARAM)i, (LPARAM)&place)) continue;
    HGDIOBJ old = ::SelectObject(dc, (HFONT)SendMessage(WM_GETFONT));
    RECT extent = {0, 0, 0, 0};
    ::DrawTextA(dc, text, -1, &extent, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
    ::SelectObject(dc, old);
    const int point = place.left + std::min<int>(extent.right - extent.left + 21, place.right - place.left - 10);
    const int top = place.top + (place.bottom - place.top - 4) / 2;
    const bool up = (item.fmt & HDF_SORTUP) != 0;
    HBRUSH brush = ::GetSysColorBrush(COLOR_3DSHADOW);
    for (int row = 0; row < 4; ++row) {
      const int half = up ? row : 3 - row;
      RECT line = {std::max<int>(point - half, place.left), top + row, std::min<int>(point + half + 1, place.right),
                   top + row + 1};
      ::FillRect(dc, &line, brush);
    }
  }
}

void CColumnViewControlHeader::OnColumnClick(NMHDR* header, LRESULT* result) {
  if (!m_pOwner || !header || !result) return;
  *result = 0;
  m_pOwner->OnHeaderClick(reinterpret_cast<NMHEADERA*>(header)->iItem);
}

void CColumnViewControlHeader::OnColumnResizeEnd(NMHDR* header, LRESULT* result) {
  if (!m_pOwner || !header || !result) return;
  *result = 0;
  // Only a change of width re-lays out the list: setting the sort arrow changes every item's
  // format, and a relayout for each of those would cost more than the sort.
  const NMHEADERA* change = reinterpret_cast<NMHEADERA*>(header);
  if (change->pitem && !(change->pitem->mask & HDI_WIDTH)) return;
  m_pOwner->OnColumnResized(change->iItem);
}

void CColumnViewControlHeader::OnBeginTrack(NMHDR*, LRESULT* result) {
  m_bTracking = true;
  if (result) *result = 0;  // the drag goes ahead
}

void CColumnViewControlHeader::OnEndTrack(NMHDR*, LRESULT* result) {
  m_bTracking = false;
  if (result) *result = 0;
}

void CColumnViewControlHeader::OnRButtonDown(UINT, CPoint point) {
  CWnd* parent = GetParent();
  if ((parent && (parent->GetStyle() & 0x8000)) || !MenusEnabled()) {
    Default();
    return;
  }
  if (!GetMenuId()) return;  // no header menu: a right click does nothing
  CMenu menu;
  if (!menu.LoadMenu(GetMenuId())) return;
  CMenu* popup = menu.GetSubMenu(GetSubMenuIndex());
  if (!popup) return;
  ClientToScreen(&point);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CColumnViewControlHeader::OnSortAscending() {
  if (m_pOwner) m_pOwner->SortByColumn(GetSortedColumn(), true);
}

void CColumnViewControlHeader::OnSortDescending() {
  if (m_pOwner) m_pOwner->SortByColumn(GetSortedColumn(), false);
}
