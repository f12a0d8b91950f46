/*
 * Holds the rows of a select as a matrix of pointers to cells that lie in an arena. Filling runs
 * in a fixed order: AddColumn for the columns, BuildColumnIndex, AllocateCells, then NewCell and
 * SetCell for the values. Typed reads all pass through FindCell, which turns a row and column
 * identifier into a checked slot. Sorting orders the cell addresses of one column and then
 * rebuilds the pointer matrix row by row, leaving the cells where they are.
 */
#include "database/NoSQLDatabaseResults.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "database/NameId.h"
#include "database/NoSQLResultCell.h"
#include "database/TableColumn.h"
#include "foundation/ColumnTextSortContext.h"
#include "foundation/DateTime.h"
#include "foundation/SortManagerElementArray.h"

namespace {

// Cells are told apart by address and not by value, so two rows holding the same value still have
// distinct keys in the maps used for sorting.
int64_t AddressKey(const void* p) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

CNoSQLDatabaseResults::CNoSQLDatabaseResults() { Reset(); }

CNoSQLDatabaseResults::~CNoSQLDatabaseResults() {
  FreeCells();
  FreeTextSortKeys();
}

void CNoSQLDatabaseResults::Reset() {
  RemoveAll();
  m_sortManager.SetResults(this);
}

// The pointer matrix and the cells are separate memory: free releases the first, the arena the
// second. The counts go to 0 with them, so later reads fail their range checks. The columns stay,
// which AllocateCells relies on.
void CNoSQLDatabaseResults::FreeCells() {
  free(m_ppCells);
  m_cellArena.FreeAll();
  m_ppCells = nullptr;
  m_nCellCount = 0;
  m_nCellArraySize = 0;
  m_nRowCount = 0;
}

bool CNoSQLDatabaseResults::RemoveAll() {
  FreeCells();
  m_pTable = nullptr;
  m_columns.clear();
  m_columnIds.clear();
  return true;
}

bool CNoSQLDatabaseResults::AddColumn(CTableColumn* column) {
  // The column count is the row stride of the matrix. A column added after allocation would shift
  // every slot from row 1 on, so the list is closed once cells exist.
  if (!column || m_ppCells != nullptr) return false;
  m_columns.push_back(column);
  return true;
}

// Must run after the last AddColumn: a column missing from the identifiers is not found by the
// typed reads or by a sort by name.
bool CNoSQLDatabaseResults::BuildColumnIndex() {
  m_columnIds.clear();
  for (CTableColumn* column : m_columns) m_columnIds.push_back(column->GetId());
  return !m_columnIds.empty();
}

bool CNoSQLDatabaseResults::AllocateCells(int32_t rows) {
  int32_t columns = GetColumnCount();
  if (rows < 1 || columns < 1) return false;
  int64_t cells = static_cast<int64_t>(rows) * columns;
  int64_t bytes = cells * static_cast<int64_t>(sizeof(void*));
  // The product is formed in 64 bits, then limited so that both int32 counters hold it. With
  // 8-byte pointers the limit is 268,435,455 cells, or 26,843,545 rows of 10 columns.
  if (bytes > INT32_MAX) return false;
  void** array = static_cast<void**>(calloc(static_cast<size_t>(cells), sizeof(void*)));
  if (!array) return false;
  // The new array is obtained first, so a failed allocation leaves the old matrix intact. This
  // call also empties the arena, so cells must be made with NewCell after AllocateCells, not
  // before.
  FreeCells();
  m_ppCells = array;
  m_nRowCount = rows;
  m_nCellCount = static_cast<int32_t>(cells);
  m_nCellArraySize = static_cast<int32_t>(bytes);
  return true;
}

bool CNoSQLDatabaseResults::SetCell(int32_t row, int32_t position, void* value) {
  int32_t columns = GetColumnCount();
  if (!m_ppCells || !value || row < 0 || row >= m_nRowCount || position < 0 ||
      position >= columns)
    return false;
  void** slot = &m_ppCells[static_cast<int64_t>(row) * columns + position];
  // A filled slot is never overwritten. The refused value still belongs to the arena, so the
  // caller must not free it.
  if (*slot) return false;
  *slot = value;
  return true;
}

void* CNoSQLDatabaseResults::GetCell(int32_t row, int32_t position) const {
  int32_t columns = GetColumnCount();
  if (!m_ppCells || row < 0 || row >= m_nRowCount || position < 0 || position >= columns)
    return nullptr;
  return m_ppCells[static_cast<int64_t>(row) * columns + position];
}

CTableColumn* CNoSQLDatabaseResults::GetColumnAt(int32_t position) {
  if (position < 0 || position >= GetColumnCount()) return nullptr;
  return m_columns[static_cast<size_t>(position)];
}

// A column named twice answers with its last position.
int32_t CNoSQLDatabaseResults::GetColumnPosition(int64_t columnId) const {
  for (size_t p = m_columnIds.size(); p > 0; --p)
    if (m_columnIds[p - 1] == columnId) return static_cast<int32_t>(p - 1);
  return -1;
}

// Maps to the same slot as GetCell: with 3 columns, row 2 and position 1 give index 2 x 3 + 1 = 7.
// An unknown identifier gives position -1 and so null.
const void* CNoSQLDatabaseResults::FindCell(int32_t row, int64_t columnId, int32_t type) {
  int32_t position = GetColumnPosition(columnId);
  int32_t columns = GetColumnCount();
  if (position < 0 || columns < 1 || !m_ppCells) return nullptr;
  int64_t index = static_cast<int64_t>(row) * columns + position;
  if (row < 0 || index < 0 || index >= m_nCellCount) return nullptr;
  CTableColumn* column = GetColumnAt(position);
  // A cell is read as raw memory of its column's type, so a read of another type is refused here
  // instead of misreading the bytes.
  if (!column || column->GetType() != type) return nullptr;
  return m_ppCells[index];
}

bool CNoSQLDatabaseResults::GetTextValue(int32_t row, int64_t columnId, CKeelString* value) {
  const void* cell = FindCell(row, columnId, kColumnText);
  return cell && value && ReadTextResultCell(cell, value);
}

bool CNoSQLDatabaseResults::GetBoolValue(int32_t row, int64_t columnId, bool* value) {
  const void* cell = FindCell(row, columnId, kColumnBool);
  if (!cell || !value) return false;
  *value = ReadBoolResultCell(cell);
  return true;
}

bool CNoSQLDatabaseResults::GetInt32Value(int32_t row, int64_t columnId, int32_t* value) {
  const void* cell = FindCell(row, columnId, kColumnInt32);
  if (!cell || !value) return false;
  *value = ReadInt32ResultCell(cell);
  return true;
}

bool CNoSQLDatabaseResults::GetInt64Value(int32_t row, int64_t columnId, int64_t* value) {
  const void* cell = FindCell(row, columnId, kColumnInt64);
  if (!cell || !value) return false;
  *value = ReadInt64ResultCell(cell);
  return true;
}

bool CNoSQLDatabaseResults::GetDoubleValue(int32_t row, int64_t columnId, double* value) {
  const void* cell = FindCell(row, columnId, kColumnDouble);
  if (!cell || !value) return false;
  *value = ReadDoubleResultCell(cell);
  return true;
}

bool CNoSQLDatabaseResults::GetDateTimeValue(int32_t row, int64_t columnId, int64_t* value) {
  if (!value) return false;
  const void* cell = FindCell(row, columnId, kColumnDateTime);
  int64_t stored = cell ? ReadInt64ResultCell(cell) : 0;
  // A missing date, or a stored 0 (no date), reads as now rather than as January 1601.
  if (stored == 0) {
    *value = GetCurrentFileTime();
    return false;
  }
  *value = stored;
  return true;
}

// The overloads by name hash the name on every call; a loop over many rows can work out the
// identifier once and use the other set.
bool CNoSQLDatabaseResults::GetTextValue(int32_t row, const CKeelString& column,
                                         CKeelString* value) {
  return GetTextValue(row, GetNameId(column), value);
}

bool CNoSQLDatabaseResults::GetBoolValue(int32_t row, const CKeelString& column, bool* value) {
  return GetBoolValue(row, GetNameId(column), value);
}

bool CNoSQLDatabaseResults::GetInt32Value(int32_t row, const CKeelString& column,
                                          int32_t* value) {
  return GetInt32Value(row, GetNameId(column), value);
}

bool CNoSQLDatabaseResults::GetInt64Value(int32_t row, const CKeelString& column,
                                          int64_t* value) {
  return GetInt64Value(row, GetNameId(column), value);
}

bool CNoSQLDatabaseResults::GetDoubleValue(int32_t row, const CKeelString& column,
                                           double* value) {
  return GetDoubleValue(row, GetNameId(column), value);
}

bool CNoSQLDatabaseResults::GetDateTimeValue(int32_t row, const CKeelString& column,
                                             int64_t* value) {
  return GetDateTimeValue(row, GetNameId(column), value);
}

bool CNoSQLDatabaseResults::SortByColumn(const CKeelString& column, bool ascending) {
  // An unknown name yields position -1, which the other overload refuses.
  return SortByColumn(GetColumnPosition(GetNameId(column)), ascending);
}

// The sort sees only cell addresses. The map remembers which row each cell came from, so that
// ReorderRows can carry the other columns along.
bool CNoSQLDatabaseResults::SortByColumn(int32_t position, bool ascending) {
  CTableColumn* column = position >= 0 ? GetColumnAt(position) : nullptr;
  if (m_nRowCount < 2 || !column || !m_ppCells) return false;
  CSortManagerElementArray elements;
  CKeelOptimizedMap rowOfCell;  // cell address -> malloc'd int32 row before the sort
  if (!elements.SetSize(m_nRowCount)) return false;
  void** data = elements.GetData();
  bool ok = true;
  for (int32_t r = 0; r < m_nRowCount && ok; ++r) {
    void* cell = GetCell(r, position);
    // An empty cell has no address to sort by or to lead back to its row, so a single one in this
    // column makes the whole sort fail.
    ok = cell && rowOfCell.AddCopy(AddressKey(cell), &r);
    data[r] = cell;
  }
  // Text keys are built once per cell before sorting, so comparisons need not read and prepare the
  // same texts again and again.
  if (ok && column->GetType() == kColumnText) ok = BuildTextSortKeys(position);
  if (ok) {
    m_sortManager.SetDirection(ascending ? CSortManager::kDirectionAscending
                                         : CSortManager::kDirectionDescending);
    m_sortManager.SetColumnType(column->GetType());
    ok = m_sortManager.HeapSort(&elements) && ReorderRows(data, rowOfCell);
  }
  // Reached on success and failure alike. The keys are filed under cell addresses, which mean
  // nothing once the cells are released, so they must not outlive the sort.
  FreeTextSortKeys();
  rowOfCell.RemoveAndFreeAll();
  return ok;
}

bool CNoSQLDatabaseResults::BuildTextSortKeys(int32_t position) {
  FreeTextSortKeys();
  for (int32_t r = 0; r < m_nRowCount; ++r) {
    void* cell = GetCell(r, position);
    CKeelString text;
    // Keys built before a failure stay in the map; SortByColumn frees them on its way out.
    if (!ReadTextResultCell(cell, &text)) return false;
    CColumnTextSortContext* key = new CColumnTextSortContext();
    key->SetText(text);
    if (!m_textSortKeys.Add(AddressKey(cell), key)) {
      // The map did not take the key, so it is still owned here.
      delete key;
      return false;
    }
  }
  return true;
}

void CNoSQLDatabaseResults::FreeTextSortKeys() {
  // The map holds untyped pointers, so the keys are deleted through their real type before the map
  // drops its entries.
  for (void* key = m_textSortKeys.GetFirst(); key; key = m_textSortKeys.GetNext())
    delete static_cast<CColumnTextSortContext*>(key);
  m_textSortKeys.EndIteration();
  m_textSortKeys.RemoveAll();
}

const CColumnTextSortContext* CNoSQLDatabaseResults::FindTextSortKey(const void* cell) const {
  return static_cast<const CColumnTextSortContext*>(m_textSortKeys.Lookup(AddressKey(cell)));
}

// Builds the new matrix from whole rows in sorted order; the values move, none is copied. On
// false the old matrix stays.
bool CNoSQLDatabaseResults::ReorderRows(void** sorted, const CKeelOptimizedMap& rowOfCell) {
  int32_t columns = GetColumnCount();
  void** array = static_cast<void**>(calloc(static_cast<size_t>(m_nCellCount), sizeof(void*)));
  if (!array) return false;
  for (int32_t p = 0; p < m_nRowCount; ++p) {
    // If rows 0, 1, 2 hold 30, 10, 20 and the order is ascending, sorted lists the cells of rows
    // 1, 2, 0, so new row 0 is copied from old row 1.
    const int32_t* row = static_cast<const int32_t*>(rowOfCell.Lookup(AddressKey(sorted[p])));
    if (!row) {
      free(array);
      return false;
    }
    memcpy(&array[static_cast<int64_t>(p) * columns],
           &m_ppCells[static_cast<int64_t>(*row) * columns], sizeof(void*) * columns);
  }
  // Only the pointer array is replaced, and only after every row is copied; the cells stay in the
  // arena, so their addresses remain valid.
  free(m_ppCells);
  m_ppCells = array;
  return true;
}
