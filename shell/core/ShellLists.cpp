/*
 * Keeps the lookup tables as maps of heap records keyed by identifier, filled by the database
 * object and freed through one shared template. A reload empties its map before it asks the
 * database again, so pointers taken earlier die with it. Payees also have a second map keyed by a
 * hash of the lower-cased name; it shares the payee records and has to change together with the
 * payee map. Edits go to the database as well as to the record in memory, and categories must be
 * loaded before budget items are sorted, because the sort reads category names.
 */
#include "shell/core/ShellLists.h"

#include <vector>

#include "foundation/Comparisons.h"
#include "foundation/SortManager.h"
#include "foundation/SortManagerElementArray.h"
#include "model/AccountEntry.h"
#include "model/BudgetItem.h"
#include "model/CategoryEntry.h"
#include "model/CheckPrintProfile.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/PayeeEntry.h"
#include "model/PrivateProfileFile.h"
#include "model/RenamingRuleEntry.h"
#include "model/StockOpenPositionEntry.h"
#include "model/StockSectorEntry.h"
#include "model/TransactionEntry.h"
#include "shell/core/Configuration.h"

// Only stores the two pointers; the maps stay empty until LoadAll or one of the reloads runs. An
// account identifier of -1 stands for no current account throughout this class.
CShellLists::CShellLists(CLedgerineDatabaseInterface* database,
                         CLedgerineConfiguration* configuration)
    : m_pDatabase(database), m_pConfiguration(configuration), m_currentAccountId(-1) {}

// The maps hold plain pointers, so the records have to be deleted here. ClearAll needs neither the
// database nor the configuration.
CShellLists::~CShellLists() { ClearAll(); }

// T must be the type the records were created as, since the map holds them as void pointers. The
// result tells whether there was anything to free, not whether freeing succeeded.
template <class T>
bool CShellLists::FreeAll(CKeelOptimizedMap* map) {
  const bool had = map->GetCount() > 0;
  for (void* v = map->GetFirst(); v != nullptr; v = map->GetNext()) delete static_cast<T*>(v);
  // The nodes still point at deleted records until this call, so nothing may look into the map
  // between the loop and here.
  map->RemoveAll();
  return had;
}

// Lower-cases a copy, so "ACME" and "Acme" give the same key and the caller's spelling is
// untouched. Whatever is stored in or looked up from the name index has to go through this method,
// or the keys will not meet.
int64_t CShellLists::NameKey(const CKeelString& name) {
  CKeelString lower(name);
  lower.MakeLower();
  return lower.GetHash();
}

void CShellLists::LoadAll() {
  // Categories come before budget items because ReloadBudgetItems sorts by category name through
  // GetCategory. In the other order each name would be empty and the items would be sorted by type
  // alone.
  ReloadCategories();
  LoadPayees();
  ReloadBudgetItems();
  ReloadRenamingRules();
  ReloadStockSectors();
  ReloadAccounts();
}

// Forgets the current account as well, unlike ReloadAccounts, which tries to carry it over.
void CShellLists::ClearAll() {
  m_currentAccountId = -1;
  ClearBudgetItems();
  ClearAccounts();
  ClearPayees();
  ClearCategories();
  ClearRenamingRules();
  ClearStockSectors();
}

// --- Accounts ---

CAccountEntry* CShellLists::GetAccount(int64_t id) const {
  return static_cast<CAccountEntry*>(m_accounts.Lookup(id));
}

bool CShellLists::ClearAccounts() { return FreeAll<CAccountEntry>(&m_accounts); }

bool CShellLists::ReloadAccounts() {
  // The current account is kept by identifier, so it survives the reload: an added or edited
  // account leaves the open ledger's account current (its import commands stay on). One that is
  // gone or no longer active has no ledger on show, and no account is current then.
  const int64_t current = m_currentAccountId;
  // Set to none before the records go, so that no current account is reported unless the loaded
  // map proves it is still there and active.
  m_currentAccountId = -1;
  ClearAccounts();
  // A failed load does not end the method early: the current account is then looked for in
  // whatever the map received, and the caller gets the failure as the result.
  const bool loaded = m_pDatabase->LoadAccounts(&m_accounts);
  const CAccountEntry* kept = current == -1 ? nullptr : GetAccount(current);
  if (kept != nullptr && kept->Active) m_currentAccountId = current;
  return loaded;
}

int32_t CShellLists::CountActiveAssetAccounts() {
  int32_t count = 0;
  for (void* v = m_accounts.GetFirst(); v != nullptr; v = m_accounts.GetNext()) {
    const CAccountEntry* account = static_cast<const CAccountEntry*>(v);
    if (account->Active && account->IsAssetAccount()) ++count;
  }
  // The position of a walk is kept by the map and not by the caller, so each finished or abandoned
  // walk is closed this way, and two walks over the same map should not be nested.
  m_accounts.EndIteration();
  return count;
}

// Looks the record up afresh on each call instead of caching a pointer, so a reload cannot leave
// an old record behind. Null when no account is current or the identifier is not in the map.
CAccountEntry* CShellLists::GetCurrentAccount() const {
  return m_currentAccountId == -1 ? nullptr : GetAccount(m_currentAccountId);
}

// Without a current account there is nothing to import into, and accounts of type 2 are refused.
bool CShellLists::CanImportIntoCurrentAccount() const {
  const CAccountEntry* account = GetCurrentAccount();
  return account != nullptr && account->AccountType != 2;
}

// The record in memory changes first and keeps the new balance even when the database write fails;
// the result reports only the write. False also means that the account is not loaded, and then
// nothing is written.
bool CShellLists::SetAccountBalance(int64_t accountId, double balance) {
  CAccountEntry* account = accountId == -1 ? nullptr : GetAccount(accountId);
  if (account == nullptr) return false;
  account->CurrentBalance = balance;
  const bool written = m_pDatabase->SetAccountBalance(accountId, balance);
  // Called after both the record and the table were handled, and also after a failed write,
  // because the balance in memory has changed either way.
  OnAccountChanged(accountId);
  return written;
}

// Works like SetAccountBalance, but does not call OnAccountChanged, which is for balances.
bool CShellLists::SetAccountLatestCheckNumber(int64_t accountId, int32_t number) {
  CAccountEntry* account = accountId == -1 ? nullptr : GetAccount(accountId);
  if (account == nullptr) return false;
  account->LatestCheckNumber = number;
  return m_pDatabase->SetAccountLatestCheckNumber(accountId, number);
}

// --- Categories ---

CCategoryEntry* CShellLists::GetCategory(int64_t id) const {
  return static_cast<CCategoryEntry*>(m_categories.Lookup(id));
}

// Categories have no name index, so this walks the map and compares without regard to case. If
// several match, the first in map order is returned.
CCategoryEntry* CShellLists::FindCategoryByName(const CKeelString& name) {
  if (name.IsEmpty() || m_categories.GetCount() == 0) return nullptr;
  CCategoryEntry* found = nullptr;
  for (void* v = m_categories.GetFirst(); v != nullptr; v = m_categories.GetNext()) {
    CCategoryEntry* category = static_cast<CCategoryEntry*>(v);
    if (category->Name.CompareNoCase(name) == 0) {
      found = category;
      // Leaves the loop with the walk still open; the EndIteration below closes it for this path
      // too.
      break;
    }
  }
  m_categories.EndIteration();
  return found;
}

// Returns the existing category in its stored spelling, or creates one. Null for an empty name, a
// failed insert or a refused map entry, so callers have to check the result.
CCategoryEntry* CShellLists::FindOrAddCategory(const CKeelString& name) {
  CCategoryEntry* found = FindCategoryByName(name);
  if (found != nullptr || name.IsEmpty()) return found;
  int64_t id = -1;
  // The row is written first because the database hands out the identifier that the map needs as
  // key. The seven true values are the include flags, and the record built below must set the same
  // seven, or memory and table would differ until the next reload.
  if (!m_pDatabase->AddCategory(name, true, true, true, true, true, true, true, &id) || id == -1) {
    return nullptr;
  }
  CCategoryEntry* category = new CCategoryEntry;
  category->ID = id;
  category->Name = name;
  category->IncludeIncome = category->IncludeWorth = category->IncludeInvestment = true;
  category->IncludePayee = category->IncludeTotal = category->IncludeBudget = true;
  category->IncludeReports = true;
  // When the map refuses the record it has no owner, so it is deleted here. The row stays in the
  // table and is picked up by the next reload.
  if (!m_categories.Add(id, category)) {
    delete category;
    return nullptr;
  }
  return category;
}

// An identifier that is not loaded counts as not included, here and in the six methods that
// follow.
bool CShellLists::IsCategoryIncludedInIncome(int64_t id) const {
  const CCategoryEntry* c = GetCategory(id);
  return c != nullptr && c->IncludeIncome;
}
bool CShellLists::IsCategoryIncludedInWorth(int64_t id) const {
  const CCategoryEntry* c = GetCategory(id);
  return c != nullptr && c->IncludeWorth;
}
bool CShellLists::IsCategoryIncludedInInvestment(int64_t id) const {
  const CCategoryEntry* c = GetCategory(id);
  return c != nullptr && c->IncludeInvestment;
}
bool CShellLists::IsCategoryIncludedInPayee(int64_t id) const {
  const CCategoryEntry* c = GetCategory(id);
  return c != nullptr && c->IncludePayee;
}
bool CShellLists::IsCategoryIncludedInTotal(int64_t id) const {
  const CCategoryEntry* c = GetCategory(id);
  return c != nullptr && c->IncludeTotal;
}
bool CShellLists::IsCategoryIncludedInBudget(int64_t id) const {
  const CCategoryEntry* c = GetCategory(id);
  return c != nullptr && c->IncludeBudget;
}
bool CShellLists::IsCategoryIncludedInReports(int64_t id) const {
  const CCategoryEntry* c = GetCategory(id);
  return c != nullptr && c->IncludeReports;
}

bool CShellLists::ClearCategories() { return FreeAll<CCategoryEntry>(&m_categories); }

// The order of the budget items was fixed with the old category names. Reloading categories does
// not sort them again; SortBudgetItems does that.
bool CShellLists::ReloadCategories() {
  ClearCategories();
  return m_pDatabase->LoadCategories(&m_categories);
}

// --- Payees ---

CPayeeEntry* CShellLists::FindPayeeByName(const CKeelString& name) const {
  // A loaded payee with an empty name does get an index entry, but this test keeps it from being
  // found by name.
  if (name.IsEmpty()) return nullptr;
  return static_cast<CPayeeEntry*>(m_payeesByName.Lookup(NameKey(name)));
}

// Gives an empty text both for -1 and for an identifier that is not loaded, so a caller cannot
// tell the two apart.
CKeelString CShellLists::GetPayeeName(int64_t payeeId) {
  const CPayeeEntry* payee =
      payeeId == -1 ? nullptr : static_cast<const CPayeeEntry*>(m_payees.Lookup(payeeId));
  return payee != nullptr ? payee->Name : CKeelString();
}

int64_t CShellLists::GetPayeeIdByName(CKeelString name) {
  const CPayeeEntry* payee = FindPayeeByName(name);
  return payee != nullptr ? payee->ID : -1;
}

// Appends to the vector without clearing it, and adds nothing when the name is unknown.
void CShellLists::GetPayeeIdsByName(CKeelString name, std::vector<int64_t>* ids) {
  const CPayeeEntry* newest = FindPayeeByName(name);
  if (newest == nullptr) return;
  const int64_t key = NameKey(name);
  // In the usual case one payee has the key and the index answer is complete. Only for a key noted
  // as shared are all payees walked: with "ACME" as 3 and "Acme" as 8, either spelling yields both
  // identifiers.
  if (m_namesakeKeys.Lookup(key) == nullptr) {
    ids->push_back(newest->ID);
    return;
  }
  for (void* v = m_payees.GetFirst(); v != nullptr; v = m_payees.GetNext()) {
    const CPayeeEntry* payee = static_cast<const CPayeeEntry*>(v);
    if (NameKey(payee->Name) == key) ids->push_back(payee->ID);
  }
  m_payees.EndIteration();
}

// Adds a payee only when no spelling of the name is known, so it never creates a second payee for
// a key. That is why m_namesakeKeys needs filling only in LoadPayees.
int64_t CShellLists::GetOrAddPayee(CKeelString name) {
  // A record without a payee name stays without a payee rather than gaining a nameless one.
  if (name.IsEmpty()) return -1;
  const int64_t existing = GetPayeeIdByName(name);
  if (existing != -1) return existing;
  int64_t id = -1;
  if (!m_pDatabase->AddPayee(name, &id) || id == -1) return -1;
  CPayeeEntry* payee = new CPayeeEntry;
  payee->ID = id;
  payee->Name = name;
  // The row exists by now, so its identifier is returned even if the map refuses the record; such
  // a payee is merely not found in memory until the next load.
  if (!m_payees.Add(id, payee)) {
    delete payee;
    return id;
  }
  m_payeesByName.Add(NameKey(name), payee);
  return id;
}

// The old and new spelling differ only in case and so share a NameKey, which is why the name index
// needs no change here. The record takes the new spelling before the table does and keeps it if
// the rename fails.
bool CShellLists::UpdatePayeeSpelling(const CKeelString& name) {
  CPayeeEntry* payee = FindPayeeByName(name);
  if (payee == nullptr || payee->Name == name) return false;
  payee->Name = name;
  return m_pDatabase->RenamePayee(payee->ID, name);
}

bool CShellLists::DeleteUnusedPayees() {
  // The candidates: the payees in memory, which every payee change keeps in step with the
  // table; only without them is the table read (the read costs more than the rest of the
  // purge's decisions). A row missing from memory is at worst kept one more time.
  std::vector<int64_t> candidates;
  candidates.reserve((size_t)m_payees.GetCount());
  if (m_payees.GetCount() > 0) {
    for (void* v = m_payees.GetFirst(); v != nullptr; v = m_payees.GetNext()) {
      candidates.push_back(static_cast<CPayeeEntry*>(v)->ID);
    }
    m_payees.EndIteration();
  } else {
    // These records live only for this branch and never enter m_payees; once their identifiers are
    // copied they are freed.
    CKeelOptimizedMap table;
    if (!m_pDatabase->LoadPayees(&table)) return false;
    for (void* v = table.GetFirst(); v != nullptr; v = table.GetNext()) {
      candidates.push_back(static_cast<CPayeeEntry*>(v)->ID);
    }
    table.EndIteration();
    FreeAll<CPayeeEntry>(&table);
  }
  // A payee is deleted only when both tables of references were read whole: a failed read
  // would otherwise make every payee look unused.
  CKeelOptimizedMap used;
  bool read = false;
  m_pDatabase->CollectTransactionPayeeIds(&used, &read);
  bool complete = read;
  // The second collection adds to the same map and overwrites the read flag, so the first result
  // has to be tested before the flag is reused.
  if (complete) {
    m_pDatabase->CollectMemorizedTransactionPayeeIds(&used, &read);
    complete = read;
  }
  bool deleted = false;
  if (complete) {
    for (const int64_t id : candidates) {
      // The order of the tests matters: DeletePayee runs only for identifiers that are not in use,
      // and a payee whose row could not be deleted stays in memory too.
      if (used.Lookup(id) != nullptr || !m_pDatabase->DeletePayee(id)) continue;
      deleted = true;
      ForgetPayee(id);
    }
  }
  // Runs also when a read failed part way, since the map may already hold values by then.
  used.RemoveAndFreeAll();
  return deleted;
}

// The index entries must go before the record is deleted, as they point at the same object. An
// identifier that is not loaded is ignored, which happens when the candidates came from the table.
void CShellLists::ForgetPayee(int64_t id) {
  CPayeeEntry* payee = static_cast<CPayeeEntry*>(m_payees.Lookup(id));
  if (payee == nullptr) return;
  const int64_t key = NameKey(payee->Name);
  if (m_namesakeKeys.Lookup(key) == nullptr) {
    if (m_payeesByName.Lookup(key) == payee) m_payeesByName.RemoveKey(key);
  } else {
    // The index can only drop the newest node of a key, and this payee's node may lie behind
    // it: the key's nodes are made again from the payees that stay, in their order.
    while (m_payeesByName.Lookup(key) != nullptr) m_payeesByName.RemoveKey(key);
    // With "ACME" as 3 and "Acme" as 8, forgetting 8 drops both nodes and adds 3 again, so the
    // name now finds 3. The key stays in m_namesakeKeys; that only costs GetPayeeIdsByName a full
    // walk and does not change its answer.
    for (void* v = m_payees.GetFirst(); v != nullptr; v = m_payees.GetNext()) {
      CPayeeEntry* other = static_cast<CPayeeEntry*>(v);
      if (other != payee && NameKey(other->Name) == key) m_payeesByName.Add(key, other);
    }
    m_payees.EndIteration();
  }
  m_payees.RemoveKey(id);
  delete payee;
}

// The name index does not own its payees, so only its nodes are dropped, and the records are
// deleted once through the payee map. The shared keys are separate copies and are freed by their
// own map.
bool CShellLists::ClearPayees() {
  m_payeesByName.RemoveAll();
  m_namesakeKeys.RemoveAndFreeAll();
  return FreeAll<CPayeeEntry>(&m_payees);
}

bool CShellLists::LoadPayees() {
  ClearPayees();
  if (!m_pDatabase->LoadPayees(&m_payees)) return false;
  for (void* v = m_payees.GetFirst(); v != nullptr; v = m_payees.GetNext()) {
    CPayeeEntry* payee = static_cast<CPayeeEntry*>(v);
    const int64_t key = NameKey(payee->Name);
    // Has to run before the payee itself is added below, or each payee would find itself and look
    // like a namesake. Of three payees with one key, the second notes the key and the third finds
    // it noted already.
    if (m_payeesByName.Lookup(key) != nullptr && m_namesakeKeys.Lookup(key) == nullptr) {
      m_namesakeKeys.AddCopy(key, &key);
    }
    m_payeesByName.Add(key, payee);
  }
  m_payees.EndIteration();
  return true;
}

void CShellLists::ReloadPayees() { LoadPayees(); }

// False without touching the database when no accounts are loaded, even if one account is asked
// for. The out map should come in empty: a record already under one of the keys would be dropped
// from it without being deleted.
bool CShellLists::GetLastTransactionPerPayee(CKeelOptimizedMap* out, int64_t accountId) {
  if (m_accounts.GetCount() == 0) return false;
  CKeelOptimizedMap loaded;
  if (accountId != -1) {
    m_pDatabase->LoadAccountTransactions(accountId, &loaded, false);
  } else {
    for (void* v = m_accounts.GetFirst(); v != nullptr; v = m_accounts.GetNext()) {
      m_pDatabase->LoadAccountTransactions(static_cast<CAccountEntry*>(v)->ID, &loaded, false);
    }
    m_accounts.EndIteration();
  }
  const bool any = loaded.GetCount() > 0;
  // The record that comes last in the walk wins. If A and B have the same payee name, A is entered
  // first and then gives way to B.
  for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) {
    CTransactionEntry* transaction = static_cast<CTransactionEntry*>(v);
    const int64_t key = NameKey(transaction->GetPayeeName(this));
    // An earlier record of the name leaves the out map; the loop below frees it.
    if (out->Lookup(key) != nullptr) out->RemoveKey(key);
    out->Add(key, transaction);
  }
  loaded.EndIteration();
  // The records that did not end up in the out map are freed; the others are the caller's.
  for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) {
    CTransactionEntry* transaction = static_cast<CTransactionEntry*>(v);
    const int64_t key = NameKey(transaction->PayeeName);
    if (out->Lookup(key) != transaction) delete transaction;
  }
  loaded.EndIteration();
  // Drops only the nodes, because the surviving records now belong to the caller through the out
  // map.
  loaded.RemoveAll();
  return any;
}

// --- Renaming rules, budget items, stock sectors ---

CRenamingRuleEntry* CShellLists::FindRenamingRuleBySearchText(const CKeelString& text) {
  if (text.IsEmpty() || m_renamingRules.GetCount() == 0) return nullptr;
  CRenamingRuleEntry* found = nullptr;
  for (void* v = m_renamingRules.GetFirst(); v != nullptr; v = m_renamingRules.GetNext()) {
    CRenamingRuleEntry* rule = static_cast<CRenamingRuleEntry*>(v);
    if (rule->SearchText.CompareNoCase(text) == 0) {
      found = rule;
      break;
    }
  }
  m_renamingRules.EndIteration();
  return found;
}

bool CShellLists::ClearRenamingRules() { return FreeAll<CRenamingRuleEntry>(&m_renamingRules); }

bool CShellLists::ReloadRenamingRules() {
  ClearRenamingRules();
  return m_pDatabase->LoadRenamingRules(&m_renamingRules);
}

bool CShellLists::ClearBudgetItems() { return FreeAll<CBudgetItem>(&m_budgetItems); }

// The sort result is left out of the return value because it is also false for fewer than two
// items, which is no failure.
bool CShellLists::ReloadBudgetItems() {
  ClearBudgetItems();
  const bool loaded = m_pDatabase->LoadBudgetItems(&m_budgetItems);
  SortBudgetItems();
  return loaded;
}

namespace {

// Holds the category name next to the item, so that the many comparisons of a sort need no
// category lookup.
struct SBudgetItemSortEntry {
  CBudgetItem* item;
  CKeelString categoryName;
};

class CBudgetItemSorter : public CSortManager {
 public:
  int32_t Compare(const void* a, const void* b) override {
    const SBudgetItemSortEntry* x = static_cast<const SBudgetItemSortEntry*>(a);
    const SBudgetItemSortEntry* y = static_cast<const SBudgetItemSortEntry*>(b);
    // The item type decides first, lower values ahead; names are compared only within one type.
    if (x->item->ItemType != y->item->ItemType) return x->item->ItemType < y->item->ItemType ? -1 : 1;
    return CompareNatural(x->categoryName, y->categoryName);
  }
};

}  // namespace

// The map is walked in the order in which entries were added, so sorting means emptying it and
// adding the items again. False, with the order unchanged, for fewer than two items or when the
// array cannot be sized.
bool CShellLists::SortBudgetItems() {
  const int32_t count = m_budgetItems.GetCount();
  if (count < 2) return false;
  CSortManagerElementArray array;
  if (!array.SetSize(count)) return false;
  void** data = array.GetData();
  int32_t n = 0;
  for (void* v = m_budgetItems.GetFirst(); v != nullptr && n < count; v = m_budgetItems.GetNext()) {
    SBudgetItemSortEntry* entry = new SBudgetItemSortEntry;
    entry->item = static_cast<CBudgetItem*>(v);
    const CCategoryEntry* category = GetCategory(entry->item->CategoryID);
    // An item whose category is not loaded keeps an empty name and still takes part in the sort.
    if (category != nullptr) entry->categoryName = category->Name;
    data[n++] = entry;
  }
  m_budgetItems.EndIteration();
  CBudgetItemSorter sorter;
  sorter.HeapSort(&array);
  // Removes the nodes but not the items, which the sort entries still point at. FreeAll here would
  // delete the items that are about to be added again.
  m_budgetItems.RemoveAll();
  for (int32_t i = 0; i < n; ++i) {
    SBudgetItemSortEntry* entry = static_cast<SBudgetItemSortEntry*>(data[i]);
    m_budgetItems.Add(entry->item->ID, entry->item);
    delete entry;
  }
  return true;
}

CStockSectorEntry* CShellLists::GetStockSector(int64_t id) const {
  return static_cast<CStockSectorEntry*>(m_stockSectors.Lookup(id));
}

bool CShellLists::ClearStockSectors() { return FreeAll<CStockSectorEntry>(&m_stockSectors); }

bool CShellLists::ReloadStockSectors() {
  ClearStockSectors();
  return m_pDatabase->LoadStockSectors(&m_stockSectors);
}

// --- Computations ---

int32_t CShellLists::GetIncomeExpenseType(const CTransactionEntry* transaction) const {
  const int32_t kIncome = 0;
  const int32_t kExpense = 1;
  if (transaction == nullptr || transaction->AccountID == -1) return kExpense;
  const CAccountEntry* account = GetAccount(transaction->AccountID);
  if (account == nullptr) return kExpense;
  const int32_t type = transaction->TransactionType;
  // Which transaction type counts as income depends on the account type: type 1 is income in
  // accounts of type 0 to 2, but an expense in one of type 3, where only type 0 is income.
  // Anything that cannot be resolved counts as an expense.
  switch (account->AccountType) {
    case 0:
    case 1:
    case 2:
      return type == 1 ? kIncome : kExpense;
    case 3:
      return type == 0 ? kIncome : kExpense;
    case 4:
      return type == 3 ? kIncome : kExpense;
    default:
      return kExpense;
  }
}

double CShellLists::GetTotalPortfolioValue() {
  CKeelOptimizedMap positions;
  m_pDatabase->LoadStockOpenPositions(&positions);
  double total = 0.0;
  for (void* v = positions.GetFirst(); v != nullptr; v = positions.GetNext()) {
    const CStockOpenPositionEntry* position = static_cast<const CStockOpenPositionEntry*>(v);
    total += position->Shares * position->LastPrice;
  }
  positions.EndIteration();
  FreeAll<CStockOpenPositionEntry>(&positions);
  // The core cash position is part of the portfolio also while no stock is held.
  double cash = 0.0;
  // A balance that cannot be read adds nothing, so the total is then that of the stocks alone.
  if (m_pDatabase->GetCoreAccountBalance(&cash)) total += cash;
  return total;
}

bool CShellLists::LoadDefaultCheckPrintFormat() {
  CPrivateProfileFile profile;
  // Without a configuration the profile stays empty but is still passed on, so the result comes
  // from the same reader in both cases.
  if (m_pConfiguration != nullptr) profile.Load(m_pConfiguration->GetConfigFilePath());
  return LoadCheckPrintFormatFromProfile(profile, &m_checkFormat);
}
