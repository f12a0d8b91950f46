#pragma once
// A query-interface database in a fresh folder with table "Item": one column per value type in
// three forms (no index, value-set index, pair index; "I32", "I32V", "I32P" and so on), all
// three holding the same value in a row. The test keeps its own copy of every live row, from
// which the expected answer of a query is computed by brute force.

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database/NoSQLDatabaseInterface.h"
#include "database/tests/EngineTestSupport.h"

struct QueryTestRow {
  std::string text;
  bool flag = false;
  int32_t i32 = 0;
  int64_t i64 = 0;
  double dbl = 0;
  int64_t when = 0;
};

struct QueryTestColumn {
  std::string name;
  int32_t type;
  bool indexed;
};

// One condition as the test builds it: rowId conditions name "NO_SQL_COLUMN_ITEM_ID".
struct QueryTestCondition {
  QueryTestColumn column;
  bool rowId = false;
  int32_t op = 0;
  int64_t value = 0;  // int32, int64 or FILETIME, by the column's type
  std::set<int64_t> members;
  int32_t connector = 0;  // joins this condition to the ones before it
};

class QueryTestTable {
 public:
  QueryTestTable();
  ~QueryTestTable();
  // Opens the database and creates "Item"; false when any step fails.
  bool Create();
  int64_t Insert(const QueryTestRow& row);
  bool Update(int64_t id, const QueryTestRow& row);
  bool Delete(int64_t id);
  QueryTestRow RandomRow(std::mt19937* random) const;
  // Fills the table with count random rows, then updates and deletes some of them.
  bool FillRandomly(std::mt19937* random, int count);

  // Builds the conditions into the query of table "Item"; false when an adder refuses one.
  bool BuildQuery(const std::vector<QueryTestCondition>& conditions);
  // The rows the conditions select, by brute force over the test's copy.
  std::set<int64_t> Expected(const std::vector<QueryTestCondition>& conditions) const;
  QueryTestCondition RandomCondition(std::mt19937* random) const;

  static const std::vector<QueryTestColumn>& Columns();

  CTestFolder m_folder;
  CNoSQLDatabaseInterface m_db;
  std::map<int64_t, QueryTestRow> m_rows;

 private:
  bool SetValues(int32_t number, const QueryTestRow& row);
};

// Whether a row of the test's copy meets one condition.
bool QueryTestMatches(const QueryTestCondition& condition, int64_t id, const QueryTestRow& row);
