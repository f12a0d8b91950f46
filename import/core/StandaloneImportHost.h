#pragma once
// CStandaloneImportHost: the importers' host where there is no main frame (tests, benchmark,
// fuzzing, tools). It reads the renaming rules and categories from the database once, and
// reaches payees through the data model's host (CStandaloneLedgerineHost), so that payees made
// by an import are the ones the rest of the program sees.

#include <unordered_map>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "import/core/ImportHost.h"

class CLedgerineDatabaseInterface;
class CLedgerineHost;
class CTransactionEntry;

class CStandaloneImportHost : public CImportHost {
 public:
  // Neither is owned; both must outlive the host.
  CStandaloneImportHost(CLedgerineDatabaseInterface* database, CLedgerineHost* payees);
  ~CStandaloneImportHost() override;

  // Reads the renaming rules and the categories again (after a test changed them).
  void Reload();

  // Loads the transactions' indexes that the look-ups read, side by side, and opens the
  // others for the inserts.
  void BeginImport() override;
  CKeelOptimizedMap* GetRenamingRules() override;
  int64_t GetOrAddPayee(CKeelString name) override;
  int64_t FindCategoryByName(CKeelString name) override;
  int64_t FindOrAddCategory(CKeelString name) override;
  // Both go through the column indexes and read only the rows they need, so that their cost
  // follows the file, not the book: one select for the identifiers asked; for the payees, their
  // rows from the payee index, the rows' dates from the date index, and the records of only the
  // latest rows of each.
  bool FindStatementIds(int64_t accountId, const std::vector<int64_t>& fitIds, bool values,
                        std::vector<SHeldStatementRow>* rows) override;
  void FindLastCategoriesOfPayees(const std::vector<CKeelString>& names,
                                  std::vector<int64_t>* categories) override;
  // The same for one name.
  int64_t FindLastCategoryOfPayee(CKeelString name);
  bool ParseImportDate(CKeelString text, int64_t* date) override;
  bool AddTransaction(const SImportedTransaction& transaction) override;

 private:
  void FreeLists();
  // What the last-category search reads of a row: its account and category, and the values
  // the transaction order compares at one instant.
  struct SPayeeRow {
    int64_t serviceDate = 0;
    int64_t accountId = -1;
    int64_t categoryId = -1;
    int64_t payeeId = -1;
    int32_t transactionType = 0;
    int32_t check = 0;
    CKeelString paymentType;
  };
  // Those values of each row, by row identifier; false when the select failed.
  bool ReadPayeeRows(const std::vector<int64_t>& rows,
                     std::unordered_map<int64_t, SPayeeRow>* values);
  // Whether an account of that identifier exists. Accounts found are remembered: an account is
  // deleted with its transactions, so a remembered one never lets in a row of no account.
  bool IsKnownAccount(int64_t accountId);
  // Each account's position in the host's order (by name, as the account list loads them).
  void LoadAccountOrder(CKeelOptimizedMap* positions);

  CLedgerineDatabaseInterface* m_pDatabase;
  CLedgerineHost* m_pPayees;
  CKeelOptimizedMap m_rules;       // row identifier -> CRenamingRuleEntry*, owned
  CKeelOptimizedMap m_categories;  // row identifier -> CCategoryEntry*, owned, new ones last
  CKeelOptimizedMap m_knownAccounts;  // account identifier -> int64_t copy

  CStandaloneImportHost(const CStandaloneImportHost&) = delete;
  CStandaloneImportHost& operator=(const CStandaloneImportHost&) = delete;
};
