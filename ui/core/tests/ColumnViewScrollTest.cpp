// Scroll arithmetic, keyboard navigation and text fitting of the list's row model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ui/core/GradientStops.h"
#include "ui/core/tests/ColumnViewTestSupport.h"

namespace {

void Fill(RecordingModel* m, int count) {
  for (int i = 0; i < count; ++i) {
    CColumnViewControlEntry* row = new CColumnViewControlEntry();
    row->SetColumnText(0, Text(std::to_string(i).c_str()));
    m->AddRow(row);
  }
}

TEST(ColumnViewScroll, LongListsDivideTheRangeAndTheThumbMultipliesBack) {
  RecordingModel m;
  m.m_nViewHeight = 30 * 18;
  Fill(&m, 70000);
  EXPECT_EQ(30, m.GetVisibleRowCount());
  ColumnViewVerticalRange range = m.ComputeVerticalRange();
  EXPECT_TRUE(range.shown);
  EXPECT_EQ(3, range.divisor);
  EXPECT_LE(range.maximum, CColumnViewRowModel::kMaxScrollUnits);
  m.ApplyVerticalScroll(kScrollThumbTrack, 1000, 0, range.maximum);
  EXPECT_EQ(3000, m.m_nTopIndex);
  m.ApplyVerticalScroll(kScrollThumbTrack, range.maximum, 0, range.maximum);
  EXPECT_EQ(m.GetDisplayRowCount() - 1, m.m_nBottomIndex);
  EXPECT_GE(m.m_nTopIndex, 70000 - 31);
}

TEST(ColumnViewScroll, ScrollCodes) {
  struct Case {
    uint32_t code;
    int top;
    int expected;
  };
  // 100 rows, 10 visible, range 0 to 90.
  const Case cases[] = {
      {kScrollLineUp, 0, 0},    {kScrollLineUp, 5, 4},     {kScrollLineDown, 5, 6},
      {kScrollPageUp, 4, 0},    {kScrollPageDown, 85, 90}, {kScrollPageDown, 10, 20},
      {kScrollTop, 50, 0},      {kScrollBottom, 3, 90},  // count - visible + 1, then the range
  };
  for (const Case& c : cases) {
    RecordingModel m;
    m.m_nViewHeight = 180;
    Fill(&m, 100);
    m.m_nTopIndex = c.top;
    m.ApplyVerticalScroll(c.code, 0, 0, 90);
    EXPECT_EQ(c.expected, m.m_nTopIndex) << c.code << " from " << c.top;
  }
}

TEST(ColumnViewScroll, EnsureVisibleCentresTheRow) {
  RecordingModel m;
  m.m_nViewHeight = 180;
  Fill(&m, 100);
  m.LayoutRows(0, 180, 0);
  m.EnsureRowVisible(50);
  EXPECT_LE(m.m_nTopIndex, 50);
  EXPECT_GE(m.m_nBottomIndex, 50);
  EXPECT_NEAR(50 - 5, m.m_nTopIndex, 1);
  m.EnsureRowVisible(99);
  EXPECT_EQ(99, m.m_nBottomIndex);
}

TEST(ColumnViewScroll, SelectLastRowShowsTheLastRowAtTheBottomWithTheCaret) {
  struct Case {
    int rows;
    bool multi;
    bool moved;
    bool scrolled;
  };
  // About ten rows fit the area.
  const Case cases[] = {
      {0, true, false, false}, {1, true, false, false}, {4, true, true, false}, {30, true, true, true},
      {30, false, true, true},
  };
  for (const Case& c : cases) {
    RecordingModel m;
    m.m_nViewHeight = 180;
    m.m_bMultiSelect = c.multi;
    Fill(&m, c.rows);
    m.m_nTopIndex = c.rows > 5 ? 5 : 0;
    EXPECT_EQ(c.moved, m.SelectLastRow()) << c.rows;
    if (!c.moved) continue;
    EXPECT_EQ(c.rows - 1, m.m_nCaretIndex) << c.rows;
    EXPECT_EQ(c.rows - 1, m.m_nBottomIndex) << c.rows;
    // A short list from its top; a long one scrolled down to a last page that ends with the row.
    if (c.scrolled) {
      EXPECT_GE(m.m_nTopIndex, c.rows - 10) << c.rows;
    } else {
      EXPECT_EQ(0, m.m_nTopIndex) << c.rows;
    }
    // Only a list of one selected row selects it.
    EXPECT_EQ(c.multi ? 0 : 1, m.GetSelectedCount()) << c.rows;
  }
}

// A list that measures only the rows in view (the ledger does), with last rows that wrap.
class PageMeasuredModel : public RecordingModel {
 public:
  PageMeasuredModel() {
    m_bMultiLine = true;
    m_nViewHeight = 180;
    AddColumn(Text("a"), 0);
    AddColumn(Text("b"), 0);
    SetColumnWidth(0, 60);
    SetColumnWidth(1, 31);  // three characters a line
    UpdateColumnRects();
    for (int i = 0; i < 30; ++i) AddRows({std::to_string(i) + (i >= 27 ? "|abcdefghi" : "|z")});
  }
  CColumnViewTextMeasurer* AcquireMeasurer() override { return &measurer; }
  // What painting does: the rows from the top measured, then laid out.
  void Paint() {
    for (int i = m_nTopIndex; i < std::min(GetDisplayRowCount(), m_nTopIndex + 12); ++i) RemeasureRow(GetRowAt(i), &measurer);
    LayoutRows(0, m_nViewHeight, 0);
  }
  FixedMeasurer measurer;
};

TEST(ColumnViewScroll, LastRowsThatWrapStayInViewWhenOnlyThePageInViewWasMeasured) {
  PageMeasuredModel measuredFirst;
  for (int i = 0; i < measuredFirst.GetDisplayRowCount(); ++i)
    measuredFirst.RemeasureRow(measuredFirst.GetRowAt(i), &measuredFirst.measurer);
  measuredFirst.SelectLastRow();
  PageMeasuredModel pageOnly;
  pageOnly.Paint();  // the first page measured, the wrapping rows at the end not
  ASSERT_TRUE(pageOnly.NeedsMeasuring(pageOnly.GetRowAt(29)));
  pageOnly.SelectLastRow();
  pageOnly.Paint();
  EXPECT_EQ(29, pageOnly.m_nBottomIndex);
  EXPECT_EQ(measuredFirst.m_nTopIndex, pageOnly.m_nTopIndex);
  EXPECT_LE(pageOnly.GetRowAt(29)->m_rect.bottom, pageOnly.m_nViewHeight);
  // The scroll range ends with the same last page.
  EXPECT_EQ(measuredFirst.ComputeVerticalRange().maximum, pageOnly.ComputeVerticalRange().maximum);
}

// The ledger fills its rows before its columns get their widths: the last row was put at the
// bottom while every row wrapped into many lines, and once the widths came only that row was in
// view, with no range to scroll the others back by. So too for a list filled before it had a rows
// area at all.
TEST(ColumnViewScroll, ATopSetWhileRowsWereTallerComesBackOnceTheyAllFit) {
  struct Case {
    const char* why;
    int firstWidth, firstArea;
  };
  const Case cases[] = {{"narrow columns", 31, 180}, {"no rows area yet", 400, 0}};
  for (const Case& c : cases) {
    PageMeasuredModel m;
    m.RemoveAllRows();
    m.AddRows({"0|abcdefghijklmnopqrstuvwxyz", "1|abcdefghijklmnopqrstuvwxyz", "2|abcdefghijklmnopqrstuvwxyz"});
    m.SetColumnWidth(1, c.firstWidth);
    m.UpdateColumnRects();
    m.m_nViewHeight = c.firstArea;
    m.SelectLastRow();
    ASSERT_EQ(2, m.m_nTopIndex) << c.why;
    m.SetColumnWidth(1, 400);
    m.UpdateColumnRects();
    m.m_nViewHeight = 180;
    m.Paint();
    ColumnViewVerticalRange range = m.ComputeVerticalRange();
    m.Paint();
    EXPECT_FALSE(range.shown) << c.why;
    EXPECT_EQ(0, m.m_nTopIndex) << c.why;
    EXPECT_EQ(2, m.m_nBottomIndex) << c.why;
    EXPECT_EQ(2, m.m_nCaretIndex) << c.why;
  }
  // A long list keeps its last page, and a top inside it stays where it is.
  PageMeasuredModel m;
  m.SelectLastRow();
  const int lastPageTop = m.m_nTopIndex;
  m.m_nTopIndex = lastPageTop + 3;
  m.ComputeVerticalRange();
  EXPECT_EQ(lastPageTop, m.m_nTopIndex);
  m.m_nTopIndex = 4;
  m.ComputeVerticalRange();
  EXPECT_EQ(4, m.m_nTopIndex);
}

TEST(ColumnViewScroll, EmptyMultiLineListHasNoAverageToDivideBy) {
  RecordingModel m;
  m.m_bMultiLine = true;
  m.m_nViewHeight = 180;
  EXPECT_EQ(10, m.GetVisibleRowCount());
}

TEST(ColumnViewKeys, SingleAndMultiSelectNavigation) {
  RecordingModel single;
  single.m_nViewHeight = 180;
  Fill(&single, 40);
  single.SelectRowAtIndex(0);
  EXPECT_EQ(kKeyHandled, single.HandleKey(kKeyDown, false));
  EXPECT_EQ(1, single.m_nCaretIndex);
  EXPECT_EQ("1", single.Selected());
  EXPECT_FALSE(single.m_bMouseTracking);

  RecordingModel multi;
  multi.m_bMultiSelect = true;
  multi.m_nViewHeight = 180;
  Fill(&multi, 40);
  multi.SelectRowAtIndex(0);
  multi.HandleKey(kKeyDown, false);
  EXPECT_EQ(1, multi.m_nCaretIndex);
  EXPECT_EQ("0", multi.Selected());
  multi.HandleKey(kKeyRight, false);
  EXPECT_EQ("01", multi.Selected());
  multi.HandleKey(kKeyEnd, false);
  EXPECT_EQ(39, multi.m_nCaretIndex);
  EXPECT_GT(multi.m_nTopIndex, 0);
  multi.HandleKey(kKeyPageUp, false);
  EXPECT_EQ(1, multi.GetSelectedCount());
  EXPECT_EQ(kKeyNotHandled, multi.HandleKey('Q', false));
  EXPECT_EQ(kKeyHandled, multi.HandleKey(kKeyDelete, false));
  EXPECT_EQ(1, multi.deletes);
}

TEST(ColumnViewKeys, CtrlASelectsEveryShownRowOfAMultiSelectList) {
  RecordingModel multi;
  multi.m_bMultiSelect = true;
  Fill(&multi, 5);
  multi.GetRowAt(1)->m_bVisible = false;  // filtered out
  multi.RebuildDisplayList();
  EXPECT_EQ(kKeyNotHandled, multi.HandleKey(kKeyA, false));
  EXPECT_EQ(kKeyHandled, multi.HandleKey(kKeyA, true));
  EXPECT_EQ("0123", multi.Selected());
  EXPECT_EQ(4, multi.GetSelectedCount());
  EXPECT_EQ(1, multi.changed);

  RecordingModel single;
  Fill(&single, 3);
  single.SelectRowAtIndex(2);
  EXPECT_EQ(kKeyNotHandled, single.HandleKey(kKeyA, true));
  EXPECT_EQ("2", single.Selected());
}

TEST(ColumnViewKeys, EnterOpensTheFirstSelectedRow) {
  RecordingModel m;
  m.m_bMultiSelect = true;
  Fill(&m, 5);
  m.SelectRowAtIndex(3);
  m.SelectRowAtIndex(4);
  EXPECT_EQ(kKeyHandledThenDefault, m.HandleKey(kKeyEnter, false));
  EXPECT_EQ(3, m.m_nCaretIndex);
  EXPECT_EQ("3", m.Selected());
  EXPECT_EQ(1, m.opened);
}

TEST(ColumnViewText, TruncationAndWrapping) {
  FixedMeasurer measure;
  CKeelString t = Text("abcdefghijklmnopqrstuvwxyz");  // 182 pixels
  EXPECT_TRUE(CColumnViewRowModel::TruncateWithEllipsis(&t, 100, &measure));
  // "..." is 21 wide; 21 + 7k <= 96 holds for k = 10.
  EXPECT_STREQ("abcdefghij...", t.GetBuffer());
  CKeelString fits = Text("abc");
  EXPECT_FALSE(CColumnViewRowModel::TruncateWithEllipsis(&fits, 100, &measure));

  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"abcdef", 21, {"abc", "def"}},   // the fourth character would overflow: it starts line 2
      {"abcdefg", 20, {"ab", "cd", "ef", "g"}},
      {"WWa", 10, {"W", "W", "a"}},     // wider than the column: one character a line
      {"", 10, {}},
      // Lines break between words; the blanks they break at stay on neither line.
      {"ELECTRIC BILL", 84, {"ELECTRIC", "BILL"}},
      {"ab   cd ef", 35, {"ab", "cd ef"}},
      {"RENT;HOME 7-ELEVEN", 35, {"RENT;", "HOME", "7-", "ELEVE", "N"}},
      // Only a word wider than the column alone is broken, on a line of its own.
      {"a abcdefgh", 21, {"a", "abc", "def", "gh"}},
      {"   ", 10, {"   "}},
  };
  for (const Case& c : cases) {
    std::vector<CKeelString> lines;
    CColumnViewRowModel::WrapText(Text(c.text), c.width, &measure, &lines);
    ASSERT_EQ(c.lines.size(), lines.size()) << c.text;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_STREQ(c.lines[i].c_str(), lines[i].GetBuffer());
  }
}

TEST(ColumnViewText, MultiLineRowsGrowToTheirTallestCell) {
  RecordingModel m;
  m.m_bMultiLine = true;
  m.m_nViewHeight = 180;
  m.AddColumn(Text("a"), 0);
  m.AddColumn(Text("b"), 0);
  m.SetColumnWidth(0, 60);
  m.SetColumnWidth(1, 31);  // 21 pixels for text: three characters a line
  m.UpdateColumnRects();
  m.AddRows({"x|abcdefghi", "y|z"});
  FixedMeasurer measure;
  ASSERT_TRUE(m.RemeasureRow(m.GetRowAt(0), &measure));
  EXPECT_EQ(3, m.GetRowAt(0)->m_nLineCount);
  EXPECT_EQ(54, m.GetRowAt(0)->m_nHeight);
  EXPECT_STREQ("def", m.GetRowAt(0)->GetColumnTextLines(1)->GetLine(1).GetBuffer());
  EXPECT_FALSE(m.RemeasureRow(m.GetRowAt(0), &measure));  // nothing changed
  m.GetRowAt(0)->SetColumnText(1, Text("ab"));
  EXPECT_TRUE(m.RemeasureRow(m.GetRowAt(0), &measure));
  EXPECT_EQ(18, m.GetRowAt(0)->m_nHeight);
}

// A cell that fits shows its own text and keeps no copy; one that does not keeps its shortened
// (or wrapped) lines; a new text or width measures again.
TEST(ColumnViewText, ACellThatFitsKeepsNoLinesOfItsOwn) {
  for (bool multiLine : {false, true}) {
    RecordingModel m;
    m.m_bMultiLine = multiLine;
    m.AddColumn(Text("a"), 0);
    m.AddColumn(Text("b"), 0);
    m.SetColumnWidth(0, 60);
    m.SetColumnWidth(1, 80);  // 70 pixels for text: ten characters
    m.UpdateColumnRects();
    m.AddRows({"x|short", "y|a text far too long"});
    FixedMeasurer measure;
    for (int r = 0; r < 2; ++r) ASSERT_TRUE(m.RemeasureRow(m.GetRowAt(r), &measure));
    CColumnViewControlColumnText* fits = m.GetRowAt(0)->GetColumnTextLines(1);
    EXPECT_TRUE(fits->m_lines.empty()) << multiLine;
    EXPECT_EQ(1, fits->GetLineCount());
    EXPECT_EQ(&m.GetRowAt(0)->PeekColumnText(1), &fits->PeekLine(0)) << "the cell's own text, not a copy";
    EXPECT_STREQ("", fits->PeekLine(1).GetBuffer());
    CColumnViewControlColumnText* overflows = m.GetRowAt(1)->GetColumnTextLines(1);
    EXPECT_FALSE(overflows->m_lines.empty());
    EXPECT_STREQ(multiLine ? "a text far" : "a text...", overflows->PeekLine(0).GetBuffer()) << multiLine;

    m.GetRowAt(0)->SetColumnText(1, Text("now far too long a text"));
    EXPECT_TRUE(m.RemeasureRow(m.GetRowAt(0), &measure));
    EXPECT_FALSE(fits->m_lines.empty());
    m.SetColumnWidth(1, 400);
    m.UpdateColumnRects();
    EXPECT_TRUE(m.RemeasureRow(m.GetRowAt(1), &measure));
    EXPECT_TRUE(overflows->m_lines.empty());
    EXPECT_STREQ("a text far too long", overflows->PeekLine(0).GetBuffer());
  }
}

TEST(Gradient, FittingToTheBandHeight) {
  CGradientStopList selected, caret, inactive;
  ASSERT_TRUE(DrawingBuildSelectionGradients(&selected, &caret, &inactive));
  ASSERT_EQ(21u, selected.size());
  std::vector<KeelColor> kept;
  for (const CGradientStop& s : selected)
    if (!s.droppable) kept.push_back(s.color);
  ASSERT_EQ(15u, kept.size());

  KeelColor out[64];
  ASSERT_TRUE(DrawingExpandGradient(out, 64, selected, 15));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(kept[(size_t)i], out[i]) << i;
  ASSERT_TRUE(DrawingExpandGradient(out, 64, selected, 10));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(kept[(size_t)i], out[i]) << i;
  ASSERT_TRUE(DrawingExpandGradient(out, 64, selected, 30));
  for (int i = 10; i <= 19; ++i) EXPECT_EQ(selected[10].color, out[i]) << i;
  EXPECT_EQ(selected[20].color, out[29]);

  // A band lower than the stops that cannot be dropped: only the band's lines are written.
  CGradientStopList fixed;
  DrawingBuildTwoColorGradient(&fixed, 0xFFFFFF, 0x000000);
  std::vector<KeelColor> buffer(8, 0x123456);
  ASSERT_TRUE(DrawingExpandGradient(buffer.data(), 5, fixed, 5));
  EXPECT_EQ(0x123456u, buffer[5]);
  EXPECT_FALSE(DrawingExpandGradient(out, 64, fixed, 0));
}

TEST(Gradient, TwoColourBandRunsFromTopToBottom) {
  CGradientStopList list;
  ASSERT_TRUE(DrawingBuildTwoColorGradient(&list, 0xF0F0F0, 0x101010));
  EXPECT_EQ(0xF0F0F0u, list[0].color);
  EXPECT_LT(KeelRed(list[20].color), KeelRed(list[10].color));
  EXPECT_GE(KeelRed(list[20].color), 0x10);
}

}  // namespace
