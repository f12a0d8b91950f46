/*
 * Checks that a transfer between two accounts is stored as a payment in one and a deposit in the
 * other, or not at all. TransferFunds refuses unsuitable requests before writing, then looks up
 * payees and inserts the halves through the store interface, deleting the first half when the
 * second fails. FakeStore makes each of those steps fail on demand, while one test runs the real
 * store against a database copy. The last test goes the other way, from a half's payee name back
 * to the other account.
 */
#include "accounts/core/TransferFunds.h"

#include <gtest/gtest.h>

#include <map>

#include "accounts/core/tests/LedgerTestSupport.h"
#include "model/AccountEntry.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

// Records what was written; the n-th insert or a payee can be made to fail.
class FakeStore : public CTransferStore {
 public:
  int failInsert = 0;  // 1-based; 0 never
  bool failDelete = false;
  bool failPayee = false;
  int inserts = 0;
  std::map<int64_t, int64_t> rows;  // id -> account

  // The two failure signals are -1 here and in AddTransaction; any other value is taken as an ID.
  int64_t GetOrAddPayee(const CKeelString&) override { return failPayee ? -1 : 7; }
  int64_t AddTransaction(int64_t accountId, int64_t, int32_t, int64_t, int64_t, double,
                         const CKeelString&) override {
    // Counts the attempt before testing it, so failed inserts are counted too and a failInsert of
    // 0 never matches. The count also serves as the new row's ID.
    if (++inserts == failInsert) return -1;
    rows[inserts] = accountId;
    return inserts;
  }
  bool DeleteTransaction(int64_t id) override {
    if (failDelete) return false;
    // Deleting an ID that isn't there reports failure, so undoing the wrong row would show up in
    // the outcome.
    return rows.erase(id) == 1;
  }
};

CAccountEntry MakeAccount(int64_t id, const char* name, int32_t type, bool active = true) {
  CAccountEntry a;
  a.ID = id;
  a.Name = name;
  a.AccountType = type;
  a.Active = active;
  return a;
}

}  // namespace

TEST(TransferFunds, WritesBothHalvesOrNeither) {
  const CAccountEntry checking = MakeAccount(1, "Checking", 0);
  const CAccountEntry savings = MakeAccount(2, "Savings", 1);
  STransferRequest request;
  request.source = &checking;
  request.target = &savings;
  request.amount = 250.0;

  // When the second insert fails, the first half is deleted and no rows remain. If that delete
  // fails as well, one row is left and the outcome has to say so. A payee failure comes before any
  // insert.
  struct Case {
    int failInsert;
    bool failDelete, failPayee;
    TransferOutcome outcome;
    size_t rowsLeft;
  } cases[] = {
      {0, false, false, kTransferWritten, 2},     {1, false, false, kTransferNotWritten, 0},
      {2, false, false, kTransferNotWritten, 0},  {2, true, false, kTransferHalfLeft, 1},
      {0, false, true, kTransferPayeeFailed, 0},
  };
  for (const Case& c : cases) {
    FakeStore store;
    store.failInsert = c.failInsert;
    store.failDelete = c.failDelete;
    store.failPayee = c.failPayee;
    const STransferResult r = TransferFunds(&store, request);
    EXPECT_EQ(r.outcome, c.outcome) << "insert " << c.failInsert;
    EXPECT_EQ(store.rows.size(), c.rowsLeft) << "insert " << c.failInsert;
    EXPECT_EQ(r.Written(), c.outcome == kTransferWritten);
  }
}

TEST(TransferFunds, RefusesAccountsAndAmountsThatCannotTransfer) {
  const CAccountEntry checking = MakeAccount(1, "Checking", 0);
  const CAccountEntry savings = MakeAccount(2, "Savings", 1);
  const CAccountEntry credit = MakeAccount(3, "Card", 3);
  const CAccountEntry closed = MakeAccount(4, "Old", 1, false);
  // Account type 3 is refused on either side, as are a closed account, a transfer to the same
  // account and a missing one. 0.004 is above zero but rounds to no cents.
  struct Case {
    const CAccountEntry* source;
    const CAccountEntry* target;
    double amount;
  } cases[] = {{&checking, &credit, 10}, {&credit, &checking, 10}, {&checking, &closed, 10},
               {&checking, &checking, 10}, {&checking, &savings, 0}, {&checking, &savings, 0.004},
               {&checking, &savings, -5}, {nullptr, &savings, 10}};
  for (const Case& c : cases) {
    FakeStore store;
    STransferRequest request;
    request.source = c.source;
    request.target = c.target;
    request.amount = c.amount;
    EXPECT_EQ(TransferFunds(&store, request).outcome, kTransferRefused) << c.amount;
    // The fake counts attempts, so 0 proves that the refusal came before any insert was tried, not
    // that one was undone.
    EXPECT_EQ(store.inserts, 0);
  }
}

TEST(TransferFunds, StoresThePairInTheDatabase) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  int64_t checkingId = -1, savingsId = -1;
  ASSERT_TRUE(t.db.AddAccount("Checking", "", 0, &checkingId));
  ASSERT_TRUE(t.db.AddAccount("Savings", "", 1, &savingsId));
  // The entries carry the IDs the database has just given out, so that the halves land in the
  // accounts loaded below.
  CAccountEntry checking = MakeAccount(checkingId, "Checking", 0);
  CAccountEntry savings = MakeAccount(savingsId, "Savings", 1);
  savings.CurrentBalance = 100.10;

  CDatabaseTransferStore store(&t.db, &t.host);
  STransferRequest request;
  request.source = &checking;
  request.target = &savings;
  request.date = LocalDate(2024, 3, 5, 15, 45);
  request.categoryId = 3;
  request.amount = 250.0;
  request.memo = "rainy day";
  const STransferResult r = TransferFunds(&store, request);
  ASSERT_TRUE(r.Written());
  // Worked out from the balance in the entry passed in: 100.10 + 250.00 = 350.10.
  EXPECT_EQ(r.targetBalanceCents, 35010);

  OwnedMap<CTransactionEntry> out;
  ASSERT_TRUE(t.db.LoadAccountTransactions(checkingId, &out.map, false));
  // Fatal, because the next line reads element 0.
  ASSERT_EQ(out.InOrder().size(), 1u);
  const CTransactionEntry* w = out.InOrder()[0];
  EXPECT_EQ(w->TransactionType, 0);
  EXPECT_EQ(Text(w->EletronicPaymentType), "EFT");
  EXPECT_EQ(Text(t.host.GetPayeeName(w->PayeeID)), "Transfer To Savings");
  // The request's 15:45 is replaced by 02:00 on the same day.
  EXPECT_EQ(LocalText(w->ServiceDate), "2024-03-05 02:00");
  EXPECT_EQ(w->CategoryID, 3);
  EXPECT_EQ(Text(w->Memo), "rainy day");

  OwnedMap<CTransactionEntry> in;
  ASSERT_TRUE(t.db.LoadAccountTransactions(savingsId, &in.map, false));
  ASSERT_EQ(in.InOrder().size(), 1u);
  const CTransactionEntry* d = in.InOrder()[0];
  EXPECT_EQ(d->TransactionType, 1);
  EXPECT_EQ(Text(t.host.GetPayeeName(d->PayeeID)), "Transfer From Checking");
  EXPECT_EQ(d->Amount, 250.0);
  // Both halves carry the same moved date, so neither account shows the transfer on another day.
  EXPECT_EQ(d->ServiceDate, w->ServiceDate);
}

TEST(TransferFunds, AHalfNamesTheOtherAccountByItsPayee) {
  // "Rainy Day Savings" ends in the name of another account, so the whole rest of the payee has to
  // match: the first case gives 1, not 2, and "Rainy Day" alone gives -1. Either direction is
  // recognised, in any case.
  const std::vector<CKeelString> accounts = {"Checking", "Rainy Day Savings", "Savings"};
  const struct {
    const char* payee;
    int32_t account;
  } cases[] = {
      {"Transfer To Rainy Day Savings", 1}, {"transfer from checking", 0}, {"Transfer To Savings", 2},
      {"Transfer To Rainy Day", -1},        {"Grocer", -1},                {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.account, FindTransferCounterpart(c.payee, accounts)) << c.payee;
}
