#pragma once
// One pending value of a row: the typed value of one column and where its cell lies in the
// record.

#include <cstdint>

#include "foundation/KeelString.h"

class CTableColumn;

class CTableRowUpdateInfoValue {
 public:
  CTableRowUpdateInfoValue();
  virtual ~CTableRowUpdateInfoValue();
  virtual void Reset();
  // Type taken from the column; texts empty, text identifier -1, numbers 0, date-time = now, not
  // set. A date-time column that is never set stores the time of the last clear.
  void Clear(int64_t now);
  // The key under which a column index files the row: a text's string hash (exact and
  // case-sensitive), a bool as 1 or 0, an int32 sign-extended, an int64 or date-time unchanged,
  // a double as its 64 bits; 0 for any other type.
  int64_t GetIndexKey() const;
  void PackInto(uint8_t* record) const;
  // Reads the cell; a text cell gives only its identifier.
  void UnpackFrom(const uint8_t* record);

  CTableColumn* column = nullptr;  // null for a column dropped during a conversion
  CKeelString text;
  CKeelString storedText;  // the text as read from the store, to tell whether it changed
  int64_t textId = -1;
  bool boolValue = false;
  int32_t int32Value = 0;
  int64_t int64Value = 0;
  double doubleValue = 0;
  int64_t dateTimeValue = 0;
  int32_t type = 0;
  bool isSet = false;
  int32_t offset = 0;
  int32_t width = 0;
  int64_t columnId = 0;
};
