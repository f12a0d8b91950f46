/*
 * Answers the reports' questions from the shell's lists and database, handing out pointers to the
 * entries there and copying none.
 */
#include "reports/ListsReportHost.h"

#include "shell/core/ShellLists.h"

namespace {
// Every value in the map must really be a T, as the cast checks nothing. The map itself keeps the
// place of the walk, which EndIteration closes.
template <class T>
std::vector<const T*> MapValues(CKeelOptimizedMap& map) {
  std::vector<const T*> values;
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) values.push_back(static_cast<const T*>(v));
  map.EndIteration();
  return values;
}
}  // namespace

std::vector<const CAccountEntry*> CListsReportHost::GetAccounts() {
  return MapValues<CAccountEntry>(m_pLists->GetAccounts());
}
const CAccountEntry* CListsReportHost::GetAccount(int64_t id) { return m_pLists->GetAccount(id); }
const CCategoryEntry* CListsReportHost::GetCategory(int64_t id) { return m_pLists->GetCategory(id); }
std::vector<const CBudgetItem*> CListsReportHost::GetBudgetItems() {
  return MapValues<CBudgetItem>(m_pLists->GetBudgetItems());
}
CLedgerineDatabaseInterface* CListsReportHost::GetDatabase() { return m_pDatabase; }
CLedgerineHost* CListsReportHost::GetPayeeHost() { return m_pLists; }
