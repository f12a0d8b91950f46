#include "import/core/StandaloneImportHost.h"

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

bool CStandaloneImportHost::GetLastTransactionPerPayee(CKeelOptimizedMap* out) {
  if (m_pDatabase == nullptr || out == nullptr) return false;
  CKeelOptimizedMap accounts;
  m_pDatabase->LoadAccounts(&accounts);
  bool any = false;
  for (void* a = accounts.GetFirst(); a != nullptr; a = accounts.GetNext()) {
    CKeelOptimizedMap transactions;
    if (!m_pDatabase->LoadAccountTransactions(static_cast<CAccountEntry*>(a)->ID, &transactions,
                                              false)) {
      continue;
    }
    any = true;
    for (void* t = transactions.GetFirst(); t != nullptr; t = transactions.GetNext()) {
      CTransactionEntry* transaction = static_cast<CTransactionEntry*>(t);
      const int64_t key = LowerNameKey(transaction->GetPayeeName(m_pPayees));
      CTransactionEntry* earlier = static_cast<CTransactionEntry*>(out->Lookup(key));
      if (earlier != nullptr) {
        out->RemoveKey(key);
        delete earlier;
      }
      out->Add(key, transaction);
    }
    transactions.RemoveAll();
  }
  DeleteAll<CAccountEntry>(&accounts);
  return any;
}

bool CStandaloneImportHost::LoadStatementTransactions(int64_t accountId, CKeelOptimizedMap* out) {
  if (m_pDatabase == nullptr) return false;
  return m_pDatabase->LoadAccountTransactions(accountId, out, true);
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
