/*
 * Compares the query evaluator with a brute-force model: QueryTestTable keeps the rows it stored
 * in memory and works out which ones a list of conditions should match, and the same conditions
 * are then run through the database. ExpectSelect checks both the set of rows returned and every
 * cell in them. Random queries give breadth, while hand-made ranges and chains aim at walks over
 * an index. The evaluator's running count of rows read shows whether an index was really used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/NameId.h"
#include "database/NoSQLConditionOperator.h"
#include "database/TableColumn.h"
#include "database/tests/QueryTestTable.h"

namespace {

std::string Describe(const std::vector<QueryTestCondition>& conditions) {
  std::ostringstream out;
  for (size_t i = 0; i < conditions.size(); ++i) {
    const QueryTestCondition& c = conditions[i];
    if (i > 0) out << (c.connector == 0 ? " AND " : " OR ");
    out << c.column.name << " op" << c.op << " ";
    if (c.op == kNoSQLInclusion) {
      out << "{";
      for (int64_t m : c.members) out << m << " ";
      out << "}";
    } else {
      out << c.value;
    }
  }
  return out.str();
}

// Conditions that the evaluator must answer without reading a row: the row identifier itself,
// an indexed column, a text column or an operator that matches nothing.
bool ReadsNoRow(const QueryTestCondition& c) {
  // The range test relies on the comparison operators having consecutive values from kNoSQLEqual
  // to kNoSQLGreaterOrEqual; an operator outside it, other than inclusion, matches nothing and so
  // needs no row.
  bool canMatch = (c.op >= kNoSQLEqual && c.op <= kNoSQLGreaterOrEqual) || c.op == kNoSQLInclusion;
  return c.rowId || c.column.indexed || c.column.type == kColumnText || !canMatch;
}

// Stricter than == for zeros, since 0.0 and -0.0 differ in their bits, and looser for NaN, which
// == would never find equal to itself. A stored double must come back bit for bit, except that one
// NaN is as good as another.
bool SameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every cell of result row r holds the value the test stored.
void ExpectRow(CNoSQLDatabaseResults* results, int32_t r, const QueryTestRow& row) {
  for (const QueryTestColumn& c : QueryTestTable::Columns()) {
    SCOPED_TRACE(c.name);
    CKeelString name(c.name.c_str());
    switch (c.type) {
      case kColumnText: {
        CKeelString text;
        ASSERT_TRUE(results->GetTextValue(r, name, &text));
        EXPECT_EQ(std::string(text.GetNarrowText()), row.text);
        break;
      }
      case kColumnBool: {
        // Starts as the opposite of the expected value, so a call that reports success without
        // writing the flag fails the comparison.
        bool flag = !row.flag;
        ASSERT_TRUE(results->GetBoolValue(r, name, &flag));
        EXPECT_EQ(flag, row.flag);
        break;
      }
      case kColumnInt32: {
        int32_t v = 0;
        ASSERT_TRUE(results->GetInt32Value(r, name, &v));
        EXPECT_EQ(v, row.i32);
        break;
      }
      case kColumnInt64: {
        int64_t v = 0;
        ASSERT_TRUE(results->GetInt64Value(r, name, &v));
        EXPECT_EQ(v, row.i64);
        break;
      }
      case kColumnDouble: {
        double v = 0;
        ASSERT_TRUE(results->GetDoubleValue(r, name, &v));
        EXPECT_TRUE(SameDouble(v, row.dbl)) << v << " " << row.dbl;
        break;
      }
      default: {
        int64_t v = 0;
        // A stored 0 reads as "no date".
        EXPECT_EQ(results->GetDateTimeValue(r, name, &v), row.when != 0);
        if (row.when != 0) {
          EXPECT_EQ(v, row.when);
        }
        break;
      }
    }
  }
}

// Selects with the query already built and checks it against the expected rows and values.
void ExpectSelect(QueryTestTable* t, const std::set<int64_t>& expected) {
  ASSERT_TRUE(t->m_db.ExecuteSelect());
  CNoSQLDatabaseResults* results = t->m_db.GetResults();
  std::set<int64_t> got;
  for (int32_t r = 0; r < results->GetRowCount(); ++r) {
    int64_t id = -1;
    ASSERT_TRUE(results->GetInt64Value(r, kRowIdColumnName, &id));
    EXPECT_TRUE(got.insert(id).second) << "row " << id << " twice";
    // Has to stop here for an unknown row: operator[] on the next line would insert a default row
    // into the model and spoil later comparisons.
    ASSERT_EQ(t->m_rows.count(id), 1u) << "row " << id << " is not live";
    ExpectRow(results, r, t->m_rows[id]);
  }
  EXPECT_EQ(got, expected);
}

// The count runs from 0 to most, both included. An empty list is a useful case of its own, as it
// selects the whole table.
std::vector<QueryTestCondition> RandomConditions(const QueryTestTable& t, std::mt19937* random,
                                                 int most) {
  std::vector<QueryTestCondition> conditions(
      std::uniform_int_distribution<int>(0, most)(*random));
  for (QueryTestCondition& c : conditions) c = t.RandomCondition(random);
  return conditions;
}

TEST(QueryEvaluatorTest, SelectAnswersWhatABruteForceScanAnswers) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    QueryTestTable t;
    ASSERT_TRUE(t.Create());
    ASSERT_TRUE(t.FillRandomly(&random, seed == 1 ? 0 : 40));
    for (int q = 0; q < 150; ++q) {
      std::vector<QueryTestCondition> conditions = RandomConditions(t, &random, 4);
      SCOPED_TRACE(Describe(conditions));
      ASSERT_TRUE(t.BuildQuery(conditions));
      // The counter keeps growing across queries, so only the difference around one select means
      // anything.
      int64_t readsBefore = t.m_db.GetEvaluator()->GetRowsRead();
      ExpectSelect(&t, t.Expected(conditions));
      // Stays true for an empty list as well, so an unfiltered select must not raise the counter
      // either. The check goes one way: when some condition may need a scan, nothing is claimed
      // about the number of reads.
      bool indexOnly = true;
      for (const QueryTestCondition& c : conditions) indexOnly = indexOnly && ReadsNoRow(c);
      if (indexOnly) {
        EXPECT_EQ(t.m_db.GetEvaluator()->GetRowsRead(), readsBefore);
      }
    }
  }
}

// Even rounds update and odd rounds delete. Each round ends with an unfiltered select compared
// with the whole model, so a row changed by mistake is noticed as well as one that was missed.
TEST(QueryEvaluatorTest, UpdateAndDeleteChangeExactlyTheMatchedRows) {
  for (uint32_t seed : {11u, 12u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    QueryTestTable t;
    ASSERT_TRUE(t.Create());
    ASSERT_TRUE(t.FillRandomly(&random, 30));
    for (int q = 0; q < 40; ++q) {
      std::vector<QueryTestCondition> conditions = RandomConditions(t, &random, 3);
      // The updated flag must not change what the conditions select between its three columns.
      for (QueryTestCondition& c : conditions)
        while (c.column.type == kColumnBool) c = t.RandomCondition(&random);
      SCOPED_TRACE(Describe(conditions));
      // Worked out before the change, while the model still matches the table. The execute calls
      // return true only if at least one row matched, so an empty set expects false.
      std::set<int64_t> expected = t.Expected(conditions);
      if (q % 2 == 0) {
        bool flag = random() % 2 == 0;
        // The model holds one flag per row and ExpectRow compares all three columns with it, so
        // all three must be updated before the model is. The query is built again for each column.
        for (const char* column : {"Flag", "FlagV", "FlagP"}) {
          ASSERT_TRUE(t.BuildQuery(conditions));
          ASSERT_TRUE(t.m_db.GetQuery()->SetUpdateBoolValue(column, flag));
          EXPECT_EQ(t.m_db.ExecuteUpdate(), !expected.empty()) << column;
        }
        for (int64_t id : expected) t.m_rows[id].flag = flag;
      } else {
        ASSERT_TRUE(t.BuildQuery(conditions));
        EXPECT_EQ(t.m_db.ExecuteDelete(), !expected.empty());
        for (int64_t id : expected) t.m_rows.erase(id);
      }
      ASSERT_TRUE(t.BuildQuery({}));
      std::set<int64_t> all;
      for (const auto& entry : t.m_rows) all.insert(entry.first);
      ExpectSelect(&t, all);
    }
  }
}

TEST(QueryEvaluatorTest, RangesOverManyDistinctValues) {
  QueryTestTable t;
  ASSERT_TRUE(t.Create());
  for (int64_t i = 0; i < 300; ++i) {
    QueryTestRow row;
    // Values run from -1000 to 1093 in steps of 7. Between 12 and 600 lie the rows i = 145 (15) to
    // i = 228 (596), which makes 84; for the dates, i * 3 puts i = 4 to 200 in range, which makes
    // 197.
    row.i64 = i * 7 - 1000;
    row.when = i * 3;
    ASSERT_NE(t.Insert(row), -1);
  }
  for (const char* column : {"I64", "I64V", "I64P", "When", "WhenV", "WhenP"}) {
    std::vector<QueryTestCondition> conditions(2);
    for (QueryTestCondition& c : conditions) {
      for (const QueryTestColumn& known : QueryTestTable::Columns())
        if (known.name == column) c.column = known;
    }
    conditions[0].op = kNoSQLGreaterOrEqual;
    conditions[0].value = 12;
    conditions[1].op = kNoSQLLessOrEqual;
    conditions[1].value = 600;
    conditions[1].connector = kNoSQLConnectorAnd;
    SCOPED_TRACE(Describe(conditions));
    ASSERT_TRUE(t.BuildQuery(conditions));
    std::set<int64_t> expected = t.Expected(conditions);
    // Guards the test itself: with a nearly empty expectation the comparison below would prove
    // little about long ranges.
    EXPECT_GT(expected.size(), 80u);
    ExpectSelect(&t, expected);
  }
}

// Conditions on one column read left to right, each joined to all before it: a range met in one
// walk of the index must not change what "(A or B) and C" selects.
TEST(QueryEvaluatorTest, ChainsOnOneColumnKeepTheirLeftToRightMeaning) {
  QueryTestTable t;
  ASSERT_TRUE(t.Create());
  for (int64_t i = 0; i < 120; ++i) {
    QueryTestRow row;
    row.i64 = i * 5;
    ASSERT_NE(t.Insert(row), -1);
  }
  const int32_t kAnd = kNoSQLConnectorAnd;
  const int32_t kOr = kNoSQLConnectorOr;
  struct Link {
    int32_t op;
    int64_t value;
    int32_t connector;  // to the conditions before it; ignored for the first
  };
  // The stored values are 0 to 595 in steps of 5. The fifth chain reads ((< 400 AND > 100) OR >
  // 380) AND < 390 and selects 105 to 385; if AND bound tighter than OR, 390 and 395 would be
  // selected too. The last chain can match nothing, so its select must succeed with no rows.
  const std::vector<std::vector<Link>> chains = {
      {{kNoSQLGreaterOrEqual, 100, 0}, {kNoSQLLessOrEqual, 300, kAnd}, {kNoSQLGreater, 200, kAnd}},
      {{kNoSQLEqual, 50, 0}, {kNoSQLGreaterOrEqual, 500, kOr}, {kNoSQLLessOrEqual, 520, kAnd}},
      {{kNoSQLGreaterOrEqual, 500, 0}, {kNoSQLLessOrEqual, 20, kOr}, {kNoSQLGreaterOrEqual, 10, kAnd}},
      {{kNoSQLLessOrEqual, 300, 0}, {kNoSQLGreaterOrEqual, 100, kAnd}, {kNoSQLEqual, 5, kOr}},
      {{kNoSQLLess, 400, 0}, {kNoSQLGreater, 100, kAnd}, {kNoSQLGreater, 380, kOr},
       {kNoSQLLess, 390, kAnd}},
      {{kNoSQLGreater, 500, 0}, {kNoSQLLess, 100, kAnd}},
  };
  // The same chains run on all three int64 columns, so the answer may not depend on how a column
  // is searched.
  for (const char* column : {"I64", "I64V", "I64P"}) {
    for (const auto& chain : chains) {
      std::vector<QueryTestCondition> conditions;
      for (const Link& link : chain) {
        QueryTestCondition c;
        for (const QueryTestColumn& known : QueryTestTable::Columns())
          if (known.name == column) c.column = known;
        c.op = link.op;
        c.value = link.value;
        c.connector = link.connector;
        conditions.push_back(c);
      }
      SCOPED_TRACE(Describe(conditions));
      ASSERT_TRUE(t.BuildQuery(conditions));
      ExpectSelect(&t, t.Expected(conditions));
    }
  }
}

// Correct results alone cannot show that an index was used, so this test looks only at the read
// counter. I32 must be scanned, while I32V and I32P must be answered without reading a row, even
// for "not equal", which matches 16 of the 20 rows.
TEST(QueryEvaluatorTest, ScanReadsRowsWhereAnIndexReadsNone) {
  QueryTestTable t;
  ASSERT_TRUE(t.Create());
  for (int32_t i = 0; i < 20; ++i) {
    QueryTestRow row;
    row.i32 = i % 5;
    ASSERT_NE(t.Insert(row), -1);
  }
  const struct {
    const char* column;
    int32_t op;
    bool reads;
  } cases[] = {
      {"I32", kNoSQLEqual, true},        {"I32V", kNoSQLEqual, false},
      {"I32P", kNoSQLEqual, false},      {"I32V", kNoSQLGreaterOrEqual, false},
      {"I32P", kNoSQLNotEqual, false},   {"I32", kNoSQLLess, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " op" + std::to_string(c.op));
    ASSERT_TRUE(t.m_db.ResetQuery());
    ASSERT_TRUE(t.m_db.GetQuery()->SetTable("item"));
    ASSERT_TRUE(t.m_db.GetQuery()->AddInt32Condition(c.column, c.op, 2));
    int64_t before = t.m_db.GetEvaluator()->GetRowsRead();
    ASSERT_TRUE(t.m_db.ExecuteSelect());
    // Asks only whether the counter moved, not by how much, so the scan is free to change how many
    // rows it reads.
    EXPECT_EQ(t.m_db.GetEvaluator()->GetRowsRead() > before, c.reads);
  }
}

}  // namespace
