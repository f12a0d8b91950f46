#pragma once
// A row under construction or update: one typed value per column, in column order, and the
// record buffer they are packed into.

#include <cstdint>
#include <memory>
#include <vector>

#include "database/ColumnIdTable.h"
#include "database/TableRowUpdateInfoValue.h"

class CTableColumn;
class CTableManager;
class CTextManager;

class CTableRowUpdateInfo {
 public:
  CTableRowUpdateInfo();
  virtual ~CTableRowUpdateInfo();
  // No row, no table, no buffer, no values.
  virtual void Reset();

  void SetTable(CTableManager* table) { m_pTable = table; }
  CTableManager* GetTable() const { return m_pTable; }
  // One value per column in the given order, cell offsets running from 0; allocates the buffer.
  bool Build(const std::vector<CTableColumn*>& columns, int64_t now);
  void ClearValues(int64_t now);
  CTableRowUpdateInfoValue* FindValue(int64_t columnId);
  const std::vector<CTableRowUpdateInfoValue*>& GetValues() const { return m_values; }
  bool AllSet() const;

  // Packs every value into the buffer.
  bool Pack();
  // Unpacks one value from the buffer; a text is read from the store into text and storedText.
  // False when a text cannot be read (its identifier -1 included); the text is then empty. With
  // no store, texts are left empty and only their identifiers taken.
  // Without forUpdate, storedText is left as it is: only an update compares the text with it,
  // and a select that reads every row would copy each text once more for nothing.
  bool Unpack(CTableRowUpdateInfoValue* value, CTextManager* texts, bool forUpdate = true);
  // Every value unpacked; false when any could not be.
  bool UnpackAll(CTextManager* texts);

  uint8_t* GetBuffer() { return m_buffer.empty() ? nullptr : m_buffer.data(); }
  int32_t GetRecordSize() const { return m_nRecordSize; }
  int64_t GetRowId() const { return m_nRowId; }
  void SetRowId(int64_t row) { m_nRowId = row; }

 private:
  void DeleteValues();

  CTableManager* m_pTable = nullptr;
  CColumnIdTable<CTableRowUpdateInfoValue> m_valueMap;  // column identifier -> value in m_block
  // The values of a build, made in one block: a table's values are rebuilt at each open, and one
  // allocation for each column's was a good part of an open's.
  std::unique_ptr<CTableRowUpdateInfoValue[]> m_block;
  std::vector<CTableRowUpdateInfoValue*> m_values;  // into m_block, in column order
  int64_t m_nRowId = -1;
  std::vector<uint8_t> m_buffer;
  int32_t m_nRecordSize = 0;

  CTableRowUpdateInfo(const CTableRowUpdateInfo&) = delete;
  CTableRowUpdateInfo& operator=(const CTableRowUpdateInfo&) = delete;
};
