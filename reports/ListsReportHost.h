// The reports' view of the main frame's lists: accounts, categories and budget items as loaded,
// the database, and the payee names.
#pragma once

#include "reports/core/ReportHost.h"

class CShellLists;

class CListsReportHost : public CReportHost {
 public:
  CListsReportHost(CShellLists* lists, CLedgerineDatabaseInterface* database)
      : m_pLists(lists), m_pDatabase(database) {}
  std::vector<const CAccountEntry*> GetAccounts() override;
  const CAccountEntry* GetAccount(int64_t id) override;
  const CCategoryEntry* GetCategory(int64_t id) override;
  std::vector<const CBudgetItem*> GetBudgetItems() override;
  CLedgerineDatabaseInterface* GetDatabase() override;
  CLedgerineHost* GetPayeeHost() override;

 private:
  CShellLists* m_pLists;
  CLedgerineDatabaseInterface* m_pDatabase;
};
