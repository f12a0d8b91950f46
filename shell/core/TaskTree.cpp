/*
 * Keeps the fixed part of the navigation tree in one static table and works out what depends on
 * the accounts: which are listed, under which identifier and with what text. IsTaskIdentifier
 * searches that table, while IsPanelCommand has ranges of its own, so an item added to the table
 * counts as a panel command only if those ranges cover it too. OrderTreeAccounts relies on the 0
 * from GetAccountGroupTitleId to drop accounts whose type has no group.
 */
#include "shell/core/TaskTree.h"

#include <algorithm>

const int32_t kAccountGroupTitleIds[5] = {6200, 6397, 6287, 6205, 6306};

const std::vector<STaskTreeGroup>& GetTaskTreeGroups() {
  // Built on the first call and shared afterwards, so the returned reference stays valid. A parent
  // stands before its sub-groups, as 6194 does before 6195.
  static const std::vector<STaskTreeGroup> groups = {
      {6200, 0, false, {}},
      {6397, 0, false, {}},
      {6287, 0, false, {}},
      {6205, 0, false, {}},
      {6306, 0, false, {}},
      {6436, 0, true, {{4060, 11}, {4059, 11}, {4062, 11}}},
      {6194, 0, false, {}},
      {6195, 6194, true, {{4064, 9}, {4067, 9}}},
      {6196, 6194, true,
       {{4053, 9}, {4049, 9}, {4050, 9}, {4051, 9}, {4052, 9}, {4054, 9}, {4055, 9}}},
      {6197, 6194, true, {{4072, 9}, {4069, 9}, {4068, 9}, {4073, 9}}},
      {6198, 6194, true, {{4101, 9}, {4100, 9}}},
      {6193, 6194, true, {{4016, 9}, {4015, 9}, {4014, 9}}},
      {6392, 0, true, {{4066, 8}, {4065, 8}, {4017, 8}, {4071, 8}, {4070, 8}}},
      {6401, 0, true, {{4056, 5}, {4057, 6}, {4061, 7}, {4058, 10}}},
  };
  return groups;
}

int32_t GetAccountGroupTitleId(int32_t accountType) {
  return accountType >= 0 && accountType < 5 ? kAccountGroupTitleIds[accountType] : 0;
}

bool IsAccountGroupTitle(int32_t titleId) {
  for (int32_t id : kAccountGroupTitleIds) {
    if (id == titleId) return true;
  }
  return false;
}

bool IsTaskIdentifier(int32_t id) {
  for (const STaskTreeGroup& group : GetTaskTreeGroups()) {
    for (const STaskTreeItem& item : group.items) {
      if (item.id == id) return true;
    }
  }
  return false;
}

bool IsPanelCommand(int32_t id) {
  // 4059, 4060 and 4062, the items of group 6436, fall outside these ranges although
  // IsTaskIdentifier accepts them.
  return (id >= 4014 && id <= 4017) || (id >= 4049 && id <= 4058) || id == 4061 ||
         (id >= 4064 && id <= 4073) || id == 4100 || id == 4101;
}

void CAccountItemIds::Clear() {
  m_accounts.clear();
  m_items.clear();
  // Numbering starts over, so an identifier kept from before Clear may afterwards name another
  // account.
  m_next = kFirstId;
}

int32_t CAccountItemIds::Assign(int64_t accountId) {
  auto found = m_items.find(accountId);
  if (found != m_items.end()) return found->second;
  // Both maps get the pair together; writing only one would break the lookup in the other
  // direction.
  const int32_t itemId = m_next++;
  m_items[accountId] = itemId;
  m_accounts[itemId] = accountId;
  return itemId;
}

bool CAccountItemIds::GetAccountId(int32_t itemId, int64_t* accountId) const {
  auto found = m_accounts.find(itemId);
  if (found == m_accounts.end()) return false;
  if (accountId != nullptr) *accountId = found->second;
  return true;
}

int32_t CAccountItemIds::GetItemId(int64_t accountId) const {
  auto found = m_items.find(accountId);
  return found == m_items.end() ? 0 : found->second;
}

namespace {

// The name whole when it fits the room, else its longest start (trailing blanks dropped) that
// fits with "..." after it, else nothing.
CKeelString FitAccountName(const CKeelString& name, int32_t room,
                           const std::function<int32_t(const CKeelString&)>& measure) {
  if (measure(name) <= room) return name;
  const CKeelString ellipsis("...");
  // With one pixel per character and room for 8, "Savings account" shrinks to "Savin...", the
  // first cut that fits.
  for (int32_t length = CKeelString(name).GetLength() - 1; length > 0; --length) {
    CKeelString start(name);
    start.Truncate(length);
    start.TrimRight();
    if (start.IsEmpty()) break;
    CKeelString cut = start + ellipsis;
    if (measure(cut) <= room) return cut;
  }
  return CKeelString();
}

}  // namespace

CKeelString FormatAccountItemText(const CKeelString& name, const CKeelString& balance, int32_t availableWidth,
                                  const std::function<int32_t(const CKeelString&)>& measure) {
  const int32_t balanceWidth = measure(balance);
  CKeelString text = FitAccountName(name, availableWidth - balanceWidth - measure("  "), measure);
  int32_t width = measure(text);
  // With one pixel per character, "Cash", "$5.00" and a width of 12, blanks are added until the
  // name part is 7 wide. Dropping one leaves "Cash", two blanks and the balance, 11 in all.
  while (balanceWidth + width < availableWidth) {
    text.Append(" ");
    const int32_t wider = measure(text);
    if (wider <= width) break;
    width = wider;
  }
  if (text.GetLength() > 0) text.Truncate(text.GetLength() - 1);
  text.Append(balance);
  return text;
}

std::vector<STreeAccount> OrderTreeAccounts(std::vector<STreeAccount> accounts) {
  accounts.erase(std::remove_if(accounts.begin(), accounts.end(),
                                [](const STreeAccount& a) { return !a.active || GetAccountGroupTitleId(a.type) == 0; }),
                 accounts.end());
  std::sort(accounts.begin(), accounts.end(), [](const STreeAccount& a, const STreeAccount& b) {
    const int32_t order = a.name.CompareNoCase(b.name);
    return order != 0 ? order < 0 : a.id < b.id;
  });
  return accounts;
}
