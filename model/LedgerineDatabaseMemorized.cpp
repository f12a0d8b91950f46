// Table "MemorizedTransaction": scheduled transactions.

#include "database/EngineLock.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/EntryMapLoader.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineSchema.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/StoredDate.h"

namespace {
// Keeps scheduled transactions as rows of one table. An add or a full update takes the engine
// lock, checks its arguments, has a row prepared under a row number, sets the columns by that
// number and then inserts or commits the row; -1 stands for no identifier throughout. Changes of
// one column, deletes and the collecting of payees hand the table name to helpers of the same
// class. A load selects into the member m_results and copies from there into the caller's map, so
// the select and the copy need one unbroken lock.
const char kMemorized[] = "MemorizedTransaction";
}  // namespace

// Succeeds only when the insert gives an identifier other than -1. The account and the date are
// checked; the payee, category and type values are stored as the caller gives them, so -1 is
// accepted for a payee or a category.
bool CLedgerineDatabaseInterface::AddMemorizedTransaction(int64_t accountId,
                                                          int32_t transactionType, int64_t payeeId,
                                                          int64_t categoryId, int32_t periodType,
                                                          int64_t lastServiceDate,
                                                          int32_t twiceAMonthType,
                                                          CKeelString notes, int64_t* newId) {
  CEngineLockScope lock(GetLock());
  // Tested before the first write through the pointer; from there on every failure leaves -1 in
  // it.
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t number = 0;
  // The row is prepared last, so a bad account or date is turned away before any row has been
  // started.
  if (accountId == -1 || !IsStorableDate(lastServiceDate) || !PrepareNewRow(kMemorized, &number))
    return false;
  SetInt64Value(number, "AccountID", accountId);
  SetInt32Value(number, "TransactionType", transactionType);
  SetInt64Value(number, "PayeeID", payeeId);
  SetInt64Value(number, "CategoryID", categoryId);
  SetInt32Value(number, "PeriodType", periodType);
  SetDateTimeValue(number, "LastServiceDate", lastServiceDate);
  SetInt32Value(number, "TwiceAMonthType", twiceAMonthType);
  SetTextValue(number, "Notes", notes);
  *newId = InsertRowWithTimestamps(number);
  return *newId != -1;
}

// Replaces all eight columns, so a caller that means to change one must pass the current values of
// the others.
bool CLedgerineDatabaseInterface::UpdateMemorizedTransaction(
    int64_t id, int64_t accountId, int32_t transactionType, int64_t payeeId, int64_t categoryId,
    int32_t periodType, int64_t lastServiceDate, int32_t twiceAMonthType, CKeelString notes) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  if (id == -1 || accountId == -1 || !IsStorableDate(lastServiceDate) ||
      !PrepareRowForUpdate(kMemorized, id, &number))
    return false;
  SetInt64Value(number, "AccountID", accountId);
  SetInt32Value(number, "TransactionType", transactionType);
  SetInt64Value(number, "PayeeID", payeeId);
  SetInt64Value(number, "CategoryID", categoryId);
  SetInt32Value(number, "PeriodType", periodType);
  SetDateTimeValue(number, "LastServiceDate", lastServiceDate);
  SetInt32Value(number, "TwiceAMonthType", twiceAMonthType);
  SetTextValue(number, "Notes", notes);
  return CommitRowWithTimestamp(number);
}

// Writes the date without touching the schedule's other columns, so the caller need not load the
// entry first as it must for the full update.
bool CLedgerineDatabaseInterface::SetMemorizedTransactionLastServiceDate(int64_t id, int64_t date) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  if (id == -1 || !IsStorableDate(date) || !PrepareRowForUpdate(kMemorized, id, &number))
    return false;
  SetDateTimeValue(number, "LastServiceDate", date);
  return CommitRowWithTimestamp(number);
}

// Refuses -1, as the add and the full update do, so no path here leaves a scheduled transaction
// without an account.
bool CLedgerineDatabaseInterface::SetMemorizedTransactionAccount(int64_t id, int64_t accountId) {
  if (accountId == -1) return false;
  return SetInt64Column(kMemorized, id, "AccountID", accountId);
}

// Has no test for -1, unlike the account setter, because a row may be stored without a payee.
bool CLedgerineDatabaseInterface::SetMemorizedTransactionPayee(int64_t id, int64_t payeeId) {
  return SetInt64Column(kMemorized, id, "PayeeID", payeeId);
}

bool CLedgerineDatabaseInterface::DeleteMemorizedTransaction(int64_t id) {
  return DeleteRowById(kMemorized, id);
}

// The test keeps the "no account" value from ever being used as a delete condition.
bool CLedgerineDatabaseInterface::DeleteAccountMemorizedTransactions(int64_t accountId) {
  if (accountId == -1) return false;
  return DeleteWhereInt64(kMemorized, "AccountID", accountId);
}

bool CLedgerineDatabaseInterface::CollectMemorizedTransactionPayeeIds(CKeelOptimizedMap* ids) {
  return CollectPayeeIds(kMemorized, ids, nullptr);
}

bool CLedgerineDatabaseInterface::CollectMemorizedTransactionPayeeIds(CKeelOptimizedMap* ids,
                                                                      bool* complete) {
  return CollectPayeeIds(kMemorized, ids, complete);
}

bool CLedgerineDatabaseInterface::LoadMemorizedTransactions(int64_t accountId,
                                                            CKeelOptimizedMap* transactions) {
  CEngineLockScope lock(GetLock());
  if (accountId == -1 || transactions == nullptr) return false;
  // The query is built up step by step in this object, so it starts from a reset one, and a failed
  // step resets it again rather than leave a half-built query for the next caller.
  ResetQuery();
  if (!SetQueryTable(kMemorized) || !AddQueryInt64Condition("AccountID", 0, accountId) ||
      !ExecuteSelect()) {
    ResetQuery();
    return false;
  }
  // Uses the same column names as the add and the update; a column renamed in one place must be
  // renamed in all three.
  auto read = [&](int32_t r, CMemorizedTransactionEntry* entry) {
    m_results.GetInt64Value(r, "AccountID", &entry->AccountID);
    m_results.GetInt32Value(r, "TransactionType", &entry->TransactionType);
    m_results.GetInt64Value(r, "PayeeID", &entry->PayeeID);
    m_results.GetInt64Value(r, "CategoryID", &entry->CategoryID);
    m_results.GetInt32Value(r, "PeriodType", &entry->PeriodType);
    m_results.GetDateTimeValue(r, "LastServiceDate", &entry->LastServiceDate);
    m_results.GetInt32Value(r, "TwiceAMonthType", &entry->TwiceAMonthType);
    m_results.GetTextValue(r, "Notes", &entry->Notes);
  };
  // The map is filled before the lock is released, as m_results is a member that the next query
  // would use too.
  return FillEntryMap<CMemorizedTransactionEntry>(m_results, transactions, read);
}

bool CLedgerineDatabaseInterface::LoadOldMemorizedTransactionPayeeNames(
    CKeelOptimizedMap* entries) {
  return LoadOldPayeeNames(kMemorized, entries);
}
