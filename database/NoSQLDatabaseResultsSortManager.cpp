/*
 * Supplies the comparison that the heap sort uses on result cells. The results object attaches
 * itself once and sets the column type before each sort; Compare then reads both cells as that
 * type. Texts take the keys that the results prepared.
 */
#include "database/NoSQLDatabaseResultsSortManager.h"

#include "database/NoSQLDatabaseResults.h"
#include "database/NoSQLResultCell.h"
#include "database/TableColumn.h"
#include "foundation/ColumnTextSortContext.h"

namespace {

// Needs only the less-than operator. False sorts before true, and a NaN, being neither less nor
// greater, compares as equal to any double.
template <typename T>
int32_t Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

CNoSQLDatabaseResultsSortManager::CNoSQLDatabaseResultsSortManager() {}

CNoSQLDatabaseResultsSortManager::~CNoSQLDatabaseResultsSortManager() {}

int32_t CNoSQLDatabaseResultsSortManager::Compare(const void* a, const void* b) {
  if (!m_pResults || !a || !b) return 0;
  switch (m_nColumnType) {
    case kColumnText: return CompareTexts(a, b);
    case kColumnBool: return Order(ReadBoolResultCell(a), ReadBoolResultCell(b));
    case kColumnInt32: return Order(ReadInt32ResultCell(a), ReadInt32ResultCell(b));
    case kColumnInt64: return Order(ReadInt64ResultCell(a), ReadInt64ResultCell(b));
    case kColumnDouble: return Order(ReadDoubleResultCell(a), ReadDoubleResultCell(b));
    case kColumnDateTime:
      // FILETIME order: unsigned, as CompareFileTime has it.
      return Order(static_cast<uint64_t>(ReadInt64ResultCell(a)),
                   static_cast<uint64_t>(ReadInt64ResultCell(b)));
    default: return 0;
  }
}

int32_t CNoSQLDatabaseResultsSortManager::CompareTexts(const void* a, const void* b) {
  const CColumnTextSortContext* keyA = m_pResults->FindTextSortKey(a);
  const CColumnTextSortContext* keyB = m_pResults->FindTextSortKey(b);
  // Without both keys the texts themselves are compared regardless of case, which is not the
  // natural order; a text that cannot be read counts as equal.
  if (keyA && keyB) return keyA->Compare(*keyB);
  CKeelString textA;
  CKeelString textB;
  if (!ReadTextResultCell(a, &textA) || !ReadTextResultCell(b, &textB)) return 0;
  return textA.CompareNoCase(textB);
}
