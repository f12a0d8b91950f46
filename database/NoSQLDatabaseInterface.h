#pragma once
// The database object with its query interface: a database manager that also owns one query
// under construction, the evaluator and processor that run it, and the results of the last
// select. The finance data model derives from it. Every operation of the data model starts with
// ResetQuery, builds its query, executes it and reads the results; a new query discards the
// previous results.
//
// The statements take the database lock (it is recursive; the data model already holds it for
// the whole sequence of building, running and reading a query).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "database/DatabaseManager.h"
#include "database/NoSQLDatabaseResults.h"
#include "database/NoSQLEvaluator.h"
#include "database/NoSQLProcessor.h"
#include "database/NoSQLWhereClauseManager.h"

class CNoSQLDatabaseInterface : public CDatabaseManager {
 public:
  CNoSQLDatabaseInterface();
  ~CNoSQLDatabaseInterface() override;
  // The manager's close, then an empty query and results; the close's result.
  bool Close() override;
  // Each empties the query and results first: they may point into tables that the operation
  // closes or replaces.
  int32_t CheckIntegrity() override;
  int32_t Backup(const CKeelString& path) override;
  int32_t Restore(const CKeelString& path, const CKeelString& folder) override;
  // Points the query, evaluator and processor back at this interface.
  void Initialize() override;

  // Empties the query and the results; true.
  bool ResetQuery();
  // A live row among the matches that cannot be read (its record or a text) fails the select as
  // a whole, with empty results; GetLastSelectUnreadRows then says why.
  bool ExecuteSelect();
  // The select with each row handed to the visitor as it is read, without results. A live row
  // that cannot be read is passed over and counted (GetLastSelectUnreadRows): the others are
  // still handed over, and the select succeeds. A row that is not there fails it.
  bool ExecuteSelectEach(const NoSQLRowVisitor& visitor);
  // The live rows that the last select could not read (a record or a text damaged): a select
  // failed for them, a select-each passed them over. The caller can then offer the integrity
  // check, and must not take what it got for the whole.
  int64_t GetLastSelectUnreadRows() const { return m_nLastSelectUnreadRows; }
  bool WasLastSelectDamaged() const { return m_nLastSelectUnreadRows > 0; }
  bool ExecuteUpdate();
  bool ExecuteDelete();

  // The live rows filed under each of the keys in an indexed column's index, appended as (key,
  // row) pairs in the order of the keys, without a query: many look-ups by key (the payees of
  // a statement) cost no query each, and the rows keep the key they were found under. False
  // for an unknown table or column, a column without an index, or an index that cannot be made
  // ready.
  bool CollectRowsOfKeys(const CKeelString& table, const CKeelString& column,
                         const std::vector<int64_t>& keys,
                         std::vector<std::pair<int64_t, int64_t>>* keyRows);
  // The key under which a pair index files each of the rows, appended as (row, key) pairs for
  // the live rows it holds, without a query or a record read: a number's or a date's key is
  // its value (a double's, its bits). False for an unknown table or column, a column without a
  // pair index, or an index that cannot be made ready.
  bool CollectKeysOfRows(const CKeelString& table, const CKeelString& column,
                         const std::vector<int64_t>& rows,
                         std::vector<std::pair<int64_t, int64_t>>* rowKeys);

  CNoSQLWhereClauseManager* GetQuery() { return &m_query; }
  CNoSQLDatabaseResults* GetResults() { return &m_results; }
  CNoSQLEvaluator* GetEvaluator() { return &m_evaluator; }

 protected:
  // Runs walk over a column's index, made ready and held after the table's lock as a select's
  // look-up holds them; false for an unknown table or column, a column without an index (or
  // without a pair index where one is asked for), or an index that cannot be made ready.
  bool WalkIndex(const CKeelString& table, const CKeelString& column, bool pairIndex,
                 const std::function<void(CDictionaryManager*, CIndexManager*)>& walk);

  CNoSQLDatabaseResults m_results;
  CNoSQLWhereClauseManager m_query;
  CNoSQLEvaluator m_evaluator;
  CNoSQLProcessor m_processor;
  int64_t m_nLastSelectUnreadRows = 0;
};
