// Compares two rows of the list by the keys they built from the sort column (text, date or
// number) and, on a tie, by a secondary column. Ties left after both fall back to the rows'
// previous display order, so a descending sort is the exact reverse of the ascending one.
#pragma once

#include <cstdint>

#include "foundation/SortManager.h"

class CColumnViewRowModel;

class CColumnViewControlSortManager : public CSortManager {
 public:
  CColumnViewControlSortManager();
  ~CColumnViewControlSortManager() override = default;

  int32_t Compare(const void* a, const void* b) override;
  // The previous order is the rows' display index, which the sort renumbers only afterwards;
  // no table of positions is needed.
  int32_t CompareOriginalOrder(const void* a, const void* b) override;
  bool RecordOriginalOrder(CSortManagerElementArray* array) override;
  void ClearOriginalOrder() override {}

  CColumnViewRowModel* m_pOwner = nullptr;
  int32_t m_nColumnType = 0;
  int32_t m_nSecondaryColumn = -1;
};
