#pragma once
// The rules of the budget item dialog: the amount field read and shown, the kind read from its
// list, when OK may be pressed and what stops an item from being stored.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelString.h"
#include "model/BudgetItem.h"

// The amount field's text read as a number; 0 for an empty text or one that does not start
// with a number.
double ReadBudgetAmount(const CKeelString& text);
// "%12.2lf" without the blanks: "0.00" for a new item.
CKeelString FormatBudgetAmount(double amount);
// OK needs a positive amount of at least 1e-8.
bool IsBudgetAmountAccepted(double amount);
// 1 (expense) for the text "Expense" in any case, otherwise 0 (income).
int32_t ReadBudgetItemType(const CKeelString& kindText);

// Why the item cannot be stored, as the message the user sees; empty when it can. An item of
// the same category and kind other than the one edited (editedId; -1 when adding) is refused.
std::string CheckBudgetItem(double amount, int64_t categoryId, int32_t itemType, int64_t editedId,
                            const std::vector<const CBudgetItem*>& items, const CKeelString& categoryName);
