/*
 * Tests the account operations of the database interface: adding, loading, updating, activating
 * and deleting accounts, and the check layout a new account receives. Each test opens its own copy
 * through ModelTestDatabase, writes through t.db, then loads into an OwnedMap and compares the
 * entries. Several tests load a second time into a map that is already filled, because such a load
 * returns false and yet refreshes some of the data. One test stands outside the fixture, as it
 * needs a different configuration text.
 */
#include <gtest/gtest.h>

#include "model/AccountEntry.h"
#include "model/BudgetItem.h"
#include "model/CheckPrintFormat.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/TransactionEntry.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

// GoogleTest builds a new fixture object for each test, so no rows carry over from one test to
// another.
class AccountOperationsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, which could do nothing useful
  // without the database.
  void SetUp() override { ASSERT_TRUE(t.OpenCopy()); }
  int64_t AddAccount(const char* name, int32_t type) {
    int64_t id = -1;
    // EXPECT and not ASSERT, because the fatal form returns without a value and so does not
    // compile in a function that returns one.
    EXPECT_TRUE(t.db.AddAccount(name, "", type, &id));
    return id;
  }
  int64_t AddTransaction(int64_t account, int64_t date) {
    int64_t id = -1;
    // Only the account and the date vary, as the tests that use this look at dates and row counts.
    EXPECT_TRUE(t.db.AddTransaction(account, date, 0, "", 0, -1, -1, 1.0, 0, "", &id));
    return id;
  }
  // Keeps the order InOrder gives, so that comparing the result checks the load order as well as
  // the names.
  std::vector<std::string> Names(OwnedMap<CAccountEntry>* accounts) {
    std::vector<std::string> names;
    for (CAccountEntry* a : accounts->InOrder()) names.push_back(Text(a->Name));
    return names;
  }

  // Sets only the date's position and the check width, so that a test can tell configured values
  // from built-in ones.
  ModelTestDatabase t{"[CheckPrint]\nDateText=20,1,1\nCheckWidth=7\n"};
};

}  // namespace

TEST_F(AccountOperationsTest, EmptyTable) {
  EXPECT_TRUE(t.db.IsAccountTableEmpty());
  OwnedMap<CAccountEntry> accounts;
  // With no rows to add, the load returns false, and so does activating all accounts.
  EXPECT_FALSE(t.db.LoadAccounts(&accounts.map));
  EXPECT_EQ(0, accounts.map.GetCount());
  EXPECT_FALSE(t.db.ActivateAllAccounts());
}

TEST_F(AccountOperationsTest, AddLoadsByNameWithItsDefaults) {
  // Added out of name order on purpose: Savings, Checking, Loan must come back as Checking, Loan,
  // Savings.
  const int64_t savings = AddAccount("Savings", 1);
  AddAccount("Checking", 0);
  const int64_t loan = AddAccount("Loan", 4);
  EXPECT_FALSE(t.db.IsAccountTableEmpty());
  OwnedMap<CAccountEntry> accounts;
  ASSERT_TRUE(t.db.LoadAccounts(&accounts.map));
  EXPECT_EQ((std::vector<std::string>{"Checking", "Loan", "Savings"}), Names(&accounts));
  CAccountEntry* s = accounts.Find(savings);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(1, s->AccountType);
  EXPECT_TRUE(s->Active);
  EXPECT_EQ(0.0, s->CurrentBalance);
  EXPECT_EQ(0, s->LatestCheckNumber);

  // A second load adds nothing; the entries stay as they are.
  s->Name = "changed";
  // False here means that no entry was added; the changed name shows that the existing entry was
  // not overwritten.
  EXPECT_FALSE(t.db.LoadAccounts(&accounts.map));
  EXPECT_EQ("changed", Text(accounts.Find(savings)->Name));

  OwnedMap<CAccountEntry> loans;
  ASSERT_TRUE(t.db.LoadAccountsOfType(4, &loans.map));
  ASSERT_EQ(1, loans.map.GetCount());
  EXPECT_NE(nullptr, loans.Find(loan));
  // None of the three accounts has type 3, so this load finds nothing.
  OwnedMap<CAccountEntry> credit;
  EXPECT_FALSE(t.db.LoadAccountsOfType(3, &credit.map));
}

TEST_F(AccountOperationsTest, NewAccountGetsTheConfiguredLayout) {
  const int64_t id = AddAccount("Checking", 0);
  CCheckPrintFormat layout;
  ASSERT_TRUE(t.db.LoadCheckFormat(id, &layout));
  EXPECT_EQ(20, layout.DatePosition.FontSize);
  EXPECT_EQ(1, layout.DatePosition.X);
  EXPECT_EQ(10, layout.PayeePosition.FontSize);  // not configured: the built-in position
  EXPECT_EQ(7.0, layout.CheckWidth);
  EXPECT_FALSE(layout.VerticalOrientation);
  EXPECT_EQ(id, layout.AccountID);
}

TEST(AccountOperationsLayoutTest, NewAccountGetsTheBuiltInLayoutWhenTheConfiguredOneIsUnusable) {
  // Differs from the fixture's text only in the font size, 99 instead of 20. That one unusable
  // value discards the whole layout: the width, valid by itself, also falls back from 7 to 6.
  ModelTestDatabase t{"[CheckPrint]\nDateText=99,1,1\nCheckWidth=7\n"};
  ASSERT_TRUE(t.OpenCopy());
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddAccount("Checking", "", 0, &id));
  CCheckPrintFormat layout;
  ASSERT_TRUE(t.db.LoadCheckFormat(id, &layout));
  EXPECT_EQ(10, layout.DatePosition.FontSize);
  EXPECT_EQ(0, layout.DatePosition.X);
  EXPECT_EQ(6.0, layout.CheckWidth);
}

TEST_F(AccountOperationsTest, Updates) {
  const int64_t id = AddAccount("Checking", 0);
  // Each case is one write to the same account. The lambdas capture nothing, so they convert to
  // plain function pointers, and the database and identifier are passed in.
  const struct {
    const char* what;
    bool ok;
    bool (*write)(CLedgerineDatabaseInterface*, int64_t);
  } cases[] = {
      {"update", true,
       [](CLedgerineDatabaseInterface* db, int64_t i) {
         return db->UpdateAccount(i, "Main", "desc", 3, 5.5, 104, true);
       }},
      {"balance", true,
       [](CLedgerineDatabaseInterface* db, int64_t i) { return db->SetAccountBalance(i, 9.25); }},
      {"check", true,
       [](CLedgerineDatabaseInterface* db, int64_t i) {
         return db->SetAccountLatestCheckNumber(i, 200);
       }},
      {"inactive", true,
       [](CLedgerineDatabaseInterface* db, int64_t i) { return db->SetAccountActive(i); }},
      {"inactive again", true,
       [](CLedgerineDatabaseInterface* db, int64_t i) { return db->SetAccountActive(i); }},
  };
  // The cases run in order and build on each other: "update" leaves balance 5.5 and check number
  // 104, which the next two replace with 9.25 and 200. Reordering them changes the values expected
  // below.
  for (const auto& c : cases) {
    EXPECT_EQ(c.ok, c.write(&t.db, id)) << c.what;
    EXPECT_FALSE(c.write(&t.db, -1)) << c.what;
    // The table holds one account, so id + 100 names no row; a write that matches nothing must
    // report false.
    EXPECT_FALSE(c.write(&t.db, id + 100)) << c.what;
  }
  OwnedMap<CAccountEntry> accounts;
  ASSERT_TRUE(t.db.LoadAccounts(&accounts.map));
  CAccountEntry* a = accounts.Find(id);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ("Main", Text(a->Name));
  EXPECT_EQ("desc", Text(a->Description));
  EXPECT_EQ(3, a->AccountType);
  EXPECT_EQ(9.25, a->CurrentBalance);
  EXPECT_EQ(200, a->LatestCheckNumber);
  // Written as active by "update", then switched off twice; the second time succeeds although the
  // value does not change.
  EXPECT_FALSE(a->Active);

  EXPECT_TRUE(t.db.ActivateAllAccounts());
  // Repeated to show that accounts which are active already still count as success.
  EXPECT_TRUE(t.db.ActivateAllAccounts());
  // Emptied first, so that the next load adds the account again and returns true.
  accounts.Clear();
  ASSERT_TRUE(t.db.LoadAccounts(&accounts.map));
  EXPECT_TRUE(accounts.Find(id)->Active);
}

TEST_F(AccountOperationsTest, LoadsRefreshTheLatestTransactionDate) {
  const int64_t busy = AddAccount("Busy", 0);
  const int64_t idle = AddAccount("Idle", 0);
  // The two dates are 500 units of 100 ns apart, or 50 microseconds, so the latest must be found
  // at full precision.
  AddTransaction(busy, 130000000000000000LL);
  AddTransaction(busy, 130000000000000500LL);
  OwnedMap<CAccountEntry> accounts;
  ASSERT_TRUE(t.db.LoadAccounts(&accounts.map));
  EXPECT_EQ(130000000000000500LL, accounts.Find(busy)->LatestTransactionDate);
  const int64_t idleDate = accounts.Find(idle)->LatestTransactionDate;
  EXPECT_GT(idleDate, 130000000000000500LL);  // the time of the load

  AddTransaction(busy, 130000000000000900LL);
  // Nothing is added, hence false, but the entry already in the map still gets its new latest
  // date.
  EXPECT_FALSE(t.db.LoadAccounts(&accounts.map));
  EXPECT_EQ(130000000000000900LL, accounts.Find(busy)->LatestTransactionDate);
  // The account without transactions keeps the time of the first load; a second load does not move
  // it on.
  EXPECT_EQ(idleDate, accounts.Find(idle)->LatestTransactionDate);
}

TEST_F(AccountOperationsTest, EachAccountGetsItsOwnLatestDateWhateverTheOrderOfEntry) {
  const int64_t a = AddAccount("A", 0);
  const int64_t b = AddAccount("B", 3);
  const int64_t c = AddAccount("C", 1);
  // Interleaved, and the latest of each is neither its first nor its last row.
  const struct {
    int64_t account;
    int64_t date;
  } rows[] = {{a, 130000000000000300LL}, {b, 130000000000000100LL}, {a, 130000000000000700LL},
              {c, 130000000000000050LL}, {b, 130000000000000900LL}, {a, 130000000000000200LL},
              {b, 130000000000000400LL}, {c, 130000000000000060LL}, {c, 130000000000000010LL}};
  // Account b, for example, receives 100, 900 and 400 in the last digits, so taking its first row
  // or its last would both give a wrong date.
  for (const auto& row : rows) AddTransaction(row.account, row.date);
  OwnedMap<CAccountEntry> accounts;
  ASSERT_TRUE(t.db.LoadAccounts(&accounts.map));
  EXPECT_EQ(130000000000000700LL, accounts.Find(a)->LatestTransactionDate);
  EXPECT_EQ(130000000000000900LL, accounts.Find(b)->LatestTransactionDate);
  EXPECT_EQ(130000000000000060LL, accounts.Find(c)->LatestTransactionDate);

  // The load by type must fill in the dates as well; only B has type 3.
  OwnedMap<CAccountEntry> cards;
  ASSERT_TRUE(t.db.LoadAccountsOfType(3, &cards.map));
  ASSERT_EQ(1, cards.map.GetCount());
  EXPECT_EQ(130000000000000900LL, cards.Find(b)->LatestTransactionDate);
}

TEST_F(AccountOperationsTest, DeleteTakesTheAccountsRowsAlongOnly) {
  const int64_t gone = AddAccount("Gone", 0);
  const int64_t kept = AddAccount("Kept", 0);
  // Both accounts get the same dependent rows, so each count below must drop from 2 to exactly 1.
  for (int64_t account : {gone, kept}) {
    AddTransaction(account, 130000000000000000LL);
    int64_t id = -1;
    ASSERT_TRUE(
        t.db.AddMemorizedTransaction(account, 0, -1, -1, 2, 130000000000000000LL, 0, "", &id));
  }
  EXPECT_FALSE(t.db.DeleteAccount(-1));
  EXPECT_FALSE(t.db.DeleteAccount(kept + 100));
  // The two refused deletions must not have removed any dependent rows.
  EXPECT_EQ(2, t.db.GetRowCount("Transaction"));
  ASSERT_TRUE(t.db.DeleteAccount(gone));
  EXPECT_EQ(1, t.db.GetRowCount("Account"));
  EXPECT_EQ(1, t.db.GetRowCount("Transaction"));
  EXPECT_EQ(1, t.db.GetRowCount("MemorizedTransaction"));
  // The test adds no layout itself: each account received one when it was added, and the deleted
  // account's has gone with it.
  EXPECT_EQ(1, t.db.GetRowCount("CheckFormat"));
  OwnedMap<CTransactionEntry> transactions;
  // The counts show that one set of rows remains; these lookups show that it is the kept
  // account's.
  EXPECT_TRUE(t.db.LoadAccountTransactions(kept, &transactions.map, false));
  CCheckPrintFormat layout;
  EXPECT_FALSE(t.db.LoadCheckFormat(gone, &layout));
  EXPECT_TRUE(t.db.LoadCheckFormat(kept, &layout));
  // An account without any dependent rows is deleted just the same.
  ASSERT_TRUE(t.db.DeleteAccountTransactions(kept));
  ASSERT_TRUE(t.db.DeleteAccountMemorizedTransactions(kept));
  ASSERT_TRUE(t.db.DeleteAccountCheckFormat(kept));
  EXPECT_TRUE(t.db.DeleteAccount(kept));
  EXPECT_TRUE(t.db.IsAccountTableEmpty());
}
