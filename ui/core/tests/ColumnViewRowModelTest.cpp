// Rows, display order, sorting, selection and finding of the list's row model.
#include <gtest/gtest.h>

#include <functional>

#include "ui/core/tests/ColumnViewTestSupport.h"

namespace {

// Ids run 0, 1, 2 in order of adding. Removing id 2, the highest, does not free it, so the next
// row gets 3; only emptying the list starts the count at 0 again. An id kept by a caller therefore
// can't come to mean another row while the list still holds rows.
TEST(ColumnViewRows, IdsAreNeverGivenTwiceUntilAllRowsGo) {
  RecordingModel m;
  m.AddRows({"a", "b", "c"});
  EXPECT_EQ(2, m.GetRowAt(2)->m_nRowId);
  ASSERT_TRUE(m.RemoveRow(2, true));
  m.AddRows({"d"});
  EXPECT_EQ(3, m.GetRowAt(2)->m_nRowId);
  EXPECT_TRUE(m.RemoveAllRows());
  m.AddRows({"e"});
  EXPECT_EQ(0, m.GetRowAt(0)->m_nRowId);
}

TEST(ColumnViewRows, RowsAreFoundByIdAndRebuildKeepsTheOrderTheyCameIn) {
  RecordingModel m;
  m.AddRows({"a", "b", "c", "d"});
  CColumnViewControlEntry* c = m.GetRowAt(2);
  EXPECT_EQ(c, m.GetRowById(2));
  ASSERT_TRUE(m.RemoveRow(1, false));
  EXPECT_EQ(nullptr, m.GetRowById(1));
  EXPECT_FALSE(m.RemoveRow(1, false));
  // -1 and 4 lie just outside the ids given out, 0 to 3, and must find nothing.
  EXPECT_EQ(nullptr, m.GetRowById(-1));
  EXPECT_EQ(nullptr, m.GetRowById(4));
  EXPECT_EQ(3, m.GetRowCount());
  m.GetRowById(0)->m_bVisible = false;
  // This rebuild does not sort: it leaves out the hidden row 0 and the removed row 1, and keeps
  // the rest as they were added.
  ASSERT_TRUE(m.RebuildDisplayListPinnedLast());
  EXPECT_EQ("c,d", m.Order());
  m.m_bMultiSelect = true;
  m.SelectRowById(3);
  // Row 0 is hidden, yet it can be selected and is counted. DeselectAll must therefore go through
  // all rows, not just the display list, or row 0 would stay selected unseen.
  m.SelectRowById(0);
  EXPECT_EQ(2, m.GetSelectedCount());
  EXPECT_TRUE(m.DeselectAll());
  EXPECT_FALSE(m.GetRowById(0)->m_bSelected);
  EXPECT_EQ(0, m.GetSelectedCount());
}

TEST(ColumnViewRows, RemovedRowLeavesTheDisplayListEvenWithoutRebuild) {
  RecordingModel m;
  m.AddRows({"a", "b", "c"});
  m.SelectRowAtIndex(2);
  m.m_nCaretIndex = 2;
  // The removed row is both the caret row and the selected one. Without a rebuild, the caret must
  // still step back to the new last row, 1, and the selected count must drop to 0.
  ASSERT_TRUE(m.RemoveRow(m.GetRowAt(2)->m_nRowId, false));
  EXPECT_EQ("a,b", m.Order());
  EXPECT_EQ(1, m.m_nCaretIndex);
  EXPECT_EQ(0, m.GetSelectedCount());
  EXPECT_EQ(1, m.GetRowAt(1)->m_nDisplayIndex);
  EXPECT_FALSE(m.RemoveRow(99, false));
  m.m_nCaretIndex = 1;
  m.RemoveAllRows();
  // A caret of 0 does not prove that a row exists: in an empty list GetRowAt(0) is null.
  EXPECT_EQ(0, m.m_nCaretIndex);
  EXPECT_EQ(nullptr, m.GetRowAt(0));
}

TEST(ColumnViewRows, CellsPadAndFontsAreCheckedAgainstTheOwner) {
  RecordingModel m;
  m.fontCount = 2;
  CColumnViewControlEntry* row = new CColumnViewControlEntry();
  // A font index is checked against the owner's font count, so a row that has not been added has
  // nothing to check it with and refuses.
  EXPECT_FALSE(row->SetColumnFont(0, 0));  // no owner yet
  ASSERT_TRUE(m.AddRow(row));
  // Writing cell 5 of a row without cells creates 0 to 4 as empty ones, which makes six.
  ASSERT_TRUE(row->SetColumnText(5, Text("x")));
  EXPECT_EQ(6, row->GetColumnCount());
  EXPECT_TRUE(row->GetColumnText(3).IsEmpty());
  // With two fonts only 0 and 1 are valid. A cell without a font of its own answers -1, one
  // without a colour 0.
  EXPECT_FALSE(row->SetColumnFont(1, 2));
  EXPECT_FALSE(row->SetColumnFont(1, -1));
  EXPECT_TRUE(row->SetColumnFont(1, 1));
  EXPECT_EQ(1, row->GetColumnFont(1));
  EXPECT_EQ(-1, row->GetColumnFont(0));
  EXPECT_EQ(0u, row->GetColumnTextColor(4));
  row->SetColumnTextColor(2, 0xFF);
  EXPECT_EQ(0xFFu, row->GetColumnTextColor(2));
  EXPECT_EQ(0u, row->GetColumnTextColor(1));
}

TEST(ColumnViewRows, PinnedRowComesLastAndHiddenRowsStayOut) {
  RecordingModel m;
  m.AddRows({"total", "b", "a", "hidden"});
  m.GetRowAt(3)->m_bVisible = false;
  // No row is pinned yet, so the rows keep the order they were added in and only the hidden one
  // drops out.
  m.RebuildDisplayListPinnedLast();
  EXPECT_EQ("total,b,a", m.Order());
  m.SetPinnedRowId(0);
  m.RebuildDisplayListPinnedLast();
  EXPECT_EQ("b,a,total", m.Order());
  m.RebuildDisplayList();  // sorts, and sorting keeps the pinned row last
  EXPECT_EQ("a,b,total", m.Order());
}

// One sort of a single-column list. The expected text joins the cells with commas, so a comma
// inside a number looks like a separator: "-5,75,1,250.00" is three rows, not four.
struct SortCase {
  const char* name;
  int type;
  std::vector<std::string> cells;
  bool descending;
  const char* expected;
};

TEST(ColumnViewSort, OrdersByTheColumnKind) {
  // The dates show why the kind matters: compared as text, 1/15/2026 would come before 12/31/2025.
  // In the natural text case 9 comes before 10 and 100 although its first digit is larger, and the
  // capital in "Item 9" plays no part. 0.1 and 0.10000000000000001 round to the same double, and
  // their expected order is also the order they were added in.
  const SortCase cases[] = {
      {"natural text", kColumnTypeText, {"item 10", "Item 9", "item 100"}, false, "Item 9,item 10,item 100"},
      {"number drops the comma", kColumnTypeNumber, {"1,250.00", "75", "-5"}, false, "-5,75,1,250.00"},
      {"number descending", kColumnTypeNumber, {"12.5", "100", "-5"}, true, "100,12.5,-5"},
      {"date by value", kColumnTypeDate, {"2/1/2026", "12/31/2025", "1/15/2026", "12/31/2025"}, false,
       "12/31/2025,12/31/2025,1/15/2026,2/1/2026"},
      {"numbers read quickly and slowly alike", kColumnTypeNumber,
       {"123456789012345678", "5.", "-.5", "12.5", "0.1", "-0", "0.10000000000000001", "99999999999999.9"}, false,
       "-.5,-0,0.1,0.10000000000000001,5.,12.5,99999999999999.9,123456789012345678"},
      {"texts that part in their second word", kColumnTypeText, {"abcdefghZ", "abcdefghA"}, false,
       "abcdefghA,abcdefghZ"},
      {"texts alike beyond the start the entries carry", kColumnTypeText,
       {"Grocery Mart and Sons 12", "grocery mart and sons 100", "Grocery Mart and Sons 9"}, false,
       "Grocery Mart and Sons 9,Grocery Mart and Sons 12,grocery mart and sons 100"},
  };
  for (const SortCase& c : cases) {
    RecordingModel m;
    m.AddColumn(Text("c"), c.type);
    m.AddRows(c.cells);
    m.m_nDescending = c.descending ? 1 : 0;
    EXPECT_TRUE(m.Sort()) << c.name;
    EXPECT_EQ(c.expected, m.Order()) << c.name;
    // Each row also stores its own place, which must match its position again after every sort.
    for (int i = 0; i < m.GetDisplayRowCount(); ++i) EXPECT_EQ(i, m.GetRowAt(i)->m_nDisplayIndex);
  }
}

TEST(ColumnViewSort, DescendingIsTheExactReverseAndHeldBackRowsStayLast) {
  RecordingModel m;
  m.AddColumn(Text("name"), kColumnTypeText);
  m.AddColumn(Text("group"), kColumnTypeText);
  m.AddRows({"total|z", "b|1", "a|1", "c|2", "d|1", "sum|z"});
  m.SetPinnedRowId(0);
  m.SetFixedBottomRowId(5);
  m.m_nSortColumn = 1;
  // Group 1 holds b, a and d in the order they were added, and c follows with group 2. Both z rows
  // are held back, the pinned one before the fixed bottom one.
  m.Sort();
  EXPECT_EQ("b,a,d,c,total,sum", m.Order());  // ties keep their order
  m.m_nDescending = 1;
  m.Sort();
  // Ties turn round as well: a sort that kept them in order would give c,b,a,d, while the exact
  // reverse is c,d,a,b.
  EXPECT_EQ("c,d,a,b,total,sum", m.Order());
}

TEST(ColumnViewSort, SecondaryNumberColumnKeepsSignAndPoint) {
  RecordingModel m;
  m.AddColumn(Text("payee"), kColumnTypeText);
  m.AddColumn(Text("amount"), kColumnTypeNumber);
  m.AddRows({"x|5", "x|-5", "x|100", "x|12.5", "a|0"});
  m.GetSortManager()->m_nSecondaryColumn = 1;
  m.Sort();
  // Order(1) lists the amounts. The row of payee "a" comes first, and the four "x" rows tie, so
  // the second column decides by value, with -5 before 5.
  EXPECT_EQ("0,-5,5,12.5,100", m.Order(1));
  m.GetSortManager()->m_nSecondaryColumn = 0;  // the sort column itself: ties keep their order
  m.Sort();
  // The ties keep the order of the previous sort, not the one they were added in, which would read
  // 0,5,-5,100,12.5.
  EXPECT_EQ("0,-5,5,12.5,100", m.Order(1));
}

TEST(ColumnViewSelection, CountFollowsEveryChange) {
  RecordingModel m;
  m.AddRows({"a", "b", "c", "d"});
  m.SelectRowById(1);
  m.SelectRowById(2);
  EXPECT_EQ("2", m.Selected());  // single selection replaces
  m.ToggleRowSelection(m.GetRowAt(2));
  EXPECT_EQ(0, m.GetSelectedCount());
  m.m_bMultiSelect = true;
  m.SelectRowById(0);
  m.SelectRowById(3);
  // Selecting a row that is already selected must not count it twice.
  m.SelectRowById(3);
  EXPECT_EQ(2, m.GetSelectedCount());
  m.ToggleRowSelection(m.GetRowAt(1));
  EXPECT_EQ(3, m.GetSelectedCount());
  EXPECT_TRUE(m.SelectAll());
  EXPECT_EQ(4, m.GetSelectedCount());
  m.DeselectAll();
  EXPECT_EQ(0, m.GetSelectedCount());
  EXPECT_EQ("", m.Selected());
}

TEST(ColumnViewSelection, SelectAllTakesEveryRowOfTheList) {
  RecordingModel m;
  // The list is far longer than the view and row 7 is hidden, so a SelectAll that took only the
  // rows in view, or only the displayed ones, would fall short of 40.
  m.m_nViewHeight = 3 * 18;  // three rows in view
  std::vector<std::string> rows;
  for (int i = 0; i < 40; ++i) rows.push_back(std::to_string(i));
  m.AddRows(rows);
  m.GetRowById(7)->m_bVisible = false;
  m.RebuildDisplayList();
  EXPECT_FALSE(m.SelectAll());  // a single-select list has no such command
  m.m_bMultiSelect = true;
  ASSERT_TRUE(m.SelectAll());
  EXPECT_EQ(40, m.GetSelectedCount());
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(m.GetRowById(i)->m_bSelected) << i;
  // One notice covers the whole change of 40 rows, and the refused call before it sent none.
  EXPECT_EQ(1, m.changing);
}

TEST(ColumnViewSelection, ClicksWithShiftAndCtrl) {
  struct Case {
    const char* before;  // display indexes selected first
    int index;
    bool ctrl, shift;
    const char* after;
  };
  // In the second case row 2 is the nearest selected row above 5, so 2 to 5 are added and row 1
  // stays selected. In the third the range runs upwards, from 5 to 2.
  const Case cases[] = {
      {"", 3, false, true, "3"},        // nothing to extend from
      {"12", 5, false, true, "12345"},  // from the nearest selected row above
      {"5", 2, false, true, "2345"},    // or below
      {"13", 3, true, false, "1"},      // Ctrl toggles
      {"13", 4, false, false, "4"},     // a plain click replaces
  };
  for (const Case& c : cases) {
    RecordingModel m;
    m.m_bMultiSelect = true;
    m.AddRows({"0", "1", "2", "3", "4", "5", "6"});
    // Each character is one display index, so the cases must stay within the single digits. This
    // also makes the string's length the expected count below.
    for (const char* s = c.before; *s; ++s) m.ToggleRowSelection(m.GetRowAt(*s - '0'));
    m.ClickRow(c.index, c.ctrl, c.shift);
    EXPECT_EQ(c.after, m.Selected()) << c.before << " " << c.index;
    EXPECT_EQ((int)strlen(c.after), m.GetSelectedCount());
    // The caret goes to the clicked row even when Ctrl has just deselected it.
    EXPECT_EQ(c.index, m.m_nCaretIndex);
  }
}

TEST(ColumnViewSelection, RightClickOnEmptySpaceAsksForTheMenuOnly) {
  RecordingModel m;
  m.AddRows({"a", "b"});
  m.SelectRowAtIndex(1);
  // -1 stands for a click on no row: the menu is asked for and the selection stays as it was.
  m.RightClickRow(-1);
  EXPECT_EQ(1, m.contextMenus);
  EXPECT_EQ("1", m.Selected());
  m.RightClickRow(0);
  EXPECT_EQ("0", m.Selected());
  EXPECT_EQ(2, m.contextMenus);
}

// The caret band follows the pointer over the rows; below the last row (or out of the list) it
// shows on no row, so a click or right-click there seems to pick none, until the pointer is
// over a row again or a key or a click moves the caret.
TEST(ColumnViewSelection, ThePointerBelowTheRowsLeavesNoRowBanded) {
  RecordingModel m;
  m.AddRows({"a", "b", "c"});
  m.HoverRow(2);
  EXPECT_EQ(2, m.m_nCaretIndex);
  EXPECT_TRUE(m.IsCaretBandShown());
  m.HoverRow(-1);
  EXPECT_FALSE(m.IsCaretBandShown());
  m.ClickRow(-1, false, false);
  m.RightClickRow(-1);
  EXPECT_FALSE(m.IsCaretBandShown());
  EXPECT_EQ("", m.Selected());
  EXPECT_EQ(1, m.contextMenus);
  // The actions share one model by reference, so each round first hides the band and checks that
  // it is gone; only then does the action prove that it brings the band back.
  const struct {
    const char* how;
    std::function<void()> act;
  } cases[] = {
      {"hover", [&] { m.HoverRow(2); }},
      {"click", [&] { m.ClickRow(1, false, false); }},
      {"right click", [&] { m.RightClickRow(0); }},
      {"key", [&] { m.HandleKey(kKeyUp, false); }},
  };
  for (const auto& c : cases) {
    m.m_bMouseTracking = true;
    m.HoverRow(-1);
    ASSERT_FALSE(m.IsCaretBandShown()) << c.how;
    c.act();
    EXPECT_TRUE(m.IsCaretBandShown()) << c.how;
  }
}

TEST(ColumnViewRowRequests, EachFormSelectsItsRowAndAnswersWhetherItIsSelected) {
  struct Case {
    uint32_t message;
    int32_t index;
    bool modifiers;
    const char* after;  // display indexes selected afterwards
    int32_t result;
    int opened, menus;
  };
  // Each case starts with row 0 selected. The found forms go by the find text, not by the index:
  // they pass 0 and still reach row 1, where "B" matches "b". Opening row 3 with a modifier held
  // still replaces the selection, unlike selecting it. Index 9 answers 0 and leaves row 0
  // selected.
  const Case cases[] = {
      {kRowMessageSelectIndex, 2, false, "2", 1, 0, 0},
      {kRowMessageSelectIndex, 2, true, "02", 1, 0, 0},     // Ctrl or Shift keeps the selection
      {kRowMessageSelectIndexKeep, 3, false, "03", 1, 0, 0},
      {kRowMessageSelectFound, 0, false, "1", 1, 0, 0},     // the find text is "B"
      {kRowMessageSelectFoundKeep, 0, false, "01", 1, 0, 0},
      {kRowMessageOpenIndex, 3, true, "3", 1, 1, 0},
      {kRowMessageOpenFound, 0, false, "1", 1, 1, 0},
      {kRowMessageMenuIndex, 0, false, "0", 1, 0, 1},       // a selected row keeps the others
      {kRowMessageMenuFound, 0, false, "1", 1, 0, 1},
      {kRowMessageOpenIndex, 9, false, "0", 0, 0, 0},       // outside the display list
  };
  for (const Case& c : cases) {
    RecordingModel m;
    m.m_bMultiSelect = true;
    m.AddRows({"a", "b", "c", "d"});
    m.SelectRowAtIndex(0);
    m.m_findText = Text("B");
    EXPECT_EQ(c.result, m.HandleRowRequest(c.message, c.index, c.modifiers)) << std::hex << c.message;
    EXPECT_EQ(c.after, m.Selected()) << std::hex << c.message;
    EXPECT_EQ(c.opened, m.opened) << std::hex << c.message;
    EXPECT_EQ(c.menus, m.contextMenus) << std::hex << c.message;
  }
}

// A list whose notifications refill it, as a ledger does when the dialog that a row opened has
// changed the account: the request must not touch the row it found once the rows are gone.
class RefillingModel : public RecordingModel {
 public:
  void OnRowOpened() override { Refill(); }
  void OnContextMenu() override { Refill(); }
  void OnSelectionChanged() override { Refill(); }
  // After this, row pointers taken earlier are stale. Saved ids are no help either: numbering
  // starts again at 0, so an old id can name one of the new rows.
  void Refill() {
    RemoveAllRows();
    AddRows({"x", "y"});
    RebuildDisplayList();
  }
};

TEST(ColumnViewRowRequests, ANotificationThatRefillsTheListLeavesTheRequestSound) {
  const uint32_t messages[] = {kRowMessageSelectIndex, kRowMessageSelectFound, kRowMessageOpenIndex,
                               kRowMessageOpenFound, kRowMessageMenuIndex, kRowMessageMenuFound};
  for (uint32_t message : messages) {
    RefillingModel m;
    m.AddRows({"a", "b", "c"});
    m.m_findText = Text("b");
    // Index 1 and the text "b" name the same row. The answer must still be 1 for it, although the
    // refill has already removed it.
    EXPECT_EQ(1, m.HandleRowRequest(message, 1, false)) << std::hex << message;
    // Shows that the refill did run during the request.
    EXPECT_EQ("x,y", m.Order());
  }
}

TEST(ColumnViewFind, ForwardsBackwardsAndTheMark) {
  RecordingModel m;
  m.m_nViewHeight = 180;
  m.AddColumn(Text("a"), 0);
  m.AddColumn(Text("b"), 0);
  m.AddRows({"rent|Home", "food|market", "Fuel|car", "home|x"});
  // Row and column carry the start cell in and the found cell out.
  int row = 0, column = 1;
  // The search includes its start cell, which already holds "Home", and ignores case.
  ASSERT_TRUE(m.FindNext(Text("HOME"), &row, &column, false));
  EXPECT_EQ(0, row);
  EXPECT_EQ(1, column);
  EXPECT_TRUE(m.IsFindMatch(0, 1));
  EXPECT_EQ("0", m.Selected());
  // Column 2 is past the last one, so the search goes on in the next rows and finds "home" in row
  // 3.
  row = 0, column = 2;
  ASSERT_TRUE(m.FindNext(Text("home"), &row, &column, true));
  EXPECT_EQ(3, row);
  EXPECT_EQ(0, column);
  EXPECT_EQ(3, m.m_nCaretIndex);
  row = 3, column = 1;
  // "rent" stands only in row 0. A search from the last row does not wrap round to it, and failing
  // clears the mark.
  EXPECT_FALSE(m.FindNext(Text("rent"), &row, &column, false));
  EXPECT_FALSE(m.m_bFindMatchActive);
  row = 99, column = 0;
  // A start row past the end counts as the end of the list: column 1 of row 3 is found although
  // the start column is 0.
  ASSERT_TRUE(m.FindPrevious(Text("x"), &row, &column, false));
  EXPECT_EQ(3, row);
  EXPECT_EQ(1, column);
  row = 1, column = 0;
  EXPECT_FALSE(m.FindPrevious(Text("car"), &row, &column, false));
  // "car" is in row 2, below the start, so the backward search fails. It still leaves row at 0, so
  // a caller can't rely on its start position after a failure.
  EXPECT_EQ(0, row);
  EXPECT_EQ(2, m.FindRowByFirstColumn(Text("fuel")));
  // "food" in row 1 is taken before "Fuel" in row 2, although only the latter has the capital.
  EXPECT_EQ(1, m.FindTypeAheadRow(u'F'));
  EXPECT_EQ(-1, m.FindTypeAheadRow(u'z'));
}

}  // namespace
