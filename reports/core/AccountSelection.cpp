/*
 * Filters the host's accounts down to the active investment accounts and keeps the chosen
 * identifiers unique and in order, so that their names can be joined into one line of text.
 */
#include "reports/core/AccountSelection.h"

#include <algorithm>

std::vector<const CAccountEntry*> SelectableInvestmentAccounts(CReportHost* host) {
  std::vector<const CAccountEntry*> accounts;
  if (host == nullptr) return accounts;
  for (const CAccountEntry* account : host->GetAccounts()) {
    if (account != nullptr && account->Active && account->AccountType == CAccountEntry::kInvestment) {
      accounts.push_back(account);
    }
  }
  return accounts;
}

CKeelString AccountSelectionText(const std::vector<int64_t>& chosen, CReportHost* host) {
  CKeelString text;
  if (host == nullptr) return text;
  bool first = true;
  for (int64_t id : chosen) {
    const CAccountEntry* account = host->GetAccount(id);
    // With 5, 9 and 7 chosen and 9 unknown, the text is the name of 5 alone; 7 is not reached.
    if (account == nullptr) break;
    if (!first) text += ", ";
    text += account->Name;
    first = false;
  }
  return text;
}

bool AddToAccountSelection(std::vector<int64_t>* chosen, int64_t id) {
  if (std::find(chosen->begin(), chosen->end(), id) != chosen->end()) return false;
  chosen->push_back(id);
  return true;
}
