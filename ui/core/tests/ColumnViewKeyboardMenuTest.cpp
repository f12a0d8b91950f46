// The context menu asked for with a key: which rows it is for, and where it opens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/core/ColumnViewKeyboardMenu.h"
#include "ui/core/tests/ColumnViewTestSupport.h"

namespace {

TEST(ColumnViewKeyboardMenu, IsForTheSelectionAndOpensAtTheCaretRowOnlyWhenItIsPicked) {
  struct Case {
    const char* what;
    bool multi;
    const char* selected;  // display indexes selected before the key
    int caret;             // where the caret stood (the pointer moves it over the rows)
    int anchor;            // the row the menu opens at
    const char* after;     // the rows the menu is for
  };
  const Case cases[] = {
      {"caret row among the picked rows", true, "24", 4, 4, "24"},
      {"pointer left the caret on an unpicked row", true, "24", 6, 2, "24"},
      {"single-select, caret elsewhere", false, "1", 5, 1, "1"},
      {"nothing picked: the caret row", false, "", 3, 3, "3"},
      {"nothing picked, caret past the rows", true, "", 9, 6, "6"},
      {"nothing picked, caret before the rows", false, "", -1, 0, "0"},
  };
  for (const Case& c : cases) {
    RecordingModel m;
    m.m_bMultiSelect = c.multi;
    m.AddRows({"0", "1", "2", "3", "4", "5", "6"});
    for (const char* s = c.selected; *s; ++s) m.ToggleRowSelection(m.GetRowAt(*s - '0'));
    m.m_nCaretIndex = c.caret;
    EXPECT_EQ(c.anchor, m.PrepareKeyboardMenu()) << c.what;
    EXPECT_EQ(c.anchor, m.m_nCaretIndex) << c.what;
    EXPECT_EQ(c.after, m.Selected()) << c.what;
    EXPECT_EQ((int)strlen(c.after), m.GetSelectedCount()) << c.what;
    // The model only prepares: the window opens the menu, once it knows where.
    EXPECT_EQ(0, m.contextMenus) << c.what;
  }
}

TEST(ColumnViewKeyboardMenu, AnEmptyListsMenuIsForTheListAsAWhole) {
  RecordingModel m;
  EXPECT_EQ(-1, m.PrepareKeyboardMenu());
  m.AddRows({"a"});
  m.GetRowById(0)->m_bVisible = false;
  m.RebuildDisplayList();
  EXPECT_EQ(-1, m.PrepareKeyboardMenu());
  EXPECT_EQ(0, m.GetSelectedCount());
}

// The picked row scrolled out of view is brought back, and the caret then stays on it while the
// pointer passes over other rows (the menu and its command are for that row).
TEST(ColumnViewKeyboardMenu, BringsItsRowIntoViewAndKeepsTheCaretThere) {
  RecordingModel m;
  m.m_nViewHeight = 3 * 18;
  std::vector<std::string> rows;
  for (int i = 0; i < 40; ++i) rows.push_back(std::to_string(i));
  m.AddRows(rows);
  m.SelectRowAtIndex(30);
  m.m_nTopIndex = 0;
  m.CalculateBottomRowFromTop();
  ASSERT_LT(m.m_nBottomIndex, 30);
  m.HoverRow(1);
  ASSERT_EQ(30, m.PrepareKeyboardMenu());
  EXPECT_LE(m.m_nTopIndex, 30);
  EXPECT_GE(m.m_nBottomIndex, 30);
  m.HoverRow(m.m_nTopIndex);
  EXPECT_EQ(30, m.m_nCaretIndex);
  EXPECT_TRUE(m.IsCaretBandShown());
}

TEST(ColumnViewKeyboardMenu, OpensBelowTheRowAtItsLeftInsideTheRowsArea) {
  const ColumnViewRect area = {2, 24, 400, 200};
  struct Case {
    const char* what;
    ColumnViewRect row;
    int x, y;
  };
  const Case cases[] = {
      {"a row in view", {2, 47, 380, 64}, 2, 65},
      {"scrolled sideways past the left", {-118, 47, 260, 64}, 2, 65},
      {"cut off by the bottom", {2, 190, 380, 207}, 2, 199},
      {"the bottom row's last pixel on the edge", {2, 180, 380, 199}, 2, 199},
      {"right of the area (a narrow window)", {450, 47, 600, 64}, 399, 65},
  };
  for (const Case& c : cases) {
    const ColumnViewMenuPoint at = KeyboardMenuPoint(&c.row, area);
    EXPECT_EQ(c.x, at.x) << c.what;
    EXPECT_EQ(c.y, at.y) << c.what;
  }
  const ColumnViewMenuPoint whole = KeyboardMenuPoint(nullptr, area);
  EXPECT_EQ(2, whole.x);
  EXPECT_EQ(24, whole.y);
}

}  // namespace
