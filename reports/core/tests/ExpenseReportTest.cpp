/*
 * Runs the expense reports by category and by payee over small books and compares their lines,
 * rows and drill-downs with sums worked out by hand. The usual path is to fill a ChartTestBook,
 * load its transactions into a CReportTransactions, compute lines under a filter and turn those
 * into rows. A load comes after the last Add it should see, while the filter may change between
 * computations without a new load. Further tests cover loads limited to a range, texts and memos
 * taken from the database, and amounts too small to add up to a cent.
 */
#include <gtest/gtest.h>

#include "reports/core/ExpenseReport.h"
#include "reports/core/NetIncomeReport.h"
#include "reports/core/tests/ChartTestBook.h"

namespace {

// One second in file time ticks of 100 nanoseconds, the unit of LocalDate's results.
const int64_t kSecond = 10000000;

// A small book whose every report line the tests state.
class ExpenseReportTest : public ::testing::Test {
 protected:
  // Within the range Rent gets 300 + 40 = 340.00, Food 12.50 + 100 = 112.50 and the payment
  // without a category 20.00, together 472.50. The deposit, the card's withdrawal, the loan's
  // principal and the savings withdrawal must add nothing; the 7.00 in Hidden counts only when
  // excluded categories are shown. A changed amount here changes the figures in several tests.
  void SetUp() override {
    ASSERT_TRUE(book.ok);
    const int64_t checking = book.Account("Checking", CAccountEntry::kChecking);
    const int64_t savings = book.Account("Savings", CAccountEntry::kSavings);
    const int64_t card = book.Account("Card", CAccountEntry::kCredit);
    const int64_t loan = book.Account("Loan", CAccountEntry::kLoan);
    rent = book.Category("Rent");
    food = book.Category("Food");
    const int64_t hidden = book.Category("Hidden", false);
    // Serves both as a payment's date and as the filter's end, so the tests notice if the end
    // stops being inclusive.
    end = LocalDate(2024, 1, 31, 23);
    book.Add(checking, LocalDate(2024, 1, 3), CTransactionEntry::kWithdrawal, 300, rent, "Landlord");
    book.Add(checking, end, CTransactionEntry::kWithdrawal, 12.5, food, "Grocer");
    book.Add(checking, end + kSecond, CTransactionEntry::kWithdrawal, 5, food, "Grocer");
    book.Add(checking, LocalDate(2024, 1, 4), CTransactionEntry::kDeposit, 1000, food);
    book.Add(checking, LocalDate(2024, 1, 5), CTransactionEntry::kWithdrawal, 20, -1, "Cash");
    book.Add(checking, LocalDate(2024, 1, 6), CTransactionEntry::kWithdrawal, 7, hidden);
    book.Add(card, LocalDate(2024, 1, 7), CTransactionEntry::kCharge, 100, food, "Market");
    book.Add(card, LocalDate(2024, 1, 8), CTransactionEntry::kWithdrawal, 50, food, "Market");
    book.Add(loan, LocalDate(2024, 1, 9), CTransactionEntry::kWithdrawal, 40, rent, "Bank");
    book.Add(loan, LocalDate(2024, 1, 10), CTransactionEntry::kPrincipal, 999, rent, "Bank");
    book.Add(savings, LocalDate(2024, 1, 11), CTransactionEntry::kWithdrawal, 77, food);
    // Loaded without a range, so it also holds the payment one second past the end; the filter set
    // below leaves that one out when lines are computed.
    ASSERT_TRUE(loaded.Load(&book, kCategoryExpenseTypes));
    filter.rangeOn = true;
    filter.start = LocalDate(2024, 1, 1, 0);
    filter.end = end;
  }

  // Declared before loaded, so that the book is destroyed after the transactions loaded from it.
  ChartTestBook book;
  CReportTransactions loaded;
  ExpenseFilter filter;
  // Until SetUp fills them the ids are -1, which is also the id of a transaction without a
  // category.
  int64_t rent = -1, food = -1, end = 0;
};

// Keeps the texts alone, so colours and the total flag need checks of their own.
std::vector<std::vector<std::string>> Cells(const std::vector<ReportRow>& rows) {
  std::vector<std::vector<std::string>> cells;
  for (const ReportRow& r : rows) cells.push_back(r.cells);
  return cells;
}

}  // namespace

// Lines run from the largest total down. A share is the line's part of the grand total, 340.00 /
// 472.50 = 71.96 percent for Rent, padded on the left to twelve characters so that the decimals
// line up.
TEST_F(ExpenseReportTest, LinesRowsAndShares) {
  std::vector<CategoryExpenseLine> lines = ComputeCategoryExpenses(loaded, filter, &book);
  ASSERT_EQ(3u, lines.size());
  std::vector<ReportRow> rows = CategoryExpenseRows(lines, &book);
  // The payment without a category counts on a line of its own, as any category does.
  EXPECT_EQ((std::vector<std::vector<std::string>>{
                {"1", "Rent", "2", "$340.00", "       71.96"},
                {"2", "Food", "2", "$112.50", "       23.81"},
                {"3", "Uncategorized", "1", "$20.00", "        4.23"},
                {"4", "Total", "5", "$472.50", ""}}),
            Cells(rows));
  EXPECT_TRUE(rows[3].total);
  EXPECT_EQ(kReportDefaultColour, rows[0].ColourOf(1));
  EXPECT_EQ(kReportDefaultColour, rows[2].ColourOf(1));

  // Hidden's 7.00 now joins as the smallest line, after Uncategorized, and raises the total from
  // 472.50 to 479.50.
  filter.showExcluded = true;
  rows = CategoryExpenseRows(ComputeCategoryExpenses(loaded, filter, &book), &book);
  ASSERT_EQ(5u, rows.size());
  EXPECT_EQ("Uncategorized", rows[2].cells[1]);
  EXPECT_EQ(kReportDefaultColour, rows[2].ColourOf(1));
  EXPECT_EQ("Hidden", rows[3].cells[1]);
  EXPECT_EQ(kReportExcludedColour, rows[3].ColourOf(1));
  EXPECT_EQ("$479.50", rows[4].cells[3]);

  filter.rangeOn = false;  // every date counts: the payment a second after the end too
  // Food is still the second line: 112.50 plus the late payment of 5.00 makes 11750 cents.
  EXPECT_EQ(11750, ComputeCategoryExpenses(loaded, filter, &book)[1].totalCents);
}

TEST_F(ExpenseReportTest, DrillDownAddsUpToItsLine) {
  int64_t total = 0;
  std::vector<const CTransactionFigures*> shown = CategoryDrillDown(loaded, filter, food, &book, &total);
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ(11250, total);
  std::vector<ReportRow> rows = DrillDownRows(shown, total, &book);
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ("Checking", rows[0].cells[2]);
  EXPECT_EQ("Grocer", rows[0].cells[4]);
  EXPECT_EQ("Food", rows[0].cells[5]);
  EXPECT_EQ("$12.50", rows[0].cells[7]);
  EXPECT_EQ("Card", rows[1].cells[2]);
  // The total row carries on the numbering, two transactions and then 3, and leaves the cells
  // between its label and the amount empty.
  EXPECT_EQ((std::vector<std::string>{"3", "Total", "", "", "", "", "", "$112.50"}), rows[2].cells);
}

TEST(ExpenseReportLines, EqualTotalsAndSelectionTotals) {
  ChartTestBook book;
  ASSERT_TRUE(book.ok);
  const int64_t checking = book.Account("Checking", CAccountEntry::kChecking);
  const int64_t first = book.Category("First");
  const int64_t second = book.Category("Second");
  // Both categories come to 30.00 by payments in a different order, so nothing but the rule for
  // equal totals decides which line is first.
  book.Add(checking, LocalDate(2024, 1, 1), CTransactionEntry::kWithdrawal, 10, first);
  book.Add(checking, LocalDate(2024, 1, 2), CTransactionEntry::kWithdrawal, 10, second);
  book.Add(checking, LocalDate(2024, 1, 3), CTransactionEntry::kWithdrawal, 20, second);
  book.Add(checking, LocalDate(2024, 1, 4), CTransactionEntry::kWithdrawal, 20, first);
  CReportTransactions loaded;
  ASSERT_TRUE(loaded.Load(&book, kCategoryExpenseTypes));
  std::vector<CategoryExpenseLine> lines = ComputeCategoryExpenses(loaded, ExpenseFilter(), &book);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(second, lines[0].categoryId);  // equal totals: the line met later stands first

  // Two lines of 10 and 30 selected: one column of the totals dialog.
  SideTotals side;
  for (int64_t cents : {1000, 3000, 0, -500}) side.Take(cents);  // nothing below a cent counts
  side.Finish();
  // Two amounts taken, 1000 + 3000 = 4000, averaging 2000. Had 0 or -500 been taken, the count,
  // the average and the low would all differ.
  EXPECT_EQ((std::vector<int64_t>{2, 4000, 2000, 1000, 3000}),
            (std::vector<int64_t>{side.count, side.sumCents, side.averageCents, side.lowCents, side.highCents}));

  // Nothing was loaded, so there are no lines, and then not even a total row is made.
  CReportTransactions none;
  EXPECT_TRUE(CategoryExpenseRows(ComputeCategoryExpenses(none, ExpenseFilter(), &book), &book).empty());
}

// Market gets 10 + 100 + 5 = 115.00, the last under another spelling, Broker 30.00, and the two
// payments without a payee 4 + 6 = 10.00. Savings withdrawals count here, unlike in the report by
// category, but the deposit of 999 does not.
TEST(PayeeExpenseReport, LinesByPayeeAndByAccount) {
  ChartTestBook book;
  ASSERT_TRUE(book.ok);
  const int64_t main = book.Account("Main", CAccountEntry::kChecking);
  const int64_t visa = book.Account("Visa", CAccountEntry::kCredit);
  const int64_t savings = book.Account("Savings", CAccountEntry::kSavings);
  const int64_t food = book.Category("Food");
  const int64_t hidden = book.Category("Hidden", false);
  book.Add(main, LocalDate(2024, 1, 1), CTransactionEntry::kWithdrawal, 10, food, "Market");
  book.Add(visa, LocalDate(2024, 1, 2), CTransactionEntry::kCharge, 100, food, "Market");
  book.Add(savings, LocalDate(2024, 1, 3), CTransactionEntry::kWithdrawal, 30, food, "Broker");
  book.Add(savings, LocalDate(2024, 1, 4), CTransactionEntry::kDeposit, 999, food, "Broker");
  book.Add(main, LocalDate(2024, 1, 5), CTransactionEntry::kWithdrawal, 4, food);
  book.Add(main, LocalDate(2024, 1, 6), CTransactionEntry::kWithdrawal, 6, food);
  book.Add(main, LocalDate(2024, 1, 7), CTransactionEntry::kWithdrawal, 1, hidden, "Market");
  book.Add(main, LocalDate(2024, 1, 8), CTransactionEntry::kWithdrawal, 5, food, "MARKET");
  CReportTransactions loaded;
  ASSERT_TRUE(loaded.Load(&book, kPayeeExpenseTypes));
  ExpenseFilter filter;
  const std::vector<PayeeExpenseLine> lines = ComputePayeeExpenses(loaded, filter, &book);
  std::vector<ReportRow> rows = PayeeExpenseRows(lines);
  // One line per name but for case, and one for the transactions without a payee: each line
  // holds what its drill-down lists.
  std::vector<std::vector<std::string>> expected = {
      {"1", "Market", "3", "$115.00", "       74.19"},
      {"2", "Broker", "1", "$30.00", "       19.35"},
      {"3", "", "2", "$10.00", "        6.45"},
      {"4", "Total", "6", "$155.00", ""}};
  EXPECT_EQ(expected, Cells(rows));
  for (const PayeeExpenseLine& line : lines) {
    int64_t listed = 0;
    // The -1 asks for all accounts; an account's id in its place narrows the list to that account.
    EXPECT_EQ(static_cast<size_t>(line.count), PayeeDrillDown(loaded, filter, line.payee, &book, -1, &listed).size());
    EXPECT_EQ(line.totalCents, listed) << line.payee;
  }

  filter.showExcluded = true;
  rows = PayeeExpenseRows(ComputePayeeExpenses(loaded, filter, &book));
  // The payment of 1.00 in the excluded category joins Market's 115.00.
  EXPECT_EQ("$116.00", rows[0].cells[3]);
  EXPECT_EQ(kReportExcludedColour, rows[0].ColourOf(1));  // one of its transactions lies in an excluded category

  int64_t total = 0;
  // Lower case finds the same four payments, 10 + 100 + 1 + 5 = 116.00.
  EXPECT_EQ(4u, PayeeDrillDown(loaded, filter, "market", &book, -1, &total).size());
  EXPECT_EQ(11600, total);
  EXPECT_EQ(1u, PayeeDrillDown(loaded, filter, "Market", &book, visa, &total).size());
  EXPECT_EQ(2u, PayeeDrillDown(loaded, filter, "", &book, -1, &total).size());

  // With one account asked for, the card's 100.00 drops out and 10 + 1 + 5 = 16.00 is left;
  // excluded categories are still shown.
  rows = PayeeExpenseRows(ComputePayeeExpenses(loaded, filter, &book, main));
  EXPECT_EQ("Market", rows[0].cells[1]);
  EXPECT_EQ("$16.00", rows[0].cells[3]);
  std::vector<std::string> offered;
  // Savings is not offered as a choice, although its withdrawals count in the lines over all
  // accounts.
  for (const CAccountEntry* a : AccountPayeeChoices(&book)) offered.push_back(Text(a->Name));
  EXPECT_EQ((std::vector<std::string>{"Main", "Visa"}), offered);
}

TEST_F(ExpenseReportTest, ARangedLoadHoldsItsRangeAndKnowsWhatItCovers) {
  CReportTransactions ranged;
  ASSERT_TRUE(ranged.Load(&book, kCategoryExpenseTypes, filter));
  // The report over the range is the one of the whole book under the same filter.
  const std::vector<CategoryExpenseLine> whole = ComputeCategoryExpenses(loaded, filter, &book);
  const std::vector<CategoryExpenseLine> part = ComputeCategoryExpenses(ranged, filter, &book);
  EXPECT_EQ(Cells(CategoryExpenseRows(whole, &book)), Cells(CategoryExpenseRows(part, &book)));
  // The transaction a second after the range's end was not loaded.
  size_t checking = 0;
  for (const CTransactionFigures& t : ranged.Of(CAccountEntry::kChecking)) {
    EXPECT_LE(t.ServiceDate, end);
    ++checking;
  }
  // The whole load holds exactly one checking transaction more, the payment dated a second after
  // the end.
  EXPECT_EQ(checking + 1, loaded.Of(CAccountEntry::kChecking).size());

  ExpenseFilter inside = filter, beyond = filter, none;
  inside.start = LocalDate(2024, 1, 5, 0);
  // A single second past the loaded end is enough to lose the cover, as the ranged load lacks that
  // second's payment.
  beyond.end = end + kSecond;
  const struct {
    const char* what;
    const ExpenseFilter& asked;
    bool covered;
  } cases[] = {{"the same range", filter, true},
               {"a range inside it", inside, true},
               {"a range reaching past it", beyond, false},
               {"no range", none, false}};
  for (const auto& test : cases) {
    EXPECT_EQ(test.covered, ranged.Covers(test.asked)) << test.what;
    EXPECT_TRUE(loaded.Covers(test.asked)) << test.what << ": a whole load covers every range";
  }
  EXPECT_FALSE(CReportTransactions().Covers(none)) << "nothing loaded covers nothing";
}

TEST_F(ExpenseReportTest, DrillDownRowsReadTheirTextsFromTheDatabase) {
  const int64_t account = book.Account("Wallet", CAccountEntry::kChecking);
  int64_t id = -1;
  // Calls the database directly, because Add passes no check number and an empty payment type.
  ASSERT_TRUE(book.t.db.AddTransaction(account, LocalDate(2024, 1, 2), 1042, "EFT", 0, -1, rent, 3, 0,
                                       "deposit box", &id));
  ASSERT_TRUE(book.t.db.AddTransaction(account, LocalDate(2024, 1, 2), 0, "ATM", 0, -1, rent, 4, 0, "",
                                       &id));
  // The fixture's own load was made before these two transactions were added, so a new one is
  // needed.
  CReportTransactions all;
  ASSERT_TRUE(all.Load(&book, kCategoryExpenseTypes));
  // Points into the vector held by all, which must neither be loaded again nor go away while these
  // are used.
  std::vector<const CTransactionFigures*> shown;
  for (const CTransactionFigures& t : all.Of(CAccountEntry::kChecking)) {
    if (t.AccountID == account) shown.push_back(&t);
  }
  // The total is handed in by the caller in cents: 3.00 + 4.00 is 700.
  const std::vector<ReportRow> rows = DrillDownRows(shown, 700, &book);
  // At one instant the row without a check comes first.
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ("ATM", rows[0].cells[3]);
  EXPECT_EQ("", rows[0].cells[6]);
  EXPECT_EQ("1042", rows[1].cells[3]);  // a check number stands for its payment type
  EXPECT_EQ("deposit box", rows[1].cells[6]);
  EXPECT_EQ("$7.00", rows[2].cells[7]);
}

// The first memos asked for are read one by one, the rest all at once: either way each is its
// transaction's, empty for one without a memo or loaded without memos.
TEST(ReportTransactionMemos, ReadOneByOneThenAllAtOnce) {
  ChartTestBook book;
  ASSERT_TRUE(book.ok);
  const int64_t checking = book.Account("Checking", CAccountEntry::kChecking);
  // Has to exceed the number of memos read one by one, or reading all at once would never be
  // tried.
  const int kCount = 600;
  for (int i = 0; i < kCount; ++i) {
    const std::string memo = i % 7 == 0 ? std::string() : "memo " + std::to_string(i);
    // The amount is 1 + i, so the check below can tell from a loaded transaction which memo it was
    // given.
    book.Add(checking, LocalDate(2024, 1, 1) + i * kSecond, CTransactionEntry::kWithdrawal, 1 + i, -1, "", memo.c_str());
  }
  CReportTransactions withMemos, without;
  // The last argument asks for memos; the load after it leaves them out, and its MemoOf must then
  // give an empty text.
  ASSERT_TRUE(withMemos.Load(&book, {CAccountEntry::kChecking}, ExpenseFilter(), true));
  ASSERT_TRUE(without.Load(&book, {CAccountEntry::kChecking}));
  const std::vector<CTransactionFigures>& listed = withMemos.Of(CAccountEntry::kChecking);
  ASSERT_EQ(static_cast<size_t>(kCount), listed.size());
  for (const CTransactionFigures& t : listed) {
    // Undoes the amount: 43.00 gives 42, a multiple of 7, so that memo is empty. Adding a half
    // keeps a double just under the whole number from being cut to the one below.
    const int i = static_cast<int>(t.Amount + 0.5) - 1;
    EXPECT_EQ(i % 7 == 0 ? std::string() : "memo " + std::to_string(i), withMemos.MemoOf(t.ID)) << i;
    EXPECT_EQ("", without.MemoOf(t.ID));
  }
}

// Amounts of less than half a cent (in a book stored before amounts were kept to cents) count
// but add up to nothing: every share and average of nothing is 0, never inf or NaN.
TEST(ReportShares, NothingToShareOrAverageGivesZero) {
  ChartTestBook book;
  ASSERT_TRUE(book.ok);
  const int64_t checking = book.Account("Checking", CAccountEntry::kChecking);
  const int64_t fees = book.Category("Fees");
  for (int32_t type : {CTransactionEntry::kWithdrawal, CTransactionEntry::kDeposit}) {
    const int64_t id = book.Add(checking, LocalDate(2024, 1, 2 + type), type, 0.004, fees);
    // Add would leave the amount rounded to cents, so the stored row is overwritten with 0.004.
    ASSERT_TRUE(book.StoreUnroundedAmount(id, 0.004));
  }
  CReportTransactions loaded;
  ASSERT_TRUE(loaded.Load(&book, kNetIncomeTypes));
  const std::vector<CategoryExpenseLine> lines = ComputeCategoryExpenses(loaded, ExpenseFilter(), &book);
  // The payment still makes a line and counts as one transaction, though its total is 0 cents; the
  // deposit is no expense.
  ASSERT_EQ(1u, lines.size());
  // Dividing the line's 0 by the grand total of 0 would give NaN here.
  EXPECT_EQ(0.0, lines[0].percentage);
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "Fees", "1", "$0.00", "        0.00"},
                                                   {"2", "Total", "1", "$0.00", ""}}),
            Cells(CategoryExpenseRows(lines, &book)));
  NetIncomeOptions options;
  const std::vector<NetIncomeLine> net = ComputeNetIncome(loaded, options, &book);
  // One line for the deposit and one for the payment, each the only one of its kind, with nothing
  // to take a share of.
  ASSERT_EQ(2u, net.size());
  for (const NetIncomeLine& line : net) EXPECT_EQ(0.0, line.percentage);
  SideTotals payments, deposits;
  // No rows are passed as selected and no line reaches a cent, so the average must not divide by a
  // count of zero, and the low must come out as 0 rather than some starting value.
  SelectedNetIncomeTotals({}, net, &payments, &deposits);
  EXPECT_EQ(0, payments.averageCents);
  EXPECT_EQ(0, deposits.lowCents);
}
