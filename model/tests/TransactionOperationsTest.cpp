/*
 * Runs the database's transaction calls against a real store and reads the results back through
 * its load calls, so a wrong column or a lost write shows as a wrong field. The fixture opens a
 * store with two accounts and two payees before a test body starts. Rows then go in by id, and
 * loads fill a map that the tests compare as an ordered list of ids. Payee names pass through the
 * host object, which is why payees are reloaded into it before transactions are added. The last
 * test carries the same write-then-load check over to account, budget and settings amounts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/DateTime.h"
#include "model/AccountEntry.h"
#include "model/BudgetItem.h"
#include "model/TransactionEntry.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

// One day in 100-nanosecond file time ticks: 86,400 seconds times 10,000,000.
const int64_t kDay = 864000000000LL;
const int64_t kT0 = 130000000000000000LL;

class TransactionOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.OpenCopy());
    ASSERT_TRUE(t.db.AddAccount("Checking", "", 0, &checking));
    ASSERT_TRUE(t.db.AddAccount("Card", "", 3, &card));
    // Grocer 10 is added before Grocer 9 on purpose: its id is the lower one, so an order by id
    // and an order by the number in the name give different results.
    ASSERT_TRUE(t.db.AddPayee("Grocer 10", &grocer10));
    ASSERT_TRUE(t.db.AddPayee("Grocer 9", &grocer9));
    t.host.ReloadPayees();
  }
  // Uses EXPECT because a gtest ASSERT cannot return from a function with a value; a failed insert
  // therefore hands back -1 and the test runs on.
  int64_t Add(int64_t account, int64_t date, int32_t type = 0, int32_t check = 0,
              int64_t payee = -1, int64_t fitId = 0) {
    int64_t id = -1;
    EXPECT_TRUE(
        t.db.AddTransaction(account, date, check, "", type, payee, -1, 2.5, fitId, "m", &id));
    return id;
  }
  // Takes the ids in map order and does not sort them, so a comparison checks the order of the
  // rows as well as which rows were loaded.
  std::vector<int64_t> LoadedIds(OwnedMap<CTransactionEntry>* map) {
    std::vector<int64_t> ids;
    for (CTransactionEntry* e : map->InOrder()) ids.push_back(e->ID);
    return ids;
  }

  ModelTestDatabase t;
  int64_t checking = -1;
  int64_t card = -1;
  int64_t grocer10 = -1;
  int64_t grocer9 = -1;
};

typedef std::vector<int64_t> IdList;

}  // namespace

TEST_F(TransactionOperationsTest, AddUpdateAndLoadOne) {
  int64_t id = -1;
  ASSERT_TRUE(
      t.db.AddTransaction(checking, kT0, 101, "ATM", 1, grocer9, 4, 12.75, 77, "memo", &id));
  CTransactionEntry e;
  // A marker value: loading fills the other fields but must leave the entry's own ID as the caller
  // set it.
  e.ID = 55;
  ASSERT_TRUE(t.db.LoadTransaction(id, &e));
  EXPECT_EQ(55, e.ID);
  EXPECT_EQ(checking, e.AccountID);
  EXPECT_EQ(kT0, e.ServiceDate);
  EXPECT_EQ(101, e.Check);
  EXPECT_EQ("ATM", Text(e.EletronicPaymentType));
  EXPECT_EQ(1, e.TransactionType);
  EXPECT_EQ(grocer9, e.PayeeID);
  EXPECT_EQ(4, e.CategoryID);
  EXPECT_EQ(12.75, e.Amount);
  EXPECT_EQ(77, e.FitID);
  EXPECT_EQ("memo", Text(e.Memo));

  // An update replaces the whole row, so -1 takes the payee away and the empty text clears the
  // memo.
  ASSERT_TRUE(t.db.UpdateTransaction(id, card, kT0 + 1, 0, "", 2, -1, -1, 3.0, 0, ""));
  ASSERT_TRUE(t.db.LoadTransaction(id, &e));
  EXPECT_EQ(card, e.AccountID);
  EXPECT_EQ(2, e.TransactionType);
  EXPECT_EQ(-1, e.PayeeID);
  EXPECT_TRUE(e.Memo.IsEmpty());

  EXPECT_FALSE(t.db.UpdateTransaction(-1, card, kT0, 0, "", 0, -1, -1, 1.0, 0, ""));
  // The table holds one row, so id + 100 names none; a missing row must fail just as the -1 id
  // does.
  EXPECT_FALSE(t.db.UpdateTransaction(id + 100, card, kT0, 0, "", 0, -1, -1, 1.0, 0, ""));
  EXPECT_FALSE(t.db.LoadTransaction(-1, &e));
  EXPECT_FALSE(t.db.LoadTransaction(id + 100, &e));
  ASSERT_TRUE(t.db.DeleteTransaction(id));
  EXPECT_FALSE(t.db.DeleteTransaction(id));
  EXPECT_FALSE(t.db.DeleteTransaction(-1));
}

TEST_F(TransactionOperationsTest, PayeeAndCategorySetters) {
  const int64_t id = Add(checking, kT0, 0, 0, grocer9);
  CTransactionEntry e;
  // The two setters differ on -1: a payee cannot be cleared this way and the row keeps its old
  // one, while a category can.
  EXPECT_FALSE(t.db.SetTransactionPayee(id, -1));
  ASSERT_TRUE(t.db.LoadTransaction(id, &e));
  EXPECT_EQ(grocer9, e.PayeeID);
  ASSERT_TRUE(t.db.SetTransactionCategory(id, 7));
  ASSERT_TRUE(t.db.SetTransactionCategory(id, -1));
  ASSERT_TRUE(t.db.LoadTransaction(id, &e));
  EXPECT_EQ(-1, e.CategoryID);

  // By name: found ignoring case, created when new, never for an empty name.
  ASSERT_TRUE(t.db.SetTransactionPayeeByName(id, "grocer 10"));
  ASSERT_TRUE(t.db.LoadTransaction(id, &e));
  EXPECT_EQ(grocer10, e.PayeeID);
  ASSERT_TRUE(t.db.SetTransactionPayeeByName(id, "Baker"));
  ASSERT_TRUE(t.db.LoadTransaction(id, &e));
  // The host knows the new name without a reload by the test, so creating a payee has to reach the
  // host too.
  EXPECT_EQ("Baker", Text(t.host.GetPayeeName(e.PayeeID)));
  EXPECT_EQ(3, t.db.GetRowCount("Payee"));
  EXPECT_FALSE(t.db.SetTransactionPayeeByName(id, ""));
  EXPECT_EQ(3, t.db.GetRowCount("Payee"));
  // Grocer 9 exists in the table, yet the call fails: finding a payee by name depends on the host.
  t.db.SetMainFrame(nullptr);
  EXPECT_FALSE(t.db.SetTransactionPayeeByName(id, "Grocer 9"));
}

TEST_F(TransactionOperationsTest, LoadsComeInTransactionOrder) {
  const int64_t a = Add(checking, kT0 + kDay, 0, 105);
  const int64_t b = Add(checking, kT0 + kDay, 0, 102);
  const int64_t c = Add(checking, kT0 + kDay, 1, 900);  // a deposit first at its instant
  // The last argument is a nonzero FitID. Only d and e have one, which is what the statement-lines
  // case below selects on.
  const int64_t d = Add(checking, kT0, 0, 0, grocer10, 5);
  const int64_t e = Add(checking, kT0, 0, 0, grocer9, 6);
  const int64_t f = Add(card, kT0 + 2 * kDay);
  OwnedMap<CTransactionEntry> map;
  ASSERT_TRUE(t.db.LoadAccountTransactions(checking, &map.map, false));
  // At kT0 both checks are 0, so the payee decides and 9 comes before 10, giving e, d. A day later
  // the deposit c leads despite its check 900, then check 102 (b) goes before 105 (a).
  EXPECT_EQ((IdList{e, d, c, b, a}), LoadedIds(&map));
  EXPECT_EQ("Grocer 9", Text(map.Find(e)->PayeeName));

  // A second account's rows join the map and the whole is ordered again.
  ASSERT_TRUE(t.db.LoadAccountTransactions(card, &map.map, false));
  EXPECT_EQ((IdList{e, d, c, b, a, f}), LoadedIds(&map));
  // The card's only row is already in the map, so loading it again reports false.
  EXPECT_FALSE(t.db.LoadAccountTransactions(card, &map.map, false));

  const struct {
    const char* what;
    bool (*load)(CLedgerineDatabaseInterface*, CKeelOptimizedMap*, int64_t, int64_t);
    IdList expected;
  } cases[] = {
      {"statement lines only",
       [](CLedgerineDatabaseInterface* db, CKeelOptimizedMap* m, int64_t acc, int64_t) {
         return db->LoadAccountTransactions(acc, m, true);
       },
       {e, d}},
      {"range of one account, ends included",
       [](CLedgerineDatabaseInterface* db, CKeelOptimizedMap* m, int64_t acc, int64_t) {
         return db->LoadAccountTransactionsInRange(acc, m, kT0, kT0 + kDay);
       },
       {e, d, c, b, a}},
      {"range of one account, first day only",
       [](CLedgerineDatabaseInterface* db, CKeelOptimizedMap* m, int64_t acc, int64_t) {
         // One tick less than a full day leaves out a, b and c, which stand exactly at kT0 + kDay.
         return db->LoadAccountTransactionsInRange(acc, m, kT0, kT0 + kDay - 1);
       },
       {e, d}},
      {"range of all accounts",
       [](CLedgerineDatabaseInterface* db, CKeelOptimizedMap* m, int64_t, int64_t) {
         return db->LoadTransactionsInRange(m, kT0 + kDay, kT0 + 2 * kDay);
       },
       {c, b, a, f}},
      {"all",
       [](CLedgerineDatabaseInterface* db, CKeelOptimizedMap* m, int64_t, int64_t) {
         return db->LoadAllTransactions(m);
       },
       {e, d, c, b, a, f}},
      {"credit accounts",
       [](CLedgerineDatabaseInterface* db, CKeelOptimizedMap* m, int64_t, int64_t) {
         // 3 is the type SetUp gave the Card account, whose single row is f.
         return db->LoadTransactionsOfAccountType(3, m);
       },
       {f}},
      {"account of no row",
       [](CLedgerineDatabaseInterface* db, CKeelOptimizedMap* m, int64_t, int64_t) {
         return db->LoadAccountTransactions(-1, m, false);
       },
       {}},
      {"type no account has",
       [](CLedgerineDatabaseInterface* db, CKeelOptimizedMap* m, int64_t, int64_t) {
         return db->LoadTransactionsOfAccountType(4, m);
       },
       {}},
  };
  // A fresh map per case keeps earlier rows out. The load's result must say whether it found rows,
  // so an empty expected list also expects false.
  for (const auto& test : cases) {
    OwnedMap<CTransactionEntry> loaded;
    EXPECT_EQ(!test.expected.empty(), test.load(&t.db, &loaded.map, checking, 0)) << test.what;
    EXPECT_EQ(test.expected, LoadedIds(&loaded)) << test.what;
  }
}

TEST_F(TransactionOperationsTest, LatestDatesAndPayeesInUse) {
  int64_t date = 0;
  const int64_t before = GetCurrentFileTime();
  EXPECT_FALSE(t.db.GetLatestTransactionDate(&date));
  // With no transactions the call returns false but still sets the date to the current time; the
  // starting 0 would fail this check.
  EXPECT_GE(date, before);
  CKeelOptimizedMap ids;
  EXPECT_FALSE(t.db.CollectTransactionPayeeIds(&ids));

  Add(checking, kT0 + 5, 0, 0, grocer9);
  Add(checking, kT0 + 9, 0, 0, grocer9);
  // A row without a payee: it counts for the card's latest date, but its -1 must not appear among
  // the collected payees. Grocer 9, used twice, must appear once.
  Add(card, kT0 + 7, 0, 0, -1);
  Add(card, kT0 + 3, 0, 0, grocer10);
  EXPECT_TRUE(t.db.GetLatestTransactionDate(&date));
  EXPECT_EQ(kT0 + 9, date);
  EXPECT_TRUE(t.db.GetLatestAccountTransactionDate(card, &date));
  EXPECT_EQ(kT0 + 7, date);
  ASSERT_TRUE(t.db.CollectTransactionPayeeIds(&ids));
  std::vector<int64_t> collected = CollectedIds(&ids);
  // The order of collection is not part of the contract, so the ids are sorted; grocer10 was added
  // first and has the lower id.
  std::sort(collected.begin(), collected.end());
  EXPECT_EQ((IdList{grocer10, grocer9}), collected);
}

TEST_F(TransactionOperationsTest, DeleteOfAnAccountsTransactions) {
  // Deleting from an account without transactions reports false, as does the -1 id.
  EXPECT_FALSE(t.db.DeleteAccountTransactions(checking));
  EXPECT_FALSE(t.db.DeleteAccountTransactions(-1));
  Add(checking, kT0);
  Add(checking, kT0 + 1);
  Add(card, kT0);
  EXPECT_TRUE(t.db.DeleteAccountTransactions(checking));
  EXPECT_EQ(1, t.db.GetRowCount("Transaction"));
}

// Every amount the model stores is kept to whole cents, so that the sum of a ledger's rows is
// the sum of the amounts they show.
TEST_F(TransactionOperationsTest, StoredAmountsAreRoundedToCents) {
  int64_t id = -1;
  CTransactionEntry e;
  ASSERT_TRUE(t.db.AddTransaction(checking, kT0, 0, "", 0, -1, -1, 12.345, 0, "", &id));
  ASSERT_TRUE(t.db.LoadTransaction(id, &e));
  EXPECT_EQ(12.35, e.Amount);
  // Halves go away from zero on both sides, judged by the decimal as written: the double nearest
  // to 2.675 lies slightly below it, yet -2.68 is expected.
  ASSERT_TRUE(t.db.UpdateTransaction(id, checking, kT0, 0, "", 0, -1, -1, -2.675, 0, ""));
  ASSERT_TRUE(t.db.LoadTransaction(id, &e));
  EXPECT_EQ(-2.68, e.Amount);

  ASSERT_TRUE(t.db.UpdateAccount(card, "Card", "", 3, 100.005, 0, true));
  // Less than half a cent becomes zero. The comparison also accepts a negative zero, since the two
  // compare equal.
  ASSERT_TRUE(t.db.SetAccountBalance(checking, -0.004));
  OwnedMap<CAccountEntry> accounts;
  ASSERT_TRUE(t.db.LoadAccounts(&accounts.map));
  ASSERT_NE(nullptr, accounts.Find(card));
  EXPECT_EQ(100.01, accounts.Find(card)->CurrentBalance);
  EXPECT_EQ(0.0, accounts.Find(checking)->CurrentBalance);

  int64_t item = -1;
  ASSERT_TRUE(t.db.AddBudgetItem(3, 1, 1.115, &item));
  OwnedMap<CBudgetItem> items;
  ASSERT_TRUE(t.db.LoadBudgetItems(&items.map));
  ASSERT_NE(nullptr, items.Find(item));
  EXPECT_EQ(1.12, items.Find(item)->Amount);
  ASSERT_TRUE(t.db.UpdateBudgetItem(item, 3, 1, 8.345));
  // Empties the map so that the next load supplies a new entry rather than leaving the one read
  // before the update.
  items.Clear();
  ASSERT_TRUE(t.db.LoadBudgetItems(&items.map));
  EXPECT_EQ(8.35, items.Find(item)->Amount);

  double balance = 0;
  ASSERT_TRUE(t.db.SetCoreAccountBalance(1234567.895));
  ASSERT_TRUE(t.db.GetCoreAccountBalance(&balance));
  EXPECT_EQ(1234567.9, balance);
  ASSERT_TRUE(t.db.SetInvestmentAmount(0.005));
  ASSERT_TRUE(t.db.GetInvestmentAmount(&balance));
  EXPECT_EQ(0.01, balance);
}
