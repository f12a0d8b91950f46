// Categories, payees, scheduled transactions, renaming rules and budget items.

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/InclusionMap.h"
#include "model/BudgetItem.h"
#include "model/CategoryEntry.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/PayeeEntry.h"
#include "model/RenamingRuleEntry.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

// A fixed date, so that no result depends on the clock.
const int64_t kT0 = 130000000000000000LL;

class ListOperationsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on a database that
  // did not open.
  void SetUp() override { ASSERT_TRUE(t.OpenCopy()); }
  ModelTestDatabase t;
};

}  // namespace

TEST_F(ListOperationsTest, Categories) {
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddCategory("", true, false, true, false, true, false, true, &id));
  // A new database already holds 34 categories with the identifiers 0 to 33, so the first added
  // one gets 34 and the count becomes 35.
  EXPECT_EQ(34, id);
  OwnedMap<CCategoryEntry> categories;
  ASSERT_TRUE(t.db.LoadCategories(&categories.map));
  EXPECT_EQ(35, categories.map.GetCount());
  // Sorted by name: the empty name first, then "Adjustment".
  EXPECT_EQ(id, categories.InOrder()[0]->ID);
  EXPECT_EQ("Adjustment", Text(categories.InOrder()[1]->Name));
  CCategoryEntry* c = categories.Find(id);
  // The seven flags are passed by position in the order Income, Worth, Investment, Payee, Total,
  // Budget, Reports. They alternate from true, so the second, Worth, is false and the seventh,
  // Reports, is true.
  EXPECT_FALSE(c->IncludeWorth);
  EXPECT_TRUE(c->IncludeReports);
  // Loading again into a map that already holds these records returns false. That is why the map
  // is cleared before each later load, which then also shows the stored values and not the old
  // records.
  EXPECT_FALSE(t.db.LoadCategories(&categories.map));

  ASSERT_TRUE(t.db.UpdateCategory(id, "Pets", true, true, true, true, true, true, false));
  // UpdateCategory has just stored Income as true and Reports as false. This call reverses both,
  // so the checks after the reload show that the flags come from here while the name "Pets" from
  // the update is kept.
  ASSERT_TRUE(t.db.SetCategoryIncludeFlags(id, false, true, true, true, true, true, true));
  EXPECT_FALSE(t.db.UpdateCategory(-1, "x", true, true, true, true, true, true, true));
  EXPECT_FALSE(t.db.SetCategoryIncludeFlags(999, true, true, true, true, true, true, true));
  categories.Clear();
  ASSERT_TRUE(t.db.LoadCategories(&categories.map));
  c = categories.Find(id);
  EXPECT_EQ("Pets", Text(c->Name));
  EXPECT_FALSE(c->IncludeIncome);
  EXPECT_TRUE(c->IncludeReports);

  // The old exclusion column is absent from a current table: every ID, no exclusion.
  CKeelOptimizedMap ids;
  CInclusionMap excluded;
  EXPECT_TRUE(t.db.LoadOldCategoryExclusions(&ids, &excluded));
  EXPECT_EQ(35, ids.GetCount());
  EXPECT_EQ(0, excluded.GetCount());
  // This map holds collected identifiers and not category records, so it is freed directly instead
  // of through OwnedMap.
  ids.RemoveAndFreeAll();
}

TEST_F(ListOperationsTest, DeletingACategoryTakesItsBudgetItemsOnly) {
  int64_t item = -1;
  // Category 3 gets two items and category 4 gets one, so the deletion below must remove several
  // rows and still leave one.
  for (int64_t category : {3, 3, 4}) ASSERT_TRUE(t.db.AddBudgetItem(category, 1, 10.0, &item));
  EXPECT_FALSE(t.db.DeleteCategory(-1));
  EXPECT_FALSE(t.db.DeleteCategory(99));
  // The refused deletions, for -1 and for an identifier without a row, must not have touched the
  // budget items.
  EXPECT_EQ(3, t.db.GetRowCount("BudgetItem"));
  ASSERT_TRUE(t.db.DeleteCategory(3));
  EXPECT_EQ(33, t.db.GetRowCount("Category"));
  OwnedMap<CBudgetItem> items;
  ASSERT_TRUE(t.db.LoadBudgetItems(&items.map));
  ASSERT_EQ(1, items.map.GetCount());
  EXPECT_EQ(4, items.InOrder()[0]->CategoryID);
}

TEST_F(ListOperationsTest, Payees) {
  int64_t water = -1;
  int64_t id = -1;
  // This identifier has its own variable because the rename, the transaction and the deletion
  // below all use it. The other two payees only have to exist, so they share one.
  ASSERT_TRUE(t.db.AddPayee("Water", &water));
  ASSERT_TRUE(t.db.AddPayee("Bank", &id));
  ASSERT_TRUE(t.db.AddPayee("Rent", &id));
  OwnedMap<CPayeeEntry> payees;
  ASSERT_TRUE(t.db.LoadPayees(&payees.map));
  std::vector<std::string> names;
  for (CPayeeEntry* p : payees.InOrder()) names.push_back(Text(p->Name));
  // The payees were added as Water, Bank, Rent; the map gives them back sorted by name.
  EXPECT_EQ((std::vector<std::string>{"Bank", "Rent", "Water"}), names);
  EXPECT_FALSE(t.db.LoadPayees(&payees.map));
  ASSERT_TRUE(t.db.RenamePayee(water, "Aqua"));
  EXPECT_FALSE(t.db.RenamePayee(-1, "x"));
  // A payee that a transaction still uses can be deleted; the transaction keeps the identifier.
  int64_t account = -1;
  int64_t transaction = -1;
  ASSERT_TRUE(t.db.AddAccount("A", "", 0, &account));
  ASSERT_TRUE(t.db.AddTransaction(account, kT0, 0, "", 0, water, -1, 1.0, 0, "", &transaction));
  ASSERT_TRUE(t.db.DeletePayee(water));
  EXPECT_FALSE(t.db.DeletePayee(water));
  EXPECT_FALSE(t.db.DeletePayee(-1));
  CKeelOptimizedMap ids;
  ASSERT_TRUE(t.db.CollectTransactionPayeeIds(&ids));
  EXPECT_EQ((std::vector<int64_t>{water}), CollectedIds(&ids));
}

TEST_F(ListOperationsTest, ScheduledTransactions) {
  int64_t a = -1;
  int64_t b = -1;
  ASSERT_TRUE(t.db.AddAccount("A", "", 0, &a));
  ASSERT_TRUE(t.db.AddAccount("B", "", 0, &b));
  OwnedMap<CMemorizedTransactionEntry> map;
  EXPECT_FALSE(t.db.LoadMemorizedTransactions(-1, &map.map));
  // An account without scheduled transactions gives false, just like the invalid identifier -1, so
  // false does not by itself mean an error.
  EXPECT_FALSE(t.db.LoadMemorizedTransactions(a, &map.map));
  int64_t first = -1;
  int64_t second = -1;
  int64_t third = -1;
  EXPECT_FALSE(t.db.AddMemorizedTransaction(-1, 0, 5, 2, 3, kT0, 1, "x", &first));
  EXPECT_EQ(-1, first);
  ASSERT_TRUE(t.db.AddMemorizedTransaction(a, 1, 5, 2, 3, kT0, 1, "rent", &first));
  // The second and third entries use -1 for a payee or category that is not set, and an insert
  // accepts that. Only the account must be valid, as the refused insert above shows.
  ASSERT_TRUE(t.db.AddMemorizedTransaction(a, 0, 5, -1, 0, kT0, 0, "", &second));
  ASSERT_TRUE(t.db.AddMemorizedTransaction(a, 0, -1, -1, 0, kT0, 0, "", &third));
  ASSERT_TRUE(t.db.LoadMemorizedTransactions(a, &map.map));
  EXPECT_EQ(3, map.map.GetCount());
  EXPECT_FALSE(t.db.LoadMemorizedTransactions(a, &map.map));
  // The entry belongs to the map and is deleted by the next Clear, so it must not be read after
  // that.
  CMemorizedTransactionEntry* e = map.Find(first);
  EXPECT_EQ(a, e->AccountID);
  EXPECT_EQ(1, e->TransactionType);
  EXPECT_EQ(5, e->PayeeID);
  EXPECT_EQ(2, e->CategoryID);
  EXPECT_EQ(3, e->PeriodType);
  EXPECT_EQ(kT0, e->LastServiceDate);
  EXPECT_EQ(1, e->TwiceAMonthType);
  EXPECT_EQ("rent", Text(e->Notes));

  CKeelOptimizedMap ids;
  ASSERT_TRUE(t.db.CollectMemorizedTransactionPayeeIds(&ids));
  // The three entries have the payees 5, 5 and -1. The result is a single 5: duplicates are merged
  // and an unset payee is left out.
  EXPECT_EQ((std::vector<int64_t>{5}), CollectedIds(&ids));

  ASSERT_TRUE(t.db.SetMemorizedTransactionLastServiceDate(first, kT0 + 10));
  // Moving the entry to account b must keep the date written just before. The loads below
  // therefore expect it to be gone from a and to appear under b with kT0 + 10.
  ASSERT_TRUE(t.db.SetMemorizedTransactionAccount(first, b));
  EXPECT_FALSE(t.db.SetMemorizedTransactionAccount(-1, b));
  EXPECT_FALSE(t.db.SetMemorizedTransactionLastServiceDate(-1, kT0));
  map.Clear();
  ASSERT_TRUE(t.db.LoadMemorizedTransactions(a, &map.map));
  EXPECT_EQ(nullptr, map.Find(first));
  map.Clear();
  ASSERT_TRUE(t.db.LoadMemorizedTransactions(b, &map.map));
  EXPECT_EQ(kT0 + 10, map.Find(first)->LastServiceDate);

  // This moves the second entry to b as well. With the third one deleted, both remaining rows
  // belong to b, so deleting by that account empties the table and a repeated call finds nothing
  // to delete.
  ASSERT_TRUE(t.db.UpdateMemorizedTransaction(second, b, 2, 6, 7, 6, kT0, 0, "n"));
  ASSERT_TRUE(t.db.DeleteMemorizedTransaction(third));
  EXPECT_FALSE(t.db.UpdateMemorizedTransaction(third, b, 2, 6, 7, 6, kT0, 0, "n"));
  EXPECT_FALSE(t.db.DeleteMemorizedTransaction(third));
  EXPECT_TRUE(t.db.DeleteAccountMemorizedTransactions(b));
  EXPECT_FALSE(t.db.DeleteAccountMemorizedTransactions(b));
  EXPECT_EQ(0, t.db.GetRowCount("MemorizedTransaction"));
}

TEST_F(ListOperationsTest, RenamingRules) {
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddRenamingRule("AMZN", "", &id));
  OwnedMap<CRenamingRuleEntry> rules;
  ASSERT_TRUE(t.db.LoadRenamingRules(&rules.map));
  // One rule is a default row of a new database; the other is the one added above, whose empty
  // replacement text is accepted and stored.
  ASSERT_EQ(2, rules.map.GetCount());
  EXPECT_TRUE(rules.Find(id)->ReplaceText.IsEmpty());
  EXPECT_FALSE(t.db.LoadRenamingRules(&rules.map));
  ASSERT_TRUE(t.db.UpdateRenamingRule(id, "AMZN MKTP", "Amazon"));
  EXPECT_FALSE(t.db.UpdateRenamingRule(-1, "a", "b"));
  rules.Clear();
  ASSERT_TRUE(t.db.LoadRenamingRules(&rules.map));
  EXPECT_EQ("Amazon", Text(rules.Find(id)->ReplaceText));
  ASSERT_TRUE(t.db.DeleteRenamingRule(id));
  EXPECT_FALSE(t.db.DeleteRenamingRule(id));
  EXPECT_FALSE(t.db.DeleteRenamingRule(-1));
}

TEST_F(ListOperationsTest, BudgetItems) {
  // With no rows to remove, the deletion reports false; the same call near the end returns true
  // because one row is left by then.
  EXPECT_FALSE(t.db.DeleteAllBudgetItems());
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddBudgetItem(4, 0, 1500.0, &id));
  EXPECT_FALSE(t.db.UpdateBudgetItem(id + 10, 4, 1, 1.0));
  ASSERT_TRUE(t.db.UpdateBudgetItem(id, 5, 1, 99.5));
  int64_t other = -1;
  ASSERT_TRUE(t.db.AddBudgetItem(6, 1, 1.0, &other));
  ASSERT_TRUE(t.db.AddBudgetItem(7, 1, 1.0, &other));
  OwnedMap<CBudgetItem> items;
  ASSERT_TRUE(t.db.LoadBudgetItems(&items.map));
  EXPECT_EQ(5, items.Find(id)->CategoryID);
  // 99.5 has an exact binary form, so it can be compared without a tolerance.
  EXPECT_EQ(99.5, items.Find(id)->Amount);
  EXPECT_FALSE(t.db.DeleteCategoryBudgetItems(-1));
  // Items for the categories 5, 6 and 7 exist here. This call removes the one for 7 and the next
  // removes the one for 5, which leaves the one for 6 to DeleteAllBudgetItems.
  EXPECT_TRUE(t.db.DeleteCategoryBudgetItems(7));
  EXPECT_TRUE(t.db.DeleteBudgetItem(id));
  EXPECT_FALSE(t.db.DeleteBudgetItem(-1));
  EXPECT_TRUE(t.db.DeleteAllBudgetItems());
  EXPECT_EQ(0, t.db.GetRowCount("BudgetItem"));
}
