/*
 * Checks adding, editing and deleting categories and renaming rules against a test database. Each
 * test opens its own copy; the save tests load the entries into an OwnedMap and pass that list to
 * the save function with the entry being edited, or null when adding. Saves go to the database and
 * not to the loaded list, so a test reloads before it inspects the stored result. Deletes take ids
 * and report how many succeeded and failed.
 */
#include "accounts/core/ListMaintenance.h"

#include <gtest/gtest.h>

#include "accounts/core/tests/LedgerTestSupport.h"
#include "model/BudgetItem.h"
#include "model/CategoryEntry.h"
#include "model/RenamingRuleEntry.h"

namespace {

// Read-only view of the loaded entries in InOrder() sequence. The pointers are borrowed from the
// map, so the list is rebuilt for each save and not kept across a reload.
template <class T>
std::vector<const T*> Loaded(OwnedMap<T>* map) {
  std::vector<const T*> all;
  for (T* e : map->InOrder()) all.push_back(e);
  return all;
}

// The member pointer picks the text to compare, so one search serves category names and rule
// search texts. The first match wins; null means none, which callers assert before using the
// result.
template <class T>
const T* Named(OwnedMap<T>* map, const char* name, CKeelString T::*field) {
  for (T* e : map->InOrder()) {
    if (e->*field == CKeelString(name)) return e;
  }
  return nullptr;
}

}  // namespace

TEST(CategoryMaintenance, AddRewritesEditRefusesDuplicates) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  OwnedMap<CCategoryEntry> categories;
  // Clearing drops the previous entries, so pointers taken from Named() before a reload must not
  // be used after it.
  auto reload = [&]() {
    categories.Clear();
    t.db.LoadCategories(&categories.map);
  };
  reload();
  const size_t before = categories.InOrder().size();
  SCategoryFlags flags;
  EXPECT_EQ(SaveCategory(&t.db, Loaded(&categories), nullptr, "Zeta Pets", flags), kSaveAdded);
  EXPECT_EQ(SaveCategory(&t.db, Loaded(&categories), nullptr, "", flags), kSaveNothing);
  reload();
  flags.includeBudget = false;
  // Adding a name that exists in another case rewrites it with the name as typed.
  EXPECT_EQ(SaveCategory(&t.db, Loaded(&categories), nullptr, "zeta pets", flags), kSaveRewritten);
  reload();
  // Of the three saves so far only the first adds a row: the empty name stores nothing and the
  // other case reuses the existing row.
  EXPECT_EQ(categories.InOrder().size(), before + 1);
  const CCategoryEntry* groceries = Named(&categories, "zeta pets", &CCategoryEntry::Name);
  ASSERT_NE(groceries, nullptr);
  EXPECT_FALSE(groceries->IncludeBudget);
  EXPECT_EQ(GetCategoryRowStyle(*groceries), 2);

  EXPECT_EQ(SaveCategory(&t.db, Loaded(&categories), nullptr, "Zeta Hobby", SCategoryFlags()), kSaveAdded);
  reload();
  const CCategoryEntry* rent = Named(&categories, "Zeta Hobby", &CCategoryEntry::Name);
  ASSERT_NE(rent, nullptr);
  EXPECT_EQ(GetCategoryRowStyle(*rent), 1);
  // Editing compares names without regard to case too: this one belongs to another category, so it
  // is refused.
  EXPECT_EQ(SaveCategory(&t.db, Loaded(&categories), rent, "ZETA PETS", SCategoryFlags()),
            kSaveDuplicate);
  // The only match here is the entry being edited, so a change of case alone is a rewrite and not
  // a duplicate.
  EXPECT_EQ(SaveCategory(&t.db, Loaded(&categories), rent, "ZETA HOBBY", SCategoryFlags()), kSaveRewritten);
  EXPECT_EQ(Text(BuildDuplicateCategoryMessage("X")),
            "The category 'X' already exists. Please enter a unique category name.");
  CKeelString accented;
  accented.Assign(u"\u00c9picerie \u6771\u4eac");
  CKeelString message = BuildDuplicateCategoryMessage(accented);
  message.ConvertToWide();
  EXPECT_TRUE(std::u16string(message.GetWideText()) ==
              u"The category '\u00c9picerie \u6771\u4eac' already exists. Please enter a unique category name.");
  // The window layer's text from the string table; a '%' typed in the name is no format.
  EXPECT_EQ(Text(BuildDuplicateCategoryMessage("50%s off", "Taken: '%s'.")), "Taken: '50%s off'.");
  EXPECT_EQ(Text(BuildDuplicateRuleMessage("AMZN%d", "Rule '%s' exists.")), "Rule 'AMZN%d' exists.");
}

TEST(CategoryMaintenance, DeleteTakesBudgetItemsAlong) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  int64_t food = -1, fuel = -1, item = -1, other = -1, tx = -1, account = -1;
  ASSERT_TRUE(t.db.AddCategory("Food", true, true, true, true, true, true, true, &food));
  ASSERT_TRUE(t.db.AddCategory("Fuel", true, true, true, true, true, true, true, &fuel));
  ASSERT_TRUE(t.db.AddBudgetItem(food, 1, 300.0, &item));
  ASSERT_TRUE(t.db.AddBudgetItem(fuel, 1, 80.0, &other));
  ASSERT_TRUE(t.db.AddAccount("Checking", "", 0, &account));
  ASSERT_TRUE(t.db.AddTransaction(account, LocalDate(2025, 1, 2), 0, "", 0, -1, food, 12.0, 0, "", &tx));

  // The second id matches no category created here. One failure doesn't stop the other delete, and
  // a mixed outcome asks for both a reload and a failure report.
  const SDeleteOutcome outcome = DeleteCategories(&t.db, {food, 987654});
  EXPECT_EQ(outcome.deleted, 1);
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_TRUE(outcome.Reload());
  EXPECT_TRUE(outcome.ReportFailure());

  OwnedMap<CBudgetItem> items;
  t.db.LoadBudgetItems(&items.map);
  ASSERT_EQ(items.InOrder().size(), 1u);
  EXPECT_EQ(items.InOrder()[0]->CategoryID, fuel);
  // Transactions are not touched by the delete: this one still carries the id of the category that
  // is gone.
  CTransactionEntry kept;
  ASSERT_TRUE(t.db.LoadTransaction(tx, &kept));
  EXPECT_EQ(kept.CategoryID, food);
}

TEST(RenamingRuleMaintenance, AddEditAndDelete) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  OwnedMap<CRenamingRuleEntry> rules;
  auto reload = [&]() {
    rules.Clear();
    t.db.LoadRenamingRules(&rules.map);
  };
  reload();
  // The rule every new database has is listed like any other.
  const CRenamingRuleEntry* builtIn = Named(&rules, "void", &CRenamingRuleEntry::SearchText);
  ASSERT_NE(builtIn, nullptr);
  const int64_t builtInId = builtIn->ID;  // the entries go with the next reload
  const size_t before = rules.InOrder().size();
  EXPECT_EQ(SaveRenamingRule(&t.db, Loaded(&rules), nullptr, "AMZN", ""), kSaveAdded);
  reload();
  // Matches "AMZN" despite the case, so the row is reused and takes both the new spelling and the
  // new replacement.
  EXPECT_EQ(SaveRenamingRule(&t.db, Loaded(&rules), nullptr, "amzn", "Amazon"), kSaveRewritten);
  reload();
  EXPECT_EQ(rules.InOrder().size(), before + 1);
  const CRenamingRuleEntry* amazon = Named(&rules, "amzn", &CRenamingRuleEntry::SearchText);
  ASSERT_NE(amazon, nullptr);
  EXPECT_EQ(Text(amazon->ReplaceText), "Amazon");
  EXPECT_EQ(SaveRenamingRule(&t.db, Loaded(&rules), amazon, "VOID", "x"), kSaveDuplicate);
  EXPECT_EQ(SaveRenamingRule(&t.db, Loaded(&rules), nullptr, "", "x"), kSaveNothing);

  // Nothing has been reloaded since amazon was looked up, so its ID can still be read here.
  const SDeleteOutcome outcome = DeleteRenamingRules(&t.db, {amazon->ID, builtInId});
  EXPECT_EQ(outcome.deleted, 2);
  EXPECT_FALSE(outcome.ReportFailure());
  reload();
  // The starting count included the built-in rule but not the added one: before + 1 - 2.
  EXPECT_EQ(rules.InOrder().size(), before - 1);
  // A long search text is shortened in the message: 500 characters go in, fewer than 300 come out.
  const std::string longText(500, 'r');
  EXPECT_LT(Text(BuildDuplicateRuleMessage(longText.c_str())).size(), 300u);
}
