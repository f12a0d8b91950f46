#pragma once
// The main frame's part for the finance model, in the benchmark: payee names come from the list
// the workload keeps, the same list the SQLite side orders by. Nothing else is asked of it here.

#include <string>
#include <vector>

#include "foundation/KeelString.h"
#include "model/CheckPrintFormat.h"
#include "model/LedgerineHost.h"

class CBenchHost : public CLedgerineHost {
 public:
  // names is indexed by payee identifier; null for no names.
  void SetPayeeNames(const std::vector<std::string>* names) { m_names = names; }

  CKeelString GetPayeeName(int64_t payeeId) override {
    if (m_names == nullptr || payeeId < 0 || static_cast<size_t>(payeeId) >= m_names->size()) {
      return CKeelString("");
    }
    return CKeelString((*m_names)[static_cast<size_t>(payeeId)].c_str());
  }
  int64_t GetPayeeIdByName(CKeelString name) override { return -1; }
  int64_t GetOrAddPayee(CKeelString name) override { return -1; }
  void ReloadPayees() override {}
  bool LoadDefaultCheckPrintFormat() override { return true; }
  const CCheckPrintFormat& GetDefaultCheckPrintFormat() const override { return m_format; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}

 private:
  const std::vector<std::string>* m_names = nullptr;
  CCheckPrintFormat m_format;
};
