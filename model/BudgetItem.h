#pragma once
// CBudgetItem: one row of table "BudgetItem", a category's budgeted amount.

#include <cstdint>

#include "model/EntryBase.h"

class CBudgetItem : public CEntryBase {
 public:
  static const int32_t kIncome = 0;
  static const int32_t kExpense = 1;

  CBudgetItem();

  int64_t CategoryID;
  int32_t ItemType;
  double Amount;
};
