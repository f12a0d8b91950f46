/*
 * Answers a report's questions from a database copy that a test fills itself. Accounts, categories
 * and budget items are served from maps, which are read afresh whenever an account or category is
 * added. Transactions go to the database alone, so a report loaded earlier has to be loaded again
 * to see new ones. Check ok before adding anything, since the constructor can only record that the
 * copy did not open.
 */
#pragma once
// A small book in a temporary database and the chart host over it: accounts, categories and
// budget items loaded as the main frame holds them.

#include <memory>
#include <vector>

#include "database/EngineLock.h"
#include "foundation/DateTime.h"
#include "model/tests/ModelTestDatabase.h"
#include "reports/core/ReportHost.h"

// Takes local wall time with minutes and seconds at zero, so hour 23 means 23:00:00 and not the
// end of the day.
inline int64_t LocalDate(int year, int month, int day, int hour = 12) {
  OsSystemTime t = {};
  t.wYear = static_cast<uint16_t>(year);
  t.wMonth = static_cast<uint16_t>(month);
  t.wDay = static_cast<uint16_t>(day);
  t.wHour = static_cast<uint16_t>(hour);
  int64_t date = 0;
  LocalSystemTimeToFileTime(t, &date);
  return date;
}

class ChartTestBook : public CReportHost {
 public:
  ChartTestBook() { ok = t.OpenCopy(); }

  int64_t Account(const char* name, int32_t type) {
    int64_t id = -1;
    t.db.AddAccount(name, "", type, &id);
    Reload();
    return id;
  }
  int64_t Category(const char* name, bool included = true) {
    int64_t id = -1;
    t.db.AddCategory(name, included, included, included, included, included, included, included,
                     &id);
    Reload();
    return id;
  }
  int64_t Add(int64_t account, int64_t date, int32_t type, double amount, int64_t category,
              const char* payee = "", const char* memo = "") {
    int64_t id = -1;
    // An empty name stands for no payee and passes -1; payee must not be null, as its first
    // character is read.
    int64_t payeeId = payee[0] != 0 ? t.host.GetOrAddPayee(payee) : -1;
    t.db.AddTransaction(account, date, 0, "", type, payeeId, category, amount, 0, memo, &id);
    return id;
  }
  // The model keeps amounts to cents; a book written before it did can hold any amount.
  bool StoreUnroundedAmount(int64_t transaction, double amount) {
    // One lock spans all three steps, as the row number found by the first is used by the other
    // two.
    CEngineLockScope lock(t.db.GetLock());
    int32_t number = 0;
    return t.db.PrepareRowForUpdate("Transaction", transaction, &number) &&
           t.db.SetDoubleValue(number, "Amount", amount) && t.db.CommitRow(number);
  }
  void Reload() {
    accounts.Clear();
    categories.Clear();
    budget.Clear();
    t.db.LoadAccounts(&accounts.map);
    t.db.LoadCategories(&categories.map);
    t.db.LoadBudgetItems(&budget.map);
  }

  std::vector<const CAccountEntry*> GetAccounts() override {
    std::vector<const CAccountEntry*> all;
    for (CAccountEntry* a : accounts.InOrder()) all.push_back(a);
    return all;
  }
  const CAccountEntry* GetAccount(int64_t id) override { return accounts.Find(id); }
  const CCategoryEntry* GetCategory(int64_t id) override { return categories.Find(id); }
  std::vector<const CBudgetItem*> GetBudgetItems() override {
    std::vector<const CBudgetItem*> all;
    for (CBudgetItem* b : budget.InOrder()) all.push_back(b);
    return all;
  }
  CLedgerineDatabaseInterface* GetDatabase() override { return &t.db; }
  CLedgerineHost* GetPayeeHost() override { return &t.host; }

  ModelTestDatabase t;
  bool ok = false;
  OwnedMap<CAccountEntry> accounts;
  OwnedMap<CCategoryEntry> categories;
  OwnedMap<CBudgetItem> budget;
};
