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
#include "reports/core/ChartDataManager.h"

namespace {

std::string Option(int argc, char** argv, const char* name, const char* fallback) {
  size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
  }
  return fallback;
}

template <class T>
std::vector<T*> Load(const std::function<bool(CKeelOptimizedMap*)>& load) {
  CKeelOptimizedMap map;
  load(&map);
  std::vector<T*> all;
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) all.push_back(static_cast<T*>(v));
  map.EndIteration();
  map.RemoveAll();
  return all;
}

class BenchHost : public CReportHost {
 public:
  BenchHost(CLedgerineDatabaseInterface* db, CLedgerineHost* payees) : m_db(db), m_payees(payees) {
    accounts = Load<CAccountEntry>([db](CKeelOptimizedMap* m) { return db->LoadAccounts(m); });
    categories = Load<CCategoryEntry>([db](CKeelOptimizedMap* m) { return db->LoadCategories(m); });
    budget = Load<CBudgetItem>([db](CKeelOptimizedMap* m) { return db->LoadBudgetItems(m); });
  }
  ~BenchHost() override {
    for (auto* a : accounts) delete a;
    for (auto* c : categories) delete c;
    for (auto* b : budget) delete b;
  }
  std::vector<const CAccountEntry*> GetAccounts() override { return {accounts.begin(), accounts.end()}; }
  const CAccountEntry* GetAccount(int64_t id) override {
    for (auto* a : accounts) {
      if (a->ID == id) return a;
    }
    return nullptr;
  }
  const CCategoryEntry* GetCategory(int64_t id) override {
    for (auto* c : categories) {
      if (c->ID == id) return c;
    }
    return nullptr;
  }
  std::vector<const CBudgetItem*> GetBudgetItems() override { return {budget.begin(), budget.end()}; }
  CLedgerineDatabaseInterface* GetDatabase() override { return m_db; }
  CLedgerineHost* GetPayeeHost() override { return m_payees; }

  std::vector<CAccountEntry*> accounts;
  std::vector<CCategoryEntry*> categories;
  std::vector<CBudgetItem*> budget;

 private:
  CLedgerineDatabaseInterface* m_db;
  CLedgerineHost* m_payees;
};

// Ten years up to today: paychecks, spending on 150 categories from 5 accounts, card charges and
// payments, loan payments and investment deposits.
void MakeBook(CLedgerineDatabaseInterface* db, CLedgerineHost* host, int transactions) {
  const char* names[] = {"Checking", "Savings", "Brokerage", "Card", "Mortgage"};
  int64_t accounts[5];
  for (int type = 0; type < 5; ++type) db->AddAccount(names[type], "", type, &accounts[type]);
  std::vector<int64_t> categories;
  for (int i = 0; i < 150; ++i) {
    int64_t id = -1;
    db->AddCategory(("Category " + std::to_string(i)).c_str(), true, true, true, true, true, true, true, &id);
    categories.push_back(id);
    if (i < 60) db->AddBudgetItem(id, i < 5 ? 0 : 1, 50.0 + i, &id);
  }
  std::vector<int64_t> payees;
  for (int i = 0; i < 500; ++i) payees.push_back(host->GetOrAddPayee(("Payee " + std::to_string(i)).c_str()));
  std::mt19937 random(7);
  const int64_t now = GetCurrentFileTime();
  const int64_t span = 3650LL * 864000000000LL;
  for (int i = 0; i < transactions; ++i) {
    const int type = static_cast<int>(random() % 5);
    const int64_t date = now - span + static_cast<int64_t>(random() % static_cast<uint64_t>(span));
    int32_t kind = random() % 4 == 0 ? 1 : 0;
    if (type == 3) kind = random() % 5 == 0 ? 0 : 2;
    if (type == 4) kind = random() % 2 == 0 ? 0 : 3;
    int64_t id = -1;
    db->AddTransaction(accounts[type], date, 0, "", kind, payees[random() % payees.size()],
                       categories[random() % categories.size()], 1.0 + (random() % 50000) / 100.0, 0, "", &id);
  }
}

double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
  const int64_t category = host.categories[10]->ID;
  const CKeelString payee("Payee 42");
  std::set<int64_t> investment;
  for (const CAccountEntry* a : host.accounts) {
    if (a->AccountType == CAccountEntry::kInvestment) investment.insert(a->ID);
  }
  const int32_t year = GetLocalYear(GetCurrentFileTime()) - 1;

  struct Builder {
    const char* name;
    std::function<bool(CChartDataManager*, int32_t)> build;
    bool perInterval;
  };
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
    CKeelOptimizedMap all;
    const double ms = Milliseconds([&] { db.LoadTransactionsInRange(&all, 0, INT64_MAX); });
    std::printf("Loading all %d transactions from the database alone: %.0f ms.\n\n", all.GetCount(), ms);
    for (void* v = all.GetFirst(); v != nullptr; v = all.GetNext()) delete static_cast<CTransactionEntry*>(v);
    all.EndIteration();
  }
  std::printf("| builder | day | week | month | year |\n|---|---|---|---|---|\n");
  for (const Builder& b : builders) {
    std::printf("| %s |", b.name);
    for (int32_t interval = 0; interval < 4; ++interval) {
      if (!b.perInterval && interval > 0) {
        std::printf(" |");
        continue;
      }
      CChartDataManager manager(&host);
      // A range over everything: the payee, three-year and totals charts read the filter's range.
      manager.Filter().start = AddYears(GetCurrentFileTime(), -11);
      manager.Filter().end = GetCurrentFileTime();
      manager.Filter().rangeOn = true;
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
