/*
 * Filters, names and collects investment accounts for a choice kept as a list of identifiers. The
 * list's order is the order of choosing, and the text follows it.
 */
#include "shell/core/AccountSelection.h"

#include <algorithm>

// The result holds the caller's own pointers, so it is usable only while those entries live.
std::vector<const CAccountEntry*> SelectableInvestmentAccounts(const std::vector<const CAccountEntry*>& accounts) {
  std::vector<const CAccountEntry*> selectable;
  for (const CAccountEntry* account : accounts) {
    if (account != nullptr && account->Active && account->AccountType == CAccountEntry::kInvestment) {
      selectable.push_back(account);
    }
  }
  return selectable;
}

CKeelString AccountSelectionText(const std::vector<int64_t>& chosen, const std::vector<const CAccountEntry*>& accounts) {
  CKeelString text;
  bool first = true;
  for (int64_t id : chosen) {
    auto found = std::find_if(accounts.begin(), accounts.end(),
                              [id](const CAccountEntry* a) { return a != nullptr && a->ID == id; });
    // With 4, 9, 6 chosen and 9 unknown, only the name of 4 is given.
    if (found == accounts.end()) break;
    if (!first) text += ", ";
    text += (*found)->Name;
    first = false;
  }
  return text;
}

bool AddToAccountSelection(std::vector<int64_t>* chosen, int64_t id) {
  if (std::find(chosen->begin(), chosen->end(), id) != chosen->end()) return false;
  chosen->push_back(id);
  return true;
}
