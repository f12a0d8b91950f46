/*
 * A new item is an expense of zero tied to no category.
 */
#include "model/BudgetItem.h"

CBudgetItem::CBudgetItem() : CategoryID(-1), ItemType(kExpense), Amount(0.0) {}
