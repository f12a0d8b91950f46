// Builds every chart over a generated book of ten years (about 120,000 transactions, 150
// categories, 5 accounts) at each interval and prints a Markdown table of the times. The book is
// made once in --folder and reused by later runs.
//   ledgerine_chart_bench --folder=<folder> [--transactions=N]

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/os/OsFile.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StandaloneLedgerineHost.h"
#include "bench/charts/BenchBook.h"
#include "model/TransactionFigures.h"
#include "reports/core/ChartDataManager.h"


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
  // An empty account table marks a folder without a book. Once a book is there, --transactions has
  // no effect; another size needs another folder.
  if (db.IsAccountTableEmpty()) {
    std::fprintf(stderr, "making a book of %d transactions...\n", transactions);
    MakeBook(&db, &payees, transactions);
  }
  // The host loads accounts, categories and budget items in its constructor, so it has to come
  // after MakeBook or it would hold empty lists.
  BenchHost host(&db, &payees);
  // Needs at least eleven categories; MakeBook adds 150.
  const int64_t category = host.categories[10]->ID;
  const CKeelString payee("Payee 42");
  std::set<int64_t> investment;
  for (const CAccountEntry* a : host.accounts) {
    if (a->AccountType == CAccountEntry::kInvestment) investment.insert(a->ID);
  }
  // The last full calendar year, so the budget charts cover twelve whole months.
  const int32_t year = GetLocalYear(GetCurrentFileTime()) - 1;

  // Gives builders with different arguments one signature, so a single loop can time them. Those
  // with perInterval false ignore the interval and are timed once.
  struct Builder {
    const char* name;
    std::function<bool(CChartDataManager*, int32_t)> build;
    bool perInterval;
  };
  // The lambdas that capture do so by reference: payee, category, investment and year must stay
  // alive and unchanged until the loop below ends.
  const Builder builders[] = {
      {"net worth", [](CChartDataManager* m, int32_t i) { return m->BuildNetWorth(i); }, true},
      {"net income", [](CChartDataManager* m, int32_t i) { return m->BuildNetIncome(i); }, true},
      {"payee and category", [&](CChartDataManager* m, int32_t i) {
         return m->BuildPayeeCategory(payee, category, i, false, true, nullptr); }, true},
      {"three-year comparison", [&](CChartDataManager* m, int32_t i) {
         return m->BuildPayeeThreeYear(payee, -1, i); }, true},
      {"total expense", [](CChartDataManager* m, int32_t i) { return m->BuildTotals(i, false); }, true},
      {"investment balances", [](CChartDataManager* m, int32_t i) { return m->BuildInvestmentBalances(i); }, true},
      {"investment returns", [](CChartDataManager* m, int32_t i) {
         return m->BuildInvestmentReturns(i, nullptr, nullptr, -1); }, true},
      {"category balance of chosen accounts", [&](CChartDataManager* m, int32_t i) {
         return m->BuildSelectedCategoryBalance(investment, category, i); }, true},
      {"budget comparison", [&](CChartDataManager* m, int32_t) { return m->BuildBudgetComparison(year, false); }, false},
      {"budget status", [&](CChartDataManager* m, int32_t) { return m->BuildBudgetStatus(year); }, false},
  };
  {
    // What the builders start from: the load of the figures they add up.
    std::vector<CTransactionFigures> all;
    // No account list and no range, so every transaction is loaded. This is the base to compare
    // the ranged loads with.
    const double ms = Milliseconds([&] { db.LoadTransactionFigures(nullptr, false, 0, 0, &all); });
    std::printf("Loading the figures of all %zu transactions from the database alone: %.0f ms.\n",
                all.size(), ms);
    // The ranged builders select through the date index.
    const int64_t now = GetCurrentFileTime();
    // Eleven years take in the whole ten-year book, so that load returns about as many rows as the
    // full one but selects them by date. One year returns about a tenth, some 12,000 of 120,000.
    for (int years : {11, 1}) {
      std::vector<CTransactionFigures> ranged;
      const double r = Milliseconds([&] { db.LoadTransactionFigures(nullptr, true, AddYears(now, -years), now, &ranged); });
      std::printf("The same over the last %d year%s (%zu transactions): %.0f ms.\n", years, years == 1 ? "" : "s",
                  ranged.size(), r);
    }
    std::printf("\n");
  }
  std::printf("| builder | day | week | month | year |\n|---|---|---|---|---|\n");
  for (const Builder& b : builders) {
    std::printf("| %s |", b.name);
    // The intervals 0 to 3 follow the order of the table's columns: day, week, month, year.
    for (int32_t interval = 0; interval < 4; ++interval) {
      // The single time stands under "day"; the other three cells are written empty so the row
      // keeps its five columns.
      if (!b.perInterval && interval > 0) {
        std::printf(" |");
        continue;
      }
      // A new manager for each cell, so nothing one build leaves in it can shorten the next.
      // Making it and setting its filter stay outside the timed call.
      CChartDataManager manager(&host);
      // A range over everything: the payee, three-year and totals charts read the filter's range.
      manager.Filter().start = AddYears(GetCurrentFileTime(), -11);
      manager.Filter().end = GetCurrentFileTime();
      manager.Filter().rangeOn = true;
      // A builder that returns false is marked "(nothing)" in its cell, so the short time of an
      // empty chart isn't read as a fast build.
      bool drew = false;
      const double ms = Milliseconds([&] { drew = b.build(&manager, interval); });
      std::printf(" %.0f ms%s |", ms, drew ? "" : " (nothing)");
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  db.Close();
  return 0;
}
