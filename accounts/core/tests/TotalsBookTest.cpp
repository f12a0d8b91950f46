// Every total the ledger's window-free parts compute over the shared book equals the sum of the
// rows it covers: uncategorised rows, both halves of a transfer, rounded amounts, a decimal-comma
// import, a zero amount, a zero balance and dates entered out of order.
#include <gtest/gtest.h>

#include <algorithm>

#include "accounts/core/LedgerMoney.h"
#include "accounts/core/LedgerRows.h"
#include "accounts/core/Reconciliation.h"
#include "accounts/core/ReconciliationRows.h"
#include "accounts/core/ScheduledAmounts.h"
#include "accounts/core/SelectionTotals.h"
#include "accounts/core/TransactionReport.h"
#include "accounts/core/tests/LedgerTestSupport.h"
#include "accounts/core/tests/TotalsBook.h"
#include "model/AccountEntry.h"
#include "model/MemorizedTransactionEntry.h"

namespace {

using namespace totals_book;

class TotalsBookTest : public ::testing::Test {
 protected:
  // Runs before each test, so every test starts from its own opened copy and its own seeding. The
  // ASSERT checks stop the test body from running when seeding fails, and the text left in failed
  // says why.
  void SetUp() override {
    ASSERT_TRUE(m.OpenCopy());
    std::string failed;
    ASSERT_TRUE(Seed(&m.db, m.folder.Folder(), &book, &failed)) << failed;
  }
  // The account's ledger as its window fills it: loaded in the data model's order, payee names
  // resolved, balances run.
  void Load(int64_t account, int32_t type) {
    // Load may run several times in one test, so the previous account's records are dropped before
    // the next account is read into the same map.
    loaded.Clear();
    ASSERT_TRUE(m.db.LoadAccountTransactions(account, &loaded.map, false));
    // The account type is set before the transactions are handed over, because it decides the
    // columns and which transaction types raise the balance.
    rows.SetAccountType(type);
    rows.SetTransactions(&loaded.map);
    rows.ResolvePayeeNames(&m.host);
    rows.UpdateBalances();
    // Filled last, once names and balances are in place, since the tests compare these cells with
    // the expected running balances.
    rows.FillRows(&categories);
  }
  // Copies the pointers, not the records. The records stay in loaded, so a list taken here must be
  // taken again after another Load.
  std::vector<const CTransactionEntry*> Loaded() const {
    return std::vector<const CTransactionEntry*>(rows.GetTransactions().begin(), rows.GetTransactions().end());
  }

  ModelTestDatabase m;
  SBook book;
  // Declared before rows, which is given a pointer to this map. Members are destroyed in reverse
  // order, so the map outlives rows.
  OwnedMap<CTransactionEntry> loaded;
  TestCategories categories;
  CLedgerRows rows;
};

}  // namespace

TEST_F(TotalsBookTest, RunningBalancesAddUpTheRowsInDateOrderWhateverTheEntryOrder) {
  Load(book.checking, 0);
  ASSERT_EQ(rows.GetRowCount(), static_cast<size_t>(kCheckingRows));
  // The balance is the last column, so its index comes from the column count and holds for account
  // types with fewer columns too.
  const int32_t balanceColumn = static_cast<int32_t>(rows.GetColumns().size()) - 1;
  int64_t sum = 0;
  int64_t lastDate = 0;
  for (size_t i = 0; i < rows.GetRowCount(); ++i) {
    const CTransactionEntry* t = rows.GetRow(i).record;
    SCOPED_TRACE(testing::Message() << "row " << i << " " << Text(t->PayeeName));
    // Equal dates are allowed; only a step back in time fails. This catches a row that kept its
    // entry position instead of its date position.
    EXPECT_GE(t->ServiceDate, lastDate);
    lastDate = t->ServiceDate;
    // Stored rounded: the cents of the amount are the amount.
    EXPECT_EQ(t->Amount, CentsToAmount(AmountToCents(t->Amount)));
    // The test keeps its own sum in whole cents, so no floating-point error builds up over the
    // rows. Type 1 adds and every other type subtracts: a payment of 250.00 lowers the sum by
    // 25000.
    sum += (t->TransactionType == 1 ? 1 : -1) * AmountToCents(t->Amount);
    EXPECT_EQ(sum, kRunning[i]);
    EXPECT_EQ(Text(rows.GetCell(i, balanceColumn)), Text(FormatCurrencyCents(kRunning[i])));
  }
  EXPECT_EQ(rows.GetCurrentBalanceCents(), kCheckingBalance);

  const struct {
    int64_t account;
    int32_t type;
    int64_t balance;
  } others[] = {{book.savings, 1, kSavingsBalance}, {book.cash, 0, 0}};
  for (const auto& other : others) {
    Load(other.account, other.type);
    EXPECT_EQ(rows.GetCurrentBalanceCents(), other.balance);
    // The row count is unsigned, so taking 1 from it needs at least one row in each of these
    // accounts. The cash account also checks that a balance of zero is shown as a formatted
    // amount.
    EXPECT_EQ(Text(rows.GetCell(rows.GetRowCount() - 1, static_cast<int32_t>(rows.GetColumns().size()) - 1)),
              Text(FormatCurrencyCents(other.balance)));
  }
}

TEST_F(TotalsBookTest, SelectionTotalsAndTheQuickReportCountEveryRowOnce) {
  Load(book.checking, 0);
  std::vector<const CTransactionEntry*> all = Loaded();
  // For a checking account the first group holds the payments and the second the deposits.
  const SSelectionTotals totals = ComputeSelectionTotals(0, all);
  EXPECT_EQ(totals.first.count, 6);  // the zero amount counts in neither group
  EXPECT_EQ(totals.first.sumCents, kCheckingPayments);
  EXPECT_EQ(totals.first.highCents, 25000);
  // Had the zero amount been counted as a payment, this low would be 0 and the count above 7.
  EXPECT_EQ(totals.first.lowCents, 426);
  EXPECT_EQ(totals.second.count, 3);
  EXPECT_EQ(totals.second.sumCents, kCheckingDeposits);
  // Ties two separate calculations together: the running balance starts from 0, so deposits less
  // payments must give the same figure as the ledger's last balance.
  EXPECT_EQ(totals.second.sumCents - totals.first.sumCents, kCheckingBalance);
  // The order the rows were selected in changes nothing.
  std::reverse(all.begin(), all.end());
  const SSelectionTotals reversed = ComputeSelectionTotals(0, all);
  EXPECT_EQ(reversed.first.sumCents, totals.first.sumCents);
  EXPECT_EQ(reversed.second.sumCents, totals.second.sumCents);

  const struct {
    const char* payee;
    int64_t category;
    size_t rows;
    int64_t payments;
    int64_t deposits;
  } reports[] = {
      {"", -1, kCheckingRows, kCheckingPayments, kCheckingDeposits},
      {"Green Market", book.groceries, 2, 14517, 0},  // one of them back-dated
      {"grocer", -1, 1, 4510, 0},                     // imported, uncategorised
      {"Bank Fee", -1, 1, 0, 0},
      {"Transfer To Savings", book.transfer, 1, 25000, 0},
  };
  // An empty payee and category -1 each switch their condition off, so the first case takes the
  // whole account. The range is left at its default, which also takes every date. Green Market's
  // 145.17 is the 84.17 payment of 03-10 plus a back-dated 61.00. Bank Fee is taken as a row
  // although it adds nothing to either total.
  for (const auto& r : reports) {
    SCOPED_TRACE(r.payee);
    STransactionReportFilter filter;
    filter.payeeName = r.payee;
    filter.categoryId = r.category;
    const STransactionReport report = BuildTransactionReport(0, rows.GetTransactions(), filter);
    EXPECT_EQ(report.taken.size(), r.rows);
    EXPECT_EQ(report.firstTotalCents, r.payments);
    EXPECT_EQ(report.secondTotalCents, r.deposits);
  }
}

TEST_F(TotalsBookTest, ReconciliationTotalsAreThoseOfTheOutstandingRows) {
  Load(book.checking, 0);
  // The bank has not yet seen the last payment (typed 33.125) nor the imported refund.
  const int64_t bank = kCheckingBalance + 3313 - 1250;
  // The bank figure is 20.63 above the ledger's: the missing payment adds 33.13 back and the
  // missing refund takes 12.50 off. The search has to find the rows behind that difference.
  const SReconcileSetup setup = PrepareReconciliation(Loaded(), bank, 30, 10);
  // A candidate of zero cents could join or leave a solution without changing its sum, so one
  // answer would turn into two. The zero amount in the book must therefore not become a candidate.
  for (const SReconcileCandidate& c : setup.candidates) EXPECT_NE(c.contributionCents, 0);
  const SReconcileResult result = SearchReconciliation(setup, nullptr);
  ASSERT_EQ(result.solutions.size(), 1u);
  const std::vector<SReconcileRow> shown = BuildReconciliationRows(setup, result.solutions, Loaded(), &categories);
  // Two outstanding rows and the totals row. The check is fatal because back() below needs a row
  // to exist.
  ASSERT_EQ(shown.size(), 3u);
  std::vector<std::string> totals;
  for (const CKeelString& cell : shown.back().cells) totals.push_back(Text(cell));
  // The totals row carries on the numbering, hence 3. Its last cell is 33.13 less 12.50, which is
  // 20.63, the same amount by which the bank and the ledger differ.
  EXPECT_EQ(totals, (std::vector<std::string>{"3", "Totals", "", "", "", "", "$33.13", "$12.50", "$20.63"}));
}

TEST_F(TotalsBookTest, ScheduledTotalsTakeEachScheduleLastAmountInDateOrder) {
  OwnedMap<CAccountEntry> accounts;
  ASSERT_TRUE(m.db.LoadAccounts(&accounts.map));
  OwnedMap<CMemorizedTransactionEntry> scheduled;
  OwnedMap<CTransactionEntry> transactions;
  ASSERT_TRUE(LoadActiveAccountSchedules(&m.db, &accounts.map, &scheduled.map, &transactions.map));
  CScheduledAmountIndex index;
  // The index is built once from all the loaded transactions and then asked for each schedule's
  // last amount.
  index.Build(transactions.InOrder(), &m.host);
  std::vector<SScheduledTotalsRow> selected;
  std::vector<std::string> amounts;
  for (CMemorizedTransactionEntry* s : scheduled.InOrder()) {
    SScheduledTotalsRow row;
    // The account type is kept per row because the selected schedules can belong to different
    // accounts. The result of Find is used at once, so each schedule's account has to be among
    // those loaded above.
    row.accountType = accounts.Find(s->AccountID)->AccountType;
    row.transactionType = s->TransactionType;
    row.lastAmountCents = index.GetLastAmountCents(s, &m.host);
    selected.push_back(row);
    amounts.push_back(Text(s->GetPayeeName(&m.host)) + " " + Text(FormatCentsPlain(row.lastAmountCents)));
  }
  // Sorted as text so that the expected list doesn't depend on the order in which the schedules
  // were loaded.
  std::sort(amounts.begin(), amounts.end());
  // Green Market's last payment is the one of 03-10, not the back-dated one entered after it.
  EXPECT_EQ(amounts, (std::vector<std::string>{"Acme Payroll 1,000.00", "Cash Out 40.10", "Corner Shop 33.13",
                                               "Green Market 84.17"}));
  const SSelectionTotals totals = ComputeScheduledTotals(selected);
  EXPECT_EQ(totals.first.count, 3);
  // 84.17, 33.13 and 40.10 make 157.40. Acme Payroll is the one deposit and falls in the second
  // group.
  EXPECT_EQ(totals.first.sumCents, 8417 + 3313 + 4010);
  EXPECT_EQ(totals.second.count, 1);
  EXPECT_EQ(totals.second.sumCents, 100000);
}
