#pragma once
// A sort key with two words for its subclasses' own use (the budget list's entries).

#include <cstdint>

#include "foundation/ColumnTextSortContext.h"

class CSortManagerElementListSortEntry : public CColumnTextSortContext {
 public:
  CSortManagerElementListSortEntry() : m_nWord1(0), m_nWord2(0) {}

  int32_t m_nWord1;
  int32_t m_nWord2;
};
