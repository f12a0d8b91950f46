#pragma once
// Runs the three statements on the rows that the evaluator matches: select fills the results,
// update writes the query's update value into every matching row, delete removes them. Each
// statement empties the results first and resets the query when done, so a query runs once.
//
// No lock of its own: the interface holds the database lock around each statement; filling the
// results also holds the table's lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CInclusionMap;
class CKeelString;
class CTableColumn;
class CTableRowUpdateInfoValue;
class CNoSQLDatabaseInterface;
class CNoSQLDatabaseResults;
class CNoSQLWhereClauseManager;
class CTableManager;

// One row of a select that is handed over as it is read (CNoSQLProcessor::SelectEach), by the
// position of each named result column; only valid during the call that receives it. The
// typed reads answer as the results' do: false for a column of another type or no value, and
// a date of 0 (no date) reads as now with false.
class CNoSQLRowValues {
 public:
  int64_t GetRowId() const { return m_nRowId; }
  // How many rows the select hands over in all, so that a caller can make room for them once.
  int32_t GetRowCount() const { return m_nRowCount; }
  bool GetInt32(int32_t position, int32_t* value) const;
  bool GetInt64(int32_t position, int64_t* value) const;
  bool GetDouble(int32_t position, double* value) const;
  bool GetDateTime(int32_t position, int64_t* value) const;
  // The row's text moves into *value (a text that did not read is empty), which gives its own
  // text in exchange: a second take of the same position gives that back.
  bool TakeText(int32_t position, CKeelString* value) const;

 private:
  friend class CNoSQLProcessor;
  CTableRowUpdateInfoValue* At(int32_t position, int32_t type) const;
  int64_t m_nRowId = -1;
  int32_t m_nRowCount = 0;
  const std::vector<CTableRowUpdateInfoValue*>* m_pValues = nullptr;
  const std::vector<bool>* m_pRowIdAt = nullptr;
};

// Receives each row; false stops the select, which then answers false.
using NoSQLRowVisitor = std::function<bool(const CNoSQLRowValues& row)>;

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
  // The same rows in the same order as Select, handed to the visitor one at a time instead of
  // into the results (which stay empty): no cell is made. Only the named result columns are
  // read; the row identifier is always there. False as for Select, or when the visitor stops.
  bool SelectEach(const NoSQLRowVisitor& visitor);
  // True when at least one row matched and every matching row was written; false when nothing
  // matched, the query has no update value, or any row failed (the rows before it stay written).
  bool Update();
  // True when at least one row matched and every matching row was deleted; false otherwise.
  bool Delete();

 private:
  bool SetupResultColumns(CNoSQLWhereClauseManager* query, CTableManager* table,
                          CNoSQLDatabaseResults* results);
  bool FillResults(CTableManager* table, CInclusionMap* set, CNoSQLDatabaseResults* results);
  // Empties the working memory after a select, giving up what a large one grew.
  void ReleaseSelectMemory();

  CNoSQLDatabaseInterface* m_pInterface = nullptr;
  // A select's working memory, kept from one select to the next: a look-up by one key would
  // otherwise allocate (and clear) a matched-row table and a handful of vectors each time.
  // Select is not reentered (a query runs under the database lock and resets the one query).
  std::unique_ptr<CInclusionMap> m_pMatched;  // made on the first select
  std::vector<CTableRowUpdateInfoValue*> m_cellValues;
  std::vector<char> m_rowIdAt;
  std::vector<CTableRowUpdateInfoValue*> m_unpack;
  std::vector<int64_t> m_rows;

  CNoSQLProcessor(const CNoSQLProcessor&) = delete;
  CNoSQLProcessor& operator=(const CNoSQLProcessor&) = delete;
};
