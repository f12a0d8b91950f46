#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "foundation/CalendarFields.h"
#include "foundation/DateFormat.h"
#include "foundation/tests/TimeZoneScope.h"
#include "reports/core/NetIncomeReport.h"
#include "reports/core/tests/ChartTestBook.h"

namespace {

class NetIncomeReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(book.ok);
    checking = book.Account("Checking", CAccountEntry::kChecking);
    const int64_t savings = book.Account("Savings", CAccountEntry::kSavings);
    const int64_t card = book.Account("Card", CAccountEntry::kCredit);
    const int64_t loan = book.Account("Loan", CAccountEntry::kLoan);
    salary = book.Category("Salary");
    interest = book.Category("Interest");
    rent = book.Category("Rent");
    food = book.Category("Food");
    const int64_t hidden = book.Category("Hidden", false);
    book.Add(checking, LocalDate(2024, 1, 2), CTransactionEntry::kDeposit, 1000, salary, "Employer");
    book.Add(checking, LocalDate(2024, 1, 3), CTransactionEntry::kWithdrawal, 300, rent, "Landlord");
    book.Add(checking, LocalDate(2024, 1, 31, 23), CTransactionEntry::kWithdrawal, 50, food, "Grocer");
    book.Add(checking, LocalDate(2024, 1, 4), CTransactionEntry::kWithdrawal, 7, hidden);
    book.Add(card, LocalDate(2024, 1, 5), CTransactionEntry::kCharge, 100, food, "Market");
    book.Add(card, LocalDate(2024, 1, 6), CTransactionEntry::kWithdrawal, 20, food, "Market");
    book.Add(card, LocalDate(2024, 1, 7), CTransactionEntry::kWithdrawal, 5, -1, "Bank");
    book.Add(loan, LocalDate(2024, 1, 8), CTransactionEntry::kWithdrawal, 200, rent, "Bank");
    book.Add(loan, LocalDate(2024, 1, 9), CTransactionEntry::kPrincipal, 40, interest, "Bank");
    book.Add(savings, LocalDate(2024, 1, 10), CTransactionEntry::kDeposit, 30, interest, "Bank", "monthly");
    ASSERT_TRUE(loaded.Load(&book, kNetIncomeTypes));
    options.filter.rangeOn = true;
    options.filter.start = LocalDate(2024, 1, 1, 0);
    options.filter.end = LocalDate(2024, 1, 31, 23);
  }
  // The rows with every pending text written, as the list shows them.
  std::vector<ReportRow> Rows() {
    lines = ComputeNetIncome(loaded, options, &book);
    std::vector<ReportRow> rows = NetIncomeRows(lines, loaded, options, &book);
    CNetIncomeRowTexts texts(&loaded, options, &book);
    for (ReportRow& row : rows) texts.Write(&row);
    return rows;
  }

  ChartTestBook book;
  CReportTransactions loaded;
  NetIncomeOptions options;
  std::vector<NetIncomeLine> lines;
  int64_t checking = -1, salary = -1, interest = -1, rent = -1, food = -1;
};

std::vector<std::vector<std::string>> Cells(const std::vector<ReportRow>& rows) {
  std::vector<std::vector<std::string>> cells;
  for (const ReportRow& r : rows) cells.push_back(r.cells);
  return cells;
}

}  // namespace

TEST_F(NetIncomeReportTest, SummaryRows) {
  std::vector<ReportRow> rows = Rows();
  EXPECT_EQ((std::vector<std::vector<std::string>>{
                {"1", "Income", "", "", ""},
                {"2", "", "", "", ""},
                {"3", "Salary", "1", "$1,000.00", "       94.79"},
                {"4", "Interest", "1", "$30.00", "        2.84"},
                {"5", "Food", "1", "$20.00", "        1.90"},  // a card credit with a category
                {"6", "Uncategorized", "1", "$5.00", "        0.47"},  // and one without
                {"7", "Total Income", "4", "$1,055.00", ""},
                {"8", "", "", "", ""},
                {"9", "Expenses", "", "", ""},
                {"10", "", "", "", ""},
                {"11", "Rent", "2", "$500.00", "       76.92"},
                {"12", "Food", "2", "$150.00", "       23.08"},
                {"13", "Total Expense", "4", "$650.00", ""},
                {"14", "", "", "", ""},
                {"15", "Net Income", "", "$405.00", ""}}),
            Cells(rows));
  EXPECT_EQ(kReportHeadingFont, rows[14].labelFont);
  EXPECT_EQ(kNetIncomeBlue, rows[14].ColourOf(3));
  EXPECT_EQ(kReportDefaultColour, rows[5].ColourOf(1));  // no category is no excluded category

  options.excluded.insert(rent);  // the row stays, red, out of the totals
  rows = Rows();
  EXPECT_EQ(kReportExcludedColour, rows[10].ColourOf(4));
  EXPECT_EQ("$150.00", rows[12].cells[3]);
  EXPECT_EQ("$905.00", rows[14].cells[3]);
  EXPECT_EQ("       23.08", rows[11].cells[4]);  // the other shares do not change
  options.excluded.insert(-1);  // "Uncategorized" is excluded like any category
  rows = Rows();
  EXPECT_EQ(kReportExcludedColour, rows[5].ColourOf(3));
  EXPECT_EQ("$1,050.00", rows[6].cells[3]);
  EXPECT_EQ("$900.00", rows[14].cells[3]);

  options.excluded.clear();
  options.filter.end = LocalDate(2024, 1, 5, 0);  // salary 1,000 against rent 300 and food 900
  book.Add(checking, LocalDate(2024, 1, 4), CTransactionEntry::kWithdrawal, 900, food);
  ASSERT_TRUE(loaded.Load(&book, kNetIncomeTypes));
  rows = Rows();
  EXPECT_EQ("Net Loss", rows.back().cells[1]);
  EXPECT_EQ("$-200.00", rows.back().cells[3]);
  EXPECT_EQ(kNetLossRed, rows.back().ColourOf(1));
}

TEST_F(NetIncomeReportTest, DetailListsWhatItsLinesCountAndDrillDownsMatchTheirLines) {
  options.detail = true;
  ASSERT_TRUE(loaded.Load(&book, kNetIncomeTypes, ExpenseFilter(), true));  // as the detail loads
  std::vector<ReportRow> rows = Rows();
  // the detail orders lines by name: Food, Interest, Salary for income
  auto at = [&](const std::string& label, size_t from) {
    for (size_t i = from; i < rows.size(); ++i) {
      if (rows[i].cells[1] == label) return i;
    }
    return rows.size();
  };
  const size_t interestRow = at("Interest", 0);
  ASSERT_LT(interestRow + 2, rows.size());
  // Listed under the income line: the savings deposit, which its total counts; the loan's
  // principal counts nowhere and is listed nowhere, so that the line's Total is its rows' sum.
  const ReportRow& deposit = rows[interestRow + 1];
  EXPECT_EQ((std::vector<std::string>{deposit.cells[0], "01/10/2024", "Savings", "Bank", "monthly", "", "$30.00", ""}),
            deposit.cells);
  const size_t total = at("Total", interestRow);
  EXPECT_EQ(interestRow + 2, total);
  EXPECT_EQ("1", rows[total].cells[5]);
  EXPECT_EQ("$30.00", rows[total].cells[7]);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_NE(40.0, rows[i].transaction != nullptr ? rows[i].transaction->Amount : 0.0);
  EXPECT_EQ("Memo", NetIncomeColumns(options)[4]);
  options.showMemos = false;
  EXPECT_EQ(7u, NetIncomeColumns(options).size());

  int64_t sum = 0;
  EXPECT_EQ(2u, NetIncomeDrillDown(loaded, options.filter, food, kNetIncomeExpense, &book, &sum).size());
  EXPECT_EQ(15000, sum);
  EXPECT_EQ(1u, NetIncomeDrillDown(loaded, options.filter, food, kNetIncomeIncome, &book, &sum).size());
  EXPECT_EQ(2000, sum);
  // the drill-down of an income line takes deposits only, never the loan's principal
  EXPECT_EQ(1u, NetIncomeDrillDown(loaded, options.filter, interest, kNetIncomeIncome, &book, &sum).size());
  EXPECT_EQ(3000, sum);
}

TEST_F(NetIncomeReportTest, DetailRowsWriteTheirTextsWhenFirstShown) {
  options.detail = true;
  ASSERT_TRUE(loaded.Load(&book, kNetIncomeTypes, ExpenseFilter(), true));
  lines = ComputeNetIncome(loaded, options, &book);
  std::vector<ReportRow> rows = NetIncomeRows(lines, loaded, options, &book);
  std::vector<ReportRow*> pending;
  for (ReportRow& row : rows) {
    if (row.pendingTexts != 0) pending.push_back(&row);
  }
  // Every transaction row, and only those: the lines and totals are written at once.
  ASSERT_EQ(8u, pending.size());
  for (const ReportRow* row : pending) {
    EXPECT_NE(nullptr, row->transaction);
    EXPECT_FALSE(row->cells[0].empty());
    EXPECT_EQ("", row->cells[1] + row->cells[2] + row->cells[3] + row->cells[6]);
  }
  ReportRow* last = nullptr;  // the savings deposit
  for (ReportRow* row : pending) {
    if (row->transaction->Amount == 30) last = row;
  }
  ASSERT_NE(nullptr, last);
  options.showMemos = false;  // a list without the memo column: the same row has one cell less
  std::vector<ReportRow> narrow = NetIncomeRows(ComputeNetIncome(loaded, options, &book), loaded, options, &book);
  CNetIncomeRowTexts texts(&loaded, options, &book);
  for (ReportRow& row : narrow) {
    if (row.transaction != last->transaction) continue;
    texts.Write(&row);
    EXPECT_EQ(0u, row.pendingTexts);
    EXPECT_EQ((std::vector<std::string>{row.cells[0], "01/10/2024", "Savings", "Bank", "", "$30.00", ""}), row.cells);
  }
  EXPECT_NE(0u, last->pendingTexts);  // written for one list, still pending in the other
}

// What a list sizes the detail's columns to without writing its rows: for each column, the texts
// its pending cells are written with, none repeated and none empty, with the memo column and
// without; a row written already gives none.
TEST_F(NetIncomeReportTest, DistinctTextsAreThoseTheRowsAreWrittenWith) {
  options.detail = true;
  ASSERT_TRUE(loaded.Load(&book, kNetIncomeTypes, ExpenseFilter(), true));
  for (bool memos : {true, false}) {
    SCOPED_TRACE(memos);
    options.showMemos = memos;
    lines = ComputeNetIncome(loaded, options, &book);
    std::vector<ReportRow> rows = NetIncomeRows(lines, loaded, options, &book);
    std::vector<size_t> all;
    for (size_t i = 0; i < rows.size(); ++i) all.push_back(i);
    CNetIncomeRowTexts texts(&loaded, options, &book);
    size_t first = 0;
    while (rows[first].pendingTexts == 0) ++first;
    std::vector<ReportRow> written = rows;
    texts.Write(&rows[first]);
    for (ReportRow& row : written) texts.Write(&row);
    for (size_t column = 0; column < rows[0].cells.size(); ++column) {
      SCOPED_TRACE(column);
      std::multiset<std::string> expected;
      for (size_t i = first + 1; i < written.size(); ++i) {
        const bool pending = (rows[i].pendingTexts >> column) & 1u;
        if (pending && !written[i].cells[column].empty()) expected.insert(written[i].cells[column]);
      }
      const std::set<std::string> distinct(expected.begin(), expected.end());
      std::vector<std::string> given = texts.DistinctTexts(rows, all, column);
      std::sort(given.begin(), given.end());
      EXPECT_EQ(std::vector<std::string>(distinct.begin(), distinct.end()), given);
    }
  }
}

// The detail's dates come from one offset a UTC day: they must be those the system gives, on the
// days the clocks change too. New York changes at 2:00 local time, where no date depends on it.
// The second zone, half an hour off UTC, changes its clocks at 00:30 UTC: in the last half hour of
// that UTC day the offset of the day's start gives another local date than the one after the
// change. The third changes them at midnight UTC, between one day's last moment and the next
// one's first. (Under Windows all run in the system's zone.)
TEST(ReportDatesTest, AreTheDatesTheSystemGives) {
  for (const char* zone : {kTestTimeZone, "XST0:30XDT,M3.2.0/0,M11.1.0/1", "YST0YDT,M3.2.0/0,M11.1.0/1"}) {
    SCOPED_TRACE(zone);
    const TimeZoneScope scope(zone);
    CReportDates dates;
    std::map<int64_t, std::string> textOfKey;
    OsSystemTime start = {2024, 1, 0, 1, 0, 0, 0, 0};
    int64_t first = 0;
    ASSERT_TRUE(UtcFieldsToFileTime(start, &first));
    // A year in steps of 7 minutes 13 seconds, the second half first, so that days are met anew
    // in between.
    const int64_t step = 433 * kFileTimeTicksPerSecond, year = 366 * kFileTimeTicksPerDay;
    for (int64_t half : {year / 2, int64_t{0}}) {
      for (int64_t at = first + half; at < first + half + year / 2; at += step) {
        const std::string expected = CKeelString(FormatDate(at, false, false)).GetNarrowText();
        ASSERT_EQ(expected, dates.Of(at)) << at;
        // Dates of one key are written alike.
        ASSERT_EQ(expected, textOfKey.emplace(dates.KeyOf(at), expected).first->second) << at;
      }
    }
    // The dates of a day share one key, but for the few days the clocks change.
    EXPECT_LT(textOfKey.size(), 1000u);
    OsSystemTime far = {10000, 1, 0, 1, 12, 0, 0, 0};
    int64_t farDate = 0;
    ASSERT_TRUE(UtcFieldsToFileTime(far, &farDate));
    EXPECT_EQ("01/01/9999", dates.Of(farDate));
    EXPECT_EQ("", dates.Of(0));
    EXPECT_EQ("", dates.Of(-1));
  }
}

TEST_F(NetIncomeReportTest, SelectedTotalsAndEmptyReports) {
  std::vector<ReportRow> rows = Rows();
  SideTotals payments, deposits;
  SelectedNetIncomeTotals({&rows[2], &rows[3], &rows[10], &rows[6]}, lines, &payments, &deposits);
  EXPECT_EQ(2, deposits.count);  // the Total Income row adds nothing
  EXPECT_EQ(103000, deposits.sumCents);
  EXPECT_EQ(51500, deposits.averageCents);
  EXPECT_EQ(3000, deposits.lowCents);
  EXPECT_EQ(1, payments.count);
  EXPECT_EQ(50000, payments.highCents);

  ChartTestBook onlyLoans;
  const int64_t loan = onlyLoans.Account("Loan", CAccountEntry::kLoan);
  onlyLoans.Add(loan, LocalDate(2024, 1, 1), CTransactionEntry::kWithdrawal, 10, -1);
  CReportTransactions few;
  few.Load(&onlyLoans, kNetIncomeTypes);
  EXPECT_TRUE(ComputeNetIncome(few, NetIncomeOptions(), &onlyLoans).empty());
}

// The detail's lines of a kind by category name, whatever order they were met in: a sound
// order with "Uncategorized" and a category deleted since in places of their own.
TEST(NetIncomeDetailOrder, ByNameThenUnknownThenUncategorized) {
  ChartTestBook book;
  ASSERT_TRUE(book.ok);
  const int64_t checking = book.Account("Checking", CAccountEntry::kChecking);
  const int64_t zeta = book.Category("Zeta");
  const int64_t beta = book.Category("Beta");
  const int64_t item10 = book.Category("Item 10");
  const int64_t alpha = book.Category("alpha");
  const int64_t item9 = book.Category("Item 9");
  const int64_t deleted = 987654;  // no longer in the book's categories
  int day = 1;
  for (int64_t category : {zeta, int64_t{-1}, beta, deleted, item10, alpha, item9}) {
    book.Add(checking, LocalDate(2024, 1, day), CTransactionEntry::kWithdrawal, 10.0 * day, category);
    ++day;
  }
  CReportTransactions loaded;
  ASSERT_TRUE(loaded.Load(&book, kNetIncomeTypes, ExpenseFilter(), true));
  NetIncomeOptions options;
  options.detail = true;
  options.filter.showExcluded = true;  // the deleted category shows only so
  std::vector<int64_t> order;
  for (const NetIncomeLine& line : ComputeNetIncome(loaded, options, &book)) order.push_back(line.categoryId);
  EXPECT_EQ((std::vector<int64_t>{alpha, beta, item9, item10, zeta, deleted, -1}), order);
}
