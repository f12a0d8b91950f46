// Times what the report and budget windows compute over the chart benchmark's book of ten years
// (about 120,000 transactions, 150 categories): each report's creation (its load and its lines
// and rows) and a change of its range (lines and rows again from the loaded transactions), a
// drill-down into its largest line, the budget panel's load and list, and Create Budget's plan.
// Prints a Markdown table.
//   ledgerine_report_bench --folder=<folder> [--transactions=N]

#include "bench/charts/BenchBook.h"
#include "foundation/os/OsFile.h"
#include "model/StandaloneLedgerineHost.h"
#include "model/TransactionFigures.h"
#include "reports/core/BudgetManagement.h"
#include "reports/core/ExpenseReport.h"
#include "reports/core/NetIncomeReport.h"

namespace {

// How many rows count as the first page. WriteFirstPage leaves the texts of later rows unwritten,
// so its cost doesn't grow with the report.
const size_t kPageRows = 50;

// Milliseconds of one report's steps. create loads everything, createYear loads only the last
// year, range computes the last year again from what create loaded, and drill opens the first line
// of that result.
struct Times {
  double create = 0, createYear = 0, range = 0, drill = 0;
};

// What the list writes to show its first page: the detail's transaction rows get their texts
// when shown, not when the report is built.
void WriteFirstPage(std::vector<ReportRow>* rows, const CReportTransactions& loaded,
                    const NetIncomeOptions& options, CReportHost* host) {
  CNetIncomeRowTexts texts(&loaded, options, host);
  // Fills the rows in place and stops early when the report has fewer rows than a page.
  for (size_t i = 0; i < rows->size() && i < kPageRows; ++i) texts.Write(&(*rows)[i]);
}

// Without a drill-down the last cell stays empty. Adding 0.5 before the cast rounds to the nearest
// whole number like the other columns: 12.6 prints as 13.
void Row(const char* name, const Times& t, bool drill) {
  std::printf("| %s | %.0f ms | %.0f ms | %.0f ms | %s |\n", name, t.create, t.createYear, t.range,
              drill ? (std::to_string((int)(t.drill + 0.5)) + " ms").c_str() : "");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = Option(argc, argv, "--folder", "bench/out/charts");
  const int transactions = std::stoi(Option(argc, argv, "--transactions", "120000"));
  OsCreateFolder(folder.c_str());
  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((folder + "/").c_str());
  CStandaloneLedgerineHost payees(&db, CKeelString());
  db.SetMainFrame(&payees);
  if (!db.OpenDatabase()) {
    std::fprintf(stderr, "cannot open %s\n", folder.c_str());
    return 1;
  }
  payees.ReloadPayees();
  if (db.IsAccountTableEmpty()) {
    std::fprintf(stderr, "making a book of %d transactions...\n", transactions);
    MakeBook(&db, &payees, transactions);
  }
  BenchHost host(&db, &payees);
  const int64_t now = GetCurrentFileTime();
  // Left as constructed, this filter stands for "no range" in the steps below.
  ExpenseFilter all;
  ExpenseFilter lastYear;
  lastYear.rangeOn = true;
  lastYear.start = AddYears(now, -1);
  lastYear.end = now;

  {
    // What the creations start from: the database's load of the transactions.
    CReportTransactions loaded;
    // Loads into an object of its own that is gone before the reports are timed, so each report
    // below does its own loading.
    const double ms = Milliseconds([&] { loaded.Load(&host, kNetIncomeTypes); });
    std::printf("Loading the transactions of every account type from the database alone: %.0f ms.\n\n", ms);
  }
  std::printf("| step | creation, no range | creation over the last year | range change | drill-down |\n"
              "|---|---|---|---|---|\n");
  {
    Times t;
    CReportTransactions loaded;
    std::vector<CategoryExpenseLine> lines;
    std::vector<ReportRow> rows;
    // The order of the steps matters. The one-year creation comes first, because the full creation
    // after it must leave every transaction in loaded. The range change then picks the last year
    // out of the full set, as a window does when its range is changed.
    t.createYear = Milliseconds([&] {
      loaded.Load(&host, kCategoryExpenseTypes, lastYear);
      lines = ComputeCategoryExpenses(loaded, lastYear, &host);
      rows = CategoryExpenseRows(lines, &host);
    });
    t.create = Milliseconds([&] {
      loaded.Load(&host, kCategoryExpenseTypes);
      lines = ComputeCategoryExpenses(loaded, all, &host);
      rows = CategoryExpenseRows(lines, &host);
    });
    t.range = Milliseconds([&] {
      lines = ComputeCategoryExpenses(loaded, lastYear, &host);
      rows = CategoryExpenseRows(lines, &host);
    });
    int64_t total = 0;
    // lines now holds the last year's result from the range step, so the drill-down uses the same
    // filter. Without lines there is nothing to open and the time is close to zero.
    t.drill = Milliseconds([&] {
      if (lines.empty()) return;
      const auto drilled = CategoryDrillDown(loaded, lastYear, lines[0].categoryId, &host, &total);
      rows = DrillDownRows(drilled, total, &host);
    });
    Row("Expenses by Category", t, true);
  }
  // The first pass takes all accounts, the second only the first account. The account goes to the
  // computation and the drill-down but not to Load, so both passes load the same transactions.
  for (int accountPayee = 0; accountPayee < 2; ++accountPayee) {
    Times t;
    CReportTransactions loaded;
    std::vector<PayeeExpenseLine> lines;
    std::vector<ReportRow> rows;
    const int64_t account = accountPayee ? host.accounts[0]->ID : -1;
    t.createYear = Milliseconds([&] {
      loaded.Load(&host, kPayeeExpenseTypes, lastYear);
      lines = ComputePayeeExpenses(loaded, lastYear, &host, account);
      rows = PayeeExpenseRows(lines);
    });
    t.create = Milliseconds([&] {
      loaded.Load(&host, kPayeeExpenseTypes);
      lines = ComputePayeeExpenses(loaded, all, &host, account);
      rows = PayeeExpenseRows(lines);
    });
    t.range = Milliseconds([&] {
      lines = ComputePayeeExpenses(loaded, lastYear, &host, account);
      rows = PayeeExpenseRows(lines);
    });
    int64_t total = 0;
    t.drill = Milliseconds([&] {
      if (lines.empty()) return;
      const auto drilled = PayeeDrillDown(loaded, lastYear, lines[0].payee, &host, account, &total);
      rows = DrillDownRows(drilled, total, &host);
    });
    Row(accountPayee ? "Account Expenses by Payee" : "Expenses by Payee", t, true);
  }
  // The first pass times the summary, the second the detail. The detail flag also goes to Load, so
  // the two passes may differ in loading as well as in their rows.
  for (int detail = 0; detail < 2; ++detail) {
    Times t;
    CReportTransactions loaded;
    NetIncomeOptions options;
    options.detail = detail != 0;
    std::vector<NetIncomeLine> lines;
    std::vector<ReportRow> rows;
    // The lambdas capture options by reference, so each step works with the filter set just before
    // it. Moving one of these assignments would change what the next step measures.
    options.filter = lastYear;
    t.createYear = Milliseconds([&] {
      loaded.Load(&host, kNetIncomeTypes, lastYear, options.detail);
      lines = ComputeNetIncome(loaded, options, &host);
      rows = NetIncomeRows(lines, loaded, options, &host);
      WriteFirstPage(&rows, loaded, options, &host);
    });
    options.filter = all;
    t.create = Milliseconds([&] {
      loaded.Load(&host, kNetIncomeTypes, all, options.detail);
      lines = ComputeNetIncome(loaded, options, &host);
      rows = NetIncomeRows(lines, loaded, options, &host);
      WriteFirstPage(&rows, loaded, options, &host);
    });
    options.filter = lastYear;
    // Computes from the transactions the full creation loaded. The first page is written again
    // because the new rows start without the texts that are filled in when shown.
    t.range = Milliseconds([&] {
      lines = ComputeNetIncome(loaded, options, &host);
      rows = NetIncomeRows(lines, loaded, options, &host);
      WriteFirstPage(&rows, loaded, options, &host);
    });
    int64_t total = 0;
    t.drill = Milliseconds([&] {
      // Only the summary is drilled into. For the detail the step returns at once, and Row is told
      // to leave the cell empty.
      if (detail || lines.empty()) return;
      // A line is identified by its category together with its kind, so both are passed on.
      const auto drilled = NetIncomeDrillDown(loaded, lastYear, lines[0].categoryId, lines[0].kind, &host, &total);
      rows = DrillDownRows(drilled, total, &host);
    });
    Row(detail ? "Net Income Detail" : "Net Income Summary", t, !detail);
  }
  {
    // The budget panel: the last twelve months of every active account, the month count and
    // the list; then Create Budget's plan from the same transactions.
    std::vector<CTransactionFigures> period;
    BudgetPeriod range;
    std::vector<BudgetRow> rows;
    int32_t months = 1;
    // Each step feeds the next: the latest date gives the period, the period and the active
    // accounts choose the transactions, and these give the month count the rows need. The results
    // are declared outside because the plan below reuses them.
    const double open = Milliseconds([&] {
      int64_t latest = 0;
      // In a book without transactions latest stays 0, and hasLatest tells GetBudgetPeriod not to
      // rely on it.
      const bool hasLatest = db.GetLatestTransactionDate(&latest);
      range = GetBudgetPeriod(hasLatest, latest, now);
      std::vector<int64_t> active;
      for (const CAccountEntry* account : host.accounts) {
        if (account->Active) active.push_back(account->ID);
      }
      db.LoadTransactionFigures(&active, true, range.start, range.end, &period);
      months = ComputeBudgetMonths(period, range, &host);
      rows = BudgetRows(host.GetBudgetItems(), period, range, months, &host);
    });
    std::vector<BudgetPlanItem> plan;
    // Works on the period, range and months the panel has just computed, so this time holds no
    // database load.
    const double create = Milliseconds([&] { plan = PlanBudget(period, range, months, &host); });
    // Fills only the first time column; the other three don't apply to the budget and stay empty.
    std::printf("| Manage Budget (%zu transactions in the period, %zu rows) | %.0f ms | | | |\n", period.size(),
                rows.size(), open);
    std::printf("| Create Budget (%zu items planned) | %.0f ms | | | |\n", plan.size(), create);
  }
  db.Close();
  return 0;
}
