/*
 * Answers payee lookups from a map that the test fills, and counts the wait cursor calls so that a
 * test can see whether begins and ends balance.
 */
#pragma once
// A host with a fixed payee table, for tests that need payee names without a database.

#include <map>
#include <string>

#include "model/CheckPrintFormat.h"
#include "model/LedgerineHost.h"

class FakeHost : public CLedgerineHost {
 public:
  std::map<int64_t, std::string> payees;
  CCheckPrintFormat layout;
  int waitDepth = 0;
  int waitBegins = 0;

  CKeelString GetPayeeName(int64_t id) override {
    auto it = payees.find(id);
    return it == payees.end() ? CKeelString() : CKeelString(it->second.c_str());
  }
  int64_t GetPayeeIdByName(CKeelString name) override {
    // Letter case is ignored and an empty name matches nothing. If two payees share a name, the
    // lower identifier wins, because the map iterates in key order.
    for (const auto& p : payees) {
      if (!name.IsEmpty() && name.CompareNoCase(p.second.c_str()) == 0) return p.first;
    }
    return -1;
  }
  // Adds nothing, so an unknown name gives -1 here too.
  int64_t GetOrAddPayee(CKeelString name) override { return GetPayeeIdByName(name); }
  void ReloadPayees() override {}
  bool LoadDefaultCheckPrintFormat() override { return layout.IsValid(); }
  const CCheckPrintFormat& GetDefaultCheckPrintFormat() const override { return layout; }
  void BeginWaitCursor() override {
    ++waitDepth;
    ++waitBegins;
  }
  void EndWaitCursor() override { --waitDepth; }
};
