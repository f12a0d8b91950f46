#pragma once
// The rows of the last select: a matrix of cells, row-major (row r, column position p at
// r x column count + p), each cell a block of the matrix's arena (NoSQLResultCell.h). Columns
// are found by their name identifier; the row-identifier pseudo-column is one of them. Rows come
// in the order the select produced them until SortByColumn reorders them.
//
// No lock: the caller reads the results under the database lock that covered the select.

#include <cstdint>
#include <vector>

#include "database/NoSQLDatabaseResultsSortManager.h"
#include "database/ResultCellArena.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"

class CColumnTextSortContext;
class CTableColumn;
class CTableManager;

class CNoSQLDatabaseResults {
 public:
  CNoSQLDatabaseResults();
  virtual ~CNoSQLDatabaseResults();
  // Empty, no table, sort manager attached to these results.
  virtual void Reset();

  // Frees every cell and empties the columns; always true.
  bool RemoveAll();
  void SetTable(CTableManager* table) { m_pTable = table; }
  CTableManager* GetTable() const { return m_pTable; }
  bool AddColumn(CTableColumn* column);
  // Column identifier -> position, from the column list; true when any column was entered.
  bool BuildColumnIndex();
  // An empty matrix of rows x columns; false for fewer than one row or no columns.
  bool AllocateCells(int32_t rows);
  // A zeroed cell of the matrix's arena, released with the matrix; null when memory runs out.
  void* NewCell(int32_t bytes) { return m_cellArena.Allocate(bytes); }
  // Places a cell from NewCell; false outside the matrix or for a cell already set.
  bool SetCell(int32_t row, int32_t position, void* value);
  void* GetCell(int32_t row, int32_t position) const;

  int32_t GetRowCount() const { return m_nRowCount; }
  int32_t GetColumnCount() const { return static_cast<int32_t>(m_columns.size()); }
  CTableColumn* GetColumnAt(int32_t position);
  // The position of the column, or -1.
  int32_t GetColumnPosition(int64_t columnId) const;

  // Typed reads: false for a row or column outside the matrix, a column of another type or an
  // empty cell, leaving the out value untouched. GetDateTimeValue sets it to now on false, and
  // also reads a stored 0 as now and false.
  bool GetTextValue(int32_t row, int64_t columnId, CKeelString* value);
  bool GetBoolValue(int32_t row, int64_t columnId, bool* value);
  bool GetInt32Value(int32_t row, int64_t columnId, int32_t* value);
  bool GetInt64Value(int32_t row, int64_t columnId, int64_t* value);
  bool GetDoubleValue(int32_t row, int64_t columnId, double* value);
  bool GetDateTimeValue(int32_t row, int64_t columnId, int64_t* value);
  bool GetTextValue(int32_t row, const CKeelString& column, CKeelString* value);
  bool GetBoolValue(int32_t row, const CKeelString& column, bool* value);
  bool GetInt32Value(int32_t row, const CKeelString& column, int32_t* value);
  bool GetInt64Value(int32_t row, const CKeelString& column, int64_t* value);
  bool GetDoubleValue(int32_t row, const CKeelString& column, double* value);
  bool GetDateTimeValue(int32_t row, const CKeelString& column, int64_t* value);

  // Reorders whole rows by one column: stable, natural order for texts, and a descending sort
  // is exactly the reverse of the ascending one. False, nothing changed, for fewer than two
  // rows or no such column.
  bool SortByColumn(int32_t position, bool ascending);
  bool SortByColumn(const CKeelString& column, bool ascending);

  // The natural-order key of a text cell while a sort runs; null otherwise.
  const CColumnTextSortContext* FindTextSortKey(const void* cell) const;

 private:
  const void* FindCell(int32_t row, int64_t columnId, int32_t type);
  bool BuildTextSortKeys(int32_t position);
  void FreeTextSortKeys();
  bool ReorderRows(void** sorted, const CKeelOptimizedMap& rowOfCell);
  void FreeCells();

  CTableManager* m_pTable = nullptr;
  int32_t m_nRowCount = 0;
  // A select names a handful of columns: a scan of their identifiers finds one faster than a
  // hash look-up, and every cell read finds its column.
  std::vector<int64_t> m_columnIds;     // by position, from BuildColumnIndex
  std::vector<CTableColumn*> m_columns;  // not owned, in result order
  void** m_ppCells = nullptr;           // row count x column count cells or null
  CResultCellArena m_cellArena;         // where the cells lie
  int32_t m_nCellArraySize = 0;         // bytes
  int32_t m_nCellCount = 0;
  CNoSQLDatabaseResultsSortManager m_sortManager;
  CKeelOptimizedMap m_textSortKeys;     // cell address -> CColumnTextSortContext*, owned

  CNoSQLDatabaseResults(const CNoSQLDatabaseResults&) = delete;
  CNoSQLDatabaseResults& operator=(const CNoSQLDatabaseResults&) = delete;
};
