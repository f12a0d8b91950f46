// Tables "RenamingRules" and "BudgetItem".

#include "database/EngineLock.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/MoneyRounding.h"
#include "model/BudgetItem.h"
#include "model/EntryMapLoader.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineSchema.h"
#include "model/RenamingRuleEntry.h"

namespace {
// Stores two unrelated small tables: pairs of search and replacement text, and budget amounts by
// category and item type. Both follow the same path: lock, prepare a row, set its columns, then
// insert or commit it, with loads going through m_results into the caller's map. Budget amounts
// are rounded to cents on each write here, so a load hands them out as stored.
const char kRules[] = "RenamingRules";
const char kBudget[] = "BudgetItem";
}  // namespace

// Neither text is checked, nor is an existing rule with the same search text looked for, so adding
// the same pair twice asks for two rows. The schema check also calls this to put in the default
// rule, and ignores the new identifier.
bool CLedgerineDatabaseInterface::AddRenamingRule(CKeelString searchText, CKeelString replaceText,
                                                  int64_t* newId) {
  CEngineLockScope lock(GetLock());
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t number = 0;
  if (!PrepareNewRow(kRules, &number)) return false;
  SetTextValue(number, "SearchText", searchText);
  SetTextValue(number, "ReplaceText", replaceText);
  *newId = InsertRowWithTimestamps(number);
  return *newId != -1;
}

bool CLedgerineDatabaseInterface::UpdateRenamingRule(int64_t id, CKeelString searchText,
                                                     CKeelString replaceText) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  // The identifier is tested first, so -1 never gets as far as preparing a row.
  if (id == -1 || !PrepareRowForUpdate(kRules, id, &number)) return false;
  SetTextValue(number, "SearchText", searchText);
  SetTextValue(number, "ReplaceText", replaceText);
  return CommitRowWithTimestamp(number);
}

bool CLedgerineDatabaseInterface::DeleteRenamingRule(int64_t id) {
  return DeleteRowById(kRules, id);
}

// The lock spans both the select and the copying, since the rows wait in m_results between the
// two.
bool CLedgerineDatabaseInterface::LoadRenamingRules(CKeelOptimizedMap* rules) {
  CEngineLockScope lock(GetLock());
  if (rules == nullptr || !SelectAll(kRules, nullptr)) return false;
  auto read = [&](int32_t r, CRenamingRuleEntry* entry) {
    m_results.GetTextValue(r, "SearchText", &entry->SearchText);
    m_results.GetTextValue(r, "ReplaceText", &entry->ReplaceText);
  };
  return FillEntryMap<CRenamingRuleEntry>(m_results, rules, read);
}

bool CLedgerineDatabaseInterface::AddBudgetItem(int64_t categoryId, int32_t itemType, double amount,
                                                int64_t* newId) {
  CEngineLockScope lock(GetLock());
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t number = 0;
  if (!PrepareNewRow(kBudget, &number)) return false;
  SetInt64Value(number, "CategoryID", categoryId);
  SetInt32Value(number, "ItemType", itemType);
  // Rounded before it is stored, so sums over the items are not thrown off by hidden fractions of
  // a cent: 19.999 is kept as 20.00.
  SetDoubleValue(number, "Amount", RoundToCents(amount));
  *newId = InsertRowWithTimestamps(number);
  return *newId != -1;
}

bool CLedgerineDatabaseInterface::UpdateBudgetItem(int64_t id, int64_t categoryId, int32_t itemType,
                                                   double amount) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  if (id == -1 || !PrepareRowForUpdate(kBudget, id, &number)) return false;
  SetInt64Value(number, "CategoryID", categoryId);
  SetInt32Value(number, "ItemType", itemType);
  // The same rounding as in the add, so an item holds the same amount whichever way it was
  // written.
  SetDoubleValue(number, "Amount", RoundToCents(amount));
  return CommitRowWithTimestamp(number);
}

bool CLedgerineDatabaseInterface::DeleteBudgetItem(int64_t id) {
  return DeleteRowById(kBudget, id);
}

// An item can be added with category -1, as the add does not test for it; this refuses that value,
// so such items go only by their own identifier or with the whole table.
bool CLedgerineDatabaseInterface::DeleteCategoryBudgetItems(int64_t categoryId) {
  if (categoryId == -1) return false;
  return DeleteWhereInt64(kBudget, "CategoryID", categoryId);
}

// Adds no condition to the query, which is what makes the delete cover the whole table.
bool CLedgerineDatabaseInterface::DeleteAllBudgetItems() {
  CEngineLockScope lock(GetLock());
  // Needed here above all: a condition left over from an earlier query would narrow the delete to
  // some of the rows.
  ResetQuery();
  if (!SetQueryTable(kBudget)) {
    ResetQuery();
    return false;
  }
  return ExecuteDelete();
}

bool CLedgerineDatabaseInterface::LoadBudgetItems(CKeelOptimizedMap* items) {
  CEngineLockScope lock(GetLock());
  if (items == nullptr || !SelectAll(kBudget, nullptr)) return false;
  return FillEntryMap<CBudgetItem>(m_results, items, [&](int32_t r, CBudgetItem* entry) {
    m_results.GetInt64Value(r, "CategoryID", &entry->CategoryID);
    m_results.GetInt32Value(r, "ItemType", &entry->ItemType);
    m_results.GetDoubleValue(r, "Amount", &entry->Amount);
  });
}
