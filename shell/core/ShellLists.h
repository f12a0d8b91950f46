#pragma once
// CShellLists: the main frame's in-memory copies of the small tables that every feature looks
// things up in (accounts, categories, payees with an index by lower-cased name, renaming rules,
// budget items, stock sectors), the current account, and the services built on them. It is
// also the data model's host: the model asks it for payee names and creates payees through it.
//
// Each map owns its records; a clear deletes them. Pointers handed out stay valid until the
// next clear or reload of that map. The payee name index holds the payee map's own objects
// under the CRC-64 of the lower-cased name; two names that differ only in case share a key, and
// the payee added last is the one found.
//
// Everything runs on the user-interface thread; the data model takes its own lock.

#include <cstdint>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "model/CheckPrintFormat.h"
#include "model/LedgerineHost.h"

class CAccountEntry;
class CBudgetItem;
class CCategoryEntry;
class CLedgerineConfiguration;
class CLedgerineDatabaseInterface;
class CPayeeEntry;
class CRenamingRuleEntry;
class CStockSectorEntry;
class CTransactionEntry;

class CShellLists : public CLedgerineHost {
 public:
  // Neither is owned; the configuration may be null (the built-in check layout then stands).
  CShellLists(CLedgerineDatabaseInterface* database, CLedgerineConfiguration* configuration);
  ~CShellLists() override;

  // --- Loading, in the order of the start sequence ---
  // Categories, payees, budget items, renaming rules, stock sectors, accounts.
  void LoadAll();
  void ClearAll();

  // --- Accounts ---
  CAccountEntry* GetAccount(int64_t id) const;
  bool ClearAccounts();
  bool ReloadAccounts();
  int32_t CountActiveAssetAccounts();
  // The accounts in load order (by name).
  CKeelOptimizedMap& GetAccounts() { return m_accounts; }
  // The current account is kept by identifier, so a reload never leaves it dangling.
  void SetCurrentAccountId(int64_t id) { m_currentAccountId = id; }
  int64_t GetCurrentAccountId() const { return m_currentAccountId; }
  CAccountEntry* GetCurrentAccount() const;
  bool CanImportIntoCurrentAccount() const;
  bool SetAccountBalance(int64_t accountId, double balance);
  bool SetAccountLatestCheckNumber(int64_t accountId, int32_t number);

  // --- Categories ---
  CCategoryEntry* GetCategory(int64_t id) const;
  CCategoryEntry* FindCategoryByName(const CKeelString& name);
  CCategoryEntry* FindOrAddCategory(const CKeelString& name);
  bool IsCategoryIncludedInIncome(int64_t id) const;
  bool IsCategoryIncludedInWorth(int64_t id) const;
  bool IsCategoryIncludedInInvestment(int64_t id) const;
  bool IsCategoryIncludedInPayee(int64_t id) const;
  bool IsCategoryIncludedInTotal(int64_t id) const;
  bool IsCategoryIncludedInBudget(int64_t id) const;
  bool IsCategoryIncludedInReports(int64_t id) const;
  bool ClearCategories();
  bool ReloadCategories();
  CKeelOptimizedMap& GetCategories() { return m_categories; }

  // --- Payees ---
  CPayeeEntry* FindPayeeByName(const CKeelString& name) const;
  // Changes the stored spelling of the payee that matches the name ignoring case, when it is
  // spelt otherwise; the rename's result, false when nothing matched or nothing changed.
  bool UpdatePayeeSpelling(const CKeelString& name);
  // Deletes every payee row that no transaction and no scheduled transaction refers to, and
  // drops it from the maps; true when any was deleted. Nothing is deleted unless every
  // reference was read. The candidates are the payees in memory (the table's when none are).
  bool DeleteUnusedPayees();
  bool ClearPayees();
  // Reloads and indexes the payees; false when nothing was loaded.
  bool LoadPayees();
  // The last transaction of each payee name (key: CRC-64 of the lower-cased name), of one
  // account or, with -1, of every account; the caller deletes the records in the out map.
  bool GetLastTransactionPerPayee(CKeelOptimizedMap* out, int64_t accountId);
  CKeelOptimizedMap& GetPayees() { return m_payees; }

  // --- Renaming rules, budget items, stock sectors ---
  CRenamingRuleEntry* FindRenamingRuleBySearchText(const CKeelString& text);
  bool ClearRenamingRules();
  bool ReloadRenamingRules();
  bool ClearBudgetItems();
  bool ReloadBudgetItems();
  // By item type, then by category name in natural order.
  bool SortBudgetItems();
  CKeelOptimizedMap& GetBudgetItems() { return m_budgetItems; }
  CKeelOptimizedMap& GetRenamingRules() { return m_renamingRules; }
  CStockSectorEntry* GetStockSector(int64_t id) const;
  CKeelOptimizedMap& GetStockSectors() { return m_stockSectors; }
  bool ClearStockSectors();
  bool ReloadStockSectors();

  // --- Computations ---
  // 0 for income, 1 for expense, by the account's type and the transaction's type.
  int32_t GetIncomeExpenseType(const CTransactionEntry* transaction) const;
  // Shares times last price over the open positions, plus the core cash position.
  double GetTotalPortfolioValue();

  // --- The data model's host ---
  CKeelString GetPayeeName(int64_t payeeId) override;
  int64_t GetPayeeIdByName(CKeelString name) override;
  void GetPayeeIdsByName(CKeelString name, std::vector<int64_t>* ids) override;
  // -1 for an empty name: no payee without a name is ever created.
  int64_t GetOrAddPayee(CKeelString name) override;
  void ReloadPayees() override;
  bool LoadDefaultCheckPrintFormat() override;
  const CCheckPrintFormat& GetDefaultCheckPrintFormat() const override { return m_checkFormat; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}

  // The key of the payee name index.
  static int64_t NameKey(const CKeelString& name);

 protected:
  // Called after an account's balance changed in memory (the task tree shows it).
  virtual void OnAccountChanged(int64_t accountId) {}

 private:
  template <class T>
  static bool FreeAll(CKeelOptimizedMap* map);
  // Drops a deleted payee from the payee map and the name index.
  void ForgetPayee(int64_t id);

  CLedgerineDatabaseInterface* m_pDatabase;
  CLedgerineConfiguration* m_pConfiguration;
  CKeelOptimizedMap m_accounts;
  CKeelOptimizedMap m_categories;
  CKeelOptimizedMap m_payees;
  CKeelOptimizedMap m_payeesByName;
  // Name keys that more than one loaded payee has (a book written elsewhere): the index finds
  // only the newest of them, so these keys are looked up through every payee.
  CKeelOptimizedMap m_namesakeKeys;  // key -> int64_t copy
  CKeelOptimizedMap m_renamingRules;
  CKeelOptimizedMap m_budgetItems;
  CKeelOptimizedMap m_stockSectors;
  int64_t m_currentAccountId;
  CCheckPrintFormat m_checkFormat;

  CShellLists(const CShellLists&) = delete;
  CShellLists& operator=(const CShellLists&) = delete;
};
