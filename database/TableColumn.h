#pragma once
// One typed column of a table, with the column's index when it is indexed.
//
// Column types and their cells in the row record (little-endian, no padding):
//   type 0 text       8 bytes  int64 identifier of the text in the table's text store
//   type 1 bool       1 byte   0 or 1
//   type 2 int32      4 bytes
//   type 3 int64      8 bytes
//   type 4 double     8 bytes  IEEE 754
//   type 5 date-time  8 bytes  int64 FILETIME
// A type outside 0-5 takes no bytes.

#include <cstdint>

#include "database/IndexManager.h"
#include "foundation/KeelString.h"

class CTableManager;

enum EColumnType : int32_t {
  kColumnText = 0,
  kColumnBool = 1,
  kColumnInt32 = 2,
  kColumnInt64 = 3,
  kColumnDouble = 4,
  kColumnDateTime = 5,
};

int32_t GetColumnCellWidth(int32_t type);

class CTableColumn {
 public:
  CTableColumn();
  virtual ~CTableColumn();  // closes the index
  virtual void Initialize();

  void SetTable(CTableManager* table) { m_pTable = table; }
  CTableManager* GetTable() const { return m_pTable; }
  // Also sets the identifier while the column has a table.
  void SetName(const CKeelString& name);
  // The same with the identifier (GetNameId) known already.
  void SetName(const CKeelString& name, int64_t id);
  const CKeelString& GetName() const { return m_name; }
  int64_t GetId() const { return m_nId; }
  int32_t GetType() const { return m_nType; }
  void SetType(int32_t type) { m_nType = type; }
  int32_t GetCellWidth() const { return GetColumnCellWidth(m_nType); }
  bool IsIndexed() const { return m_bIndexed; }
  void SetIndexed(bool indexed) { m_bIndexed = indexed; }
  bool IsPairIndex() const { return m_index.IsPairIndex(); }
  void SetPairIndex(bool pair) { m_index.SetPairIndex(pair); }
  CIndexManager* GetIndex() { return &m_index; }

 private:
  CTableManager* m_pTable = nullptr;
  CKeelString m_name;
  int64_t m_nId = 0;
  CIndexManager m_index;
  int32_t m_nType = kColumnInt64;
  bool m_bIndexed = false;

  CTableColumn(const CTableColumn&) = delete;
  CTableColumn& operator=(const CTableColumn&) = delete;
};
