// The book the chart and report benchmarks share: ten years up to today over 150 categories and
// five accounts, made once in a folder and reused, and the report host over it.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StandaloneLedgerineHost.h"
#include "reports/core/ReportHost.h"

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
    // Found by identifier through a hash, as the main frame's maps find them.
    for (auto* a : accounts) accountById[a->ID] = a;
    for (auto* c : categories) categoryById[c->ID] = c;
  }
  ~BenchHost() override {
    for (auto* a : accounts) delete a;
    for (auto* c : categories) delete c;
    for (auto* b : budget) delete b;
  }
  std::vector<const CAccountEntry*> GetAccounts() override { return {accounts.begin(), accounts.end()}; }
  const CAccountEntry* GetAccount(int64_t id) override {
    auto found = accountById.find(id);
    return found != accountById.end() ? found->second : nullptr;
  }
  const CCategoryEntry* GetCategory(int64_t id) override {
    auto found = categoryById.find(id);
    return found != categoryById.end() ? found->second : nullptr;
  }
  std::vector<const CBudgetItem*> GetBudgetItems() override { return {budget.begin(), budget.end()}; }
  CLedgerineDatabaseInterface* GetDatabase() override { return m_db; }
  CLedgerineHost* GetPayeeHost() override { return m_payees; }

  std::vector<CAccountEntry*> accounts;
  std::vector<CCategoryEntry*> categories;
  std::vector<CBudgetItem*> budget;
  std::unordered_map<int64_t, CAccountEntry*> accountById;
  std::unordered_map<int64_t, CCategoryEntry*> categoryById;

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
    // The engine's random numbers are 32 bits: a day and a moment of it are drawn apart, so the
    // dates spread over the ten years rather than over the 430 seconds 32 bits of FILETIME span.
    const int64_t date = now - span + static_cast<int64_t>(random() % 3650) * 864000000000LL +
                         static_cast<int64_t>(random() % 86400) * 10000000LL;
    int32_t kind = random() % 4 == 0 ? 1 : 0;
    if (type == 3) kind = random() % 5 == 0 ? 0 : 2;
    if (type == 4) kind = random() % 2 == 0 ? 0 : 3;
    int64_t id = -1;
    db->AddTransaction(accounts[type], date, 0, "", kind, payees[random() % payees.size()],
                       categories[random() % categories.size()], 1.0 + (random() % 50000) / 100.0, 0, "", &id);
  }
}

inline double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace
