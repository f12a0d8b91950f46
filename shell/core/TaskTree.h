#pragma once
// The navigation tree of the main display without its window: the fixed groups and task items,
// which identifiers open panels, the identifiers of account items, and the text of an account
// item (name left, balance right).

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "foundation/KeelString.h"

// A fixed item of the tree: its identifier is also the string id of its text.
struct STaskTreeItem {
  int32_t id;
  int32_t image;
};

// A group or sub-group of the fixed tree. parentTitleId is 0 for a top-level group.
struct STaskTreeGroup {
  int32_t titleId;
  int32_t parentTitleId;
  bool collapsed;
  std::vector<STaskTreeItem> items;
};

// Every group in the order the tree adds them: the five account groups (empty), stock
// management, the chart sub-groups, reports and setup.
const std::vector<STaskTreeGroup>& GetTaskTreeGroups();

// Title string ids of the account groups, indexed by account type (0 checking .. 4 loan).
extern const int32_t kAccountGroupTitleIds[5];
// The group title of an account type; 0 for a type that has no group.
int32_t GetAccountGroupTitleId(int32_t accountType);
bool IsAccountGroupTitle(int32_t titleId);

// True for every fixed item of the tree.
bool IsTaskIdentifier(int32_t id);
// The tasks whose panels are reports, charts and setup; not the stock ledgers, not accounts.
bool IsPanelCommand(int32_t id);

// Account items carry identifiers of their own, handed out above every task identifier, so an
// account's record ID can never be taken for a task (a record ID of 4064 would otherwise open
// the Net Income chart). The map gives the account back.
class CAccountItemIds {
 public:
  static constexpr int32_t kFirstId = 0x10000;

  void Clear();
  // The item identifier of the account, assigned on first use.
  int32_t Assign(int64_t accountId);
  bool GetAccountId(int32_t itemId, int64_t* accountId) const;
  // 0 when the account has no item.
  int32_t GetItemId(int64_t accountId) const;
  static bool IsAccountItemId(int32_t itemId) { return itemId >= kFirstId; }

 private:
  std::map<int32_t, int64_t> m_accounts;
  std::map<int64_t, int32_t> m_items;
  int32_t m_next = kFirstId;
};

// An account as the tree lists it.
struct STreeAccount {
  int64_t id;
  CKeelString name;
  int32_t type;
  bool active;
};
// The accounts that get items, in the order they are added: active ones of the five kinds,
// by name without regard to case (the record ID breaks ties, so the order never depends on how
// the account map happens to iterate).
std::vector<STreeAccount> OrderTreeAccounts(std::vector<STreeAccount> accounts);

// The item text: the name padded with blanks until name and balance together reach the
// available width, its last character dropped, then the balance. measure gives a text's width
// in pixels. The padding stops when a blank adds no width (no font bound, or a zero-width
// blank), so a broken measure cannot hold the tree forever. A name too long to leave two blanks
// before the balance is cut and ends with "..." (or is left out when not even that fits), so
// that the balance keeps its gap and stays inside the item.
CKeelString FormatAccountItemText(const CKeelString& name, const CKeelString& balance, int32_t availableWidth,
                                  const std::function<int32_t(const CKeelString&)>& measure);
