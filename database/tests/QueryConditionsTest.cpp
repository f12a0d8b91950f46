/*
 * Checks how a query is put together, mostly before anything is executed: which tables, columns,
 * conditions, connectors and update values are accepted, and what state a refusal leaves behind. A
 * table has to be set before columns can be resolved, and conditions then pile up as segments in
 * the order they were added. Reset returns the query to its empty state.
 */
#include <gtest/gtest.h>

#include <string>

#include "database/NameId.h"
#include "database/NoSQLConditionOperator.h"
#include "database/NoSQLWhereClauseManager.h"
#include "database/TableColumn.h"
#include "database/tests/QueryTestTable.h"

namespace {

// Every test gets a newly created table and the query object that belongs to its database, so
// nothing carries over between tests.
class QueryConditionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_t.Create());
    m_query = m_t.m_db.GetQuery();
  }
  QueryTestTable m_t;
  CNoSQLWhereClauseManager* m_query = nullptr;
};

// The refused second "I32V" shows that duplicates are detected by column and not by spelling. Two
// of the additions succeed, so the row identifier column, reached through a lower-case name, must
// stand at index 1.
TEST_F(QueryConditionsTest, TablesAndColumnsAreFoundWithoutRegardToCase) {
  EXPECT_FALSE(m_query->AddResultColumn("I32")) << "no table yet";
  EXPECT_FALSE(m_query->SetTable(""));
  EXPECT_FALSE(m_query->SetTable("Missing"));
  ASSERT_TRUE(m_query->SetTable("iTEM"));
  EXPECT_EQ(m_query->GetTable(), m_t.m_db.FindTable("Item"));
  EXPECT_TRUE(m_query->AddResultColumn("i32v"));
  EXPECT_FALSE(m_query->AddResultColumn("I32V")) << "listed already";
  EXPECT_TRUE(m_query->AddResultColumn("no_sql_column_item_id"));
  EXPECT_FALSE(m_query->AddResultColumn(kRowIdColumnName));
  EXPECT_FALSE(m_query->AddResultColumn(""));
  EXPECT_FALSE(m_query->AddResultColumn("Missing"));
  ASSERT_EQ(m_query->GetResultColumnCount(), 2);
  EXPECT_EQ(m_query->GetResultColumnAt(1), m_query->GetRowIdColumn());
  EXPECT_EQ(m_query->GetRowIdColumn()->GetId(), GetNameId(kRowIdColumnName));
  EXPECT_EQ(m_query->GetRowIdColumn()->GetType(), kColumnInt64);
}

// The type must match exactly, with no widening: I64 refuses both an int32 and a date-time
// condition. The row identifier counts as an int64 column.
TEST_F(QueryConditionsTest, TypedConditionsNeedAColumnOfTheirType) {
  ASSERT_TRUE(m_query->SetTable("Item"));
  const struct {
    int kind;  // 0 int32, 1 int64, 2 date-time
    const char* column;
    bool added;
  } cases[] = {
      {0, "I32", true},   {0, "I64", false},  {0, "When", false}, {0, "Text", false},
      {1, "I64P", true},  {1, "I32", false},  {1, "Dbl", false},  {1, kRowIdColumnName, true},
      {2, "WhenV", true}, {2, "I64", false},  {2, "Flag", false}, {0, "Missing", false},
  };
  // Follows the number of accepted conditions, so the newest segment is at expected - 1. After the
  // I32 case it is 1, the three refusals leave it there, and I64P makes it 2 with its segment at
  // index 1.
  int32_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " kind " + std::to_string(c.kind));
    bool added = c.kind == 0   ? m_query->AddInt32Condition(c.column, kNoSQLLess, -7)
                 : c.kind == 1 ? m_query->AddInt64Condition(c.column, kNoSQLLess, -7)
                               : m_query->AddDateTimeCondition(c.column, kNoSQLLess, -7);
    EXPECT_EQ(added, c.added);
    if (c.added) ++expected;
    ASSERT_EQ(m_query->GetSegmentCount(), expected) << "a refused condition leaves nothing";
    if (!c.added) continue;
    CNoSQLWhereClauseSegment* segment = m_query->GetSegmentAt(expected - 1);
    EXPECT_EQ(segment->GetOperator(), kNoSQLLess);
    EXPECT_EQ(segment->GetIndexKey(), -7);
  }
}

// Values go to a membership condition added before them; a table alone is not enough. Of 1, 1 and
// -1 the repeated 1 is refused, which leaves two members. Reset reports whether there were
// conditions to drop, hence true and then false.
TEST_F(QueryConditionsTest, MembershipValuesNeedAMembershipCondition) {
  EXPECT_FALSE(m_query->AddInclusionValue(1));
  ASSERT_TRUE(m_query->SetTable("Item"));
  EXPECT_FALSE(m_query->AddInclusionValue(1));
  ASSERT_TRUE(m_query->AddInclusionCondition("I64V"));
  EXPECT_TRUE(m_query->AddInclusionValue(1));
  EXPECT_FALSE(m_query->AddInclusionValue(1)) << "listed already";
  EXPECT_TRUE(m_query->AddInclusionValue(-1));
  EXPECT_EQ(m_query->GetSegmentAt(0)->GetOperator(), kNoSQLInclusion);
  EXPECT_EQ(m_query->GetSegmentAt(0)->GetMembers().GetCount(), 2);
  EXPECT_TRUE(m_query->Reset());
  EXPECT_FALSE(m_query->AddInclusionValue(2));
  EXPECT_FALSE(m_query->Reset()) << "no conditions were left";
}

// Connectors can be added before there is a table or a condition, and an index without a stored
// connector reads as AND.
TEST_F(QueryConditionsTest, ConnectorsAndTheUpdateValue) {
  EXPECT_EQ(m_query->GetLogicalOperator(0), kNoSQLConnectorAnd);
  ASSERT_TRUE(m_query->AddLogicalOperator(kNoSQLConnectorOr));
  ASSERT_TRUE(m_query->AddLogicalOperator(kNoSQLConnectorAnd));
  EXPECT_EQ(m_query->GetLogicalOperator(0), kNoSQLConnectorOr);
  EXPECT_EQ(m_query->GetLogicalOperator(1), kNoSQLConnectorAnd);
  EXPECT_EQ(m_query->GetLogicalOperator(2), kNoSQLConnectorAnd) << "past the end counts as AND";
  EXPECT_EQ(m_query->GetLogicalOperator(-1), kNoSQLConnectorAnd);

  EXPECT_FALSE(m_query->SetUpdateBoolValue("Flag", true)) << "no table yet";
  ASSERT_TRUE(m_query->SetTable("Item"));
  ASSERT_TRUE(m_query->SetUpdateBoolValue("flagv", true));
  // The refused calls pass false while the stored value is true, so a refusal that still overwrote
  // the value would show up below.
  EXPECT_FALSE(m_query->SetUpdateBoolValue("I32", false));
  EXPECT_FALSE(m_query->SetUpdateBoolValue(kRowIdColumnName, false));
  EXPECT_EQ(m_query->GetUpdateValue().GetColumn(), m_t.m_db.FindTable("Item")->FindColumn("FlagV"));
  EXPECT_TRUE(m_query->GetUpdateValue().GetBoolValue()) << "a refused value leaves the last one";
  m_query->Reset();
  EXPECT_EQ(m_query->GetUpdateValue().GetColumn(), nullptr);
  EXPECT_EQ(m_query->GetLogicalOperator(0), kNoSQLConnectorAnd);
}

// A default-constructed manager is tied to no database, so no name can be resolved; AddSegment
// reports this with a null pointer where the others return false.
TEST(QueryConditionsDetachedTest, AManagerWithoutItsInterfaceRefusesEverything) {
  CNoSQLWhereClauseManager query;
  EXPECT_FALSE(query.SetTable("Item"));
  EXPECT_EQ(query.AddSegment("I32", kNoSQLEqual), nullptr);
  EXPECT_FALSE(query.AddInclusionCondition("I32"));
  EXPECT_FALSE(query.SetUpdateBoolValue("Flag", true));
}

}  // namespace
