#pragma once
// Small builders for the accounts core tests: transactions owned by the fixture, local dates,
// category names from a table.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounts/core/LedgerRows.h"
#include "foundation/DateTime.h"
#include "model/TransactionEntry.h"
#include "model/tests/FakeHost.h"

#include "model/tests/ModelTestDatabase.h"  // Text() and the test database

// A local date and time as a UTC FILETIME.
inline int64_t LocalDate(int year, int month, int day, int hour = 2, int minute = 0) {
  OsSystemTime t = {};
  t.wYear = static_cast<uint16_t>(year);
  t.wMonth = static_cast<uint16_t>(month);
  t.wDay = static_cast<uint16_t>(day);
  t.wHour = static_cast<uint16_t>(hour);
  t.wMinute = static_cast<uint16_t>(minute);
  int64_t date = 0;
  LocalSystemTimeToFileTime(t, &date);
  return date;
}

inline std::string LocalText(int64_t date) {
  OsSystemTime t = {};
  FileTimeToLocalSystemTime(date, &t);
  char out[40];
  snprintf(out, sizeof(out), "%04d-%02d-%02d %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
           t.wMinute);
  return out;
}

class TestCategories : public CLedgerNames {
 public:
  std::map<int64_t, std::string> names;
  CKeelString GetCategoryName(int64_t id) override {
    auto it = names.find(id);
    return it == names.end() ? CKeelString() : CKeelString(it->second.c_str());
  }
};

// Transactions in load order, owned.
class TestLedger {
 public:
  CTransactionEntry* Add(int32_t type, double amount, int64_t date = 0, int32_t check = 0,
                         const char* payee = "", const char* kind = "") {
    std::unique_ptr<CTransactionEntry> t(new CTransactionEntry());
    t->ID = static_cast<int64_t>(owned.size()) + 1;
    t->TransactionType = type;
    t->Amount = amount;
    t->ServiceDate = date != 0 ? date : LocalDate(2024, 1, 1) + static_cast<int64_t>(owned.size());
    t->Check = check;
    t->PayeeID = PayeeId(payee);
    t->PayeeName = payee;
    t->EletronicPaymentType = kind;
    owned.push_back(std::move(t));
    return owned.back().get();
  }
  // The payee of that name in the host, added when new; -1 for an empty name.
  int64_t PayeeId(const std::string& name) {
    if (name.empty()) return -1;
    for (const auto& p : host.payees) {
      if (p.second == name) return p.first;
    }
    const int64_t id = static_cast<int64_t>(host.payees.size()) + 100;
    host.payees[id] = name;
    return id;
  }
  std::vector<CTransactionEntry*> All() const {
    std::vector<CTransactionEntry*> all;
    for (const auto& t : owned) all.push_back(t.get());
    return all;
  }
  std::vector<std::unique_ptr<CTransactionEntry>> owned;
  FakeHost host;
};
