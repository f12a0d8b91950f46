// The status bar's panes and the header's sort arrow and minimum width.
#include <gtest/gtest.h>

#include "platform/kit/XTPHeaderCtrl.h"
#include "platform/kit/XTPStatusBar.h"

namespace {

TEST(StatusBar, StretchPaneTakesWhatFixedPanesLeaveAndHiddenPanesTakeNothing) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 100), nullptr, 0));
  CXTPStatusBar bar;
  ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
  // Docks the bar and gives it the host's width of 400, from which the stretch pane's share is
  // worked out.
  host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  const UINT ids[] = {0, 1, 2};
  ASSERT_TRUE(bar.SetIndicators(ids, 3));
  // The 50 given to the stretch pane does not decide its width: the fixed panes take 120 + 60 =
  // 180, and it gets the remaining 220.
  bar.SetPaneInfo(0, 0, SBPS_STRETCH, 50);
  bar.SetPaneInfo(1, 1, SBPS_NORMAL, 120);
  bar.SetPaneInfo(2, 2, SBPS_NORMAL, 60);
  EXPECT_EQ(400 - 180, bar.GetPaneRect(0).right);
  // Hiding pane 1 gives its 120 pixels to the stretch pane, which then ends at 340.
  bar.SetPaneVisible(1, false);
  EXPECT_TRUE(bar.GetPaneRect(1).IsRectEmpty());
  EXPECT_EQ(400 - 60, bar.GetPaneRect(0).right);
  EXPECT_TRUE(bar.SetPaneText(2, "Ready"));
  char shown[32] = {};
  bar.SendMessage(SB_GETTEXTA, 1, (LPARAM)shown);  // pane 2 is the second part while pane 1 hides
  EXPECT_STREQ("Ready", shown);
  EXPECT_EQ("Ready", bar.GetPaneText(2));
  CRect r;
  bar.GetWindowRect(&r);
  host.ScreenToClient(&r);
  EXPECT_EQ(100, r.bottom);  // docked at the bottom
}

TEST(Header, SortArrowOnOneColumnAndAMinimumWidth) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 100), nullptr, 0));
  CXTPHeaderCtrl header;
  // Set before the window exists, so the header has to remember the minimum by itself.
  header.SetMinColumnWidth(20);
  ASSERT_TRUE(header.Create(WS_VISIBLE | HDS_BUTTONS | HDS_HOTTRACK | HDS_FULLDRAG, CRect(0, 0, 400, 22), &host, 8889));
  for (int i = 0; i < 3; ++i) header.InsertItem(i, "Column", 50);
  header.SetSortedColumn(1, false);
  struct Case { int column; int fmt; };
  const Case cases[] = {{0, 0}, {1, HDF_SORTDOWN}, {2, 0}};
  for (const Case& c : cases) {
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    header.SendMessage(HDM_GETITEMA, (WPARAM)c.column, (LPARAM)&item);
    // The format also carries bits for alignment and content, so only the two arrow bits are
    // compared.
    EXPECT_EQ(c.fmt, item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) << c.column;
  }
  // Sorting by another column replaces the earlier choice.
  header.SetSortedColumn(2, true);
  EXPECT_EQ(2, header.GetSortedColumn());
  EXPECT_TRUE(header.IsSortedAscending());

  struct Width { int asked; int got; };
  // Widths under the minimum are raised to 20, negative ones too; exactly 20 is allowed.
  const Width widths[] = {{80, 80}, {5, 20}, {20, 20}, {-3, 20}};
  for (const Width& w : widths) {
    header.SetItemWidth(0, w.asked);
    EXPECT_EQ(w.got, header.GetItemWidth(0)) << w.asked;
  }
  // A drag narrower than the minimum is refused where the control asks its parent.
  HDITEMA item = {};
  item.mask = HDI_WIDTH;
  item.cxy = 10;
  // Built by hand and sent to the host, which has no handler of its own, so the answer has to come
  // from the header. TRUE to HDN_ITEMCHANGING forbids the change: 10 is below the minimum of 20
  // and is refused, 30 is let through.
  NMHEADERA change = {{header.m_hWnd, 8889, (UINT)HDN_ITEMCHANGINGA}, 0, 0, &item};
  EXPECT_EQ(TRUE, host.SendMessage(WM_NOTIFY, 8889, (LPARAM)&change));
  item.cxy = 30;
  EXPECT_EQ(FALSE, host.SendMessage(WM_NOTIFY, 8889, (LPARAM)&change));
}

}  // namespace
