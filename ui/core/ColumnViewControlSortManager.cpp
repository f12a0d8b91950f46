/*
 * Orders rows by keys prepared beforehand, so BuildSortKey has to run on the rows before they are
 * compared. Compare decides by the primary key and looks at the secondary one only on a tie.
 * CompareOriginalOrder reads the display indexes, which must therefore stay unchanged until
 * sorting ends.
 */
#include "ui/core/ColumnViewControlSortManager.h"

#include "ui/core/ColumnViewControlEntry.h"
#include "ui/core/ColumnViewRowModel.h"

namespace {

// Compared rather than subtracted, since a 64-bit difference narrowed to int32_t could change
// sign.
int32_t CompareDates(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int32_t CompareKeys(const CColumnTextSortContext& a, const CColumnTextSortContext& b, int32_t type) {
  if (type == kColumnTypeDate) return CompareDates(a.GetDate(), b.GetDate());
  return a.Compare(b);
}

}  // namespace

CColumnViewControlSortManager::CColumnViewControlSortManager() {
  SetStable(true);
  SetNormalize(true);
}

int32_t CColumnViewControlSortManager::Compare(const void* a, const void* b) {
  const CColumnViewControlEntry* x = static_cast<const CColumnViewControlEntry*>(a);
  const CColumnViewControlEntry* y = static_cast<const CColumnViewControlEntry*>(b);
  if (!x || !y || !m_pOwner) return 0;
  // m_nColumnType has to match the type the primary keys were built for; the secondary type is
  // asked of the owner below.
  int32_t r = CompareKeys(x->m_primaryKey, y->m_primaryKey, m_nColumnType);
  if (r != 0) return r;
  if (m_nSecondaryColumn < 0 || m_nSecondaryColumn == m_pOwner->m_nSortColumn) return 0;
  // A row whose secondary key could not be allocated ties with the others.
  if (!x->m_pSecondaryKey || !y->m_pSecondaryKey) return 0;
  return CompareKeys(*x->m_pSecondaryKey, *y->m_pSecondaryKey, m_pOwner->GetColumnType(m_nSecondaryColumn));
}

int32_t CColumnViewControlSortManager::CompareOriginalOrder(const void* a, const void* b) {
  const CColumnViewControlEntry* x = static_cast<const CColumnViewControlEntry*>(a);
  const CColumnViewControlEntry* y = static_cast<const CColumnViewControlEntry*>(b);
  if (!x || !y) return 0;
  return x->m_nDisplayIndex < y->m_nDisplayIndex ? -1 : (x->m_nDisplayIndex > y->m_nDisplayIndex ? 1 : 0);
}

bool CColumnViewControlSortManager::RecordOriginalOrder(CSortManagerElementArray* array) {
  return array != nullptr;
}
