/*
 * Checks the report that picks transactions from an account and totals them.
 * BuildTransactionReport applies the payee, category and date filter and returns the rows taken
 * with two totals in cents, whose meaning depends on the account type. The other functions turn
 * that into a table: columns and cells are the ledger's without its balance, and a totals row
 * follows. The shared CheckingBook supplies rows whose IDs run from 1 in the order they are added.
 */
#include "accounts/core/TransactionReport.h"

#include <gtest/gtest.h>

#include "accounts/core/tests/LedgerTestSupport.h"

namespace {

std::vector<std::string> Texts(const std::vector<CKeelString>& cells) {
  std::vector<std::string> out;
  for (const CKeelString& c : cells) out.push_back(Text(c));
  return out;
}

// Keeps the report's own order, so comparing IDs checks the order of the rows as well as the
// choice.
std::vector<int64_t> Ids(const STransactionReport& report) {
  std::vector<int64_t> ids;
  for (const CTransactionEntry* t : report.taken) ids.push_back(t->ID);
  return ids;
}

// A checking account: 1 payment to Grocer (food), 2 deposit from Employer (salary), 3 payment to
// "grocer" spelled otherwise (food), 4 payment of almost nothing to Grocer, 5 payment to Utility.
struct CheckingBook {
  // Add returns the new record, which lets the category be set on the spot. The fourth amount,
  // 1e-9, is above zero but rounds to 0 cents, so it shows up as a row and never in a total.
  CheckingBook() {
    ledger.Add(0, 40.00, LocalDate(2024, 1, 5), 0, "Grocer")->CategoryID = 7;
    ledger.Add(1, 1000.00, LocalDate(2024, 1, 15), 0, "Employer")->CategoryID = 9;
    ledger.Add(0, 60.25, LocalDate(2024, 2, 5), 0, "grocer")->CategoryID = 7;
    ledger.Add(0, 1e-9, LocalDate(2024, 2, 6), 0, "Grocer")->CategoryID = 7;
    ledger.Add(0, 99.00, LocalDate(2024, 3, 1), 0, "Utility")->CategoryID = 8;
  }
  TestLedger ledger;
};

TEST(TransactionReportTest, FilterTakesPayeeIgnoringCaseCategoryAndRangeWithBothEndsIncluded) {
  CheckingBook book;
  // Payee and category must both match, so Grocer with category 8 finds nothing. The range from
  // 01-15 to 02-05 takes rows 2 and 3, which lie exactly on its ends. Over the whole book the
  // payments are 40.00 + 60.25 + 99.00, or 19925 cents.
  struct Case {
    const char* payee;
    int64_t category;
    bool range;
    int64_t start, end;
    std::vector<int64_t> ids;
    int64_t first, second;
  } cases[] = {
      {"", -1, false, 0, 0, {1, 2, 3, 4, 5}, 19925, 100000},
      {"GROCER", -1, false, 0, 0, {1, 3, 4}, 10025, 0},
      {"", 7, false, 0, 0, {1, 3, 4}, 10025, 0},
      {"Grocer", 8, false, 0, 0, {}, 0, 0},
      {"", -1, true, LocalDate(2024, 1, 15), LocalDate(2024, 2, 5), {2, 3}, 6025, 100000},
      {"Nobody", -1, false, 0, 0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    STransactionReportFilter filter;
    filter.payeeName = c.payee;
    filter.categoryId = c.category;
    // With this off, start and end are ignored; the zeros in the other cases would otherwise shut
    // out every row.
    filter.rangeApplies = c.range;
    filter.start = c.start;
    filter.end = c.end;
    const STransactionReport report = BuildTransactionReport(0, book.ledger.All(), filter);
    EXPECT_EQ(c.ids, Ids(report)) << c.payee << " " << c.category;
    EXPECT_EQ(c.first, report.firstTotalCents) << c.payee << " " << c.category;
    EXPECT_EQ(c.second, report.secondTotalCents) << c.payee << " " << c.category;
  }
}

TEST(TransactionReportTest, EachAccountTypeTotalsItsOwnTwoTypes) {
  // Types 0, 1 and 2 total transaction types 0 and 1. Account type 3 puts type 2 first and type 0
  // second, so 4.00 and 1.00; account type 4 does the same with type 3. An unknown account type
  // totals nothing.
  struct Case {
    int32_t accountType;
    int64_t first, second;
  } cases[] = {
      // Types 0, 1, 2 and 3 of 1.00, 2.00, 4.00 and 8.00.
      {0, 100, 200}, {1, 100, 200}, {2, 100, 200}, {3, 400, 100}, {4, 800, 100}, {7, 0, 0},
  };
  TestLedger ledger;
  ledger.Add(0, 1.0);
  ledger.Add(1, 2.0);
  ledger.Add(2, 4.0);
  ledger.Add(3, 8.0);
  for (const Case& c : cases) {
    const STransactionReport report = BuildTransactionReport(c.accountType, ledger.All(), STransactionReportFilter());
    // The account type affects only the totals: all four rows are taken each time, even by type 7.
    EXPECT_EQ(4u, report.taken.size());
    EXPECT_EQ(c.first, report.firstTotalCents) << c.accountType;
    EXPECT_EQ(c.second, report.secondTotalCents) << c.accountType;
  }
}

TEST(TransactionReportTest, ColumnsAndCellsLeaveOutTheBalance) {
  std::vector<std::string> titles;
  for (const SLedgerColumn& c : GetTransactionReportColumns(0)) titles.push_back(c.title);
  EXPECT_EQ((std::vector<std::string>{"Index", "Date", "Check/Type", "Payee", "Category", "Memo", "Payment", "Deposit"}),
            titles);
  EXPECT_EQ(7u, GetTransactionReportColumns(3).size());
  EXPECT_TRUE(GetTransactionReportColumns(9).empty());
  // The last cell is the running balance, which means nothing once rows are filtered out. Only
  // that cell is dropped, and the empty one before it stays.
  const std::vector<CKeelString> ledgerCells = {"1", "d", "p", "c", "m", "$1.00", "", "$5.00"};
  EXPECT_EQ((std::vector<std::string>{"1", "d", "p", "c", "m", "$1.00", ""}), Texts(ToTransactionReportCells(3, ledgerCells)));
}

TEST(TransactionReportTest, TotalRowNumbersItselfAndShowsZeroTotals) {
  STransactionReport report;
  report.firstTotalCents = 123456;
  // Three rows come before it, so the totals row is number 4. The second total was never set and
  // still shows as $0.00, not blank. Account type 3 has no Check/Type column, so its row below is
  // one cell shorter.
  EXPECT_EQ((std::vector<std::string>{"4", "", "Total", "", "", "", "$1,234.56", "$0.00"}),
            Texts(TransactionReportTotalCells(0, 3, report)));
  EXPECT_EQ((std::vector<std::string>{"1", "", "Total", "", "", "$1,234.56", "$0.00"}),
            Texts(TransactionReportTotalCells(3, 0, report)));
}

TEST(TransactionReportTest, PayeeNamesAreDistinctIgnoringCaseInTheirLastSpelling) {
  CheckingBook book;
  book.ledger.Add(0, 1.0, 0, 0, "");
  // Names come in the order they first appear, with Grocer ahead of Employer although its last row
  // is later. The row without a payee adds no empty name.
  EXPECT_EQ((std::vector<std::string>{"Grocer", "Employer", "Utility"}), Texts(DistinctPayeeNames(book.ledger.All())));
}

TEST(TransactionReportTest, WidthsKeysFollowTheAccountType) {
  EXPECT_EQ("TransReportCheckingAccount", Text(GetTransactionReportWidthsKey(0)));
  EXPECT_EQ("TransReportLoanAccount", Text(GetTransactionReportWidthsKey(4)));
  EXPECT_EQ("", Text(GetTransactionReportWidthsKey(5)));
}

}  // namespace
