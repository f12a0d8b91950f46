/*
 * Turns the amount and kind fields into values and back, and tests an item against the stored ones
 * before it is accepted; an empty message from the last check means it passes.
 */
#include "reports/core/BudgetItemForm.h"

#include <cmath>
#include <cstdio>

double ReadBudgetAmount(const CKeelString& text) {
  CKeelString copy(text);
  if (copy.IsEmpty()) return 0.0;
  double amount = 0.0;
  // Trailing text is ignored, so "12abc" gives 12; the finite test turns "inf" and "nan", which
  // sscanf accepts, into 0.
  if (sscanf(copy.GetNarrowText(), "%lf", &amount) != 1 || !std::isfinite(amount)) return 0.0;
  return amount;
}

CKeelString FormatBudgetAmount(double amount) {
  char text[64];
  snprintf(text, sizeof text, "%12.2lf", amount);
  CKeelString shown(text);
  shown.TrimLeft();
  shown.TrimRight();
  return shown;
}

bool IsBudgetAmountAccepted(double amount) { return amount > 0.0 && std::fabs(amount) >= 1e-8; }

int32_t ReadBudgetItemType(const CKeelString& kindText) {
  return kindText.CompareNoCase("Expense") == 0 ? CBudgetItem::kExpense : CBudgetItem::kIncome;
}

std::string CheckBudgetItem(double amount, int64_t categoryId, int32_t itemType, int64_t editedId,
                            const std::vector<const CBudgetItem*>& items, const CKeelString& categoryName) {
  if (amount < 0.0 || std::fabs(amount) < 1e-8) return "The amount specified must be a positive number.";
  for (const CBudgetItem* item : items) {
    // Skipping the edited item lets it be saved under its own category and kind without clashing
    // with itself.
    if (item == nullptr || item->ID == editedId) continue;
    if (item->CategoryID == categoryId && item->ItemType == itemType) {
      CKeelString name(categoryName);
      return std::string("The ") + (itemType == CBudgetItem::kExpense ? "Expense" : "Income") + " category '" +
             (name.IsEmpty() ? "" : name.GetNarrowText()) + "' already exists.";
    }
  }
  return std::string();
}
