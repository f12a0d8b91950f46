#pragma once
// CStandaloneImportHost: the importers' host where there is no main frame (tests, benchmark,
// fuzzing, tools). It reads the renaming rules and categories from the database once, and
// reaches payees through the data model's host (CStandaloneLedgerineHost), so that payees made
// by an import are the ones the rest of the program sees.

#include "foundation/KeelOptimizedMap.h"
#include "import/core/ImportHost.h"

class CLedgerineDatabaseInterface;
class CLedgerineHost;

class CStandaloneImportHost : public CImportHost {
 public:
  // Neither is owned; both must outlive the host.
  CStandaloneImportHost(CLedgerineDatabaseInterface* database, CLedgerineHost* payees);
  ~CStandaloneImportHost() override;

  // Reads the renaming rules and the categories again (after a test changed them).
  void Reload();

  CKeelOptimizedMap* GetRenamingRules() override;
  int64_t GetOrAddPayee(CKeelString name) override;
  int64_t FindCategoryByName(CKeelString name) override;
  int64_t FindOrAddCategory(CKeelString name) override;
  // Both read only the columns they need, so no text of a transaction is loaded.
  bool GetLastCategoryPerPayee(CKeelOptimizedMap* out) override;
  bool LoadStatementIds(int64_t accountId, CKeelOptimizedMap* out) override;
  bool ParseImportDate(CKeelString text, int64_t* date) override;
  bool AddTransaction(const SImportedTransaction& transaction) override;

 private:
  void FreeLists();

  CLedgerineDatabaseInterface* m_pDatabase;
  CLedgerineHost* m_pPayees;
  CKeelOptimizedMap m_rules;       // row identifier -> CRenamingRuleEntry*, owned
  CKeelOptimizedMap m_categories;  // row identifier -> CCategoryEntry*, owned, new ones last

  CStandaloneImportHost(const CStandaloneImportHost&) = delete;
  CStandaloneImportHost& operator=(const CStandaloneImportHost&) = delete;
};
