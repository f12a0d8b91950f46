// Tables "RenamingRules" and "BudgetItem".

#include "database/EngineLock.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/BudgetItem.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineSchema.h"
#include "model/RenamingRuleEntry.h"

namespace {
const char kRules[] = "RenamingRules";
const char kBudget[] = "BudgetItem";
}  // namespace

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
  if (id == -1 || !PrepareRowForUpdate(kRules, id, &number)) return false;
  SetTextValue(number, "SearchText", searchText);
  SetTextValue(number, "ReplaceText", replaceText);
  return CommitRowWithTimestamp(number);
}

bool CLedgerineDatabaseInterface::DeleteRenamingRule(int64_t id) { return DeleteRowById(kRules, id); }

bool CLedgerineDatabaseInterface::LoadRenamingRules(CKeelOptimizedMap* rules) {
  CEngineLockScope lock(GetLock());
  if (rules == nullptr || !SelectAll(kRules, nullptr)) return false;
  bool added = false;
  for (int32_t r = 0; r < m_results.GetRowCount(); ++r) {
    int64_t id = -1;
    if (!m_results.GetInt64Value(r, kRowIdColumn, &id) || rules->Lookup(id) != nullptr) continue;
    CRenamingRuleEntry* entry = new CRenamingRuleEntry;
    entry->ID = id;
    m_results.GetTextValue(r, "SearchText", &entry->SearchText);
    m_results.GetTextValue(r, "ReplaceText", &entry->ReplaceText);
    if (rules->Add(id, entry)) {
      added = true;
    } else {
      delete entry;
    }
  }
  m_results.RemoveAll();
  return added;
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
  SetDoubleValue(number, "Amount", amount);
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
  SetDoubleValue(number, "Amount", amount);
  return CommitRowWithTimestamp(number);
}

bool CLedgerineDatabaseInterface::DeleteBudgetItem(int64_t id) { return DeleteRowById(kBudget, id); }

bool CLedgerineDatabaseInterface::DeleteCategoryBudgetItems(int64_t categoryId) {
  if (categoryId == -1) return false;
  return DeleteWhereInt64(kBudget, "CategoryID", categoryId);
}

bool CLedgerineDatabaseInterface::DeleteAllBudgetItems() {
  CEngineLockScope lock(GetLock());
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
  bool added = false;
  for (int32_t r = 0; r < m_results.GetRowCount(); ++r) {
    int64_t id = -1;
    if (!m_results.GetInt64Value(r, kRowIdColumn, &id) || items->Lookup(id) != nullptr) continue;
    CBudgetItem* entry = new CBudgetItem;
    entry->ID = id;
    m_results.GetInt64Value(r, "CategoryID", &entry->CategoryID);
    m_results.GetInt32Value(r, "ItemType", &entry->ItemType);
    m_results.GetDoubleValue(r, "Amount", &entry->Amount);
    if (items->Add(id, entry)) {
      added = true;
    } else {
      delete entry;
    }
  }
  m_results.RemoveAll();
  return added;
}
