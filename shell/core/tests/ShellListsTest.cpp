/*
 * Tests the in-memory lists of payees, categories, renaming rules, accounts and budget items
 * against a real copy of the database. The fixture connects the lists to the database and loads
 * them before each test. Tests then either change data through the lists, or write rows straight
 * to the database and reload the list concerned before asking it. Several checks go back to the
 * table itself, by row count or a separate load, to show that memory and storage agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/AccountEntry.h"
#include "model/BudgetItem.h"
#include "model/CategoryEntry.h"
#include "model/PayeeEntry.h"
#include "model/TransactionEntry.h"
#include "model/tests/ModelTestDatabase.h"
#include "shell/core/ShellLists.h"

namespace {

// Every transaction made here gets this same value, so two transactions of one payee cannot be
// told apart by it.
const int64_t kT0 = 133000000000000000LL;

class ShellListsTest : public ::testing::Test {
 protected:
  // A failed assertion here ends SetUp at once and keeps the test body from running; TearDown
  // still runs.
  void SetUp() override {
    ASSERT_TRUE(t.OpenCopy());
    t.db.SetMainFrame(&lists);
    lists.LoadAll();
  }
  // The members are destroyed in reverse order, lists before t, so the database must give up its
  // pointer to lists first.
  void TearDown() override { t.db.SetMainFrame(nullptr); }
  // Adds the row through the database only; a test that needs the account in the lists calls
  // ReloadAccounts afterwards. The checks in these helpers are EXPECT because ASSERT cannot be
  // used in a function that returns a value; an id never filled in comes back as -1.
  int64_t AddAccount(const char* name, int32_t type) {
    int64_t id = -1;
    EXPECT_TRUE(t.db.AddAccount(name, "", type, &id));
    return id;
  }
  int64_t AddTransaction(int64_t account, int64_t payee, int32_t type = 0) {
    int64_t id = -1;
    EXPECT_TRUE(t.db.AddTransaction(account, kT0, 0, "", type, payee, -1, 1.0, 0, "", &id));
    return id;
  }

  // Must stay declared before lists, which takes the address of its database when constructed.
  ModelTestDatabase t;
  CShellLists lists{&t.db, nullptr};
};

TEST_F(ShellListsTest, PayeesAreFoundByNameIgnoringCaseAndMadeOnFirstUse) {
  const int64_t acme = lists.GetOrAddPayee("Acme Hardware");
  ASSERT_NE(-1, acme);
  EXPECT_EQ(acme, lists.GetOrAddPayee("ACME hardware"));  // found, nothing made
  EXPECT_EQ(acme, lists.GetPayeeIdByName("acme HARDWARE"));
  EXPECT_EQ("Acme Hardware", Text(lists.GetPayeeName(acme)));
  EXPECT_EQ(1, t.db.GetRowCount("Payee"));

  // No payee without a name: the empty name gives none and adds no row.
  EXPECT_EQ(-1, lists.GetOrAddPayee(""));
  EXPECT_EQ(nullptr, lists.FindPayeeByName(""));
  EXPECT_EQ(1, t.db.GetRowCount("Payee"));
  EXPECT_TRUE(lists.GetPayeeName(-1).IsEmpty());

  // A new spelling is stored; the same spelling changes nothing.
  EXPECT_TRUE(lists.UpdatePayeeSpelling("acme hardware"));
  EXPECT_FALSE(lists.UpdatePayeeSpelling("acme hardware"));
  EXPECT_FALSE(lists.UpdatePayeeSpelling("nobody"));
  // Reading the table again shows that the new spelling was stored and not just changed in memory.
  ASSERT_TRUE(lists.LoadPayees());
  EXPECT_EQ("acme hardware", Text(lists.GetPayeeName(acme)));
  EXPECT_EQ(acme, lists.GetPayeeIdByName("ACME HARDWARE"));
}

TEST_F(ShellListsTest, UnusedPayeesArePurgedOnlyWhenEveryReferenceWasRead) {
  const int64_t account = AddAccount("Checking", 0);
  const int64_t used = lists.GetOrAddPayee("Used");
  const int64_t scheduled = lists.GetOrAddPayee("Scheduled");
  const int64_t unused = lists.GetOrAddPayee("Unused");
  AddTransaction(account, used);
  int64_t memorized = -1;
  // The only reference to this payee is a memorized transaction, so a purge that looked at
  // ordinary transactions alone would delete it.
  ASSERT_TRUE(t.db.AddMemorizedTransaction(account, 0, scheduled, -1, 3, kT0, 0, "", &memorized));

  EXPECT_TRUE(lists.DeleteUnusedPayees());
  // Loaded into a map of its own, so that the table is checked apart from the lists, which are
  // asked just after.
  OwnedMap<CPayeeEntry> left;
  t.db.LoadPayees(&left.map);
  EXPECT_NE(nullptr, left.Find(used));
  EXPECT_NE(nullptr, left.Find(scheduled));
  EXPECT_EQ(nullptr, left.Find(unused));
  EXPECT_EQ(-1, lists.GetPayeeIdByName("unused"));
  EXPECT_EQ(used, lists.GetPayeeIdByName("used"));
  // The result tells whether anything was deleted: with no unused payee left, a second purge gives
  // false.
  EXPECT_FALSE(lists.DeleteUnusedPayees());

  // Without payees in memory, the table's are the candidates.
  const int64_t stray = lists.GetOrAddPayee("Stray");
  lists.ClearPayees();
  EXPECT_TRUE(lists.DeleteUnusedPayees());
  EXPECT_EQ(2, t.db.GetRowCount("Payee"));
  ASSERT_TRUE(lists.LoadPayees());
  EXPECT_EQ(-1, lists.GetPayeeIdByName("stray"));
  EXPECT_NE(-1, stray);

  // When the scheduled transactions' payees cannot be read, nothing is deleted, although the
  // payee only they use looks unreferenced.
  ASSERT_TRUE(t.db.DropColumn("MemorizedTransaction", "PayeeID"));
  EXPECT_FALSE(lists.DeleteUnusedPayees());
  EXPECT_EQ(2, t.db.GetRowCount("Payee"));
}

TEST_F(ShellListsTest, CategoriesRulesAndLookups) {
  EXPECT_EQ(nullptr, lists.FindOrAddCategory(""));
  // The copy may already hold categories, so the test counts from what is there instead of
  // expecting a fixed number.
  const int32_t before = t.db.GetRowCount("Category");
  CCategoryEntry* made = lists.FindOrAddCategory("Hobbies");
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(before + 1, t.db.GetRowCount("Category"));
  // The same pointer comes back, not an equal copy: another letter case finds the entry already in
  // the list.
  EXPECT_EQ(made, lists.FindOrAddCategory("HOBBIES"));
  EXPECT_EQ(made, lists.GetCategory(made->ID));
  EXPECT_TRUE(lists.IsCategoryIncludedInBudget(made->ID));
  EXPECT_FALSE(lists.IsCategoryIncludedInBudget(-1));

  int64_t rule = -1;
  ASSERT_TRUE(t.db.AddRenamingRule("WALMART #12", "Walmart", &rule));
  // The rule went straight to the database, so the list has to be reloaded before the search can
  // find it.
  ASSERT_TRUE(lists.ReloadRenamingRules());
  ASSERT_NE(nullptr, lists.FindRenamingRuleBySearchText("walmart #12"));
  EXPECT_EQ(nullptr, lists.FindRenamingRuleBySearchText(""));
  lists.ClearRenamingRules();
  EXPECT_EQ(nullptr, lists.FindRenamingRuleBySearchText("walmart #12"));
}

TEST_F(ShellListsTest, IncomeOrExpenseByAccountAndTransactionType) {
  const int64_t checking = AddAccount("Checking", 0);
  const int64_t credit = AddAccount("Card", 3);
  const int64_t loan = AddAccount("Loan", 4);
  // The answer depends on the account's type, which the lists know only after this reload; an
  // account they do not know gets 1.
  ASSERT_TRUE(lists.ReloadAccounts());
  // Account types 3 and 4 turn the answer round: transaction type 1 gives 0 for checking but 1 for
  // the card and the loan. An unknown account gives 1 even for type 1, as the rows with -1 and
  // 12345 show.
  struct Case {
    int64_t account;
    int32_t type;
    int32_t expected;
  } cases[] = {
      {checking, 0, 1}, {checking, 1, 0}, {checking, 2, 1}, {checking, 3, 1},
      {credit, 0, 0},   {credit, 1, 1},   {loan, 3, 0},     {loan, 1, 1},
      {-1, 1, 1},       {12345, 1, 1},
  };
  for (const Case& c : cases) {
    CTransactionEntry transaction;
    transaction.AccountID = c.account;
    transaction.TransactionType = c.type;
    EXPECT_EQ(c.expected, lists.GetIncomeExpenseType(&transaction)) << c.account << "/" << c.type;
  }
  EXPECT_EQ(1, lists.GetIncomeExpenseType(nullptr));
}

TEST_F(ShellListsTest, AccountsBudgetOrderAndPortfolio) {
  const int64_t checking = AddAccount("Checking", 0);
  AddAccount("Card", 3);
  ASSERT_TRUE(lists.ReloadAccounts());
  // The card, of account type 3, is not counted as an asset.
  EXPECT_EQ(1, lists.CountActiveAssetAccounts());
  lists.SetCurrentAccountId(checking);
  EXPECT_TRUE(lists.CanImportIntoCurrentAccount());
  EXPECT_TRUE(lists.SetAccountBalance(checking, 12.5));
  EXPECT_FALSE(lists.SetAccountBalance(-1, 1.0));
  ASSERT_TRUE(lists.ReloadAccounts());
  // A reload keeps the current account while it is there and active.
  EXPECT_EQ(checking, lists.GetCurrentAccountId());
  EXPECT_TRUE(lists.CanImportIntoCurrentAccount());
  // The value survived the reload, so SetAccountBalance wrote it to the database as well.
  EXPECT_EQ(12.5, lists.GetAccount(checking)->CurrentBalance);
  // As the reload after it shows, this call leaves the account no longer active, and the current
  // account falls back to -1.
  ASSERT_TRUE(t.db.SetAccountActive(checking));
  ASSERT_TRUE(lists.ReloadAccounts());
  EXPECT_EQ(-1, lists.GetCurrentAccountId());
  ASSERT_TRUE(t.db.ActivateAllAccounts());
  // The reload above reset the current account. Without setting it again, the -1 expected after
  // the deletion would be there already and prove nothing.
  lists.SetCurrentAccountId(checking);
  ASSERT_TRUE(t.db.DeleteAccount(checking));
  ASSERT_TRUE(lists.ReloadAccounts());
  EXPECT_EQ(-1, lists.GetCurrentAccountId());

  // Budget items: by type, then by category name in natural order.
  CCategoryEntry* c10 = lists.FindOrAddCategory("Item 10");
  CCategoryEntry* c9 = lists.FindOrAddCategory("item 9");
  int64_t a = -1, b = -1, c = -1;
  // Added in the order a, b, c but expected as b, c, a: b is the only one of type 0, and within
  // type 1 natural order puts 9 before 10. Comparing character by character would put "Item 10"
  // first.
  ASSERT_TRUE(t.db.AddBudgetItem(c10->ID, 1, 5.0, &a));
  ASSERT_TRUE(t.db.AddBudgetItem(c10->ID, 0, 5.0, &b));
  ASSERT_TRUE(t.db.AddBudgetItem(c9->ID, 1, 5.0, &c));
  ASSERT_TRUE(lists.ReloadBudgetItems());
  std::vector<int64_t> order;
  CKeelOptimizedMap& items = lists.GetBudgetItems();
  for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext())
    order.push_back(static_cast<CBudgetItem*>(v)->ID);
  items.EndIteration();
  EXPECT_EQ((std::vector<int64_t>{b, c, a}), order);

  // The core cash position counts also while no stock is held.
  EXPECT_EQ(0.0, lists.GetTotalPortfolioValue());
  ASSERT_TRUE(t.db.SetCoreAccountBalance(250.0));
  EXPECT_EQ(250.0, lists.GetTotalPortfolioValue());
}

TEST_F(ShellListsTest, LastTransactionPerPayeeName) {
  const int64_t one = AddAccount("One", 0);
  const int64_t two = AddAccount("Two", 0);
  ASSERT_TRUE(lists.ReloadAccounts());
  const int64_t grocer = lists.GetOrAddPayee("Grocer");
  const int64_t baker = lists.GetOrAddPayee("Baker");
  AddTransaction(one, grocer);
  const int64_t lastGrocer = AddTransaction(two, grocer);
  const int64_t lastBaker = AddTransaction(one, baker);
  OwnedMap<CTransactionEntry> last;
  ASSERT_TRUE(lists.GetLastTransactionPerPayee(&last.map, -1));
  EXPECT_EQ(2, last.map.GetCount());
  // The map is keyed by the folded payee name rather than by ID, so any letter case passed through
  // NameKey finds the entry.
  EXPECT_EQ(lastGrocer, static_cast<CTransactionEntry*>(last.map.Lookup(CShellLists::NameKey("grocer")))->ID);
  EXPECT_EQ(lastBaker, static_cast<CTransactionEntry*>(last.map.Lookup(CShellLists::NameKey("BAKER")))->ID);
  OwnedMap<CTransactionEntry> ofOne;
  // Limited to one account, Grocer still counts through its earlier transaction there, although
  // its last one overall is in the other account. Both payees therefore stay in the map.
  ASSERT_TRUE(lists.GetLastTransactionPerPayee(&ofOne.map, one));
  EXPECT_EQ(2, ofOne.map.GetCount());
}

// A book written elsewhere can hold one name in two spellings. Every spelling is found for the
// look-ups of a payee's history, and purging one of them leaves the others findable (the name
// index used to keep a node of a deleted namesake).
TEST_F(ShellListsTest, NamesakePayeesAreAllFoundAndPurgedOneByOne) {
  int64_t first = -1, second = -1, third = -1;
  // Added through the database, because GetOrAddPayee would find the first spelling and return it
  // instead of making a namesake.
  ASSERT_TRUE(t.db.AddPayee("Corner Shop", &first));
  ASSERT_TRUE(t.db.AddPayee("CORNER SHOP", &second));
  ASSERT_TRUE(t.db.AddPayee("corner shop", &third));
  const int64_t other = lists.GetOrAddPayee("Baker");
  ASSERT_TRUE(lists.LoadPayees());
  auto ids = [&](const char* name) {
    std::vector<int64_t> found;
    lists.GetPayeeIdsByName(name, &found);
    // Sorted so that the comparison does not depend on the order in which the index returns
    // namesakes.
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(ids("Corner shop"), (std::vector<int64_t>{first, second, third}));
  EXPECT_EQ(ids("baker"), std::vector<int64_t>{other});
  EXPECT_TRUE(ids("nobody").empty());
  EXPECT_TRUE(ids("").empty());

  // Only the first spelling is used; the purge deletes the two the index found before it.
  const int64_t account = AddAccount("Checking", 0);
  AddTransaction(account, first);
  // Baker needs a transaction too, so that the purge has only the two unused namesakes to delete.
  AddTransaction(account, other);
  EXPECT_TRUE(lists.DeleteUnusedPayees());
  EXPECT_EQ(ids("corner shop"), std::vector<int64_t>{first});
  EXPECT_EQ(first, lists.GetPayeeIdByName("CORNER SHOP"));
  // The remaining entry is read through the index, to show that it leads to the surviving payee
  // with its own spelling.
  ASSERT_NE(nullptr, lists.FindPayeeByName("corner shop"));
  EXPECT_EQ("Corner Shop", Text(lists.FindPayeeByName("corner shop")->Name));
}

}  // namespace
