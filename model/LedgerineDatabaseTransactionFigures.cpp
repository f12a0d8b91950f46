// The reports' and charts' load of table "Transaction": only the columns they add up, straight
// from the select into one array.

#include <algorithm>
#include <vector>

#include "database/EngineLock.h"
#include "database/NameId.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineSchema.h"
#include "model/StoredDate.h"
#include "model/TransactionFigures.h"

namespace {
const char kTransaction[] = "Transaction";
const int32_t kLessOrEqual = 4;
const int32_t kGreaterOrEqual = 5;
const char* const kFigureColumns[] = {"AccountID", "ServiceDate", "TransactionType", "Amount",
                                      "PayeeID",   "CategoryID",  "Check"};
}  // namespace

// Builds the select of the columns of the transactions dated within from..to when useRange
// (through the date index), or of the given accounts (through the account index), or all, and
// runs it into the results, or, with a visitor, handing each row to it as it is read; false when
// nothing can be selected. The caller holds the lock and picks accounts itself after a ranged
// select.
bool CLedgerineDatabaseInterface::SelectTransactionColumns(const char* const* columns,
                                                           size_t count,
                                                           const std::vector<int64_t>* accountIds,
                                                           bool useRange, int64_t from,
                                                           int64_t to,
                                                           const NoSQLRowVisitor* visitor) {
  m_nUnreadTransactions = 0;
  m_bTransactionLoadFailed = false;
  ResetQuery();
  bool ok = SetQueryTable(kTransaction);
  for (size_t i = 0; i < count; ++i) ok = ok && AddQueryResultColumn(columns[i]);
  if (ok && useRange) {
    // Every stored date lies within the service dates, so a range is cut to them; one that is
    // empty then selects nothing.
    from = std::max<int64_t>(from, 1);
    to = std::min<int64_t>(to, kFirstInvalidStoredDate - 1);
    if (from > to) {
      ResetQuery();
      return false;
    }
    ok = AddQueryDateTimeCondition("ServiceDate", kGreaterOrEqual, from) &&
         m_query.AddLogicalOperator(0) &&
         AddQueryDateTimeCondition("ServiceDate", kLessOrEqual, to);
  } else if (ok && accountIds != nullptr) {
    ok = AddQueryInclusionCondition("AccountID");
    for (int64_t id : *accountIds) {
      if (ok) m_query.AddInclusionValue(id);
    }
  }
  ok = ok && (visitor != nullptr ? ExecuteSelectEach(*visitor) : ExecuteSelect());
  m_nUnreadTransactions = GetLastSelectUnreadRows();
  m_bTransactionLoadFailed = !ok;
  if (!ok) {
    ResetQuery();
    return false;
  }
  return true;
}

bool CLedgerineDatabaseInterface::LoadTransactionFigures(const std::vector<int64_t>* accountIds,
                                                         bool useRange, int64_t from, int64_t to,
                                                         std::vector<CTransactionFigures>* out) {
  CEngineLockScope lock(GetLock());
  if (out == nullptr || (accountIds != nullptr && accountIds->empty())) return false;
  // A ranged select found every account's rows: the wanted ones are picked here.
  const bool filterAccounts = useRange && accountIds != nullptr;
  const size_t before = out->size();
  // Each row goes straight from the engine into the array, by the columns' positions.
  const NoSQLRowVisitor take = [&](const CNoSQLRowValues& row) {
    if (out->size() == before) out->reserve(before + static_cast<size_t>(row.GetRowCount()));
    CTransactionFigures t;
    t.ID = row.GetRowId();
    row.GetInt64(0, &t.AccountID);
    if (filterAccounts &&
        std::find(accountIds->begin(), accountIds->end(), t.AccountID) == accountIds->end()) {
      return true;
    }
    row.GetDateTime(1, &t.ServiceDate);
    row.GetInt32(2, &t.TransactionType);
    row.GetDouble(3, &t.Amount);
    row.GetInt64(4, &t.PayeeID);
    row.GetInt64(5, &t.CategoryID);
    row.GetInt32(6, &t.Check);
    out->push_back(t);
    return true;
  };
  if (!SelectTransactionColumns(kFigureColumns, sizeof kFigureColumns / sizeof kFigureColumns[0],
                                accountIds, useRange, from, to, &take)) {
    return false;
  }
  return out->size() > before;
}

bool CLedgerineDatabaseInterface::LoadTransactionMemos(
    bool useRange, int64_t from, int64_t to, std::vector<std::pair<int64_t, CKeelString>>* memos) {
  CEngineLockScope lock(GetLock());
  const char* const columns[] = {"Memo"};
  if (memos == nullptr || !SelectTransactionColumns(columns, 1, nullptr, useRange, from, to)) {
    return false;
  }
  static const int64_t kId = GetNameId(kRowIdColumn);
  static const int64_t kMemo = GetNameId("Memo");
  const size_t before = memos->size();
  for (int32_t r = 0; r < m_results.GetRowCount(); ++r) {
    int64_t id = -1;
    CKeelString memo;
    if (m_results.GetInt64Value(r, kId, &id) && m_results.GetTextValue(r, kMemo, &memo) &&
        !memo.IsEmpty()) {
      memos->emplace_back(id, memo);
    }
  }
  m_results.RemoveAll();
  return memos->size() > before;
}
