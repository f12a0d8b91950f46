// The list's column header: titles, the sort arrow, hot tracking, full-drag resizing with a
// 20-pixel minimum, scrolled with the columns. Clicks sort, divider drags re-lay out the list.
#pragma once

#include "platform/kit/XTPHeaderCtrl.h"

class CColumnViewControl;

class CColumnViewControlHeader : public CXTPHeaderCtrl {
 public:
  static const UINT kControlId = 8889;

  bool CreateHeader();
  // Moves the header so that it scrolls with the columns.
  virtual bool Reposition();
  // A column's width set by the program; only that column and those right of it are repainted.
  BOOL SetColumnWidth(int index, int width);
  virtual void SetMenu(UINT menuId, int subMenuIndex) { CXTPHeaderCtrl::SetMenu(menuId, subMenuIndex); }

  // True while the user drags a divider: the widths that change then are the user's.
  bool IsTrackingDivider() const { return m_bTracking; }

  CColumnViewControl* m_pOwner = nullptr;

 protected:
  void OnBeginTrack(NMHDR* header, LRESULT* result);
  void OnEndTrack(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void OnColumnResizeEnd(NMHDR* header, LRESULT* result);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnPaint();
  void DrawSortArrow(HDC dc);
  // A header without items (a list with no columns) is drawn by the system not at all: its
  // picture would stay black. It is drawn as the system draws the part right of the last item.
  void DrawWithoutItems(HDC dc);
  void OnSortAscending();
  void OnSortDescending();
  bool m_bTracking = false;
  int m_nWidthChanges = 0;     // SetColumnWidth calls running (the layout nests them)
  int m_nLeftmostChanged = 0;  // the leftmost item they changed
  DECLARE_MESSAGE_MAP()
};
