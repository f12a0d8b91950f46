/*
 * Checks what a select leaves behind: the columns and rows of the results object, what its typed
 * getters answer, how it sorts and what empties it, and also key lookups in indexes and a select
 * that passes its rows to a callback. The tests change rows through QueryTestTable, which keeps a
 * copy of them in m_rows, and several compute the expected answer from that copy. A query is spent
 * when it runs, so it is built anew before the next select. The results show the latest select
 * until a reset, an integrity check, a backup or a close empties them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database/NameId.h"
#include "database/NoSQLConditionOperator.h"
#include "database/TableColumn.h"
#include "database/tests/QueryTestTable.h"
#include "foundation/DateTime.h"

namespace {

// gtest constructs a new fixture for each test, so rows inserted by one test are not seen by
// another.
class QueryResultsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a table that could
  // not be created.
  void SetUp() override {
    ASSERT_TRUE(m_t.Create());
    m_query = m_t.m_db.GetQuery();
    m_results = m_t.m_db.GetResults();
  }
  // Selects without conditions, so all live rows come back. With no columns given, the results
  // hold all columns of the table. An ASSERT in here returns from this helper alone: the test is
  // marked as failed, but its body goes on.
  void Select(std::vector<const char*> columns = {}) {
    ASSERT_TRUE(m_t.m_db.ResetQuery());
    ASSERT_TRUE(m_query->SetTable("Item"));
    for (const char* column : columns) ASSERT_TRUE(m_query->AddResultColumn(column));
    ASSERT_TRUE(m_t.m_db.ExecuteSelect());
  }
  // Reads the identifiers in the results' present order, so lists taken before and after a sort
  // show how the rows moved. It works for any selected columns, because the row identifier is
  // added when it is not named.
  std::vector<int64_t> RowIds() {
    std::vector<int64_t> ids;
    for (int32_t r = 0; r < m_results->GetRowCount(); ++r) {
      int64_t id = -1;
      EXPECT_TRUE(m_results->GetInt64Value(r, kRowIdColumnName, &id));
      ids.push_back(id);
    }
    return ids;
  }
  // Copies the names into std::string so that a whole list can be compared in one expectation.
  std::vector<std::string> ColumnNames() {
    std::vector<std::string> names;
    for (int32_t p = 0; p < m_results->GetColumnCount(); ++p) {
      CKeelString name = m_results->GetColumnAt(p)->GetName();
      names.push_back(name.GetNarrowText());
    }
    return names;
  }

  QueryTestTable m_t;
  // Both pointers are fetched once in SetUp and used across resets, and across a close and reopen,
  // so the tests depend on the database keeping the same two objects.
  CNoSQLWhereClauseManager* m_query = nullptr;
  CNoSQLDatabaseResults* m_results = nullptr;
};

TEST_F(QueryResultsTest, ResultColumnsComeInOrderWithTheRowIdentifierLastUnlessNamed) {
  ASSERT_NE(m_t.Insert(QueryTestRow()), -1);
  // The lower-case "text" finds the column, and the results carry the name as the table spells it:
  // "Text".
  Select({"I64", "text"});
  EXPECT_EQ(ColumnNames(), (std::vector<std::string>{"I64", "Text", kRowIdColumnName}));
  // A row identifier that is named keeps its given place, and no second one is appended at the
  // end.
  Select({kRowIdColumnName, "Flag"});
  EXPECT_EQ(ColumnNames(), (std::vector<std::string>{kRowIdColumnName, "Flag"}));
  Select();
  // Six value types in three forms make 18 columns, in the order they were created; the row
  // identifier makes 19.
  std::vector<std::string> all;
  for (const QueryTestColumn& c : QueryTestTable::Columns()) all.push_back(c.name);
  all.push_back(kRowIdColumnName);
  EXPECT_EQ(ColumnNames(), all);
  EXPECT_EQ(RowIds().size(), 1u);
}

TEST_F(QueryResultsTest, GettersRefuseWhatTheMatrixDoesNotHold) {
  QueryTestRow row;
  row.text = "";
  row.i32 = 7;
  row.when = 0;
  int64_t id = m_t.Insert(row);
  ASSERT_NE(id, -1);
  Select();
  // 99 is in neither column, so a getter that writes although it refuses would be noticed.
  int32_t i32 = 99;
  int64_t i64 = 99;
  EXPECT_TRUE(m_results->GetInt32Value(0, "I32", &i32));
  EXPECT_EQ(i32, 7);
  // With one row held, row 1 is just past the end and row -1 before the start. "I64" exists but
  // has another type, and the getter refuses it instead of converting.
  const struct {
    int32_t row;
    const char* column;
  } refused[] = {{1, "I32"}, {-1, "I32"}, {0, "Missing"}, {0, "I64"}, {0, ""}};
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.column) + " row " + std::to_string(c.row));
    i32 = 99;
    EXPECT_FALSE(m_results->GetInt32Value(c.row, c.column, &i32));
    EXPECT_EQ(i32, 99) << "left untouched";
  }
  // Widening is refused as well: an int32 column does not read as int64, although each value would
  // fit.
  EXPECT_FALSE(m_results->GetInt64Value(0, "I32", &i64));
  // The same getter takes a name identifier in place of the name.
  EXPECT_TRUE(m_results->GetInt64Value(0, GetNameId(kRowIdColumnName), &i64));
  EXPECT_EQ(i64, id);

  // Starts with other text, so a getter that reports success without writing would fail the length
  // check.
  CKeelString text("untouched");
  EXPECT_TRUE(m_results->GetTextValue(0, "Text", &text));
  EXPECT_EQ(text.GetLength(), 0);

  // Unlike the int32 getter, a refused date getter does write: it gives the current time. The
  // clock is read beforehand, so the time given can't be earlier than this.
  int64_t before = GetCurrentFileTime();
  int64_t when = 0;
  EXPECT_FALSE(m_results->GetDateTimeValue(0, "When", &when)) << "a stored 0 is no date";
  EXPECT_GE(when, before);
  // Back to 0, or the time left by the call before would satisfy the next check by itself.
  when = 0;
  EXPECT_FALSE(m_results->GetDateTimeValue(1, "When", &when));
  EXPECT_GE(when, before);
}

TEST_F(QueryResultsTest, AStatementRunsOnceAndEveryResetEmptiesTheResults) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(m_t.Insert(QueryTestRow()), -1);
  Select();
  EXPECT_EQ(m_results->GetRowCount(), 3);
  // Running the select has already reset the query, so its table is gone while the three rows stay
  // readable.
  EXPECT_EQ(m_query->GetTable(), nullptr);
  EXPECT_FALSE(m_t.m_db.ExecuteSelect()) << "the query was reset";
  // A refused select empties the results too, so the rows of the earlier select can't be mistaken
  // for its answer.
  EXPECT_EQ(m_results->GetRowCount(), 0);

  Select();
  EXPECT_TRUE(m_t.m_db.ResetQuery());
  EXPECT_EQ(m_results->GetRowCount(), 0);
  EXPECT_EQ(m_results->GetColumnCount(), 0);

  // The check and the backup may close or rewrite tables that the results point into.
  Select();
  m_t.m_db.CheckIntegrity();
  EXPECT_EQ(m_results->GetRowCount(), 0);
  // The check has emptied the results, so without another select the zero after the backup would
  // prove nothing.
  Select();
  m_t.m_db.Backup("");
  EXPECT_EQ(m_results->GetRowCount(), 0);

  Select();
  EXPECT_TRUE(m_t.m_db.Close());
  EXPECT_EQ(m_results->GetRowCount(), 0);
  // The results object may still be asked after the close; it refuses row 0 as it would a row past
  // the end.
  int32_t i32 = 0;
  EXPECT_FALSE(m_results->GetInt32Value(0, "I32", &i32));
}

TEST_F(QueryResultsTest, TextsSortInNaturalOrderAndEqualKeysKeepTheirOrder) {
  // Text and its rank in natural order; equal ranks are equal keys.
  const std::vector<std::pair<const char*, int>> texts = {
      {"Item 10", 4}, {"item 9", 3}, {"apple", 1}, {"Banana", 2}, {"", 0},
      {"Apple", 1},   {"Item 9", 3}, {"Item 10", 4}, {"APPLE", 1}};
  // Ranks by row identifier, to sort identifiers without reading texts again. "apple", "Apple" and
  // "APPLE" share rank 1 because case does not count, and "Item 9" (3) comes before "Item 10" (4)
  // because digits compare as numbers; byte by byte, "Item 10" would come first.
  std::map<int64_t, int> rank;
  for (const auto& t : texts) {
    QueryTestRow row;
    row.text = t.first;
    int64_t id = m_t.Insert(row);
    ASSERT_NE(id, -1);
    rank[id] = t.second;
  }
  Select({"Text"});
  std::vector<int64_t> before = RowIds();
  std::vector<int64_t> expected = before;
  // A stable sort keeps the select's order among equal ranks. With the rows numbered 1 to 9 as
  // inserted and selected in that order, the result is 5, then 3 6 9, then 4, then 2 7, then 1 8.
  std::stable_sort(expected.begin(), expected.end(),
                   [&](int64_t a, int64_t b) { return rank[a] < rank[b]; });
  ASSERT_TRUE(m_results->SortByColumn("text", true));
  EXPECT_EQ(RowIds(), expected);
  for (int32_t r = 0; r < m_results->GetRowCount(); ++r) {
    CKeelString text;
    ASSERT_TRUE(m_results->GetTextValue(r, "Text", &text));
    EXPECT_EQ(std::string(text.GetNarrowText()), m_t.m_rows[expected[r]].text) << "whole rows move";
  }

  // A new select brings back the unsorted order. Both sorts must start from it, since ties are
  // settled by the order before the sort.
  Select({"Text"});
  ASSERT_EQ(RowIds(), before);
  // Sorts by position this time; 0 is "Text", the one column named in the select.
  ASSERT_TRUE(m_results->SortByColumn(0, false));
  // Ties are turned round as well: in the numbering above the order becomes 8 1 7 2 4 9 6 3 5. A
  // stable sort with the comparison reversed would give 1 8 first, which is not what is expected
  // here.
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(RowIds(), expected) << "descending is exactly the reverse of ascending";
}

TEST_F(QueryResultsTest, EveryTypeSortsStablyInItsOwnOrder) {
  // The fixed seed makes the rows the same in each run, so a failure can be repeated.
  std::mt19937 random(7);
  // RandomRow draws from at most seven values per column, so 40 rows are bound to share keys, and
  // that puts the stability to the test.
  for (int i = 0; i < 40; ++i) {
    QueryTestRow row = m_t.RandomRow(&random);
    // NaN is the one double that differs from itself, which is what this tests. With NaN among the
    // rows, the comparison below would not be the strict weak order that std::stable_sort
    // requires.
    if (row.dbl != row.dbl) row.dbl = 3.0;  // NaN has no place in an order
    ASSERT_NE(m_t.Insert(row), -1);
  }
  // Whether a sorts before b.
  using Row = const QueryTestRow&;
  const struct {
    const char* column;
    bool (*before)(Row a, Row b);
  } cases[] = {
      {"Flag", [](Row a, Row b) { return !a.flag && b.flag; }},
      {"I32", [](Row a, Row b) { return a.i32 < b.i32; }},
      {"I64", [](Row a, Row b) { return a.i64 < b.i64; }},
      {"Dbl", [](Row a, Row b) { return a.dbl < b.dbl; }},
      {"When", [](Row a, Row b) {
         // Dates order as unsigned numbers: -5 becomes 18446744073709551611 and so sorts after
         // 130000000000000001.
         return static_cast<uint64_t>(a.when) < static_cast<uint64_t>(b.when);
       }},
  };
  for (const auto& c : cases) {
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(std::string(c.column) + (ascending ? " ascending" : " descending"));
      // Selects again for each direction, because sorting rows that are already sorted would
      // settle ties by the earlier sort.
      Select();
      std::vector<int64_t> expected = RowIds();
      std::stable_sort(expected.begin(), expected.end(), [&](int64_t a, int64_t b) {
        return c.before(m_t.m_rows[a], m_t.m_rows[b]);
      });
      if (!ascending) std::reverse(expected.begin(), expected.end());
      ASSERT_TRUE(m_results->SortByColumn(c.column, ascending));
      EXPECT_EQ(RowIds(), expected);
    }
  }
}

TEST_F(QueryResultsTest, SortingNeedsTwoRowsAndAColumn) {
  ASSERT_NE(m_t.Insert(QueryTestRow()), -1);
  Select();
  // False here means that there was nothing to sort; it is no sign of a damaged result.
  EXPECT_FALSE(m_results->SortByColumn("I32", true));
  ASSERT_NE(m_t.Insert(QueryTestRow()), -1);
  Select();
  std::vector<int64_t> before = RowIds();
  EXPECT_FALSE(m_results->SortByColumn("Missing", true));
  EXPECT_FALSE(m_results->SortByColumn(-1, true));
  // Positions run from 0 to the count less one, so the count itself is the first one outside.
  EXPECT_FALSE(m_results->SortByColumn(m_results->GetColumnCount(), true));
  // The refused sorts must leave the rows in the order they had.
  EXPECT_EQ(RowIds(), before);
  // The row identifier sorts like a stored column, and as two rows never share one, the strict
  // comparison below can hold.
  EXPECT_TRUE(m_results->SortByColumn(kRowIdColumnName, false));
  EXPECT_GT(RowIds()[0], RowIds()[1]);
}

// A select of columns that pair indexes hold reads their values from the indexes; they must be
// the rows' own values of every type (NaN and -0.0 by their bits), after updates moved rows to
// other keys, after deletes, and after a reopen that loads the indexes from their files.
TEST_F(QueryResultsTest, ColumnsHeldByPairIndexesReadAsTheRecordsHoldThem) {
  std::mt19937 random(11);
  ASSERT_TRUE(m_t.FillRandomly(&random, 300));
  // Doubles are compared by bit pattern, since == would fail for two equal NaNs and would take 0.0
  // for -0.0.
  auto bits = [](double d) {
    int64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
  };
  const std::vector<std::vector<const char*>> selects = {
      {"FlagP", "I32P", "I64P", "DblP", "WhenP"},  // every column from its index
      {"WhenP", kRowIdColumnName, "DblP"},
      {"I32P", "I64"},  // one column without an index: the records are read
  };
  // Both passes end with a close and a reopen, so the second one reads what the first one's close
  // left in the files.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as written" : "after a reopen");
    for (const auto& columns : selects) {
      Select(columns);
      ASSERT_EQ(m_results->GetRowCount(), static_cast<int32_t>(m_t.m_rows.size()));
      for (int32_t r = 0; r < m_results->GetRowCount(); ++r) {
        int64_t id = -1;
        ASSERT_TRUE(m_results->GetInt64Value(r, kRowIdColumnName, &id));
        // Looked up before the operator[] below, which would otherwise add an empty row to the
        // copy for an unknown identifier and spoil the later counts.
        ASSERT_EQ(m_t.m_rows.count(id), 1u);
        const QueryTestRow& row = m_t.m_rows[id];
        for (const char* column : columns) {
          const std::string name = column;
          bool flag = false;
          int32_t i32 = 0;
          int64_t i64 = 0;
          double dbl = 0;
          if (name == "FlagP") {
            ASSERT_TRUE(m_results->GetBoolValue(r, column, &flag));
            EXPECT_EQ(flag, row.flag) << id;
          } else if (name == "I32P") {
            ASSERT_TRUE(m_results->GetInt32Value(r, column, &i32));
            EXPECT_EQ(i32, row.i32) << id;
          } else if (name == "I64P" || name == "I64") {
            ASSERT_TRUE(m_results->GetInt64Value(r, column, &i64));
            EXPECT_EQ(i64, row.i64) << id;
          } else if (name == "DblP") {
            ASSERT_TRUE(m_results->GetDoubleValue(r, column, &dbl));
            EXPECT_EQ(bits(dbl), bits(row.dbl)) << id;
          } else if (name == "WhenP") {
            // A stored 0 is "no date", which reads as false.
            EXPECT_EQ(m_results->GetDateTimeValue(r, column, &i64), row.when != 0) << id;
            // When it answers false, the getter gives the current time, so there is no stored
            // value to compare.
            if (row.when != 0) {
              EXPECT_EQ(i64, row.when) << id;
            }
          }
        }
      }
    }
    // Narrowed by a condition on another column, the same values.
    ASSERT_TRUE(m_t.m_db.ResetQuery());
    ASSERT_TRUE(m_query->SetTable("Item"));
    ASSERT_TRUE(m_query->AddResultColumn("I64P"));
    ASSERT_TRUE(m_query->AddInt32Condition("I32V", kNoSQLEqual, 2));
    ASSERT_TRUE(m_t.m_db.ExecuteSelect());
    size_t expected = 0;
    // All three forms of a column hold the same value, so the copy's i32 also tells what I32V
    // holds.
    for (const auto& entry : m_t.m_rows) expected += entry.second.i32 == 2 ? 1 : 0;
    ASSERT_EQ(static_cast<size_t>(m_results->GetRowCount()), expected);
    for (int32_t r = 0; r < m_results->GetRowCount(); ++r) {
      int64_t id = -1, i64 = 0;
      ASSERT_TRUE(m_results->GetInt64Value(r, kRowIdColumnName, &id));
      ASSERT_TRUE(m_results->GetInt64Value(r, "I64P", &i64));
      EXPECT_EQ(i64, m_t.m_rows[id].i64);
    }
    ASSERT_TRUE(m_t.m_db.Close());
    ASSERT_TRUE(m_t.m_db.Open());
    // The table is opened as a step of its own after the database, as in QueryTestTable::Create.
    ASSERT_TRUE(m_t.m_db.FindTable("Item")->Open());
  }
}

// Rows by key straight from an index, of either form: every live row of each key and no other,
// grouped in the order the keys were asked for, a key without rows giving none.
TEST_F(QueryResultsTest, RowsOfKeysComeFromTheIndexWithTheirKeys) {
  std::mt19937 random(5);
  ASSERT_TRUE(m_t.FillRandomly(&random, 200));
  // The key function turns a row of the copy into the int64 its index is asked for; a flag becomes
  // 1 or 0. Keys such as 12345, 777, 9 and 7 are outside the values the rows are drawn from, so
  // they must give no pairs.
  const struct {
    const char* column;
    int64_t (*key)(const QueryTestRow&);
    std::vector<int64_t> keys;
  } cases[] = {
      {"I32V", [](const QueryTestRow& r) { return static_cast<int64_t>(r.i32); },
       {2, -1, 12345, 0, INT32_MAX}},
      {"I32P", [](const QueryTestRow& r) { return static_cast<int64_t>(r.i32); },
       {INT32_MIN, 1, 777}},
      {"I64V", [](const QueryTestRow& r) { return r.i64; }, {5000000000LL, 0, 9}},
      {"WhenP", [](const QueryTestRow& r) { return r.when; }, {1, 130000000000000000LL, 7}},
      {"FlagV", [](const QueryTestRow& r) { return static_cast<int64_t>(r.flag ? 1 : 0); },
       {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    std::vector<std::pair<int64_t, int64_t>> got;
    ASSERT_TRUE(m_t.m_db.CollectRowsOfKeys("Item", c.column, c.keys, &got));
    // Walks through the pairs once while the keys advance. For the keys 1, 0 it takes the run of
    // pairs with 1 and then the run with 0. A pair with a foreign key or in the wrong place stops
    // the walk, and it ends short of the size.
    size_t at = 0;
    for (int64_t key : c.keys) {
      std::set<int64_t> expected, rows;
      for (const auto& entry : m_t.m_rows)
        if (c.key(entry.second) == key) expected.insert(entry.first);
      // Rows within one key are gathered in a set, so their order is left open.
      for (; at < got.size() && got[at].first == key; ++at) rows.insert(got[at].second);
      EXPECT_EQ(rows, expected) << key;
    }
    EXPECT_EQ(at, got.size()) << "pairs out of the keys' order";
  }
  // False means that the index cannot answer, unlike a key without rows, which gives true and no
  // pairs.
  std::vector<std::pair<int64_t, int64_t>> none;
  EXPECT_FALSE(m_t.m_db.CollectRowsOfKeys("Item", "I32", {1}, &none)) << "no index";
  EXPECT_FALSE(m_t.m_db.CollectRowsOfKeys("Item", "Missing", {1}, &none));
  EXPECT_FALSE(m_t.m_db.CollectRowsOfKeys("Nothing", "I32V", {1}, &none));
  EXPECT_TRUE(none.empty());
}

// A pair index gives each row's key, the value itself for numbers and dates; rows it does not
// hold (deleted, never made) give none, and an index of value sets cannot answer.
TEST_F(QueryResultsTest, KeysOfRowsComeFromAPairIndex) {
  std::mt19937 random(9);
  ASSERT_TRUE(m_t.FillRandomly(&random, 200));
  // Insert returns -1 for a failure, so no row in the copy has that identifier.
  std::vector<int64_t> rows = {-1, 100000};
  for (int64_t id = 1; id <= 220; ++id) rows.push_back(id);  // deleted ones among them
  std::vector<std::pair<int64_t, int64_t>> got;
  ASSERT_TRUE(m_t.m_db.CollectKeysOfRows("Item", "WhenP", rows, &got));
  std::vector<std::pair<int64_t, int64_t>> expected;
  for (int64_t id : rows) {
    // find leaves the copy as it is, where operator[] would add the missing rows. The expected
    // pairs follow the order of the identifiers asked for, and a stored date of 0 is expected as
    // key 0, not left out.
    auto found = m_t.m_rows.find(id);
    if (found != m_t.m_rows.end()) expected.emplace_back(id, found->second.when);
  }
  EXPECT_EQ(got, expected);
  got.clear();
  ASSERT_TRUE(m_t.m_db.CollectKeysOfRows("Item", "I32P", rows, &got));
  // Both columns are asked about the same rows, so both must give as many pairs.
  ASSERT_EQ(got.size(), expected.size());
  for (const auto& [id, key] : got) EXPECT_EQ(key, static_cast<int64_t>(m_t.m_rows[id].i32)) << id;
  got.clear();
  EXPECT_FALSE(m_t.m_db.CollectKeysOfRows("Item", "I32V", rows, &got)) << "value sets";
  EXPECT_FALSE(m_t.m_db.CollectKeysOfRows("Item", "I32", rows, &got)) << "no index";
  EXPECT_TRUE(got.empty());
}

}  // namespace

// A select that hands its rows over as it reads them answers exactly what the results hold:
// the same rows in the same order with the same values, for random conditions over a table that
// saw updates and deletes; a visitor that stops ends the select with false.
TEST(QueryRowVisitorTest, RowsHandedOverMatchTheResultsOfTheSameSelect) {
  QueryTestTable t;
  ASSERT_TRUE(t.Create());
  std::mt19937 random(7);
  ASSERT_TRUE(t.FillRandomly(&random, 300));
  CNoSQLWhereClauseManager* query = t.m_db.GetQuery();
  // The callback reads by position, so this order must match its numbers: I32 is 0, I64 is 1, Dbl
  // is 2, When is 3, the row identifier is 4 and Text is 5.
  const char* const columns[] = {"I32", "I64", "Dbl", "When", kRowIdColumnName, "Text"};
  auto build = [&](const std::vector<QueryTestCondition>& conditions) {
    ASSERT_TRUE(t.BuildQuery(conditions));
    for (const char* column : columns) ASSERT_TRUE(query->AddResultColumn(column));
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<QueryTestCondition> conditions;
    // Rounds run through zero, one and two conditions; those with none select the whole table.
    for (int i = 0; i < round % 3; ++i) conditions.push_back(t.RandomCondition(&random));
    build(conditions);
    ASSERT_TRUE(t.m_db.ExecuteSelect());
    CNoSQLDatabaseResults* results = t.m_db.GetResults();
    std::vector<std::string> expected;
    for (int32_t r = 0; r < results->GetRowCount(); ++r) {
      int32_t i32 = 0;
      int64_t i64 = 0, when = 0, id = 0;
      double dbl = 0;
      // Whether each read succeeded goes into the row's string along with the value, so both ways
      // must also refuse the same reads.
      const bool a = results->GetInt32Value(r, "I32", &i32), b = results->GetInt64Value(r, "I64", &i64);
      const bool c = results->GetDoubleValue(r, "Dbl", &dbl), d = results->GetDateTimeValue(r, "When", &when);
      results->GetInt64Value(r, kRowIdColumnName, &id);
      CKeelString text;
      EXPECT_TRUE(results->GetTextValue(r, "Text", &text));
      // A refused date reads as the current time, which differs between the two runs, so "now"
      // stands in for it on both sides.
      expected.push_back(std::to_string(id) + " " + std::to_string(a) + std::to_string(i32) + " " + std::to_string(b) +
                         std::to_string(i64) + " " + std::to_string(c) + std::to_string(dbl) + " " +
                         std::to_string(d) + (d ? std::to_string(when) : std::string("now")) + " " +
                         text.GetNarrowText());
    }
    build(conditions);
    std::vector<std::string> handed;
    ASSERT_TRUE(t.m_db.ExecuteSelectEach([&](const CNoSQLRowValues& row) {
      int32_t i32 = 0;
      int64_t i64 = 0, when = 0, id = 0;
      double dbl = 0;
      const bool a = row.GetInt32(0, &i32), b = row.GetInt64(1, &i64), c = row.GetDouble(2, &dbl);
      const bool d = row.GetDateTime(3, &when);
      EXPECT_TRUE(row.GetInt64(4, &id));
      EXPECT_EQ(row.GetRowId(), id);
      // The count is already the full number of selected rows when the first one is handed over.
      EXPECT_EQ(static_cast<int32_t>(expected.size()), row.GetRowCount());
      // Another type at a position, or a position outside the columns, reads nothing.
      EXPECT_FALSE(row.GetDouble(0, &dbl));
      EXPECT_FALSE(row.GetInt32(9, &i32));
      // A text moves to the caller, which gives its own in exchange.
      CKeelString text("given"), second;
      EXPECT_TRUE(row.TakeText(5, &text));
      EXPECT_FALSE(row.TakeText(0, &second));
      // The first take left "given" in the row, so a second take succeeds and returns that instead
      // of the stored text.
      EXPECT_TRUE(row.TakeText(5, &second));
      EXPECT_STREQ(second.GetNarrowText(), "given");
      handed.push_back(std::to_string(id) + " " + std::to_string(a) + std::to_string(i32) + " " + std::to_string(b) +
                       std::to_string(i64) + " " + std::to_string(c) + std::to_string(dbl) + " " +
                       std::to_string(d) + (d ? std::to_string(when) : std::string("now")) + " " +
                       text.GetNarrowText());
      return true;
    }));
    EXPECT_EQ(expected, handed);
    // Rows handed over are not kept, so the results object stays empty.
    EXPECT_EQ(0, t.m_db.GetResults()->GetRowCount());
  }
  build({});
  int seen = 0;
  // The callback answers true for the first two rows and false for the third, so exactly three are
  // seen; the table must hold at least that many.
  EXPECT_FALSE(t.m_db.ExecuteSelectEach([&](const CNoSQLRowValues&) { return ++seen < 3; }));
  EXPECT_EQ(3, seen);
  // The query runs once: a second run without building it again has no table.
  EXPECT_FALSE(t.m_db.ExecuteSelectEach([](const CNoSQLRowValues&) { return true; }));
}
