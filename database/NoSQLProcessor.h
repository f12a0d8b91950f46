#pragma once
// Runs the three statements on the rows that the evaluator matches: select fills the results,
// update writes the query's update value into every matching row, delete removes them. Each
// statement empties the results first and resets the query when done, so a query runs once.
//
// No lock of its own: the interface holds the database lock around each statement; filling the
// results also holds the table's lock.

#include <cstdint>

class CInclusionMap;
class CNoSQLDatabaseInterface;
class CNoSQLDatabaseResults;
class CNoSQLWhereClauseManager;
class CTableManager;

class CNoSQLProcessor {
 public:
  CNoSQLProcessor();
  virtual ~CNoSQLProcessor();
  // Forgets the interface.
  virtual void Reset();

  void SetInterface(CNoSQLDatabaseInterface* owner) { m_pInterface = owner; }
  // True with the matching rows in the results (none is a valid answer); false, with empty
  // results, when the query has no table, the evaluation fails or a row cannot be read.
  bool Select();
  // True when at least one row matched and every matching row was written; false when nothing
  // matched, the query has no update value, or any row failed (the rows before it stay written).
  bool Update();
  // True when at least one row matched and every matching row was deleted; false otherwise.
  bool Delete();

 private:
  bool SetupResultColumns(CNoSQLWhereClauseManager* query, CTableManager* table,
                          CNoSQLDatabaseResults* results);
  bool FillResults(CTableManager* table, CInclusionMap* set, CNoSQLDatabaseResults* results);

  CNoSQLDatabaseInterface* m_pInterface = nullptr;

  CNoSQLProcessor(const CNoSQLProcessor&) = delete;
  CNoSQLProcessor& operator=(const CNoSQLProcessor&) = delete;
};
