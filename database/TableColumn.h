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
#include <memory>

#include "database/IndexManager.h"
#include "foundation/KeelString.h"

class CEngineClock;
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

// A column that is not indexed makes its index object only if something asks for it: a book's
// tables have dozens of such columns, and each built, closed and destroyed a whole index at
// every open.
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
  void SetName(CKeelString name, int64_t id);
  const CKeelString& GetName() const { return m_name; }
  int64_t GetId() const { return m_nId; }
  int32_t GetType() const { return m_nType; }
  void SetType(int32_t type) { m_nType = type; }
  int32_t GetCellWidth() const { return GetColumnCellWidth(m_nType); }
  bool IsIndexed() const { return m_bIndexed; }
  // An indexed column has its index from here on (the integrity check hands indexes to other
  // threads, which must find them made).
  void SetIndexed(bool indexed);
  // The index's form once it has one: an open takes it from the index file.
  bool IsPairIndex() const { return m_index ? m_index->IsPairIndex() : m_bPair; }
  void SetPairIndex(bool pair);
  // For the index, now or when it is made.
  void SetClock(const CEngineClock* clock);
  CIndexManager* GetIndex();
  // The index if it was made: nothing else of the column can have opened or changed it.
  CIndexManager* FindIndex() const { return m_index.get(); }

 private:
  CTableManager* m_pTable = nullptr;
  CKeelString m_name;
  int64_t m_nId = 0;
  std::unique_ptr<CIndexManager> m_index;
  const CEngineClock* m_pClock = nullptr;
  int32_t m_nType = kColumnInt64;
  bool m_bIndexed = false;
  bool m_bPair = false;

  CTableColumn(const CTableColumn&) = delete;
  CTableColumn& operator=(const CTableColumn&) = delete;
};
