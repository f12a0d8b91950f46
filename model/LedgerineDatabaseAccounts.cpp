// Table "Account".

#include "database/EngineLock.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/MoneyRounding.h"
#include "model/AccountEntry.h"
#include "model/CheckPrintFormat.h"
#include "model/EntryMapLoader.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"
#include "model/LedgerineSchema.h"

namespace {
const char kAccount[] = "Account";
}  // namespace

// Inserts the account row and then a check layout row that refers to it. Once newId is known not
// to be null, *newId is -1 on every failure.
bool CLedgerineDatabaseInterface::AddAccount(CKeelString name, CKeelString description,
                                             int32_t accountType, int64_t* newId) {
  CEngineLockScope lock(GetLock());
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t number = 0;
  // The number filled in here ties the setters and the insert below to the same prepared row, so
  // this call has to come first.
  if (!PrepareNewRow(kAccount, &number)) return false;
  SetTextValue(number, "Name", name);
  SetTextValue(number, "Description", description);
  SetInt32Value(number, "AccountType", accountType);
  SetDoubleValue(number, "CurrentBalance", 0.0);
  SetInt32Value(number, "LatestCheckNumber", 0);
  SetBoolValue(number, "Active", true);
  *newId = InsertRowWithTimestamps(number);
  if (*newId == -1) return false;
  // A new account takes the configured default layout when the host has a usable one, so that
  // its first check prints where the configuration says instead of every text at the origin.
  CCheckPrintFormat layout;
  if (m_pMainFrame != nullptr && m_pMainFrame->LoadDefaultCheckPrintFormat()) {
    layout = m_pMainFrame->GetDefaultCheckPrintFormat();
  }
  // The layout needs the new account's identifier, so it can only be added after the insert. Its
  // own identifier is not used, and the account stands even when the layout could not be stored.
  int64_t layoutId = -1;
  AddCheckFormat(*newId, layout, &layoutId);
  return true;
}

// Writes all the editable columns together, so the caller must pass the present value of each one
// it does not mean to change.
bool CLedgerineDatabaseInterface::UpdateAccount(int64_t id, CKeelString name,
                                                CKeelString description, int32_t accountType,
                                                double currentBalance, int32_t latestCheckNumber,
                                                bool active) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  // -1 marks a record that stands for no row, so it is refused before a row is prepared.
  if (id == -1 || !PrepareRowForUpdate(kAccount, id, &number)) return false;
  SetTextValue(number, "Name", name);
  SetTextValue(number, "Description", description);
  SetInt32Value(number, "AccountType", accountType);
  // Balances are stored to the cent: 10.004 is written as 10.00.
  SetDoubleValue(number, "CurrentBalance", RoundToCents(currentBalance));
  SetInt32Value(number, "LatestCheckNumber", latestCheckNumber);
  SetBoolValue(number, "Active", active);
  return CommitRowWithTimestamp(number);
}

// Rounds as UpdateAccount does, so both ways of writing a balance store the same cents.
bool CLedgerineDatabaseInterface::SetAccountBalance(int64_t id, double balance) {
  return SetDoubleColumn(kAccount, id, "CurrentBalance", RoundToCents(balance));
}

// Sets the check number alone, so a caller needs no knowledge of the account's name, type or
// balance.
bool CLedgerineDatabaseInterface::SetAccountLatestCheckNumber(int64_t id, int32_t checkNumber) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  if (id == -1 || !PrepareRowForUpdate(kAccount, id, &number)) return false;
  SetInt32Value(number, "LatestCheckNumber", checkNumber);
  return CommitRowWithTimestamp(number);
}

// Stores false in "Active", which takes the account out of use; ActivateAllAccounts or
// UpdateAccount can set it to true again.
bool CLedgerineDatabaseInterface::SetAccountActive(int64_t id) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  if (id == -1 || !PrepareRowForUpdate(kAccount, id, &number)) return false;
  SetBoolValue(number, "Active", false);
  return CommitRowWithTimestamp(number);
}

// No condition is added to the query, so one update reaches every account row.
bool CLedgerineDatabaseInterface::ActivateAllAccounts() {
  CEngineLockScope lock(GetLock());
  ResetQuery();
  if (!SetQueryTable(kAccount) || !SetQueryUpdateBoolValue("Active", true)) {
    // Clears the half-built query, whose table or column would otherwise still be set when the
    // next operation starts.
    ResetQuery();
    return false;
  }
  return ExecuteUpdate();
}

// The dependent rows go first: a delete cut off half way then leaves an account with fewer
// rows, never rows of an account that no longer exists, which totals would still count.
bool CLedgerineDatabaseInterface::DeleteAccount(int64_t id) {
  CEngineLockScope lock(GetLock());
  // An identifier without an account row stops here, before any dependent rows are deleted.
  if (id == -1 || !RowExists(kAccount, id)) return false;
  DeleteAccountMemorizedTransactions(id);
  DeleteAccountTransactions(id);
  DeleteAccountCheckFormat(id);
  // The result speaks for the account row alone, not for the dependent rows above.
  return DeleteRowById(kAccount, id);
}

bool CLedgerineDatabaseInterface::LoadAccounts(CKeelOptimizedMap* accounts) {
  // The 0 is ignored because useType is false; with true it would select the checking accounts.
  return LoadAccountsWhere(false, 0, accounts);
}

bool CLedgerineDatabaseInterface::LoadAccountsOfType(int32_t accountType,
                                                     CKeelOptimizedMap* accounts) {
  return LoadAccountsWhere(true, accountType, accounts);
}

// Adds the selected accounts that the map lacks, then updates the latest transaction date of every
// account in the map, including those it held before the call. The result tells only whether an
// account was added, so loading again into a full map returns false although the dates were
// updated.
bool CLedgerineDatabaseInterface::LoadAccountsWhere(bool useType, int32_t accountType,
                                                    CKeelOptimizedMap* accounts) {
  // The query and m_results belong to the database object, so the lock must cover building the
  // query, running it and reading its rows.
  CEngineLockScope lock(GetLock());
  if (accounts == nullptr || !ResetQuery()) return false;
  bool added = false;
  bool selected = SetQueryTable(kAccount);
  if (selected && useType) selected = AddQueryInt32Condition("AccountType", 0, accountType);
  selected = selected && ExecuteSelect();
  if (!selected) ResetQuery();
  if (selected) {
    // Sorting comes before the fill, so that records are added to the map in name order; a single
    // row needs none.
    if (m_results.GetRowCount() > 1) m_results.SortByColumn("Name", true);
    added = FillEntryMap<CAccountEntry>(m_results, accounts, [&](int32_t r, CAccountEntry* entry) {
      m_results.GetDateTimeValue(r, kRecordCreationTimestamp, &entry->CreationTime);
      m_results.GetTextValue(r, "Name", &entry->Name);
      m_results.GetTextValue(r, "Description", &entry->Description);
      m_results.GetInt32Value(r, "AccountType", &entry->AccountType);
      m_results.GetDoubleValue(r, "CurrentBalance", &entry->CurrentBalance);
      m_results.GetInt32Value(r, "LatestCheckNumber", &entry->LatestCheckNumber);
      m_results.GetBoolValue(r, "Active", &entry->Active);
    });
  }
  // One pass over the transactions for every account: a select per account costs a table
  // walk each on a large book.
  CKeelOptimizedMap dates;
  // With no accounts in the map the walk over the transactions is skipped.
  if (accounts->GetCount() > 0 && CollectLatestAccountTransactionDates(&dates)) {
    for (void* value = accounts->GetFirst(); value != nullptr; value = accounts->GetNext()) {
      CAccountEntry* entry = static_cast<CAccountEntry*>(value);
      const int64_t* date = static_cast<const int64_t*>(dates.Lookup(entry->ID));
      // An account without transactions has no entry in dates and keeps its value: the
      // construction time for a new record, the earlier date for one that was already in the map.
      if (date != nullptr) entry->LatestTransactionDate = *date;
    }
    accounts->EndIteration();
  }
  // The records hold the dates by value, so freeing the collected ones leaves nothing pointing at
  // them.
  dates.RemoveAndFreeAll();
  return added;
}

// A negative row count also reads as empty.
bool CLedgerineDatabaseInterface::IsAccountTableEmpty() { return GetRowCount(kAccount) <= 0; }
