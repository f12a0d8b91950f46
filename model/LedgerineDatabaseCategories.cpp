// Tables "Category" and "Payee".

#include "database/EngineLock.h"
#include "database/NameId.h"
#include "foundation/InclusionMap.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/CategoryEntry.h"
#include "model/EntryMapLoader.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineSchema.h"
#include "model/PayeeEntry.h"

namespace {

const char kCategory[] = "Category";
const char kPayee[] = "Payee";
}  // namespace

// Inserts a category with its name and all seven flags. A null newId is refused before a row is
// prepared; after that, *newId is -1 on every failure, and the result is true only when a row was
// inserted.
bool CLedgerineDatabaseInterface::AddCategory(CKeelString name, bool includeIncome,
                                              bool includeWorth, bool includeInvestment,
                                              bool includePayee, bool includeTotal,
                                              bool includeBudget, bool includeReports,
                                              int64_t* newId) {
  CEngineLockScope lock(GetLock());
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t number = 0;
  if (!PrepareNewRow(kCategory, &number)) return false;
  SetTextValue(number, "Name", name);
  SetBoolValue(number, "IncludeIncome", includeIncome);
  SetBoolValue(number, "IncludeWorth", includeWorth);
  SetBoolValue(number, "IncludeInvestment", includeInvestment);
  SetBoolValue(number, "IncludePayee", includePayee);
  SetBoolValue(number, "IncludeTotal", includeTotal);
  SetBoolValue(number, "IncludeBudget", includeBudget);
  SetBoolValue(number, "IncludeReports", includeReports);
  *newId = InsertRowWithTimestamps(number);
  return *newId != -1;
}

// Replaces the name and all seven flags together, so the caller must pass the present value of
// whatever should stay. SetCategoryIncludeFlags is the variant that leaves the name alone.
bool CLedgerineDatabaseInterface::UpdateCategory(int64_t id, CKeelString name, bool includeIncome,
                                                 bool includeWorth, bool includeInvestment,
                                                 bool includePayee, bool includeTotal,
                                                 bool includeBudget, bool includeReports) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  // This has to come before the setters, because it supplies the number by which they and the
  // commit refer to the row.
  if (id == -1 || !PrepareRowForUpdate(kCategory, id, &number)) return false;
  SetTextValue(number, "Name", name);
  SetBoolValue(number, "IncludeIncome", includeIncome);
  SetBoolValue(number, "IncludeWorth", includeWorth);
  SetBoolValue(number, "IncludeInvestment", includeInvestment);
  SetBoolValue(number, "IncludePayee", includePayee);
  SetBoolValue(number, "IncludeTotal", includeTotal);
  SetBoolValue(number, "IncludeBudget", includeBudget);
  SetBoolValue(number, "IncludeReports", includeReports);
  return CommitRowWithTimestamp(number);
}

// Writes the seven flags and not the name, so a caller that edits only the flags cannot put back
// an outdated name.
bool CLedgerineDatabaseInterface::SetCategoryIncludeFlags(int64_t id, bool includeIncome,
                                                          bool includeWorth, bool includeInvestment,
                                                          bool includePayee, bool includeTotal,
                                                          bool includeBudget, bool includeReports) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  if (id == -1 || !PrepareRowForUpdate(kCategory, id, &number)) return false;
  SetBoolValue(number, "IncludeIncome", includeIncome);
  SetBoolValue(number, "IncludeWorth", includeWorth);
  SetBoolValue(number, "IncludeInvestment", includeInvestment);
  SetBoolValue(number, "IncludePayee", includePayee);
  SetBoolValue(number, "IncludeTotal", includeTotal);
  SetBoolValue(number, "IncludeBudget", includeBudget);
  SetBoolValue(number, "IncludeReports", includeReports);
  return CommitRowWithTimestamp(number);
}

// Budget items go before their category, so that an interrupted delete never leaves items of
// a category that no longer exists.
bool CLedgerineDatabaseInterface::DeleteCategory(int64_t id) {
  CEngineLockScope lock(GetLock());
  // An identifier that names no category ends here, before any budget items are deleted under it.
  if (id == -1 || !RowExists(kCategory, id)) return false;
  DeleteCategoryBudgetItems(id);
  // The result is that of the category row; the outcome of deleting its budget items is not part
  // of it.
  return DeleteRowById(kCategory, id);
}

// Adds the categories that the map does not hold yet and leaves records already in it unchanged.
// False therefore has several meanings: a null map, a failed select, an empty table or a map that
// already held every row.
bool CLedgerineDatabaseInterface::LoadCategories(CKeelOptimizedMap* categories) {
  CEngineLockScope lock(GetLock());
  if (categories == nullptr || !SelectAll(kCategory, "Name")) return false;
  // The columns by the identifiers of their names, made once: a string and an identifier of
  // each name for each row were most of reading a row.
  static const int64_t kName = GetNameId("Name");
  static const int64_t kIncome = GetNameId("IncludeIncome");
  static const int64_t kWorth = GetNameId("IncludeWorth");
  static const int64_t kInvestment = GetNameId("IncludeInvestment");
  // Not called kPayee like its neighbours' pattern would suggest, since that would hide the table
  // name kPayee declared at the top.
  static const int64_t kPayeeColumn = GetNameId("IncludePayee");
  static const int64_t kTotal = GetNameId("IncludeTotal");
  static const int64_t kBudget = GetNameId("IncludeBudget");
  static const int64_t kReports = GetNameId("IncludeReports");
  // The lambda reads m_results by row number while FillEntryMap walks the rows, so the lock taken
  // above must last until this call returns; FillEntryMap empties the results itself.
  return FillEntryMap<CCategoryEntry>(m_results, categories, [&](int32_t r, CCategoryEntry* entry) {
    m_results.GetTextValue(r, kName, &entry->Name);
    m_results.GetBoolValue(r, kIncome, &entry->IncludeIncome);
    m_results.GetBoolValue(r, kWorth, &entry->IncludeWorth);
    m_results.GetBoolValue(r, kInvestment, &entry->IncludeInvestment);
    m_results.GetBoolValue(r, kPayeeColumn, &entry->IncludePayee);
    m_results.GetBoolValue(r, kTotal, &entry->IncludeTotal);
    m_results.GetBoolValue(r, kBudget, &entry->IncludeBudget);
    m_results.GetBoolValue(r, kReports, &entry->IncludeReports);
  });
}

// Reads the single column "Excluded" instead of the Include flags. ids receives the identifier of
// each readable row, while excluded receives only those whose cell is true. The result tells
// whether ids grew; a new entry in excluded alone does not make it true.
bool CLedgerineDatabaseInterface::LoadOldCategoryExclusions(CKeelOptimizedMap* ids,
                                                            CInclusionMap* excluded) {
  CEngineLockScope lock(GetLock());
  if (ids == nullptr || excluded == nullptr || !SelectAll(kCategory, nullptr)) return false;
  bool added = false;
  for (int32_t r = 0; r < m_results.GetRowCount(); ++r) {
    int64_t id = -1;
    // A row whose identifier cannot be read has no key for either map and is passed over.
    if (!m_results.GetInt64Value(r, kRowIdColumn, &id)) continue;
    // Looking first keeps an identifier that is already in the map from being added again or
    // counted as new.
    if (ids->Lookup(id) == nullptr && ids->AddCopy(id, &id)) added = true;
    // Set anew for each row, so a cell that cannot be read means not excluded instead of repeating
    // the previous row's answer.
    bool isExcluded = false;
    m_results.GetBoolValue(r, "Excluded", &isExcluded);
    // The inclusion map takes a 64-bit identifier as two 32-bit halves. 4294967303, which is 2^32
    // + 7, gives low 7 and high 1; an identifier below 2^32 has high 0. From 2^31 on the low half
    // turns negative but keeps its bits: 3000000000 gives low -1294967296 and high 0. Code that
    // looks an identifier up must split it the same way.
    const int32_t low = static_cast<int32_t>(id & 0xFFFFFFFF);
    const int32_t high = static_cast<int32_t>(id >> 32);
    if (isExcluded && !excluded->Contains(low, high)) excluded->Add(low, high);
  }
  // FillEntryMap empties the results for the other loads; this loop does not use it and must do so
  // itself.
  m_results.RemoveAll();
  return added;
}

// Follows AddCategory in how newId is treated. No search for a payee of the same name is made
// here.
bool CLedgerineDatabaseInterface::AddPayee(CKeelString name, int64_t* newId) {
  CEngineLockScope lock(GetLock());
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t number = 0;
  if (!PrepareNewRow(kPayee, &number)) return false;
  SetTextValue(number, "Name", name);
  *newId = InsertRowWithTimestamps(number);
  return *newId != -1;
}

// The row keeps its identifier, so a map keyed by it still finds the payee after the change.
bool CLedgerineDatabaseInterface::RenamePayee(int64_t id, CKeelString name) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  if (id == -1 || !PrepareRowForUpdate(kPayee, id, &number)) return false;
  SetTextValue(number, "Name", name);
  return CommitRowWithTimestamp(number);
}

// Deletes the payee row alone; unlike DeleteCategory, it removes no dependent rows first.
bool CLedgerineDatabaseInterface::DeletePayee(int64_t id) { return DeleteRowById(kPayee, id); }

// Works as LoadCategories does: payees already in the map keep their records, and true means at
// least one was added.
bool CLedgerineDatabaseInterface::LoadPayees(CKeelOptimizedMap* payees) {
  CEngineLockScope lock(GetLock());
  if (payees == nullptr || !SelectAll(kPayee, "Name")) return false;
  // Looked up once for each call and shared by all rows, where LoadCategories keeps its
  // identifiers in statics.
  const int64_t nameColumn = GetNameId("Name");
  return FillEntryMap<CPayeeEntry>(m_results, payees, [&](int32_t r, CPayeeEntry* entry) {
    m_results.GetTextValue(r, nameColumn, &entry->Name);
  });
}
