#pragma once
// Orders the cells of one result column for CNoSQLDatabaseResults::SortByColumn. Elements are
// cell addresses; a text cell compares by the natural-order key that the results built for it.

#include <cstdint>

#include "foundation/SortManager.h"

class CNoSQLDatabaseResults;

class CNoSQLDatabaseResultsSortManager : public CSortManager {
 public:
  CNoSQLDatabaseResultsSortManager();
  ~CNoSQLDatabaseResultsSortManager() override;
  // 0 when the results, an element or a value is missing.
  int32_t Compare(const void* a, const void* b) override;

  void SetResults(CNoSQLDatabaseResults* results) { m_pResults = results; }
  void SetColumnType(int32_t type) { m_nColumnType = type; }

 private:
  int32_t CompareTexts(const void* a, const void* b);

  CNoSQLDatabaseResults* m_pResults = nullptr;
  int32_t m_nColumnType = 0;
};
