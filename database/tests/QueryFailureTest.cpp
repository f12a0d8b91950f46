/*
 * Checks that a query which cannot be carried out reports failure instead of a partial answer. The
 * failures are provoked in three ways: an index that cannot be opened, a data file cut short, and
 * conditions or result columns that belong to another table. After a failure the tests look at the
 * table again to see what was and was not written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/NameId.h"
#include "database/NoSQLConditionOperator.h"
#include "database/TableManager.h"
#include "database/tests/QueryTestTable.h"
#include "foundation/os/OsFile.h"

namespace {

class QueryFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_t.Create());
    // I32 becomes 0, 1, 2, 0, 1, 2, so the condition I32 = 1 used below matches two rows.
    for (int32_t i = 0; i < 6; ++i) {
      QueryTestRow row;
      row.i32 = i % 3;
      ASSERT_NE(m_t.Insert(row), -1);
    }
  }
  CTableManager* Table() { return m_t.m_db.FindTable("Item"); }
  // The column's index file becomes a folder, so the index can neither load nor be rebuilt.
  void BreakIndex(const char* column) {
    // The name is fetched while the index is still at hand, and the indexes are closed before
    // their file is replaced, so that the next query has to load the index from the path that is
    // now a folder.
    CKeelString file = Table()->FindColumn(column)->GetIndex()->GetFileName();
    std::string path = file.GetNarrowText();
    ASSERT_TRUE(Table()->CloseAllIndexes());
    ASSERT_TRUE(OsDeleteFile(path.c_str()));
    ASSERT_TRUE(OsCreateFolder(path.c_str()));
  }
  // Item rows where I32 = 1, joined by the connector to the condition on the broken index, in
  // either order.
  void BuildQuery(bool brokenFirst, int32_t connector) {
    CNoSQLWhereClauseManager* query = m_t.m_db.GetQuery();
    ASSERT_TRUE(m_t.m_db.ResetQuery());
    ASSERT_TRUE(query->SetTable("Item"));
    const char* first = brokenFirst ? "I32V" : "I32";
    const char* second = brokenFirst ? "I32" : "I32V";
    ASSERT_TRUE(query->AddInt32Condition(first, kNoSQLEqual, 1));
    ASSERT_TRUE(query->AddLogicalOperator(connector));
    ASSERT_TRUE(query->AddInt32Condition(second, kNoSQLEqual, 1));
  }
  // Has no condition, so it does not depend on the broken index. A failed select gives -1, which
  // cannot be mistaken for an empty table.
  int32_t CountRows() {
    m_t.m_db.ResetQuery();
    m_t.m_db.GetQuery()->SetTable("Item");
    m_t.m_db.GetQuery()->AddResultColumn(kRowIdColumnName);
    return m_t.m_db.ExecuteSelect() ? m_t.m_db.GetResults()->GetRowCount() : -1;
  }

  QueryTestTable m_t;
};

TEST_F(QueryFailureTest, AFailedStepFailsTheWholeQuery) {
  BreakIndex("I32V");
  // Both orders and both connectors are tried because a healthy condition must not hide the broken
  // one, whether it comes first or is joined by OR.
  for (bool brokenFirst : {true, false}) {
    for (int32_t connector : {kNoSQLConnectorAnd, kNoSQLConnectorOr}) {
      SCOPED_TRACE(std::to_string(brokenFirst) + " " + std::to_string(connector));
      BuildQuery(brokenFirst, connector);
      EXPECT_FALSE(m_t.m_db.ExecuteSelect());
      EXPECT_EQ(m_t.m_db.GetResults()->GetRowCount(), 0);
      // The failed select has also cleared the query's table, which is why the query is built
      // again before each of the next steps.
      EXPECT_EQ(m_t.m_db.GetQuery()->GetTable(), nullptr);

      BuildQuery(brokenFirst, connector);
      ASSERT_TRUE(m_t.m_db.GetQuery()->SetUpdateBoolValue("Flag", true));
      EXPECT_FALSE(m_t.m_db.ExecuteUpdate());

      BuildQuery(brokenFirst, connector);
      EXPECT_FALSE(m_t.m_db.ExecuteDelete());
    }
  }
  // Six rows left means that no failed delete removed any. The select after it looks for rows with
  // Flag set, which would exist only if a failed update had written some.
  EXPECT_EQ(CountRows(), 6);
  CNoSQLWhereClauseManager* query = m_t.m_db.GetQuery();
  query->Reset();
  ASSERT_TRUE(query->SetTable("Item"));
  ASSERT_TRUE(query->AddInclusionCondition("Flag"));
  ASSERT_TRUE(query->AddInclusionValue(1));
  ASSERT_TRUE(m_t.m_db.ExecuteSelect());
  EXPECT_EQ(m_t.m_db.GetResults()->GetRowCount(), 0) << "no row was updated";
}

TEST_F(QueryFailureTest, AnUpdateThatFailsOnOneRowReportsFailure) {
  // The last row's record is cut short, so that row cannot be prepared for the update; the
  // condition goes through the index and reads no record before the update does.
  CKeelString file = Table()->GetCompanionFilePath("_data");
  std::string data = file.GetNarrowText();
  // The database is closed before its data file is edited and opened again afterwards, so the
  // shortened record is what it finds on disk.
  ASSERT_TRUE(m_t.m_db.Close());
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(data, &bytes));
  bytes.pop_back();
  ASSERT_TRUE(WriteWholeFile(data, bytes));
  ASSERT_TRUE(m_t.m_db.Open());
  CNoSQLWhereClauseManager* query = m_t.m_db.GetQuery();
  ASSERT_TRUE(query->SetTable("Item"));
  // I32 holds only 0, 1 and 2, so "not 99" matches all six rows, the damaged one included.
  ASSERT_TRUE(query->AddInt32Condition("I32V", kNoSQLNotEqual, 99));
  ASSERT_TRUE(query->SetUpdateBoolValue("FlagV", true));
  EXPECT_FALSE(m_t.m_db.ExecuteUpdate());

  ASSERT_TRUE(query->SetTable("Item"));
  ASSERT_TRUE(query->AddInclusionCondition("FlagV"));
  ASSERT_TRUE(query->AddInclusionValue(1));
  ASSERT_TRUE(m_t.m_db.ExecuteSelect());
  // A failed update is not rolled back: of the six matched rows the five readable ones keep their
  // new FlagV.
  EXPECT_EQ(m_t.m_db.GetResults()->GetRowCount(), 5) << "the other rows were written";
}

// SetTable keeps the conditions and result columns already added. Both tables have a column called
// I32, so comparing names would not reveal the mix-up; the select has to notice that the column
// belongs to Other while the query runs on Item.
TEST_F(QueryFailureTest, AConditionLeftFromAnotherTableFailsTheQuery) {
  ASSERT_TRUE(m_t.m_db.CreateTable("Other"));
  ASSERT_TRUE(m_t.m_db.AddColumn("Other", "I32", kColumnInt32, false, false));
  ASSERT_TRUE(m_t.m_db.FindTable("Other")->Open());
  CNoSQLWhereClauseManager* query = m_t.m_db.GetQuery();
  ASSERT_TRUE(query->SetTable("Other"));
  ASSERT_TRUE(query->AddInt32Condition("I32", kNoSQLNotEqual, 1));
  ASSERT_TRUE(query->SetTable("Item"));
  EXPECT_FALSE(m_t.m_db.ExecuteSelect());
  EXPECT_EQ(m_t.m_db.GetResults()->GetRowCount(), 0);

  ASSERT_TRUE(query->SetTable("Other"));
  ASSERT_TRUE(query->AddResultColumn("I32"));
  ASSERT_TRUE(query->SetTable("Item"));
  EXPECT_FALSE(m_t.m_db.ExecuteSelect()) << "a result column of another table";
  EXPECT_EQ(m_t.m_db.GetResults()->GetRowCount(), 0);
}

}  // namespace
