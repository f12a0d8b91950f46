// Stepping through a list's cells as the find dialog's Next and Previous do.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/core/FindStepping.h"

namespace {

// Rows of cells; every row has the same columns.
SFindCells MakeCells(const std::vector<std::vector<const char*>>* rows) {
  SFindCells cells;
  cells.rowCount = static_cast<int32_t>(rows->size());
  cells.columnCount = rows->empty() ? 0 : static_cast<int32_t>((*rows)[0].size());
  cells.cellText = [rows](int32_t row, int32_t column) {
    return CKeelString((*rows)[row][column]);
  };
  return cells;
}

const std::vector<std::vector<const char*>> kRows = {
    {"2024-01-02", "Coffee Shop", "coffee beans"},  // row 0: two hits in one row
    {"2024-01-03", "Grocer", "milk"},               // row 1: none
    {"2024-01-04", "COFFEE Co", "refund"},          // row 2: capitals
    {"2024-01-05", "Bakery", "bread"},              // row 3: none
};

TEST(FindSteppingTest, MatchRules) {
  struct Case {
    const char* cell;
    const char* text;
    bool caseSensitive;
    bool match;
  } cases[] = {
      {"Coffee Shop", "coffee", false, true}, {"Coffee Shop", "coffee", true, false},
      {"Coffee Shop", "Coffee", true, true},  {"COFFEE Co", "CoFfEe", false, true},
      {"milk", "milky", false, false},        {"milk", "", false, false},
      {"", "a", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.match, FindCellMatches(c.cell, c.text, c.caseSensitive))
        << c.cell << " / " << c.text << " / " << c.caseSensitive;
  }
}

TEST(FindSteppingTest, NextVisitsCellsLeftToRightThenStopsWithoutWrapping) {
  const SFindCells cells = MakeCells(&kRows);
  CFindStepper stepper;
  stepper.Restart(0);
  const std::vector<std::pair<int32_t, int32_t>> hits = {{0, 1}, {0, 2}, {2, 1}};
  for (const auto& hit : hits) {
    ASSERT_EQ(kFindHit, stepper.Step(&cells, "coffee", false, true, stepper.GetRow()));
    EXPECT_EQ(hit.first, stepper.GetRow());
    EXPECT_EQ(hit.second, stepper.GetColumn());
  }
  // Past the last hit: "no more", then (nothing found since) "not found"; never back to the top.
  EXPECT_EQ(kFindNoMore, stepper.Step(&cells, "coffee", false, true, stepper.GetRow()));
  EXPECT_EQ(kFindNotFound, stepper.Step(&cells, "coffee", false, true, stepper.GetRow()));
  EXPECT_EQ(2, stepper.GetRow());

  // With case: only the cells written that way.
  stepper.Restart(0);
  ASSERT_EQ(kFindHit, stepper.Step(&cells, "COFFEE", true, true, 0));
  EXPECT_EQ(2, stepper.GetRow());

  stepper.Restart(0);
  EXPECT_EQ(kFindNotFound, stepper.Step(&cells, "tea", false, true, 0));
  EXPECT_EQ(kFindIgnored, stepper.Step(&cells, "", false, true, 0));
  EXPECT_EQ(kFindIgnored, stepper.Step(nullptr, "coffee", false, true, 0));
}

TEST(FindSteppingTest, PreviousGoesRightToLeftAndIntoTheRowAbove) {
  const SFindCells cells = MakeCells(&kRows);
  CFindStepper stepper;
  // A caret beyond the last row starts at the last row's last column.
  stepper.Restart(9);
  const std::vector<std::pair<int32_t, int32_t>> hits = {{2, 1}, {1, 1}, {0, 2}, {0, 1}};
  for (const auto& hit : hits) {
    ASSERT_EQ(kFindHit, stepper.Step(&cells, "o", false, false, stepper.GetRow()));
    EXPECT_EQ(hit.first, stepper.GetRow());
    EXPECT_EQ(hit.second, stepper.GetColumn());
  }
  EXPECT_EQ(kFindNoMore, stepper.Step(&cells, "o", false, false, stepper.GetRow()));

  // From a hit in the first column the search goes on in the row above.
  stepper.Restart(2);
  ASSERT_EQ(kFindHit, stepper.Step(&cells, "2024", false, false, 2));
  EXPECT_EQ(2, stepper.GetRow());
  EXPECT_EQ(0, stepper.GetColumn());
  ASSERT_EQ(kFindHit, stepper.Step(&cells, "2024", false, false, 2));
  EXPECT_EQ(1, stepper.GetRow());
  EXPECT_EQ(0, stepper.GetColumn());
}

TEST(FindSteppingTest, TheCaretRowIsWhereTheNextStepStarts) {
  const SFindCells cells = MakeCells(&kRows);
  CFindStepper stepper;
  stepper.Restart(0);
  ASSERT_EQ(kFindHit, stepper.Step(&cells, "2024", false, true, 0));
  EXPECT_EQ(0, stepper.GetRow());
  // The user clicked row 3 meanwhile: the next hit is after column 0 of row 3, i.e. none there.
  EXPECT_EQ(kFindNoMore, stepper.Step(&cells, "2024", false, true, 3));
  // A new text restarts at the caret row's first column.
  stepper.Restart(1);
  ASSERT_EQ(kFindHit, stepper.Step(&cells, "2024", false, true, 1));
  EXPECT_EQ(1, stepper.GetRow());
  EXPECT_EQ(0, stepper.GetColumn());
}

}  // namespace
