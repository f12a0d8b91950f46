/*
 * Answers an import's questions from the open database and inserts its transactions. Renaming
 * rules and categories are loaded into lists this object owns and are then read from memory, while
 * statement identifiers and payee history are queried when asked for. The queries share the
 * database's one query and one result set, so each holds the engine lock, resets the query first
 * and empties the results when done. Finding a payee's last category is the long path: indexes
 * give each name's rows and dates, and records are read only for the latest instants until a row
 * of an existing account decides.
 */
#include "import/core/StandaloneImportHost.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/EngineLock.h"
#include "database/NameId.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "model/CategoryEntry.h"
#include "model/FileTimeCompare.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"
#include "model/LedgerineSchema.h"
#include "model/LedgerineSortManager.h"
#include "model/RenamingRuleEntry.h"
#include "model/TransactionEntry.h"

namespace {

// The map holds untyped pointers, so T must be the type the entries were created as; otherwise the
// wrong destructor runs.
template <class T>
void DeleteAll(CKeelOptimizedMap* map) {
  for (void* v = map->GetFirst(); v != nullptr; v = map->GetNext()) delete static_cast<T*>(v);
  map->RemoveAll();
}

const char kTransactionTable[] = "Transaction";
const char kAccountTable[] = "Account";
const int32_t kQueryEqual = 0;
const int32_t kQueryAnd = 0;

// Column identifiers are hashes of the names: worked out once, not once per cell.
struct SColumnIds {
  // Each name is hashed exactly as spelled here, so it must match the column name used in the
  // queries, "EletronicPaymentType" included.
  int64_t fitId = GetNameId("FitID");
  int64_t serviceDate = GetNameId("ServiceDate");
  int64_t accountId = GetNameId("AccountID");
  int64_t payeeId = GetNameId("PayeeID");
  int64_t categoryId = GetNameId("CategoryID");
  int64_t transactionType = GetNameId("TransactionType");
  int64_t check = GetNameId("Check");
  int64_t paymentType = GetNameId("EletronicPaymentType");
  int64_t rowId = GetNameId(kRowIdColumn);
  int64_t amount = GetNameId("Amount");
};

// Built at the first call and shared from then on.
const SColumnIds& Ids() {
  static const SColumnIds ids;
  return ids;
}

}  // namespace

// Both pointers are kept but not deleted by this class, so their owner must keep them alive while
// the host is in use. Either may be null; the look-ups that need a missing one then find nothing.
CStandaloneImportHost::CStandaloneImportHost(CLedgerineDatabaseInterface* database,
                                             CLedgerineHost* payees)
    : m_pDatabase(database), m_pPayees(payees) {
  Reload();
}

CStandaloneImportHost::~CStandaloneImportHost() { FreeLists(); }

// Rules and categories are objects behind the pointers and are deleted one by one; the known
// accounts are copies made by AddCopy, which the map frees itself.
void CStandaloneImportHost::FreeLists() {
  DeleteAll<CRenamingRuleEntry>(&m_rules);
  DeleteAll<CCategoryEntry>(&m_categories);
  m_knownAccounts.RemoveAndFreeAll();
}

// Emptying the lists first keeps a second call from doubling them, and also forgets which accounts
// were seen to exist. Pointers handed out by GetRenamingRules lose their entries here.
void CStandaloneImportHost::Reload() {
  FreeLists();
  if (m_pDatabase == nullptr) return;
  m_pDatabase->LoadRenamingRules(&m_rules);
  m_pDatabase->LoadCategories(&m_categories);
}

void CStandaloneImportHost::BeginImport() {
  // The look-ups read these; the inserts only append to the others.
  if (m_pDatabase != nullptr) {
    m_pDatabase->OpenTransactionIndexes(
        {CKeelString("FitID"), CKeelString("AccountID"), CKeelString("PayeeID"),
         CKeelString("ServiceDate")});
  }
}

// Null stands for no rules, which ApplyRenamingRules accepts. The map stays owned by the host.
CKeelOptimizedMap* CStandaloneImportHost::GetRenamingRules() {
  return m_rules.GetCount() > 0 ? &m_rules : nullptr;
}

// An identifier of -1 means no payee.
int64_t CStandaloneImportHost::GetOrAddPayee(CKeelString name) {
  if (m_pPayees == nullptr || name.IsEmpty()) return -1;
  return m_pPayees->GetOrAddPayee(name);
}

int64_t CStandaloneImportHost::FindCategoryByName(CKeelString name) {
  if (name.IsEmpty()) return -1;
  int64_t found = -1;
  for (void* v = m_categories.GetFirst(); v != nullptr; v = m_categories.GetNext()) {
    CCategoryEntry* category = static_cast<CCategoryEntry*>(v);
    if (category->Name.CompareNoCase(name) == 0) {
      found = category->ID;
      break;
    }
  }
  // Closes the walk whether it ran to the end or stopped at a match.
  m_categories.EndIteration();
  return found;
}

// Gives the existing category if the name is known, else the new one's identifier, or -1 for an
// empty name or a failed insert.
int64_t CStandaloneImportHost::FindOrAddCategory(CKeelString name) {
  const int64_t found = FindCategoryByName(name);
  if (found != -1 || name.IsEmpty() || m_pDatabase == nullptr) return found;
  int64_t id = -1;
  if (!m_pDatabase->AddCategory(name, true, true, true, true, true, true, true, &id) || id == -1) {
    return -1;
  }
  // The new category joins the list in memory with the same seven flags as the insert, so the next
  // record naming it finds it instead of adding it again.
  CCategoryEntry* entry = new CCategoryEntry();
  entry->ID = id;
  entry->Name = name;
  entry->IncludeIncome = entry->IncludeWorth = entry->IncludeInvestment = true;
  entry->IncludePayee = entry->IncludeTotal = entry->IncludeBudget = true;
  entry->IncludeReports = true;
  // If the list refuses the entry it is freed here, but the category is in the database and its
  // identifier is still good.
  if (!m_categories.Add(id, entry)) delete entry;
  return id;
}

// Appends to rows without clearing them. False means the question could not be asked or failed;
// true with nothing appended means the account holds none of the identifiers.
bool CStandaloneImportHost::FindStatementIds(int64_t accountId, const std::vector<int64_t>& fitIds,
                                             bool values, std::vector<SHeldStatementRow>* rows) {
  if (m_pDatabase == nullptr || rows == nullptr || accountId == -1) return false;
  if (fitIds.empty()) return true;
  CEngineLockScope lock(m_pDatabase->GetLock());
  // The identifiers first: their index gives a few rows, which the account's index then
  // narrows; without values the one column asked for is read from its index, not from the
  // records.
  m_pDatabase->ResetQuery();
  bool ok = m_pDatabase->SetQueryTable(kTransactionTable) &&
            m_pDatabase->AddQueryResultColumn("FitID") &&
            (!values || (m_pDatabase->AddQueryResultColumn("ServiceDate") &&
                         m_pDatabase->AddQueryResultColumn("Amount"))) &&
            m_pDatabase->AddQueryInclusionCondition("FitID");
  // A membership condition takes each identifier once.
  std::vector<int64_t> members(fitIds);
  // Sorting brings equal identifiers together so that unique can drop them: 7, 3, 7 becomes 3, 7.
  std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
  for (size_t i = 0; ok && i < members.size(); ++i) {
    ok = m_pDatabase->GetQuery()->AddInclusionValue(members[i]);
  }
  // Joins the two conditions: the identifier is among the members, and the row belongs to this
  // account.
  ok = ok && m_pDatabase->GetQuery()->AddLogicalOperator(kQueryAnd) &&
       m_pDatabase->AddQueryInt64Condition("AccountID", kQueryEqual, accountId) &&
       m_pDatabase->ExecuteSelect();
  // A failure at any step may leave a half-built query, which is cleared before returning.
  if (!ok) {
    m_pDatabase->ResetQuery();
    return false;
  }
  CNoSQLDatabaseResults* results = m_pDatabase->GetResults();
  for (int32_t r = 0; r < results->GetRowCount(); ++r) {
    SHeldStatementRow row = {0, -1, 0, 0.0};
    // A row whose identifier is 0 or cannot be read is passed over.
    if (!results->GetInt64Value(r, Ids().fitId, &row.fitId) || row.fitId == 0) continue;
    results->GetInt64Value(r, Ids().rowId, &row.rowId);
    // Without values the date and amount were not queried, and the row keeps its zeros, which then
    // say nothing about the transaction.
    if (values) {
      results->GetDateTimeValue(r, Ids().serviceDate, &row.serviceDate);
      results->GetDoubleValue(r, Ids().amount, &row.amount);
    }
    rows->push_back(row);
  }
  results->RemoveAll();
  return true;
}

// Reads the listed rows in one select and files them by row identifier. A row the select does not
// return is simply absent from values, so callers must test for it. The database pointer is not
// checked here; FindLastCategoriesOfPayees does that before it calls.
bool CStandaloneImportHost::ReadPayeeRows(const std::vector<int64_t>& rows,
                                          std::unordered_map<int64_t, SPayeeRow>* values) {
  if (rows.empty()) return true;
  CEngineLockScope lock(m_pDatabase->GetLock());
  m_pDatabase->ResetQuery();
  // These columns and the reads below belong together: a column added to one needs its counterpart
  // in the other.
  const char* const columns[] = {"ServiceDate",     "AccountID", "CategoryID",          "PayeeID",
                                 "TransactionType", "Check",     "EletronicPaymentType"};
  bool ok = m_pDatabase->SetQueryTable(kTransactionTable);
  for (const char* column : columns) ok = ok && m_pDatabase->AddQueryResultColumn(column);
  ok = ok && m_pDatabase->AddQueryInclusionCondition(kRowIdColumn);
  for (size_t i = 0; ok && i < rows.size(); ++i) {
    ok = m_pDatabase->GetQuery()->AddInclusionValue(rows[i]);
  }
  if (!ok || !m_pDatabase->ExecuteSelect()) {
    m_pDatabase->ResetQuery();
    return false;
  }
  CNoSQLDatabaseResults* results = m_pDatabase->GetResults();
  for (int32_t r = 0; r < results->GetRowCount(); ++r) {
    int64_t id = -1;
    if (!results->GetInt64Value(r, Ids().rowId, &id)) continue;
    SPayeeRow& row = (*values)[id];
    results->GetDateTimeValue(r, Ids().serviceDate, &row.serviceDate);
    results->GetInt64Value(r, Ids().accountId, &row.accountId);
    results->GetInt64Value(r, Ids().categoryId, &row.categoryId);
    results->GetInt64Value(r, Ids().payeeId, &row.payeeId);
    results->GetInt32Value(r, Ids().transactionType, &row.transactionType);
    results->GetInt32Value(r, Ids().check, &row.check);
    results->GetTextValue(r, Ids().paymentType, &row.paymentType);
  }
  results->RemoveAll();
  return true;
}

// Only a positive answer is remembered; an account that was not found is looked up again the next
// time. Rows left behind by an account that no longer exists are kept out of the payee history
// this way.
bool CStandaloneImportHost::IsKnownAccount(int64_t accountId) {
  if (accountId == -1) return false;
  if (m_knownAccounts.Lookup(accountId) != nullptr) return true;
  if (!m_pDatabase->RowExists(kAccountTable, accountId)) return false;
  m_knownAccounts.AddCopy(accountId, &accountId);
  return true;
}

// Maps each account to its place, from 0, in the list sorted by name. If the query fails the map
// stays empty, and ComesAfter settles ties between accounts by row identifier.
void CStandaloneImportHost::LoadAccountOrder(CKeelOptimizedMap* positions) {
  CEngineLockScope lock(m_pDatabase->GetLock());
  m_pDatabase->ResetQuery();
  if (!m_pDatabase->SetQueryTable(kAccountTable) || !m_pDatabase->AddQueryResultColumn("Name") ||
      !m_pDatabase->ExecuteSelect()) {
    m_pDatabase->ResetQuery();
    return;
  }
  CNoSQLDatabaseResults* results = m_pDatabase->GetResults();
  if (results->GetRowCount() > 1) results->SortByColumn("Name", true);
  for (int32_t r = 0; r < results->GetRowCount(); ++r) {
    int64_t id = -1;
    const int64_t position = r;
    if (results->GetInt64Value(r, kRowIdColumn, &id)) positions->AddCopy(id, &position);
  }
  results->RemoveAll();
}

namespace {

// Whether a comes after b in the transaction order, rows equal in every key taking the accounts'
// order and then the stored order, as a sort of the loaded accounts one after the other keeps
// them.
bool ComesAfter(CLedgerineSortManager* order, CKeelOptimizedMap* positions,
                const CTransactionEntry* a, const CTransactionEntry* b) {
  // The sort order speaks first, then the account positions, then the row identifier. For two rows
  // equal in every key, row 9 of the account at position 2 comes after row 50 of the account at
  // position 0, because the accounts are compared before the identifiers.
  const int32_t c = order->Compare(a, b);
  if (c != 0) return c > 0;
  if (a->AccountID != b->AccountID) {
    const int64_t* pa = static_cast<const int64_t*>(positions->Lookup(a->AccountID));
    const int64_t* pb = static_cast<const int64_t*>(positions->Lookup(b->AccountID));
    if (pa != nullptr && pb != nullptr && *pa != *pb) return *pa > *pb;
  }
  return a->ID > b->ID;
}

// One name's rows, latest first, and how far its search has come.
struct SNameRows {
  std::vector<std::pair<int64_t, int64_t>> dated;  // (service date, row)
  // The rows from next up to but not including end are under decision in the current round.
  size_t next = 0;   // the first row of the instant to decide next
  size_t end = 0;    // past that instant's rows
  bool decided = false;
};

}  // namespace

void CStandaloneImportHost::FindLastCategoriesOfPayees(const std::vector<CKeelString>& names,
                                                       std::vector<int64_t>* categories) {
  // Filled before any return, so each name has an answer, -1 for none, even when a later step
  // fails.
  categories->assign(names.size(), -1);
  if (m_pDatabase == nullptr || m_pPayees == nullptr || names.empty()) return;
  // ReadPayeeRows and LoadAccountOrder take this lock again while it is held here, so it has to be
  // one that the holding thread can re-enter.
  CEngineLockScope lock(m_pDatabase->GetLock());
  // The payees of each name (two spellings of one name are one payee here), their rows from
  // the payee index, and the rows' dates from the date index: no record is read to find each
  // name's latest rows.
  std::vector<int64_t> payees;
  std::unordered_map<int64_t, size_t> nameOfPayee;  // payee identifier -> index into names
  std::unordered_map<int64_t, size_t> firstOfKey;   // lower-cased name's hash -> index
  std::vector<size_t> sameAs(names.size());  // a name asked twice takes the first's answer
  for (size_t n = 0; n < names.size(); ++n) {
    sameAs[n] = n;
    if (names[n].IsEmpty()) continue;
    CKeelString lower(names[n]);
    lower.MakeLower();
    // For the names "Shop" and "SHOP" the second emplace fails and sameAs becomes 0, 0; only the
    // first is searched.
    auto first = firstOfKey.emplace(lower.GetHash(), n);
    if (!first.second) {
      sameAs[n] = first.first->second;
      continue;
    }
    std::vector<int64_t> ids;
    m_pPayees->GetPayeeIdsByName(names[n], &ids);
    for (int64_t id : ids) {
      // A payee goes to the first name that claims it and is listed once, so its rows are not
      // collected twice.
      if (nameOfPayee.emplace(id, n).second) payees.push_back(id);
    }
  }
  std::vector<std::pair<int64_t, int64_t>> payeeRows;  // (payee, row)
  std::vector<std::pair<int64_t, int64_t>> rowDates;   // (row, service date)
  std::vector<int64_t> rows;
  bool ok = !payees.empty() &&
            m_pDatabase->CollectRowsOfKeys(kTransactionTable, "PayeeID", payees, &payeeRows);
  // Keeps the order of payeeRows, on which the matching walk below depends.
  for (const auto& pair : payeeRows) rows.push_back(pair.second);
  ok = ok && m_pDatabase->CollectKeysOfRows(kTransactionTable, "ServiceDate", rows, &rowDates);
  if (!ok) return;
  std::vector<SNameRows> byName(names.size());
  // Both lists follow the payees' rows in order; a row the date index lacks is passed over.
  for (size_t p = 0, d = 0; p < payeeRows.size() && d < rowDates.size(); ++p) {
    if (rowDates[d].first != payeeRows[p].second) continue;
    byName[nameOfPayee[payeeRows[p].first]].dated.emplace_back(rowDates[d].second,
                                                               rowDates[d].first);
    ++d;
  }
  // Latest first. Rows of one instant may fall in any order here, as they are compared with each
  // other later.
  for (SNameRows& name : byName) {
    std::sort(name.dated.begin(), name.dated.end(),
              [](const std::pair<int64_t, int64_t>& a, const std::pair<int64_t, int64_t>& b) {
                return CompareFileTime(a.first, b.first) > 0;
              });
  }
  // Rounds: each undecided name offers the rows of its latest instant not yet tried, whose
  // records are read together; a name decides at the first instant with a row of an account.
  std::unique_ptr<CLedgerineSortManager> order;
  CKeelOptimizedMap positions;
  bool positionsLoaded = false;
  // For a name with rows at times 900, 900 and 700, the first round reads both rows of 900; the
  // row of 700 is read only if neither belongs to an existing account. Each round moves next past
  // the instant it tried, so the loop comes to an end.
  for (;;) {
    std::vector<int64_t> wanted;
    for (SNameRows& name : byName) {
      if (name.decided || name.next >= name.dated.size()) continue;
      name.end = name.next + 1;
      while (name.end < name.dated.size() &&
             name.dated[name.end].first == name.dated[name.next].first) {
        ++name.end;
      }
      for (size_t i = name.next; i < name.end; ++i) wanted.push_back(name.dated[i].second);
    }
    // Nothing wanted means each name has either decided or run out of rows.
    if (wanted.empty()) break;
    std::unordered_map<int64_t, SPayeeRow> values;
    const bool read = ReadPayeeRows(wanted, &values);
    // Most names have one row at their latest instant: entries, with the text keys the order
    // compares, are made only for the rows compared.
    std::unordered_map<int64_t, std::unique_ptr<CTransactionEntry>> entries;
    // Makes the entry for a row once per round and hands out a pointer to the object itself, which
    // stays valid when the map grows for the second row of a comparison.
    auto entryOf = [&](int64_t id, const SPayeeRow& row) -> const CTransactionEntry* {
      std::unique_ptr<CTransactionEntry>& made = entries[id];
      if (made) return made.get();
      made.reset(new CTransactionEntry());
      made->ID = id;
      made->ServiceDate = row.serviceDate;
      made->AccountID = row.accountId;
      made->CategoryID = row.categoryId;
      made->PayeeID = row.payeeId;
      made->TransactionType = row.transactionType;
      made->Check = row.check;
      made->EletronicPaymentType = row.paymentType;
      // The text keys as a load sets them before it sorts.
      made->GetPayeeName(m_pPayees);
      made->PayeeSortKey.Reset();
      // The key is made from PayeeName, so the GetPayeeName call has to come before it.
      made->PayeeSortKey.SetText(made->PayeeName);
      made->PaymentTypeSortKey.Reset();
      made->PaymentTypeSortKey.SetText(made->EletronicPaymentType);
      return made.get();
    };
    for (size_t n = 0; n < byName.size(); ++n) {
      SNameRows& name = byName[n];
      if (name.decided || name.next >= name.dated.size()) continue;
      int64_t lastId = -1;
      // Points into values, which is not changed after the read, so the pointer holds for the
      // whole round.
      const SPayeeRow* last = nullptr;
      for (size_t i = name.next; read && i < name.end; ++i) {
        const int64_t id = name.dated[i].second;
        const auto found = values.find(id);
        if (found == values.end() || !IsKnownAccount(found->second.accountId)) continue;
        const SPayeeRow& row = found->second;
        // Keeps a running winner: a row takes over only if it comes after the one held so far. The
        // first usable row has nothing to beat.
        if (last != nullptr) {
          if (!order) order.reset(new CLedgerineSortManager());
          // Positions matter only between different accounts, so they are loaded at the first such
          // pair and then kept for all later rounds.
          if (!positionsLoaded && row.accountId != last->accountId) {
            LoadAccountOrder(&positions);
            positionsLoaded = true;
          }
          if (!ComesAfter(order.get(), &positions, entryOf(id, row), entryOf(lastId, *last)))
            continue;
        }
        last = &row;
        lastId = id;
      }
      if (last != nullptr) {
        (*categories)[n] = last->categoryId;
        // The latest usable row decides even if its category is -1; older rows are not searched
        // for a better answer.
        name.decided = true;
      }
      // A failed read leaves the name without a category rather than guess an older one.
      name.next = read ? name.end : name.dated.size();
    }
  }
  positions.RemoveAndFreeAll();
  // A repeated name points back to its first occurrence, which points to itself, so one pass in
  // ascending order is enough.
  for (size_t n = 0; n < names.size(); ++n) (*categories)[n] = (*categories)[sameAs[n]];
}

// The result has exactly one element for the one name, even on an early return, so front() is
// valid.
int64_t CStandaloneImportHost::FindLastCategoryOfPayee(CKeelString name) {
  std::vector<int64_t> categories;
  FindLastCategoriesOfPayees(std::vector<CKeelString>{name}, &categories);
  return categories.front();
}

bool CStandaloneImportHost::ParseImportDate(CKeelString text, int64_t* date) {
  OsSystemTime fields;
  if (text.IsEmpty() || !ParseDateTimeText(&text, &fields)) return false;
  // The time of day is set to noon, local time, whatever the text said: 23:45 becomes
  // 12:00:00.000. Dates of one day thus compare equal, and noon leaves room on both sides before
  // the day would change.
  fields.wHour = 12;
  fields.wMinute = fields.wSecond = fields.wMilliseconds = 0;
  return LocalSystemTimeToFileTime(fields, date);
}

// Succeeds only if the insert reports success and also gives an identifier; one left at -1 counts
// as a failure. The new identifier is not passed on to the caller.
bool CStandaloneImportHost::AddTransaction(const SImportedTransaction& t) {
  if (m_pDatabase == nullptr) return false;
  int64_t id = -1;
  return m_pDatabase->AddTransaction(t.accountId, t.serviceDate, t.check, t.paymentKind,
                                     t.transactionType, t.payeeId, t.categoryId, t.amount,
                                     t.fitId, t.memo, &id) &&
         id != -1;
}
