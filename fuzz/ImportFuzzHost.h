#pragma once
// An import host in memory for the importer fuzz targets: payees and categories by lower-cased
// name, one renaming rule, and inserts that are checked and counted instead of written. The
// checks are the importers' promises: every inserted amount is a magnitude, its type fits the
// account, its date is a date, and the counters agree with what was inserted.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/KeelOptimizedMap.h"
#include "import/core/ImportHost.h"
#include "import/core/StatementImporter.h"
#include "model/AccountEntry.h"
#include "model/RenamingRuleEntry.h"

class CImportFuzzHost : public CImportHost {
 public:
  CImportFuzzHost() {
    m_rule.ID = 1;
    m_rule.SearchText = "void";
    m_rule.ReplaceText = "VOID";
    m_rules.Add(1, &m_rule);
  }
  ~CImportFuzzHost() override {
    m_rules.RemoveAll();
    m_payees.RemoveAndFreeAll();
    m_categories.RemoveAndFreeAll();
  }
  CKeelOptimizedMap* GetRenamingRules() override { return &m_rules; }
  int64_t GetOrAddPayee(CKeelString name) override { return FindOrAdd(&m_payees, name); }
  int64_t FindCategoryByName(CKeelString name) override {
    if (name.IsEmpty()) return -1;
    const int64_t* id = static_cast<const int64_t*>(m_categories.Lookup(Key(name)));
    return id != nullptr ? *id : -1;
  }
  int64_t FindOrAddCategory(CKeelString name) override { return FindOrAdd(&m_categories, name); }
  bool FindStatementIds(int64_t, const std::vector<int64_t>&, bool,
                        std::vector<SHeldStatementRow>*) override {
    return true;
  }
  void FindLastCategoriesOfPayees(const std::vector<CKeelString>& names,
                                  std::vector<int64_t>* categories) override {
    categories->assign(names.size(), -1);
  }
  bool ParseImportDate(CKeelString text, int64_t* date) override {
    if (text.GetLength() != 10) __builtin_trap();  // the importers pass YYYY-MM-DD only
    *date = 1;
    return true;
  }
  bool AddTransaction(const SImportedTransaction& t) override {
    if (!(t.amount >= 0.0) || std::isinf(t.amount) || t.serviceDate != 1) __builtin_trap();
    if (t.transactionType < 0 || t.transactionType > 3) __builtin_trap();
    if (t.payeeId == 0) __builtin_trap();  // ids start at 1; -1 is none
    ++inserted;
    return true;
  }

  int32_t inserted = 0;

 private:
  static int64_t Key(CKeelString name) {
    name.MakeLower();
    return name.GetHash();
  }
  int64_t FindOrAdd(CKeelOptimizedMap* map, const CKeelString& name) {
    if (name.IsEmpty()) return -1;
    const int64_t key = Key(name);
    const int64_t* id = static_cast<const int64_t*>(map->Lookup(key));
    if (id != nullptr) return *id;
    const int64_t next = ++m_nextId;
    map->AddCopy(key, &next);
    return next;
  }

  CRenamingRuleEntry m_rule;
  CKeelOptimizedMap m_rules;
  CKeelOptimizedMap m_payees;
  CKeelOptimizedMap m_categories;
  int64_t m_nextId = 0;
};

// Runs one importer on the bytes and checks what it reports.
template <class Importer>
void FuzzOneImport(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return;
  CImportFuzzHost host;
  CAccountEntry account;
  account.ID = 7;
  account.AccountType = static_cast<int32_t>(size % 5);
  Importer importer;
  importer.m_pMainFrame = &host;
  importer.m_pAccount = &account;
  importer.SetPath("memory");
  const bool ok = importer.ImportBytes(std::string(reinterpret_cast<const char*>(data), size));
  if (importer.GetImportedCount() != host.inserted) __builtin_trap();
  if (importer.GetImportedCount() + importer.GetDuplicateCount() + importer.GetFailedCount() !=
      importer.GetReadCount()) {
    __builtin_trap();
  }
  if (ok != importer.GetFailureText().IsEmpty()) __builtin_trap();
  if (ok && importer.GetReadCount() == 0) __builtin_trap();
  for (const SImportRefusal& refusal : importer.GetRefusals()) {
    if (refusal.line < 1 || static_cast<size_t>(refusal.line) > size + 1) __builtin_trap();
  }
}
