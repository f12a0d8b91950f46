// The list window under Wine: what it paints (selection band, grid lines, find highlight,
// disabled background, sort arrow) read back from captures, and real input through the system's
// queue (clicks, keys, wheel, header clicks and divider drags).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/WinApp.h"
#include "platform/harness/GuiHarness.h"
#include "ui/ColumnViewControl.h"

namespace {

CKeelString Text(const std::string& s) {
  CKeelString t;
  t.Assign(s.c_str());
  return t;
}

class CountingList : public CColumnViewControl {
 public:
  int opened = 0, menus = 0, changed = 0;
  void OnRowOpened() override { ++opened; }
  // What a list's menu would go by: where it opens, and whether a key or Shift+right click asked.
  POINT menuAt = {};
  bool menuFromKeyboard = false, shiftRightClick = false;
  void OnContextMenu() override {
    ++menus;
    menuAt = GetContextMenuPoint();
    menuFromKeyboard = IsContextMenuFromKeyboard();
    shiftRightClick = IsShiftRightClick();
  }
  void OnSelectionChanged() override { ++changed; }
  bool InitColumns() override {
    AddColumn(Text("Payee"), kColumnTypeText);
    AddColumn(Text("Date"), kColumnTypeDate);
    AddColumn(Text("Amount"), kColumnTypeNumber);
    return true;
  }
};

class ColumnViewControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "list host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(20, 20, 520, 420), nullptr, 0));
    ASSERT_TRUE(list.Create(&host));
    for (int i = 0; i < 200; ++i) {
      CColumnViewControlEntry* row = new CColumnViewControlEntry();
      row->SetColumnText(0, Text("Payee " + std::to_string(i)));
      row->SetColumnText(1, Text(std::to_string(1 + i % 12) + "/" + std::to_string(1 + i % 28) + "/2026"));
      row->SetColumnText(2, Text(std::to_string((i * 37) % 1000) + ".25"));
      list.AddRow(row);
    }
    list.FitToParent();
    for (int c = 0; c < 3; ++c) list.SetColumnWidth(c, 140);
    list.RecomputeColumnLayout();
    list.Sort();
    list.UpdateScrollBars();
    list.Redraw();
    gui::PumpPending();
  }
  void TearDown() override { host.DestroyWindow(); }

  CPoint RowPoint(int index, int x = 60) {
    CColumnViewControlEntry* row = list.GetRowAt(index);
    return CPoint(x, (row->m_rect.top + row->m_rect.bottom) / 2);
  }
  int CountInRow(const gui::Picture& p, int index, COLORREF colour) {
    CColumnViewControlEntry* row = list.GetRowAt(index);
    RECT r = {0, row->m_rect.top - 2, p.width, row->m_rect.bottom - 1};
    return p.CountColor(r, colour);
  }

  // The change shows in the header, which then looks as it does once painted again whole.
  void ExpectHeaderAsAFullRepaintAfter(const std::function<void()>& change) {
    CXTPHeaderCtrl* header = list.GetHeader();
    header->UpdateWindow();
    const gui::Picture before = gui::ReadShown(header->m_hWnd);
    change();
    header->UpdateWindow();
    const gui::Picture partial = gui::ReadShown(header->m_hWnd);
    ::InvalidateRect(header->m_hWnd, nullptr, FALSE);
    header->UpdateWindow();
    const gui::Picture full = gui::ReadShown(header->m_hWnd);
    ASSERT_FALSE(full.Empty());
    EXPECT_NE(before.pixels, full.pixels);
    EXPECT_EQ(full.pixels, partial.pixels);
  }

  CWnd host;
  CountingList list;
};

TEST_F(ColumnViewControlTest, ClickSelectsAndPaintsTheSelectionBandAndGridLines) {
  CPoint p = RowPoint(3);
  gui::Click(list.m_hWnd, p.x, p.y);
  EXPECT_EQ(::GetFocus(), list.m_hWnd);
  EXPECT_EQ(1, list.GetSelectedCount());
  EXPECT_TRUE(list.GetRowAt(3)->m_bSelected);
  EXPECT_EQ(1, list.changed);
  gui::Picture picture = gui::Capture(list.m_hWnd, true);
  // The band's inner lines (focused selection) and its frame colour.
  EXPECT_GT(CountInRow(picture, 3, 0xFEEDDF) + CountInRow(picture, 3, 0xFEEFE3), 100);
  EXPECT_GT(CountInRow(picture, 3, 0xDDAC84), 100);
  EXPECT_EQ(0, CountInRow(picture, 5, 0xDDAC84));
  // A grid line at the first column's right edge, in the selection's frame colour over the row.
  const ColumnViewRect& first = list.GetColumnAt(0)->m_rect;
  EXPECT_EQ((COLORREF)CColumnViewControl::kGridColor, picture.ColorAt(first.right, list.GetRowAt(6)->m_rect.top + 3));
  // A list without row images: the band's frame stands left of the first column's text, whose
  // first letter it crossed when it left room for an image.
  const CColumnViewControlEntry* selected = list.GetRowAt(3);
  const int middle = (selected->m_rect.top + selected->m_rect.bottom) / 2;
  int frame = -1;
  for (int x = 0; x < first.right && frame < 0; ++x)
    if (picture.ColorAt(x, middle) == 0xDDAC84) frame = x;
  EXPECT_GE(frame, 0);
  EXPECT_LT(frame, first.left + 5);
}

// The picture the rows are painted in is kept from paint to paint; a list that grows paints its
// whole new width, the band of a selected row reaching its right part, and so does one that
// shrinks.
TEST_F(ColumnViewControlTest, AResizedListPaintsItsWholeNewArea) {
  CPoint p = RowPoint(3);
  gui::Click(list.m_hWnd, p.x, p.y);
  RECT before;
  list.GetClientRect(&before);
  for (int width : {800, 300}) {
    SCOPED_TRACE(width);
    host.SetWindowPos(nullptr, 0, 0, width, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    list.FitToParent();
    gui::PumpPending();
    const gui::Picture picture = gui::Capture(list.m_hWnd, true);
    CColumnViewControlEntry* row = list.GetRowAt(3);
    const RECT right = {picture.width * 3 / 4, row->m_rect.top - 2, picture.width - 30, row->m_rect.bottom - 1};
    EXPECT_GT(picture.CountColor(right, 0xFEEDDF) + picture.CountColor(right, 0xFEEFE3), 10);
  }
}

// The paint pass's steps: an odd row gets the alternate-row band, a highlighted row the highlight
// band, each in its own colours; the extent and the caret row's visibility are read back.
TEST_F(ColumnViewControlTest, AlternateAndHighlightedRowsGetTheirBands) {
  const COLORREF alternate = RGB(250, 200, 120), highlight = RGB(120, 220, 140);
  list.m_bAlternateRows = true;
  list.m_alternateTop = list.m_alternateBottom = alternate;
  ASSERT_TRUE(list.BuildAlternateRowGradient());
  list.m_highlightTop = list.m_highlightBottom = highlight;
  ASSERT_TRUE(list.BuildHighlightGradient());
  ASSERT_TRUE(list.HighlightRow(list.GetRowAt(4)));
  list.Redraw();
  const gui::Picture picture = gui::Capture(list.m_hWnd, true);
  EXPECT_GT(CountInRow(picture, 1, alternate), 100);
  EXPECT_GT(CountInRow(picture, 3, alternate), 100);
  EXPECT_EQ(0, CountInRow(picture, 2, alternate));
  EXPECT_GT(CountInRow(picture, 4, highlight), 100);
  EXPECT_EQ(0, CountInRow(picture, 5, highlight));

  int extent[2] = {};
  ASSERT_TRUE(list.GetContentExtent(extent));
  EXPECT_EQ(list.GetTotalColumnWidth(), extent[0]);  // the last column stretched to the area
  EXPECT_EQ(201, extent[1]);
  list.m_nCaretIndex = 0;
  EXPECT_TRUE(list.IsCaretRowFullyVisible());
  EXPECT_TRUE(list.ClearGradients());
  EXPECT_FALSE(list.ClearGradients());
  CFont* bold = CColumnViewControl::CreateBoldFont(list.GetControlFont());
  ASSERT_EQ(0, list.AddFont(bold));
  ASSERT_EQ(1u, list.GetFonts()->size());
  EXPECT_EQ(bold, list.GetFonts()->front());
}

TEST_F(ColumnViewControlTest, KeysAndDoubleClickMoveAndOpen) {
  CPoint p = RowPoint(0);
  gui::Click(list.m_hWnd, p.x, p.y);
  gui::PostKey(list.m_hWnd, VK_DOWN);
  gui::PostKey(list.m_hWnd, VK_DOWN);
  gui::SettleInput();
  EXPECT_EQ(2, list.m_nCaretIndex);
  EXPECT_TRUE(list.GetRowAt(2)->m_bSelected);
  EXPECT_EQ(1, list.GetSelectedCount());
  gui::PostKey(list.m_hWnd, VK_END);
  gui::SettleInput();
  EXPECT_EQ(199, list.m_nCaretIndex);
  EXPECT_GT(list.m_nTopIndex, 150);
  list.Redraw();
  p = RowPoint(list.m_nTopIndex + 1);
  gui::DoubleClick(list.m_hWnd, p.x, p.y);
  EXPECT_EQ(1, list.opened);
  gui::RightClick(list.m_hWnd, p.x, p.y);
  EXPECT_EQ(1, list.menus);
}

// Shift+F10 and the Menu key ask for the menu of the picked row even where the pointer left the
// caret, open it below that row at the list's left (brought into view first), and with no rows
// at the rows area's top-left; the Shift of Shift+F10 is not a Shift+right-click.
TEST_F(ColumnViewControlTest, KeysOpenTheMenuOfThePickedRowBelowIt) {
  CPoint p = RowPoint(3);
  gui::Click(list.m_hWnd, p.x, p.y);
  const CPoint elsewhere = RowPoint(6);
  gui::MoveMouse(list.m_hWnd, elsewhere.x, elsewhere.y);
  gui::SettleInput();
  ASSERT_EQ(6, list.m_nCaretIndex);  // the caret follows the pointer
  const auto expectBelowRow = [&](int index, const char* what) {
    CColumnViewControlEntry* row = list.GetRowAt(index);
    RECT area;
    list.GetRowsRect(&area, false);
    POINT corner = {std::max<int>(row->m_rect.left, area.left), row->m_rect.bottom + 1};
    ::ClientToScreen(list.m_hWnd, &corner);
    EXPECT_EQ(corner.x, list.menuAt.x) << what;
    EXPECT_EQ(corner.y, list.menuAt.y) << what;
    EXPECT_TRUE(list.menuFromKeyboard) << what;
    EXPECT_FALSE(list.shiftRightClick) << what;
  };
  const struct {
    const char* what;
    UINT key, modifier;
  } keys[] = {{"Menu key", VK_APPS, 0}, {"Shift+F10", VK_F10, VK_SHIFT}};
  int menus = list.menus;
  for (const auto& k : keys) {
    gui::PostKey(list.m_hWnd, k.key, k.modifier);
    gui::SettleInput();
    ASSERT_EQ(++menus, list.menus) << k.what;
    EXPECT_EQ(3, list.m_nCaretIndex) << k.what;
    EXPECT_EQ(1, list.GetSelectedCount()) << k.what;
    EXPECT_TRUE(list.GetRowAt(3)->m_bSelected) << k.what;
    expectBelowRow(3, k.what);
  }
  // The picked row scrolled out of view comes back into it.
  list.m_nTopIndex = 100;
  list.UpdateScrollPositions();
  list.Redraw();
  gui::PostKey(list.m_hWnd, VK_APPS);
  gui::SettleInput();
  ASSERT_EQ(++menus, list.menus);
  EXPECT_LE(list.m_nTopIndex, 3);
  expectBelowRow(3, "scrolled away");
  // A right click still opens it at the pointer.
  p = RowPoint(5);
  gui::RightClick(list.m_hWnd, p.x, p.y);
  ASSERT_EQ(++menus, list.menus);
  EXPECT_FALSE(list.menuFromKeyboard);
  POINT pointer = {p.x, p.y};
  ::ClientToScreen(list.m_hWnd, &pointer);
  EXPECT_EQ(pointer.x, list.menuAt.x);
  EXPECT_EQ(pointer.y, list.menuAt.y);
  // Without rows: the list as a whole.
  list.RemoveAllRows();
  list.Redraw();
  gui::PostKey(list.m_hWnd, VK_APPS);
  gui::SettleInput();
  ASSERT_EQ(++menus, list.menus);
  RECT area;
  list.GetRowsRect(&area, false);
  POINT corner = {area.left, area.top};
  ::ClientToScreen(list.m_hWnd, &corner);
  EXPECT_EQ(corner.x, list.menuAt.x);
  EXPECT_EQ(corner.y, list.menuAt.y);
}

TEST_F(ColumnViewControlTest, WheelAndScrollBarMoveTheTopRow) {
  CPoint p = RowPoint(1);
  gui::Click(list.m_hWnd, p.x, p.y);
  gui::Wheel(list.m_hWnd, p.x, p.y, -120);
  EXPECT_EQ(10, list.m_nTopIndex);
  gui::Wheel(list.m_hWnd, p.x, p.y, 120);
  EXPECT_EQ(0, list.m_nTopIndex);
  list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, (LPARAM)list.GetVerticalBar()->m_hWnd);
  EXPECT_EQ(10, list.m_nTopIndex);
  EXPECT_EQ(10, list.GetVerticalBar()->GetScrollPos());
  list.Redraw();
  EXPECT_EQ("Payee 10", std::string(list.GetRowAt(list.m_nTopIndex)->GetColumnText(0).GetBuffer()));
}

TEST_F(ColumnViewControlTest, HeaderClickSortsAndDividerDragResizes) {
  CXTPHeaderCtrl* header = list.GetHeader();
  RECT item;
  header->SendMessage(HDM_GETITEMRECT, 2, (LPARAM)&item);
  gui::Click(header->m_hWnd, (item.left + item.right) / 2, 10);
  EXPECT_EQ(2, list.m_nSortColumn);
  EXPECT_EQ(1, list.m_nDescending);  // the direction flips on every click
  EXPECT_EQ(2, header->GetSortedColumn());
  EXPECT_FALSE(header->IsSortedAscending());
  EXPECT_STREQ("999.25", list.GetRowAt(0)->GetColumnText(2).GetBuffer());
  header->SendMessage(HDM_GETITEMRECT, 0, (LPARAM)&item);
  int before = list.GetColumnWidth(0);
  gui::Drag(header->m_hWnd, item.right - 1, 10, item.right + 40, 10);
  EXPECT_NEAR(before + 41, list.GetColumnWidth(0), 2);
  EXPECT_EQ(list.GetColumnWidth(0), list.GetColumnAt(0)->m_rect.Width());
}

TEST_F(ColumnViewControlTest, FindMarksTheCellAndDisabledListsPaintGrey) {
  ::SetFocus(list.m_hWnd);
  int row = 0, column = 0;
  ASSERT_TRUE(list.FindNext(Text("Payee 12"), &row, &column, false));
  gui::PumpPending();
  gui::Picture picture = gui::Capture(list.m_hWnd, true);
  EXPECT_GT(CountInRow(picture, row, CColumnViewControl::kFindMatchColor), 200);
  list.EnableWindow(FALSE);
  list.Redraw();
  picture = gui::Capture(list.m_hWnd, true);
  RECT below = {30, picture.height - 30, 120, picture.height - 25};
  (void)below;
  EXPECT_GT(picture.CountColor({0, 0, picture.width, picture.height}, CColumnViewControl::kDisabledBackground), 1000);
}

TEST_F(ColumnViewControlTest, RowMessagesAndFindTextComeOnlyFromThisProgram) {
  const char text[] = "Payee 7";
  COPYDATASTRUCT data = {0, sizeof text, (void*)text};
  EXPECT_EQ(1, (int)list.SendMessage(WM_COPYDATA, (WPARAM)host.m_hWnd, (LPARAM)&data));
  EXPECT_EQ(1, (int)list.SendMessage(kRowMessageOpenFound, 0, 0));
  EXPECT_EQ(1, list.opened);
  EXPECT_EQ("Payee 7", std::string(list.GetFirstSelectedRow()->GetColumnText(0).GetBuffer()));
  EXPECT_EQ(0, (int)list.SendMessage(kRowMessageOpenIndex, 0, 5000));  // outside the list
  // A window of another process (the desktop's) is no sender the list answers.
  EXPECT_EQ(0, (int)list.SendMessage(WM_COPYDATA, (WPARAM)::GetDesktopWindow(), (LPARAM)&data));
}

TEST_F(ColumnViewControlTest, GroupSeparatorsSeparatorLinesAndTheSortArrowArePainted) {
  const RECT all = {0, 0, 2000, 2000};
  CXTPHeaderCtrl* header = list.GetHeader();
  RECT amount;
  header->SendMessage(HDM_GETITEMRECT, 2, (LPARAM)&amount);
  RECT payee;
  header->SendMessage(HDM_GETITEMRECT, 0, (LPARAM)&payee);
  // Sorted by date, the rows of one day form a group, with the two-colour line above the next.
  list.m_separatorColumn.m_bEnabled = true;
  list.m_separatorColumn.m_nColumn = 1;
  list.SortByColumn(1, true);
  const gui::Picture byDate = gui::Capture(header->m_hWnd, true);
  ASSERT_TRUE(list.AddSeparatorLine(list.GetRowAt(2)->m_nRowId, 0x00D2FF, 0x3535FF));
  list.Redraw();
  gui::Picture picture = gui::Capture(list.m_hWnd, true);
  EXPECT_GT(picture.CountColor(all, 0xDBCB04), 300);
  EXPECT_GT(picture.CountColor(all, 0xD70000), 300);
  EXPECT_GT(picture.CountColor(all, 0x00D2FF), 300);
  EXPECT_GT(picture.CountColor(all, 0x3535FF), 300);
  // The vertical range counts the separators the paint found in view.
  SCROLLINFO range = {};
  range.cbSize = sizeof range;
  list.GetVerticalBar()->GetScrollInfo(&range, SIF_RANGE | SIF_PAGE);
  EXPECT_EQ(list.ComputeVerticalRange().maximum, CColumnViewControl::LastBarPosition(range));
  // The arrow stands in the sorted column's item only, and turns with the direction.
  list.m_separatorColumn.m_bEnabled = false;
  list.SortByColumn(2, true);
  const gui::Picture ascending = gui::Capture(header->m_hWnd, true);
  list.SortByColumn(2, false);
  const gui::Picture descending = gui::Capture(header->m_hWnd, true);
  auto differing = [](const gui::Picture& a, const gui::Picture& b, const RECT& r) {
    int count = 0;
    for (int y = r.top; y < r.bottom && y < a.height; ++y)
      for (int x = r.left; x < r.right && x < a.width; ++x) count += a.At(x, y) != b.At(x, y);
    return count;
  };
  EXPECT_GT(differing(byDate, ascending, amount), 10);
  EXPECT_GT(differing(ascending, descending, amount), 10);
  EXPECT_EQ(0, differing(byDate, ascending, payee));
}

// The row messages act on the user's data: one sent from another thread, or posted, does nothing.
TEST_F(ColumnViewControlTest, RowMessagesFromAnotherThreadOrPostedAreRefused) {
  LRESULT answer = -1;
  std::atomic<bool> done(false);
  std::thread other([&] {
    answer = ::SendMessageA(list.m_hWnd, kRowMessageOpenIndex, 0, 5);
    done = true;
  });
  gui::PumpUntil([&] { return done.load(); });
  other.join();
  EXPECT_EQ(0, answer);
  // The program's message loops hand each posted message to the windows' own filters first.
  list.PostMessage(kRowMessageOpenIndex, 0, 5);
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!AfxPreTranslateWalk(&msg, host.m_hWnd)) ::DispatchMessageA(&msg);
  EXPECT_EQ(0, list.opened);
  EXPECT_EQ(0, list.GetSelectedCount());
  // Sent by this thread, the same message opens the row.
  EXPECT_EQ(1, (int)list.SendMessage(kRowMessageOpenIndex, 0, 5));
  EXPECT_EQ(1, list.opened);
}

TEST_F(ColumnViewControlTest, WidthsSetByTheProgramLeaveTheHeaderAsAFullRepaintWould) {
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      // The arrow's change waits to be painted when the width changes right of it.
      {"one width", [&] {
         list.SetHeaderSortArrow(0);
         list.SetColumnWidth(1, 190);
       }},
      // A fill sizes its columns to the rows with the redraw off; the last column's layout
      // turns it on again while the header still takes that column's width.
      {"every column sized to its rows with the redraw off", [&] {
         list.SetRedraw(FALSE);
         list.AutoSizeAllColumns();
         list.SetRedraw(TRUE);
       }},
      // Turning the list's redraw off (as a panel's layout does around a move) validates the
      // list and its children: what the header was still to repaint must survive it.
      {"widths, then a layout with the redraw off", [&] {
         for (int c = 0; c < 3; ++c) list.SetColumnWidth(c, 100 + 20 * c);
         list.SetRedraw(FALSE);
         list.SetRedraw(TRUE);
         list.Redraw();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectHeaderAsAFullRepaintAfter(c.change);
  }
}

TEST_F(ColumnViewControlTest, ASortLeavesTheHeaderAsAFullRepaintWould) {
  list.SortByColumn(2, true);
  // The arrow leaves the amount's item for the payee's: both items are painted again.
  ExpectHeaderAsAFullRepaintAfter([&] { list.SortByColumn(0, false); });
}

// A list scrolled right (by clicks on its bar) and refilled with its redraw off, as a ledger is
// after a change: the refill scrolls it back to its first column, and the header and the bar,
// changed while nothing painted, show that once the redraw is on instead of their old pictures.
TEST_F(ColumnViewControlTest, ARefillWhileTheRedrawIsOffShowsTheHeaderAndBarUnscrolled) {
  for (int c = 0; c < 3; ++c) list.SetColumnWidth(c, 300);
  list.RecomputeColumnLayout();
  CScrollBar* bar = list.GetHorizontalBar();
  RECT track;
  bar->GetClientRect(&track);
  for (int i = 0; i < 4; ++i) gui::Click(bar->m_hWnd, track.right - 5, track.bottom / 2);
  gui::PumpUntil([&] { return list.m_nHorizontalOffset > 0; }, 2000);
  ASSERT_GT(list.m_nHorizontalOffset, 0);
  ExpectHeaderAsAFullRepaintAfter([&] {
    // The ledger's rebuild: columns and widths put anew, then a fill that pauses the redraw too.
    list.SetRedraw(FALSE);
    list.RemoveAllRows();
    list.RemoveAllColumns();
    list.InitColumns();
    for (int c = 0; c < 3; ++c) list.SetColumnWidth(c, 300);
    list.SetRedraw(FALSE);
    for (int i = 0; i < 50; ++i) {
      CColumnViewControlEntry* row = new CColumnViewControlEntry();
      row->SetColumnText(0, Text("Payee " + std::to_string(i)));
      list.AddRow(row);
    }
    list.UpdateScrollBars();
    list.SetRedraw(TRUE);
    list.Redraw();
    list.SetRedraw(TRUE);
    list.UpdateScrollBars();
    list.Redraw();
  });
  EXPECT_EQ(0, list.m_nHorizontalOffset);
  bar->UpdateWindow();
  const gui::Picture shown = gui::ReadShown(bar->m_hWnd);
  ::InvalidateRect(bar->m_hWnd, nullptr, TRUE);
  bar->UpdateWindow();
  EXPECT_EQ(gui::ReadShown(bar->m_hWnd).pixels, shown.pixels) << "the bar's thumb where its position is";
}

// The header paints through a picture and draws the sort arrow into it itself: it must come out
// as the system's own header paints the same items on the window.
TEST_F(ColumnViewControlTest, TheHeaderLooksAsTheSystemsOwnHeader) {
  // No item hot in either header: the item the pointer stood over when the list came is let go.
  ::SetCursorPos(1500, 950);
  CXTPHeaderCtrl* header = list.GetHeader();
  header->SendMessage(WM_MOUSELEAVE);
  RECT place;
  header->GetClientRect(&place);
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "system header", WS_POPUP | WS_VISIBLE, CRect(20, 500, 20 + place.right, 560),
                             nullptr, 0));
  CXTPHeaderCtrl system;
  ASSERT_TRUE(system.Create(WS_VISIBLE | HDS_BUTTONS | HDS_HOTTRACK | HDS_FULLDRAG, place, &other, 1));
  system.SendMessage(WM_SETFONT, header->SendMessage(WM_GETFONT), TRUE);
  for (int c = 0; c < 3; ++c) system.InsertItem(c, header->GetItemText(c).c_str(), 50);
  const struct {
    int column;
    bool ascending;
    int width;  // of the sorted column
  } cases[] = {{0, true, 140}, {0, false, 140}, {1, true, 140}, {2, false, 140},
               // narrow: the arrow stops short of the item's right edge, over the title
               {2, true, 20}, {1, false, 31}, {0, true, 58}, {2, true, 61}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "column " << c.column << (c.ascending ? " up" : " down") << ", width "
                                      << c.width);
    list.SortByColumn(c.column, c.ascending);
    system.SetSortedColumn(c.column, c.ascending);
    for (int i = 0; i < 3; ++i) list.SetColumnWidth(i, i == c.column ? c.width : 140);
    // The last column fills the rest of the list.
    for (int i = 0; i < 3; ++i) system.SetItemWidth(i, list.GetColumnWidth(i));
    header->UpdateWindow();
    system.UpdateWindow();
    const gui::Picture ours = gui::ReadShown(header->m_hWnd);
    const gui::Picture theirs = gui::ReadShown(system.m_hWnd);
    ASSERT_FALSE(ours.Empty());
    EXPECT_EQ(theirs.pixels, ours.pixels);
  }
  other.DestroyWindow();
}

// A list left without columns (a ledger detached from its account) shows its header as the
// system's own header shows the part beyond its items, not as a black bar.
TEST_F(ColumnViewControlTest, AHeaderWithoutColumnsLooksAsTheSystemsBeyondItsItems) {
  ::SetCursorPos(1500, 950);
  list.RemoveAllRows();
  list.RemoveAllColumns();
  list.RecomputeColumnLayout();
  list.Redraw();
  CXTPHeaderCtrl* header = list.GetHeader();
  ASSERT_EQ(0, (int)header->SendMessage(HDM_GETITEMCOUNT));
  RECT place;
  header->GetClientRect(&place);
  ASSERT_GT(place.right, 100);
  ASSERT_GT(place.bottom, 10);
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "system header", WS_POPUP | WS_VISIBLE, CRect(20, 500, 20 + place.right, 560),
                             nullptr, 0));
  CXTPHeaderCtrl system;
  ASSERT_TRUE(system.Create(WS_VISIBLE | HDS_BUTTONS | HDS_HOTTRACK | HDS_FULLDRAG, place, &other, 1));
  system.InsertItem(0, "", 8);
  ::InvalidateRect(header->m_hWnd, nullptr, TRUE);
  header->UpdateWindow();
  system.UpdateWindow();
  const gui::Picture ours = gui::ReadShown(header->m_hWnd);
  const gui::Picture theirs = gui::ReadShown(system.m_hWnd);
  ASSERT_FALSE(ours.Empty());
  ASSERT_EQ(theirs.width, ours.width);
  int differing = 0;
  for (int y = 0; y < ours.height; ++y)
    for (int x = 12; x < ours.width; ++x)
      if (ours.ColorAt(x, y) != theirs.ColorAt(x, y)) ++differing;
  EXPECT_EQ(0, differing);
  other.DestroyWindow();
}

// Titles whose last glyph puts ink past its advance in these faces and sizes ("t", ":", "y"):
// at the width the list measures for a title, the header shows the whole title, sorted or not,
// as far right as the same text drawn without any clip.
class TitledList : public CColumnViewControl {
 public:
  static constexpr const char* kTitles[] = {"Deposit", "Low:", "Last Transaction Amount", "Payment", "Number Shares"};
  bool InitColumns() override {
    for (const char* title : kTitles) AddColumn(Text(title), kColumnTypeText);
    return true;
  }
};

// The rightmost column of dark ink in [from, to) of a row band of the picture.
int RightmostInk(const gui::Picture& p, int from, int to, int top, int bottom) {
  for (int x = std::min(to, p.width) - 1; x >= from; --x)
    for (int y = top; y < bottom; ++y)
      if (GetRValue(p.ColorAt(x, y)) < 170) return x;
  return -1;
}

TEST(ColumnViewTitles, TheHeaderShowsEveryTitleWholeAtItsMeasuredWidth) {
  const struct {
    const char* face;
    int height;
  } fonts[] = {{"MS Shell Dlg", -11}, {"MS Shell Dlg", -12}, {"Tahoma", -14}, {"DejaVu Sans", -14}, {"Arial", -13}};
  for (const auto& f : fonts) {
    SCOPED_TRACE(::testing::Message() << f.face << " " << f.height);
    LOGFONTA face = {};
    face.lfHeight = f.height;
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(face.lfFaceName, f.face, LF_FACESIZE);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&face));
    // A static window keeps the font it is given, which the list takes from its parent.
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(20, 20, 1020, 220),
                              nullptr, 0));
    host.SetFont(&font, FALSE);
    TitledList list;
    ASSERT_TRUE(list.Create(&host));
    list.FitToParent();
    const int count = (int)(sizeof TitledList::kTitles / sizeof *TitledList::kTitles);
    for (int c = 0; c < count; ++c) list.SetColumnWidth(c, list.GetColumnTitleWidth(c));
    list.RecomputeColumnLayout();
    list.Redraw();
    gui::PumpPending();
    CXTPHeaderCtrl* header = list.GetHeader();
    // The same titles drawn without a clip where the header puts them, on white.
    RECT client;
    header->GetClientRect(&client);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    ::FillRect(memory, &client, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldFont = ::SelectObject(memory, (HFONT)header->SendMessage(WM_GETFONT));
    ::SetBkMode(memory, TRANSPARENT);
    std::vector<RECT> items((size_t)count);
    for (int c = 0; c < count; ++c) {
      ASSERT_TRUE(header->SendMessage(HDM_GETITEMRECT, (WPARAM)c, (LPARAM)&items[(size_t)c]));
      RECT text = items[(size_t)c];
      text.left += 6;
      ::DrawTextA(memory, TitledList::kTitles[c], -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    ::SelectObject(memory, oldFont);
    ::SelectObject(memory, oldBitmap);
    ::DeleteDC(memory);
    const gui::Picture unclipped = gui::CaptureBitmap(bitmap);
    ::DeleteObject(bitmap);
    for (int sorted = -1; sorted < count; ++sorted) {
      if (sorted >= 0) list.SortByColumn(sorted, sorted % 2 == 0);
      header->UpdateWindow();
      const gui::Picture shown = gui::ReadShown(header->m_hWnd);
      ASSERT_FALSE(shown.Empty());
      for (int c = 0; c < count; ++c) {
        const RECT& r = items[(size_t)c];
        // Up to a few pixels past the text's ink: the sort arrow lies further right.
        const int whole = RightmostInk(unclipped, r.left, r.right, r.top + 2, r.bottom - 2);
        ASSERT_GT(whole, r.left) << TitledList::kTitles[c];
        EXPECT_EQ(whole, RightmostInk(shown, r.left, whole + 4, r.top + 2, r.bottom - 2))
            << TitledList::kTitles[c] << (c == sorted ? ", sorted" : "");
        EXPECT_GE(list.GetColumnWidth(c), list.GetColumnTitleWidth(c)) << TitledList::kTitles[c];
      }
    }
    host.DestroyWindow();
  }
}

// A list whose few rows leave its last column stretched over the rest of the rows area.
class StretchedList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "stretch host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(40, 40, 540, 340), nullptr, 0));
    ASSERT_TRUE(list.Create(&host));
    list.FitToParent();
    AddRows(3);
    for (int c = 0; c < 3; ++c) list.SetColumnWidth(c, 100);
    list.RecomputeColumnLayout();
    gui::PumpPending();
  }
  void TearDown() override { host.DestroyWindow(); }
  void AddRows(int count) {
    for (int i = 0; i < count; ++i) {
      CColumnViewControlEntry* row = new CColumnViewControlEntry();
      row->SetColumnText(0, Text("Payee " + std::to_string(i)));
      row->SetColumnText(1, Text("1/2/2026"));
      row->SetColumnText(2, Text("5.00"));
      list.AddRow(row);
    }
    list.Sort();
  }
  int RowsAreaWidth() {
    RECT area;
    list.GetRowsRect(&area, true);
    return area.right - area.left;
  }
  bool Shown(CScrollBar* bar) { return (bar->GetStyle() & WS_VISIBLE) && bar->IsWindowEnabled(); }

  CWnd host;
  CountingList list;
};

// Real pointer moves and clicks: the caret band follows the pointer over a row and leaves it
// when the pointer goes below the last row; a click or right-click there leaves the selection
// as it was and bands no row.
TEST_F(StretchedList, BelowTheLastRowNoRowLooksPicked) {
  const auto middleOf = [&](int index) {
    const ColumnViewRect& r = list.GetRowAt(index)->m_rect;
    return (r.top + r.bottom) / 2;
  };
  // Pixels of the bands' blue tint in a row; text and grid lines are grey.
  const auto banded = [&](int index) {
    list.UpdateWindow();
    const gui::Picture picture = gui::Capture(list.m_hWnd, true);
    const ColumnViewRect& r = list.GetRowAt(index)->m_rect;
    int count = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const COLORREF c = picture.ColorAt(x, y);
        if (GetBValue(c) >= GetRValue(c) + 8) ++count;
      }
    return count;
  };
  gui::Click(list.m_hWnd, 60, middleOf(0));
  ASSERT_TRUE(list.GetRowAt(0)->m_bSelected);
  // The last row, neither selected nor under the pointer yet, shows only the grid lines' tint.
  const int plain = banded(2);
  gui::MoveMouse(list.m_hWnd, 60, middleOf(2));
  gui::PumpUntil([&] { return list.m_nCaretIndex == 2; }, 2000);
  EXPECT_GT(banded(2), plain + 50) << "the band follows the pointer";
  const int below = list.GetRowAt(2)->m_rect.bottom + 40;
  gui::MoveMouse(list.m_hWnd, 60, below);
  gui::PumpPending();
  EXPECT_EQ(plain, banded(2)) << "the pointer below the rows";
  gui::Click(list.m_hWnd, 60, below);
  gui::RightClick(list.m_hWnd, 60, below);
  gui::PumpPending();
  EXPECT_EQ(1, list.menus);
  EXPECT_EQ(1, list.GetSelectedCount());
  EXPECT_TRUE(list.GetRowAt(0)->m_bSelected);
  EXPECT_EQ(plain, banded(2)) << "after the clicks below the rows";
}

// Each bar's thumb is as long as the share of the list in view (not the least square the
// system draws without a page), and its last position still shows the last rows.
TEST_F(StretchedList, TheThumbIsAsLongAsTheShareInView) {
  AddRows(37);
  for (int c = 0; c < 3; ++c) list.SetColumnWidth(c, 300);
  list.RecomputeColumnLayout();
  list.UpdateScrollBars();
  list.Redraw();
  gui::PumpPending();
  for (CScrollBar* bar : {list.GetVerticalBar(), list.GetHorizontalBar()}) {
    ASSERT_TRUE(Shown(bar));
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    bar->GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
    SCROLLBARINFO shown = {};
    shown.cbSize = sizeof shown;
    ASSERT_TRUE(::GetScrollBarInfo(bar->m_hWnd, OBJID_CLIENT, &shown));
    const bool vertical = bar == list.GetVerticalBar();
    const int arrow = ::GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
    const int track = (vertical ? shown.rcScrollBar.bottom - shown.rcScrollBar.top
                                : shown.rcScrollBar.right - shown.rcScrollBar.left) - 2 * arrow;
    const int thumb = shown.xyThumbBottom - shown.xyThumbTop;
    ASSERT_GT(info.nMax + 1, 0);
    const int expected = track * (int)info.nPage / (info.nMax + 1);
    EXPECT_GT(thumb, arrow + 4) << (vertical ? "vertical" : "horizontal");
    EXPECT_NEAR(expected, thumb, 3) << (vertical ? "vertical" : "horizontal");
  }
  list.SendMessage(WM_VSCROLL, SB_BOTTOM, (LPARAM)list.GetVerticalBar()->m_hWnd);
  list.UpdateWindow();
  gui::PumpPending();
  EXPECT_EQ(39, list.m_nBottomIndex) << "the last row in view at the bar's end";
}

TEST_F(StretchedList, AVerticalBarTakesBackTheFillingInsteadOfBringingAHorizontalBar) {
  ASSERT_FALSE(Shown(list.GetVerticalBar()));
  ASSERT_EQ(RowsAreaWidth(), list.GetExtentRight());
  AddRows(100);
  list.UpdateScrollBars();
  list.Redraw();
  EXPECT_TRUE(Shown(list.GetVerticalBar()));
  EXPECT_FALSE(Shown(list.GetHorizontalBar()));
  EXPECT_EQ(0, list.m_nHorizontalOffset);
  // The columns end where the rows area does (less the gap kept beside a vertical bar).
  EXPECT_EQ(RowsAreaWidth() - 4, list.GetExtentRight());
  EXPECT_EQ(100, list.GetColumnWidth(0));
  // No bar's face along the bottom.
  gui::Picture picture = gui::Capture(list.m_hWnd, true);
  RECT bottom = {0, picture.height - 12, picture.width - 20, picture.height - 2};
  EXPECT_EQ(0, picture.CountColor(bottom, ::GetSysColor(COLOR_BTNFACE)));
}

TEST_F(StretchedList, ColumnsWiderThanTheAreaStillScrollToTheLastColumnsEdge) {
  AddRows(100);
  list.UpdateScrollBars();
  // The user widens the first column well past the rows area.
  CXTPHeaderCtrl* header = list.GetHeader();
  RECT item;
  header->SendMessage(HDM_GETITEMRECT, 0, (LPARAM)&item);
  gui::Drag(header->m_hWnd, item.right - 1, 10, item.right + 300, 10);
  ASSERT_GT(list.GetColumnWidth(0), 350);
  EXPECT_TRUE(Shown(list.GetHorizontalBar()));
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  list.GetHorizontalBar()->GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
  const int last = CColumnViewControl::LastBarPosition(info);
  EXPECT_EQ(list.GetExtentRight() - RowsAreaWidth(), last);
  for (int i = 0; i * 50 < last + 50; ++i)
    list.SendMessage(WM_HSCROLL, SB_PAGEDOWN, (LPARAM)list.GetHorizontalBar()->m_hWnd);
  EXPECT_EQ(last, list.m_nHorizontalOffset);
  RECT area;
  list.GetRowsRect(&area, true);
  EXPECT_EQ(area.right, list.GetColumnAt(2)->m_rect.right - list.m_nHorizontalOffset);
}

}  // namespace
