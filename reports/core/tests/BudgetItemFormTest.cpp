/*
 * Tests the rules of the budget item form without a window: reading and writing the amount,
 * reading the kind, and the check that yields either a message or an empty text for an acceptable
 * item. The cases fix exact wording and limits, so a change to either shows up here.
 */
#include "reports/core/BudgetItemForm.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const int32_t kIncome = CBudgetItem::kIncome;
const int32_t kExpense = CBudgetItem::kExpense;

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

TEST(BudgetItemFormTest, AmountTextReadsAsANumberAndOkNeedsAPositiveOne) {
  // Reading stops at the first character that does not fit a number, so "12abc" is accepted as 12,
  // while a text with no leading number reads as zero and is refused.
  struct Case {
    const char* text;
    double amount;
    bool accepted;
  } cases[] = {
      {"", 0.0, false},     {"0", 0.0, false},        {"0.00", 0.0, false},  {"0.001", 0.001, true},
      {"125.5", 125.5, true}, {"12abc", 12.0, true}, {".", 0.0, false},     {"abc", 0.0, false},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.amount, ReadBudgetAmount(c.text)) << c.text;
    EXPECT_EQ(c.accepted, IsBudgetAmountAccepted(ReadBudgetAmount(c.text))) << c.text;
  }
  EXPECT_FALSE(IsBudgetAmountAccepted(-5.0));
  // The smallest accepted amount lies above zero: 1e-9 is refused although 0.001 passes.
  EXPECT_FALSE(IsBudgetAmountAccepted(1e-9));
}

TEST(BudgetItemFormTest, AmountShowsWithTwoDecimalsAndNoBlanks) {
  EXPECT_EQ("0.00", Narrow(FormatBudgetAmount(0.0)));
  EXPECT_EQ("1234.57", Narrow(FormatBudgetAmount(1234.567)));
  EXPECT_EQ("100.00", Narrow(FormatBudgetAmount(100.0)));
}

TEST(BudgetItemFormTest, KindIsExpenseOnlyForItsText) {
  EXPECT_EQ(kExpense, ReadBudgetItemType("Expense"));
  EXPECT_EQ(kExpense, ReadBudgetItemType("EXPENSE"));
  EXPECT_EQ(kIncome, ReadBudgetItemType("Income"));
  // An empty text falls back to income, as the kind is never reported as unknown.
  EXPECT_EQ(kIncome, ReadBudgetItemType(""));
}

TEST(BudgetItemFormTest, ARepeatedCategoryAndKindIsRefusedButTheEditedItemIsNotItsOwnDuplicate) {
  std::vector<std::unique_ptr<CBudgetItem>> owned;
  auto item = [&](int64_t id, int64_t category, int32_t type) {
    owned.emplace_back(new CBudgetItem());
    owned.back()->ID = id;
    owned.back()->CategoryID = category;
    owned.back()->ItemType = type;
    owned.back()->Amount = 100.0;
  };
  item(1, 7, kExpense);
  item(2, 8, kIncome);
  std::vector<const CBudgetItem*> items;
  // These pointers are borrowed from owned, which has to outlive them.
  for (const auto& i : owned) items.push_back(i.get());
  struct Case {
    double amount;
    int64_t category;
    int32_t type;
    int64_t edited;
    const char* message;
  } cases[] = {
      {50.0, 7, kExpense, -1, "The Expense category 'Food' already exists."},
      {50.0, 7, kIncome, -1, ""},
      {50.0, 7, kExpense, 1, ""},
      {50.0, 8, kIncome, 1, "The Income category 'Food' already exists."},
      {0.0, 9, kIncome, -1, "The amount specified must be a positive number."},
      {-3.0, 9, kIncome, -1, "The amount specified must be a positive number."},
  };
  // An edited identifier of -1 stands for a new item. Item 1 may keep category 7 as an expense,
  // but moving it to category 8 as income collides with item 2. The name in the message is the one
  // passed in, hence 'Food' for both categories.
  for (const Case& c : cases) {
    EXPECT_EQ(c.message, CheckBudgetItem(c.amount, c.category, c.type, c.edited, items, "Food"))
        << c.category << " " << c.type << " " << c.edited;
  }
}

}  // namespace
