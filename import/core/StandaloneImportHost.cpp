#include "import/core/StandaloneImportHost.h"

#include <utility>
#include <vector>

#include "database/EngineLock.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"
#include "model/RenamingRuleEntry.h"
#include "model/TransactionEntry.h"

namespace {

template <class T>
void DeleteAll(CKeelOptimizedMap* map) {
  for (void* v = map->GetFirst(); v != nullptr; v = map->GetNext()) delete static_cast<T*>(v);
  map->RemoveAll();
}

const char kTransactionTable[] = "Transaction";
const int32_t kQueryEqual = 0;

int64_t LowerNameKey(CKeelString name) {
  name.MakeLower();
  return name.GetHash();
}

}  // namespace

CStandaloneImportHost::CStandaloneImportHost(CLedgerineDatabaseInterface* database,
                                             CLedgerineHost* payees)
    : m_pDatabase(database), m_pPayees(payees) {
  Reload();
}

CStandaloneImportHost::~CStandaloneImportHost() { FreeLists(); }

void CStandaloneImportHost::FreeLists() {
  DeleteAll<CRenamingRuleEntry>(&m_rules);
  DeleteAll<CCategoryEntry>(&m_categories);
}

void CStandaloneImportHost::Reload() {
  FreeLists();
  if (m_pDatabase == nullptr) return;
  m_pDatabase->LoadRenamingRules(&m_rules);
  m_pDatabase->LoadCategories(&m_categories);
}

CKeelOptimizedMap* CStandaloneImportHost::GetRenamingRules() {
  return m_rules.GetCount() > 0 ? &m_rules : nullptr;
}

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
  m_categories.EndIteration();
  return found;
}

int64_t CStandaloneImportHost::FindOrAddCategory(CKeelString name) {
  const int64_t found = FindCategoryByName(name);
  if (found != -1 || name.IsEmpty() || m_pDatabase == nullptr) return found;
  int64_t id = -1;
  if (!m_pDatabase->AddCategory(name, true, true, true, true, true, true, true, &id) || id == -1) {
    return -1;
  }
  CCategoryEntry* entry = new CCategoryEntry();
  entry->ID = id;
  entry->Name = name;
  entry->IncludeIncome = entry->IncludeWorth = entry->IncludeInvestment = true;
  entry->IncludePayee = entry->IncludeTotal = entry->IncludeBudget = true;
  entry->IncludeReports = true;
  if (!m_categories.Add(id, entry)) delete entry;
  return id;
}

bool CStandaloneImportHost::GetLastCategoryPerPayee(CKeelOptimizedMap* out) {
  if (m_pDatabase == nullptr || out == nullptr) return false;
  // Accounts decide in the host's order; within one, its transactions in load order. The
  // account column has no index, so one pass over the table sorts the rows into per-account
  // runs instead of one full pass per account.
  CKeelOptimizedMap accounts;
  m_pDatabase->LoadAccounts(&accounts);
  CKeelOptimizedMap runOf;  // account identifier -> int64_t index of its run
  for (void* a = accounts.GetFirst(); a != nullptr; a = accounts.GetNext()) {
    const int64_t run = runOf.GetCount();
    runOf.AddCopy(static_cast<CAccountEntry*>(a)->ID, &run);
  }
  accounts.EndIteration();
  DeleteAll<CAccountEntry>(&accounts);
  std::vector<std::vector<std::pair<int64_t, int64_t>>> runs(runOf.GetCount());
  {
    CEngineLockScope lock(m_pDatabase->GetLock());
    m_pDatabase->ResetQuery();
    if (!m_pDatabase->SetQueryTable(kTransactionTable) ||
        !m_pDatabase->AddQueryResultColumn("AccountID") ||
        !m_pDatabase->AddQueryResultColumn("PayeeID") ||
        !m_pDatabase->AddQueryResultColumn("CategoryID") || !m_pDatabase->ExecuteSelect()) {
      m_pDatabase->ResetQuery();
      runOf.RemoveAndFreeAll();
      return false;
    }
    CNoSQLDatabaseResults* results = m_pDatabase->GetResults();
    for (int32_t r = 0; r < results->GetRowCount(); ++r) {
      int64_t account = -1, payee = -1, category = -1;
      results->GetInt64Value(r, "AccountID", &account);
      const int64_t* run = static_cast<const int64_t*>(runOf.Lookup(account));
      if (run == nullptr) continue;  // a row of no listed account takes no part
      results->GetInt64Value(r, "PayeeID", &payee);
      results->GetInt64Value(r, "CategoryID", &category);
      runs[static_cast<size_t>(*run)].emplace_back(payee, category);
    }
    results->RemoveAll();
  }
  runOf.RemoveAndFreeAll();
  CKeelOptimizedMap nameKeys;  // payee identifier -> int64_t hash of its lower-cased name
  bool any = false;
  for (const auto& run : runs) {
    for (const auto& [payee, category] : run) {
      any = true;
      const int64_t* known = static_cast<const int64_t*>(nameKeys.Lookup(payee));
      int64_t key = 0;
      if (known != nullptr) {
        key = *known;
      } else {
        key = LowerNameKey(m_pPayees != nullptr ? m_pPayees->GetPayeeName(payee) : CKeelString());
        nameKeys.AddCopy(payee, &key);
      }
      // The last transaction met decides.
      int64_t* last = static_cast<int64_t*>(out->Lookup(key));
      if (last != nullptr) {
        *last = category;
      } else {
        out->AddCopy(key, &category);
      }
    }
  }
  nameKeys.RemoveAndFreeAll();
  return any;
}

bool CStandaloneImportHost::LoadStatementIds(int64_t accountId, CKeelOptimizedMap* out) {
  if (m_pDatabase == nullptr || out == nullptr || accountId == -1) return false;
  CEngineLockScope lock(m_pDatabase->GetLock());
  m_pDatabase->ResetQuery();
  if (!m_pDatabase->SetQueryTable(kTransactionTable) ||
      !m_pDatabase->AddQueryResultColumn("FitID") ||
      !m_pDatabase->AddQueryInt64Condition("AccountID", kQueryEqual, accountId) ||
      !m_pDatabase->ExecuteSelect()) {
    m_pDatabase->ResetQuery();
    return false;
  }
  CNoSQLDatabaseResults* results = m_pDatabase->GetResults();
  bool any = false;
  for (int32_t r = 0; r < results->GetRowCount(); ++r) {
    int64_t fitId = 0;
    if (!results->GetInt64Value(r, "FitID", &fitId) || fitId == 0) continue;
    if (out->Lookup(fitId) == nullptr && out->AddCopy(fitId, &fitId)) any = true;
  }
  results->RemoveAll();
  return any;
}

bool CStandaloneImportHost::ParseImportDate(CKeelString text, int64_t* date) {
  OsSystemTime fields;
  if (text.IsEmpty() || !ParseDateTimeText(&text, &fields)) return false;
  fields.wHour = 12;
  fields.wMinute = fields.wSecond = fields.wMilliseconds = 0;
  return LocalSystemTimeToFileTime(fields, date);
}

bool CStandaloneImportHost::AddTransaction(const SImportedTransaction& t) {
  if (m_pDatabase == nullptr) return false;
  int64_t id = -1;
  return m_pDatabase->AddTransaction(t.accountId, t.serviceDate, t.check, t.paymentKind,
                                     t.transactionType, t.payeeId, t.categoryId, t.amount,
                                     t.fitId, t.memo, &id) &&
         id != -1;
}
