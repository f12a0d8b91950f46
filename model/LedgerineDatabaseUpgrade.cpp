// The upgrade of databases written by earlier versions: payee texts become "Payee" rows, the
// single "Excluded" category flag becomes the seven Include flags, and later columns are added.
//
// Each step tests for the layout it converts and removes the reason for its test only once its
// work is complete, so a step that was cut off (power loss, a failed write) runs again at the
// next open and finishes the job; steps that completed never run again.

#include "database/EngineLock.h"
#include "foundation/InclusionMap.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"
#include "model/LedgerineSchema.h"
#include "model/TransactionPayeeForConversionEntry.h"

namespace {

const char kTransaction[] = "Transaction";
const char kMemorized[] = "MemorizedTransaction";
const char kCategory[] = "Category";
const char kOldPayee[] = "Payee";

int64_t LowerNameKey(const CKeelString& name) {
  CKeelString lower(name);
  lower.MakeLower();
  return lower.GetHash();
}

void FreeConversionEntries(CKeelOptimizedMap* entries) {
  for (void* v = entries->GetFirst(); v != nullptr; v = entries->GetNext()) {
    delete static_cast<CTransactionPayeeForConversionEntry*>(v);
  }
  entries->RemoveAll();
}

}  // namespace

bool CLedgerineDatabaseInterface::ConvertOldSchema() {
  CEngineLockScope lock(GetLock());
  if (m_pMainFrame == nullptr || !IsOpen()) return false;
  bool changed = false;
  if (GetColumnId(kTransaction, kOldPayee) != 0 || GetColumnId(kMemorized, kOldPayee) != 0) {
    m_pMainFrame->BeginWaitCursor();
    if (ConvertPayeeTexts()) changed = true;
    ReopenAfterUpgradeStep();
    m_pMainFrame->EndWaitCursor();
  }
  if (GetColumnId(kCategory, "Excluded") != 0) {
    m_pMainFrame->BeginWaitCursor();
    if (ConvertExcludedFlag()) changed = true;
    ReopenAfterUpgradeStep();
    m_pMainFrame->EndWaitCursor();
  }
  if (TableExists(kCategory) && GetColumnId(kCategory, "IncludeTotal") == 0) {
    m_pMainFrame->BeginWaitCursor();
    if (AddTotalFlag()) changed = true;
    ReopenAfterUpgradeStep();
    m_pMainFrame->EndWaitCursor();
  }
  if (TableExists(kMemorized) && GetColumnId(kMemorized, "Notes") == 0) {
    AddSimpleColumn(kMemorized, "Notes", kFieldText);
  }
  if (TableExists("CheckFormat") && GetColumnId("CheckFormat", "VerticalOrientation") == 0) {
    AddSimpleColumn("CheckFormat", "VerticalOrientation", kFieldBool);
  }
  return changed;
}

// The tables are reloaded from their rewritten files and every index is made to match the new
// columns. The engine's own open is used, so the schema check does not start again.
void CLedgerineDatabaseInterface::ReopenAfterUpgradeStep() {
  Close();
  if (Open()) RebuildIndexes();
}

// A step that changed only some tables' columns reopens those and rebuilds their indexes: the
// others' files are as they were, and reopening the whole book and rebuilding every index of it
// was most of the work of a small repair.
void CLedgerineDatabaseInterface::ReopenAfterUpgradeStep(const std::vector<CKeelString>& tables) {
  ResetQuery();
  if (!ReopenTables(tables)) ReopenAfterUpgradeStep();
}

bool CLedgerineDatabaseInterface::AddSimpleColumn(const char* table, const char* column,
                                                  int32_t type) {
  m_pMainFrame->BeginWaitCursor();
  AddColumn(table, column, type, false, false);
  ReopenAfterUpgradeStep({CKeelString(table)});
  m_pMainFrame->EndWaitCursor();
  return false;
}

bool CLedgerineDatabaseInterface::ConvertPayeeTexts() {
  // Names that differ only in letter case are one payee, as the host finds payees by name.
  CKeelOptimizedMap seenNames;
  bool changed = ConvertPayeeTextsOf(kTransaction, &seenNames);
  if (ConvertPayeeTextsOf(kMemorized, &seenNames)) changed = true;
  seenNames.RemoveAndFreeAll();
  return changed;
}

bool CLedgerineDatabaseInterface::ConvertPayeeTextsOf(const char* table,
                                                      CKeelOptimizedMap* seenNames) {
  if (GetColumnId(table, kOldPayee) == 0) return false;
  if (GetColumnId(table, "PayeeID") == 0) AddColumn(table, "PayeeID", kFieldInt64, true, false);
  CKeelOptimizedMap entries;
  LoadOldPayeeNames(table, &entries);
  bool changed = false;
  // Payees of an earlier, interrupted run are known to the host already and are not inserted
  // twice. An empty name never becomes a payee.
  m_pMainFrame->ReloadPayees();
  for (void* v = entries.GetFirst(); v != nullptr; v = entries.GetNext()) {
    const CKeelString& name = static_cast<CTransactionPayeeForConversionEntry*>(v)->PayeeName;
    if (name.IsEmpty()) continue;
    const int64_t key = LowerNameKey(name);
    if (seenNames->Lookup(key) != nullptr) continue;
    seenNames->AddCopy(key, &key);
    int64_t payeeId = -1;
    if (m_pMainFrame->GetPayeeIdByName(name) == -1 && AddPayee(name, &payeeId)) changed = true;
  }
  entries.EndIteration();
  m_pMainFrame->ReloadPayees();
  // Every row is written: the new column was filled with 0, which names a real payee, so a row
  // whose name has no payee gets -1 explicitly.
  bool allAssigned = entries.GetCount() == GetRowCount(table);
  for (void* v = entries.GetFirst(); v != nullptr; v = entries.GetNext()) {
    const CTransactionPayeeForConversionEntry* entry =
        static_cast<CTransactionPayeeForConversionEntry*>(v);
    const int64_t payeeId = m_pMainFrame->GetPayeeIdByName(entry->PayeeName);
    if (!SetInt64Column(table, entry->ID, "PayeeID", payeeId)) {
      allAssigned = false;
    } else if (payeeId != -1) {
      changed = true;
    }
  }
  FreeConversionEntries(&entries);
  // The old texts go only when every row has its payee; otherwise the next open finishes.
  if (allAssigned) DropColumn(table, kOldPayee);
  return changed;
}

bool CLedgerineDatabaseInterface::ConvertExcludedFlag() {
  const char* const added[] = {"IncludeIncome", "IncludeWorth",  "IncludeInvestment",
                               "IncludePayee",  "IncludeBudget", "IncludeReports"};
  for (const char* column : added) {
    if (GetColumnId(kCategory, column) == 0) AddColumn(kCategory, column, kFieldBool, true, false);
  }
  CKeelOptimizedMap ids;
  CInclusionMap excluded;
  bool changed = false;
  bool allWritten = GetRowCount(kCategory) == 0;
  if (LoadOldCategoryExclusions(&ids, &excluded)) {
    allWritten = ids.GetCount() == GetRowCount(kCategory);
    for (void* v = ids.GetFirst(); v != nullptr; v = ids.GetNext()) {
      const int64_t id = *static_cast<const int64_t*>(v);
      const bool wasExcluded =
          excluded.Contains(static_cast<int32_t>(id & 0xFFFFFFFF), static_cast<int32_t>(id >> 32));
      // "IncludeTotal" does not exist yet; the next step adds it as true for every category.
      if (SetCategoryIncludeFlags(id, true, true, true, true, true, true, !wasExcluded)) {
        changed = true;
      } else {
        allWritten = false;
      }
    }
    ids.EndIteration();
    ids.RemoveAndFreeAll();
  }
  if (allWritten) DropColumn(kCategory, "Excluded");
  return changed;
}

bool CLedgerineDatabaseInterface::AddTotalFlag() {
  AddColumn(kCategory, "IncludeTotal", kFieldBool, true, false);
  CKeelOptimizedMap categories;
  bool changed = false;
  LoadCategories(&categories);
  for (void* v = categories.GetFirst(); v != nullptr; v = categories.GetNext()) {
    CCategoryEntry* c = static_cast<CCategoryEntry*>(v);
    if (SetCategoryIncludeFlags(c->ID, c->IncludeIncome, c->IncludeWorth, c->IncludeInvestment,
                                c->IncludePayee, true, c->IncludeBudget, c->IncludeReports)) {
      changed = true;
    }
    delete c;
  }
  categories.RemoveAll();
  return changed;
}
