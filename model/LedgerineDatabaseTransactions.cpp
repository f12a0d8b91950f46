// Table "Transaction". Every load delivers its map in transaction order (CLedgerineSortManager).

#include <vector>

#include "database/EngineLock.h"
#include "database/NameId.h"
#include "database/TableManager.h"
#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/MoneyRounding.h"
#include "model/AccountEntry.h"
#include "model/EntryMapLoader.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"
#include "model/LedgerineSchema.h"
#include "model/LedgerineSortManager.h"
#include "model/StoredDate.h"
#include "model/TransactionEntry.h"
#include "model/TransactionPayeeForConversionEntry.h"

namespace {
const char kTransaction[] = "Transaction";
// Comparison codes for the query builder: the first two serve the account, row and FitID
// conditions, the other two the lower and upper ends of a date range.
const int32_t kEqual = 0;
const int32_t kNotEqual = 1;
const int32_t kLessOrEqual = 4;
const int32_t kGreaterOrEqual = 5;
// The columns of a load, in the positions ReadSelectedTransactions reads them by.
const char* const kTransactionColumns[] = {
    "AccountID", "ServiceDate", "Check",  "EletronicPaymentType", "TransactionType",
    "PayeeID",   "CategoryID",  "Amount", "FitID",                "Memo"};

}  // namespace

// The row number from PrepareNewRow ties the setters to one prepared row, and
// InsertRowWithTimestamps then writes it and gives its identifier. The lock is held from start to
// end, so no other holder of it can come between these steps.
bool CLedgerineDatabaseInterface::AddTransaction(int64_t accountId, int64_t serviceDate,
                                                 int32_t check, CKeelString paymentType,
                                                 int32_t transactionType, int64_t payeeId,
                                                 int64_t categoryId, double amount, int64_t fitId,
                                                 CKeelString memo, int64_t* newId) {
  CEngineLockScope lock(GetLock());
  // A caller that could not learn the new identifier is refused before a row is prepared. Past
  // this check *newId is -1 on every failure.
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t number = 0;
  // The date is tested first, so an unstorable one returns before any row is prepared. The loads
  // rely on this rule when they cut a range to the storable dates.
  if (!IsStorableDate(serviceDate) || !PrepareNewRow(kTransaction, &number)) return false;
  SetInt64Value(number, "AccountID", accountId);
  SetDateTimeValue(number, "ServiceDate", serviceDate);
  SetTextValue(number, "EletronicPaymentType", paymentType);
  SetInt32Value(number, "Check", check);
  SetInt32Value(number, "TransactionType", transactionType);
  SetInt64Value(number, "PayeeID", payeeId);
  SetInt64Value(number, "CategoryID", categoryId);
  // UpdateTransaction rounds the same way, so an amount is stored alike whether it was added or
  // edited.
  SetDoubleValue(number, "Amount", RoundToCents(amount));
  SetInt64Value(number, "FitID", fitId);
  SetTextValue(number, "Memo", memo);
  *newId = InsertRowWithTimestamps(number);
  return *newId != -1;
}

// Replaces all ten columns, not just the changed ones: a caller must pass the present value of
// whatever it means to keep. The single-column setters below serve changes of the payee or
// category alone.
bool CLedgerineDatabaseInterface::UpdateTransaction(int64_t id, int64_t accountId,
                                                    int64_t serviceDate, int32_t check,
                                                    CKeelString paymentType,
                                                    int32_t transactionType, int64_t payeeId,
                                                    int64_t categoryId, double amount,
                                                    int64_t fitId, CKeelString memo) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  // The checks run from left to right, so a missing identifier or an unstorable date is refused
  // before the row is prepared for update.
  if (id == -1 || !IsStorableDate(serviceDate) ||
      !PrepareRowForUpdate(kTransaction, id, &number))
    return false;
  SetInt64Value(number, "AccountID", accountId);
  SetDateTimeValue(number, "ServiceDate", serviceDate);
  SetTextValue(number, "EletronicPaymentType", paymentType);
  SetInt32Value(number, "Check", check);
  SetInt32Value(number, "TransactionType", transactionType);
  SetInt64Value(number, "PayeeID", payeeId);
  SetInt64Value(number, "CategoryID", categoryId);
  SetDoubleValue(number, "Amount", RoundToCents(amount));
  SetInt64Value(number, "FitID", fitId);
  SetTextValue(number, "Memo", memo);
  return CommitRowWithTimestamp(number);
}

bool CLedgerineDatabaseInterface::SetTransactionPayee(int64_t id, int64_t payeeId) {
  // A payee of -1 is refused here, whereas SetTransactionCategory passes on any category, -1
  // included.
  if (payeeId == -1) return false;
  return SetInt64Column(kTransaction, id, "PayeeID", payeeId);
}

bool CLedgerineDatabaseInterface::SetTransactionCategory(int64_t id, int64_t categoryId) {
  return SetInt64Column(kTransaction, id, "CategoryID", categoryId);
}

// The name is turned into an identifier before the row is touched, so without a main frame, or
// when it gives back -1, the transaction keeps the payee it had.
bool CLedgerineDatabaseInterface::SetTransactionPayeeByName(int64_t id, CKeelString payeeName) {
  if (m_pMainFrame == nullptr) return false;
  const int64_t payeeId = m_pMainFrame->GetOrAddPayee(payeeName);
  if (payeeId == -1) return false;
  return SetTransactionPayee(id, payeeId);
}

bool CLedgerineDatabaseInterface::DeleteTransaction(int64_t id) {
  return DeleteRowById(kTransaction, id);
}

bool CLedgerineDatabaseInterface::PrepareTransactionChanges() {
  CEngineLockScope lock(GetLock());
  if (!IsOpen()) return false;
  CTableManager* table = FindTable(kTransaction);
  // The order matters: the table pointer is tested before it is used, and the indexes are opened
  // only on a table that is itself open. False means that one of these steps did not succeed.
  return table != nullptr && table->IsOpen() && table->OpenAllIndexes();
}

bool CLedgerineDatabaseInterface::DeleteAccountTransactions(int64_t accountId) {
  // Without this check the delete would match every row whose AccountID is stored as -1.
  if (accountId == -1) return false;
  return DeleteWhereInt64(kTransaction, "AccountID", accountId);
}

// Reads one row through the result cells by column name, so column positions play no part here. It
// fills the ten columns but not out->ID; the caller already holds the identifier.
bool CLedgerineDatabaseInterface::LoadTransaction(int64_t id, CTransactionEntry* out) {
  CEngineLockScope lock(GetLock());
  if (id == -1 || out == nullptr) return false;
  ResetQuery();
  if (!SetQueryTable(kTransaction) || !AddQueryInt64Condition(kRowIdColumn, kEqual, id) ||
      !ExecuteSelect()) {
    ResetQuery();
    return false;
  }
  // Taken before RemoveAll, which empties the results. When no row matches, *out is left
  // untouched.
  const bool found = m_results.GetRowCount() > 0;
  if (found) {
    m_results.GetInt64Value(0, "AccountID", &out->AccountID);
    m_results.GetDateTimeValue(0, "ServiceDate", &out->ServiceDate);
    m_results.GetInt32Value(0, "Check", &out->Check);
    m_results.GetTextValue(0, "EletronicPaymentType", &out->EletronicPaymentType);
    m_results.GetInt32Value(0, "TransactionType", &out->TransactionType);
    m_results.GetInt64Value(0, "PayeeID", &out->PayeeID);
    m_results.GetInt64Value(0, "CategoryID", &out->CategoryID);
    m_results.GetDoubleValue(0, "Amount", &out->Amount);
    m_results.GetInt64Value(0, "FitID", &out->FitID);
    m_results.GetTextValue(0, "Memo", &out->Memo);
  }
  m_results.RemoveAll();
  return found;
}

// Builds the select shared by the four loads by account and by range, then lets
// ReadSelectedTransactions run it. The caller must hold the lock and have checked the map pointer,
// as neither is done here. Each flag adds its own condition; with none set, the whole table is
// selected.
bool CLedgerineDatabaseInterface::SelectTransactions(int64_t accountId, bool useAccount,
                                                     bool statementLinesOnly, bool useRange,
                                                     int64_t from, int64_t to,
                                                     CKeelOptimizedMap* transactions) {
  // Both are reset before anything can return, so the outcome of an earlier load is not taken for
  // this one's.
  m_nUnreadTransactions = 0;
  m_bTransactionLoadFailed = false;
  ResetQuery();
  bool ok = SetQueryTable(kTransaction);
  for (const char* column : kTransactionColumns) ok = ok && AddQueryResultColumn(column);
  // True until a condition has been added, so the operator goes only between two conditions. For
  // account 7 with statement lines only, the query is AccountID equal to 7, the operator, then
  // FitID not equal to 0; without the account it starts at FitID with no operator.
  bool first = true;
  if (ok && useAccount) {
    ok = AddQueryInt64Condition("AccountID", kEqual, accountId);
    first = false;
  }
  if (ok && statementLinesOnly) {
    ok = (first || m_query.AddLogicalOperator(0)) && AddQueryInt64Condition("FitID", kNotEqual, 0);
    first = false;
  }
  if (ok && useRange) {
    // Every stored date lies within the service dates, so a range is cut to them; one that is
    // empty then (inverted, or wholly outside) selects nothing.
    if (from < 1) from = 1;
    // Both ends of the range are inclusive, so the upper limit is the last valid date, one below
    // the first invalid one. A range of -5 to 0 becomes 1 to 0 and ends at the next check, with
    // the failure flag still false: nothing was found, but nothing failed.
    if (to > kFirstInvalidStoredDate - 1) to = kFirstInvalidStoredDate - 1;
    if (from > to) {
      ResetQuery();
      return false;
    }
    ok = (first || m_query.AddLogicalOperator(0)) &&
         AddQueryDateTimeCondition("ServiceDate", kGreaterOrEqual, from) &&
         m_query.AddLogicalOperator(0) &&
         AddQueryDateTimeCondition("ServiceDate", kLessOrEqual, to);
  }
  // A query that could not be built counts as a failed load, unlike the empty range above. The
  // reset drops the half-built conditions.
  if (!ok) {
    m_bTransactionLoadFailed = true;
    ResetQuery();
    return false;
  }
  return ReadSelectedTransactions(transactions);
}

// Each row goes from the engine straight into its entry, its texts moved there, instead of
// through result cells: the cells of a ledger of 300,000 rows were a tenth of its load. A row
// whose record or a text does not read is passed over and counted (GetUnreadTransactionCount):
// the others load. A select that fails leaves the map as it was.
bool CLedgerineDatabaseInterface::ReadSelectedTransactions(CKeelOptimizedMap* transactions) {
  // The entries this call put into the map. If the select fails part way, these alone are taken
  // out again, and entries that were there before stay.
  std::vector<CTransactionEntry*> added;
  bool any = false;
  // The entries and their sort keys share one reading of the clock.
  const int64_t now = GetCurrentFileTime();
  // A select hands each row over once, so only rows that the map held before can be there.
  const bool startedEmpty = transactions->GetCount() == 0;
  const NoSQLRowVisitor take = [&](const CNoSQLRowValues& row) {
    // The first row does the sizing, because the row count is known only once the select is
    // running. It also sets any, which tells a select without rows from one whose rows were all in
    // the map already.
    if (!any) {
      any = true;
      added.reserve(static_cast<size_t>(row.GetRowCount()));
      // An empty map is sized for every row at once instead of growing as it fills.
      transactions->InitHashTableForCount(row.GetRowCount());
    }
    const int64_t id = row.GetRowId();
    // A transaction already in the map keeps its entry, with any changes made to it in memory. The
    // lookup is skipped for a map that started empty.
    if (!startedEmpty && transactions->Lookup(id) != nullptr) return true;
    CTransactionEntry* entry = new CTransactionEntry(now);
    entry->ID = id;
    // These numbers are places in kTransactionColumns, from 0 for AccountID to 9 for Memo.
    // Reordering that array or inserting a column means changing them too, or values land in the
    // wrong fields. The identifier is not among the columns and comes from GetRowId.
    row.GetInt64(0, &entry->AccountID);
    row.GetDateTime(1, &entry->ServiceDate);
    row.GetInt32(2, &entry->Check);
    row.TakeText(3, &entry->EletronicPaymentType);
    row.GetInt32(4, &entry->TransactionType);
    row.GetInt64(5, &entry->PayeeID);
    row.GetInt64(6, &entry->CategoryID);
    row.GetDouble(7, &entry->Amount);
    row.GetInt64(8, &entry->FitID);
    row.TakeText(9, &entry->Memo);
    // The map holds the entry only once Add succeeds; until then it belongs to this function,
    // which must delete it.
    if (!transactions->Add(id, entry)) {
      delete entry;
      return true;
    }
    added.push_back(entry);
    return true;
  };
  const bool selected = ExecuteSelectEach(take);
  m_nUnreadTransactions = GetLastSelectUnreadRows();
  m_bTransactionLoadFailed = !selected;
  if (!selected) {
    for (CTransactionEntry* entry : added) {
      // The key is read from the entry, so it must be removed from the map before the entry is
      // deleted; the map is then never left pointing at a deleted entry.
      transactions->RemoveKey(entry->ID);
      delete entry;
    }
    return false;
  }
  // Without rows the map is unchanged and its order still holds, so no sort is needed. The result
  // is false, as after a failure; m_bTransactionLoadFailed tells the two apart.
  if (!any) return false;
  // The whole map is sorted, since new entries may belong between older ones. The result is still
  // false when every row was in the map before.
  CLedgerineSortManager::SortTransactionMap(transactions, m_pMainFrame, now);
  return !added.empty();
}

bool CLedgerineDatabaseInterface::LoadAccountTransactions(int64_t accountId,
                                                          CKeelOptimizedMap* transactions,
                                                          bool statementLinesOnly) {
  CEngineLockScope lock(GetLock());
  if (accountId == -1 || transactions == nullptr) return false;
  // The two zeros stand in the place of a range and are not read, because useRange is false.
  return SelectTransactions(accountId, true, statementLinesOnly, false, 0, 0, transactions);
}

bool CLedgerineDatabaseInterface::LoadAccountTransactionsInRange(int64_t accountId,
                                                                 CKeelOptimizedMap* transactions,
                                                                 int64_t from, int64_t to) {
  CEngineLockScope lock(GetLock());
  if (accountId == -1 || transactions == nullptr) return false;
  // Statement lines are not singled out here: the range load takes every transaction of the
  // account between the two dates.
  return SelectTransactions(accountId, true, false, true, from, to, transactions);
}

bool CLedgerineDatabaseInterface::LoadAllTransactions(CKeelOptimizedMap* transactions) {
  CEngineLockScope lock(GetLock());
  return transactions != nullptr &&
         SelectTransactions(-1, false, false, false, 0, 0, transactions);
}

bool CLedgerineDatabaseInterface::LoadTransactionsInRange(CKeelOptimizedMap* transactions,
                                                          int64_t from, int64_t to) {
  CEngineLockScope lock(GetLock());
  return transactions != nullptr &&
         SelectTransactions(-1, false, false, true, from, to, transactions);
}

// Works in two selects: the first finds the accounts of the type, the second loads the
// transactions of those accounts. Both use m_results or the query, so the first must be read and
// cleared before the second is built.
bool CLedgerineDatabaseInterface::LoadTransactionsOfAccountType(int32_t accountType,
                                                                CKeelOptimizedMap* transactions) {
  CEngineLockScope lock(GetLock());
  m_nUnreadTransactions = 0;
  // Failure is assumed until the account select has run, so each return before that reports a
  // failed load. A type with no accounts returns false after the flag is cleared, and so reads as
  // empty.
  m_bTransactionLoadFailed = true;
  if (transactions == nullptr) return false;
  // Only the identifiers of the type's accounts are needed: a full account load would also
  // work out each account's latest transaction date, a walk of all its transactions.
  ResetQuery();
  if (!SetQueryTable("Account") || !AddQueryResultColumn(kRowIdColumn) ||
      !AddQueryInt32Condition("AccountType", kEqual, accountType) || !ExecuteSelect()) {
    ResetQuery();
    return false;
  }
  m_bTransactionLoadFailed = false;
  std::vector<int64_t> accountIds;
  for (int32_t r = 0; r < m_results.GetRowCount(); ++r) {
    int64_t id = -1;
    if (m_results.GetInt64Value(r, kRowIdColumn, &id)) accountIds.push_back(id);
  }
  m_results.RemoveAll();
  // With no identifiers the membership condition would have no values to match, so the transaction
  // select is not run.
  if (accountIds.empty()) return false;
  // One membership query serves every account of the type.
  ResetQuery();
  bool ok = SetQueryTable(kTransaction);
  // The same columns in the same order as in SelectTransactions, because ReadSelectedTransactions
  // reads them by position.
  for (const char* column : kTransactionColumns) ok = ok && AddQueryResultColumn(column);
  ok = ok && AddQueryInclusionCondition("AccountID");
  for (int64_t id : accountIds) {
    if (ok) m_query.AddInclusionValue(id);
  }
  if (!ok) {
    m_bTransactionLoadFailed = true;
    ResetQuery();
    return false;
  }
  return ReadSelectedTransactions(transactions);
}

bool CLedgerineDatabaseInterface::OpenTransactionIndexes(const std::vector<CKeelString>& lookedUp) {
  CEngineLockScope lock(GetLock());
  // A closed database gives a null table, so FindTable is called only when the database is open.
  CTableManager* table = IsOpen() ? FindTable(kTransaction) : nullptr;
  return table != nullptr && table->PrepareIndexesForLookUps(lookedUp);
}

// Turns rows that a query has already left in m_results into entries; it runs no select itself.
// Cells are found by column identifier, so the order of the query's columns does not matter,
// unlike in ReadSelectedTransactions.
bool CLedgerineDatabaseInterface::ReadTransactionResults(CKeelOptimizedMap* transactions) {
  CEngineLockScope lock(GetLock());
  if (transactions == nullptr || m_results.GetRowCount() == 0) {
    // The results are cleared on this path too, so rows that a null map could not take do not
    // linger for the next reader.
    m_results.RemoveAll();
    return false;
  }
  // Column identifiers are hashes of the names: worked out once, not once per cell.
  static const int64_t kAccountId = GetNameId("AccountID");
  static const int64_t kServiceDate = GetNameId("ServiceDate");
  static const int64_t kCheck = GetNameId("Check");
  static const int64_t kPaymentType = GetNameId("EletronicPaymentType");
  static const int64_t kTransactionType = GetNameId("TransactionType");
  static const int64_t kPayeeId = GetNameId("PayeeID");
  static const int64_t kCategoryId = GetNameId("CategoryID");
  static const int64_t kAmount = GetNameId("Amount");
  static const int64_t kFitId = GetNameId("FitID");
  static const int64_t kMemo = GetNameId("Memo");
  auto read = [&](int32_t r, CTransactionEntry* entry) {
    m_results.GetInt64Value(r, kAccountId, &entry->AccountID);
    m_results.GetDateTimeValue(r, kServiceDate, &entry->ServiceDate);
    m_results.GetInt32Value(r, kCheck, &entry->Check);
    m_results.GetTextValue(r, kPaymentType, &entry->EletronicPaymentType);
    m_results.GetInt32Value(r, kTransactionType, &entry->TransactionType);
    m_results.GetInt64Value(r, kPayeeId, &entry->PayeeID);
    m_results.GetInt64Value(r, kCategoryId, &entry->CategoryID);
    m_results.GetDoubleValue(r, kAmount, &entry->Amount);
    m_results.GetInt64Value(r, kFitId, &entry->FitID);
    m_results.GetTextValue(r, kMemo, &entry->Memo);
  };
  // The entries and their sort keys share one reading of the clock.
  const int64_t now = GetCurrentFileTime();
  bool added = FillEntryMap<CTransactionEntry>(m_results, transactions, read, now);
  CLedgerineSortManager::SortTransactionMap(transactions, m_pMainFrame, now);
  return added;
}

// Gathers the distinct payees used in a table, keyed by identifier. The return value says whether
// the map gained any, and *complete whether every row could be read: false with *complete true
// means that the table holds no payee the map lacked.
bool CLedgerineDatabaseInterface::CollectPayeeIds(const CKeelString& table,
                                                  CKeelOptimizedMap* ids, bool* complete) {
  CEngineLockScope lock(GetLock());
  bool ignored = false;
  // Points a missing flag at a local one, so the code below can write it without testing for null
  // each time.
  if (complete == nullptr) complete = &ignored;
  *complete = false;
  if (ids == nullptr) return false;
  ResetQuery();
  if (!SetQueryTable(table) || !AddQueryResultColumn("PayeeID") || !ExecuteSelect()) {
    ResetQuery();
    return false;
  }
  *complete = true;
  bool added = false;
  const int64_t payeeColumn = GetNameId("PayeeID");
  for (int32_t r = 0; r < m_results.GetRowCount(); ++r) {
    int64_t payeeId = -1;
    if (!m_results.GetInt64Value(r, payeeColumn, &payeeId)) {
      *complete = false;
      continue;
    }
    // A row without a payee is passed over and does not make the collection incomplete, unlike a
    // row whose cell cannot be read.
    if (payeeId == -1) continue;
    // The identifier is a local of this loop, so the map is given a copy, not its address. Rows
    // with payees 5, 5 and 8 add two keys to an empty map.
    if (ids->Lookup(payeeId) == nullptr && ids->AddCopy(payeeId, &payeeId)) added = true;
  }
  m_results.RemoveAll();
  return added;
}

// For callers that do not need to know whether some rows went unread; the overload below reports
// it.
bool CLedgerineDatabaseInterface::CollectTransactionPayeeIds(CKeelOptimizedMap* ids) {
  return CollectPayeeIds(kTransaction, ids, nullptr);
}

bool CLedgerineDatabaseInterface::CollectTransactionPayeeIds(CKeelOptimizedMap* ids,
                                                             bool* complete) {
  return CollectPayeeIds(kTransaction, ids, complete);
}

// *date starts as the current time, so a caller has a usable date even when the select fails or
// finds no rows; the return value tells whether there were rows.
bool CLedgerineDatabaseInterface::GetLatestDate(int64_t accountId, bool useAccount, int64_t* date) {
  CEngineLockScope lock(GetLock());
  if (date == nullptr) return false;
  *date = GetCurrentFileTime();
  ResetQuery();
  bool ok = SetQueryTable(kTransaction) && AddQueryResultColumn("ServiceDate");
  if (ok && useAccount) ok = AddQueryInt64Condition("AccountID", kEqual, accountId);
  if (!ok || !ExecuteSelect()) {
    ResetQuery();
    return false;
  }
  const bool found = m_results.GetRowCount() > 0;
  // The latest date is a maximum: one pass, not a sort of every date.
  static const int64_t kServiceDate = GetNameId("ServiceDate");
  // Lets the first date read replace the current time even when it is earlier. With a clock of
  // 1000 and dates 300 and 700, *date goes to 300 and then 700; comparing alone would leave it at
  // 1000.
  bool any = false;
  for (int32_t r = 0; r < m_results.GetRowCount(); ++r) {
    int64_t value = 0;
    if (!m_results.GetDateTimeValue(r, kServiceDate, &value)) continue;
    if (!any || value > *date) *date = value;
    any = true;
  }
  m_results.RemoveAll();
  return found;
}

// Finds the latest date of every account in one pass over the table, instead of one select for
// each. Dates already in the map take part in the comparison, and an account without transactions
// gets no key. True means that the select ran, even if it found no rows.
bool CLedgerineDatabaseInterface::CollectLatestAccountTransactionDates(CKeelOptimizedMap* dates) {
  CEngineLockScope lock(GetLock());
  if (dates == nullptr) return false;
  ResetQuery();
  if (!SetQueryTable(kTransaction) || !AddQueryResultColumn("AccountID") ||
      !AddQueryResultColumn("ServiceDate") || !ExecuteSelect()) {
    ResetQuery();
    return false;
  }
  const int64_t accountColumn = GetNameId("AccountID");
  const int64_t dateColumn = GetNameId("ServiceDate");
  // A row without a readable date (none can be stored) leaves its account's latest date alone.
  for (int32_t r = 0; r < m_results.GetRowCount(); ++r) {
    int64_t accountId = -1, date = 0;
    if (!m_results.GetInt64Value(r, accountColumn, &accountId) ||
        !m_results.GetDateTimeValue(r, dateColumn, &date)) {
      continue;
    }
    // Points at the copy held by the map, so a later date is written in place. For one account
    // with dates 20, 50 and 30, the copy is made at 20, raised to 50 and left there.
    int64_t* latest = static_cast<int64_t*>(dates->Lookup(accountId));
    if (latest == nullptr) {
      dates->AddCopy(accountId, &date);
    } else if (date > *latest) {
      *latest = date;
    }
  }
  m_results.RemoveAll();
  return true;
}

bool CLedgerineDatabaseInterface::GetLatestTransactionDate(int64_t* date) {
  return GetLatestDate(-1, false, date);
}

bool CLedgerineDatabaseInterface::GetLatestAccountTransactionDate(int64_t accountId,
                                                                  int64_t* date) {
  if (accountId == -1) {
    // Gives the same current time that GetLatestDate leaves when it finds nothing, so callers see
    // one behaviour for a missing account and an empty one.
    if (date != nullptr) *date = GetCurrentFileTime();
    return false;
  }
  return GetLatestDate(accountId, true, date);
}

// Reads the payee's name from the text column "Payee", not the identifier in "PayeeID" that the
// other loads use, into entries keyed by row identifier.
bool CLedgerineDatabaseInterface::LoadOldPayeeNames(const CKeelString& table,
                                                    CKeelOptimizedMap* entries) {
  CEngineLockScope lock(GetLock());
  if (entries == nullptr || !SelectAll(table, nullptr)) return false;
  bool added = false;
  for (int32_t r = 0; r < m_results.GetRowCount(); ++r) {
    int64_t id = -1;
    // A row whose identifier does not read has no key to go under, and one already in the map
    // keeps its entry.
    if (!m_results.GetInt64Value(r, kRowIdColumn, &id) || entries->Lookup(id) != nullptr) continue;
    CTransactionPayeeForConversionEntry* entry = new CTransactionPayeeForConversionEntry;
    entry->ID = id;
    m_results.GetTextValue(r, "Payee", &entry->PayeeName);
    if (entries->Add(id, entry)) {
      added = true;
    } else {
      // An entry that the map did not take still belongs to this loop and would otherwise leak.
      delete entry;
    }
  }
  m_results.RemoveAll();
  return added;
}

bool CLedgerineDatabaseInterface::LoadOldTransactionPayeeNames(CKeelOptimizedMap* entries) {
  return LoadOldPayeeNames(kTransaction, entries);
}
