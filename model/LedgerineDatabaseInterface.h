#pragma once
// CLedgerineDatabaseInterface: the finance database. The engine's query interface, a pointer to
// the host that owns it (the main frame), the schema check that runs on every open, the upgrade
// of older layouts, and one operation per table and purpose.
//
// Every table operation holds the database lock for its whole sequence (prepare, setters and
// insert or commit; reset, conditions, execution and the reading of the results), so that the
// engine's maintenance ticks, which only try the lock, never see half a row or half a query.
// The lock is recursive; nested operations take it again.
//
// Loads add new records to a caller-owned CKeelOptimizedMap keyed by row identifier, skip
// identifiers the map holds already, and return true when they added any; the caller deletes
// every record in the map. Row identifiers of -1 mean none and never match a row.

#include <cstdint>
#include <utility>
#include <vector>

#include "database/NoSQLDatabaseInterface.h"
#include "foundation/KeelString.h"

class CCheckPrintFormat;
class CInclusionMap;
class CKeelOptimizedMap;
class CLedgerineHost;
class CTransactionEntry;
struct CTransactionFigures;
struct SLedgerineTable;

class CLedgerineDatabaseInterface : public CNoSQLDatabaseInterface {
 public:
  CLedgerineDatabaseInterface();
  ~CLedgerineDatabaseInterface() override;

  // Forgets the host, then points the query parts back at this interface.
  void Initialize() override;
  // Opens the folder set before; when that succeeds, completes the schema and upgrades older
  // layouts. False only when the engine cannot open the folder.
  virtual bool OpenDatabase();
  // Creates the tables that are missing, each with its default rows, adds the columns of a
  // table whose creation was cut off, re-creates a missing single row, then upgrades older
  // layouts. True when a table was created; false on a closed database, where nothing happens.
  virtual bool CreateMissingTables();

  void SetMainFrame(CLedgerineHost* host) { m_pMainFrame = host; }
  CLedgerineHost* GetMainFrame() const { return m_pMainFrame; }
  // For tests: a lower PBKDF2 iteration count for passwords stored from now on.
  void SetPasswordIterations(uint32_t iterations) { m_nPasswordIterations = iterations; }

  // --- Shared row operations (callers hold the lock) ---
  // Both timestamps of the pending row to one reading of now, then the insert; the new row
  // identifier or -1.
  int64_t InsertRowWithTimestamps(int32_t tableNumber);
  bool CommitRowWithTimestamp(int32_t tableNumber);
  bool TableExists(const CKeelString& table);
  bool AddTimestampColumns(const CKeelString& table, bool indexed);
  bool OpenNewTable(const CKeelString& table);
  bool DeleteRowById(const CKeelString& table, int64_t row);
  // True when the table has a row of that identifier.
  bool RowExists(const CKeelString& table, int64_t row);

  // --- Query forwarders ---
  bool SetQueryTable(const CKeelString& table);
  bool AddQueryResultColumn(const CKeelString& column);
  bool AddQueryInt32Condition(const CKeelString& column, int32_t op, int32_t value);
  bool AddQueryInt64Condition(const CKeelString& column, int32_t op, int64_t value);
  bool AddQueryDateTimeCondition(const CKeelString& column, int32_t op, int64_t fileTime);
  bool AddQueryInclusionCondition(const CKeelString& column);
  bool SetQueryUpdateBoolValue(const CKeelString& column, bool value);

  // --- Schema ---
  bool CreateAccountTable();
  bool CreateCategoryTable();
  bool CreatePayeeTable();
  bool CreateTransactionTable();
  bool CreateMemorizedTransactionTable();
  bool CreateRenamingRulesTable();
  bool CreateSecurityTable();
  bool CreateBudgetItemTable();
  bool CreateCheckFormatTable();
  bool CreateStockSectorsTable();
  bool CreateStockOpenPositionsTable();
  bool CreateStockClosedPositionsTable();
  bool CreateStockWatchListTable();
  bool CreateStockCoreAccountTable();
  bool CreateStockInvestmentAmountTable();
  bool AddDefaultCategories();
  bool AddDefaultRenamingRule();
  bool AddDefaultStockSectors();

  // --- Upgrade of older layouts ---
  // True when a payee was inserted or assigned or a category's flags were rewritten.
  bool ConvertOldSchema();
  bool LoadOldTransactionPayeeNames(CKeelOptimizedMap* entries);

  // --- Security ---
  bool AddDefaultSecurityRow();
  bool SetSecurityEnabled(bool enabled);
  // The switch of the security row. On an open database whose security row cannot be read the
  // answer is true, so that a damaged row never turns the login off; false on a closed one.
  bool IsSecurityEnabled();
  // Stores a digest made by CPasswordDigest::Make. Refuses the empty text and any other form,
  // so that no password is stored in a form that reveals it.
  bool SetPasswordHash(const CKeelString& digest);
  CKeelString GetPasswordHash();
  // Forgets the stored password: the row holds the empty text, which no password matches.
  bool ClearPasswordHash();
  // The same into *digest; true when the security row was read.
  bool GetPasswordHash(CKeelString* digest);
  // Stores the salted digest of a new or changed password; false for an empty password or when
  // the write failed.
  bool SetPassword(const CKeelString& password);
  // Checks the typed password against the stored digest of either form; an old MD5 digest that
  // matches is rewritten in the salted form.
  bool VerifyPassword(CKeelString password);

  // --- Accounts ---
  bool AddAccount(CKeelString name, CKeelString description, int32_t accountType, int64_t* newId);
  bool UpdateAccount(int64_t id, CKeelString name, CKeelString description, int32_t accountType,
                     double currentBalance, int32_t latestCheckNumber, bool active);
  bool SetAccountBalance(int64_t id, double balance);
  bool SetAccountLatestCheckNumber(int64_t id, int32_t number);
  // Makes the account inactive.
  bool SetAccountActive(int64_t id);
  bool ActivateAllAccounts();
  // Removes the account's scheduled transactions, transactions and check layout, then the
  // account row. False, with nothing deleted, for -1 or an identifier that names no account.
  bool DeleteAccount(int64_t id);
  bool LoadAccounts(CKeelOptimizedMap* accounts);
  bool LoadAccountsOfType(int32_t accountType, CKeelOptimizedMap* accounts);
  bool IsAccountTableEmpty();

  // --- Categories and payees ---
  bool AddCategory(CKeelString name, bool includeIncome, bool includeWorth, bool includeInvestment,
                   bool includePayee, bool includeTotal, bool includeBudget, bool includeReports,
                   int64_t* newId);
  bool UpdateCategory(int64_t id, CKeelString name, bool includeIncome, bool includeWorth,
                      bool includeInvestment, bool includePayee, bool includeTotal,
                      bool includeBudget, bool includeReports);
  bool SetCategoryIncludeFlags(int64_t id, bool includeIncome, bool includeWorth,
                               bool includeInvestment, bool includePayee, bool includeTotal,
                               bool includeBudget, bool includeReports);
  // Removes the category's budget items, then the category row.
  bool DeleteCategory(int64_t id);
  bool LoadCategories(CKeelOptimizedMap* categories);
  bool LoadOldCategoryExclusions(CKeelOptimizedMap* ids, CInclusionMap* excluded);
  bool AddPayee(CKeelString name, int64_t* newId);
  bool RenamePayee(int64_t id, CKeelString name);
  bool DeletePayee(int64_t id);
  bool LoadPayees(CKeelOptimizedMap* payees);

  // --- Transactions ---
  // A service date must lie after 0 and before the year 10000 (UTC); Add and Update refuse any
  // other (false, nothing written). Range loads take any from and to: an empty range loads
  // nothing.
  bool AddTransaction(int64_t accountId, int64_t serviceDate, int32_t check,
                      CKeelString paymentType, int32_t transactionType, int64_t payeeId,
                      int64_t categoryId, double amount, int64_t fitId, CKeelString memo,
                      int64_t* newId);
  bool UpdateTransaction(int64_t id, int64_t accountId, int64_t serviceDate, int32_t check,
                         CKeelString paymentType, int32_t transactionType, int64_t payeeId,
                         int64_t categoryId, double amount, int64_t fitId, CKeelString memo);
  bool SetTransactionPayee(int64_t id, int64_t payeeId);
  bool SetTransactionCategory(int64_t id, int64_t categoryId);
  bool SetTransactionPayeeByName(int64_t id, CKeelString payeeName);
  bool DeleteTransaction(int64_t id);
  bool DeleteAccountTransactions(int64_t accountId);
  // Loads what the next change of a transaction needs in memory, so that the change does not
  // wait for it: the first change after an open reads every index of the table (a quarter of a
  // second on a book of 100,000 transactions). Changes nothing; false without an open table.
  bool PrepareTransactionChanges();
  bool LoadTransaction(int64_t id, CTransactionEntry* out);
  // The transactions that the last load of transactions (the loads below, the figures and the
  // memos) met and could not read, their record or a text damaged: it returned the others, or
  // failed. What is worked out from such a load (a balance, a total, the payees in use) is not
  // the whole and must not be stored; the user is to run the integrity check.
  int64_t GetUnreadTransactionCount() const { return m_nUnreadTransactions; }
  // Whether the last load of transactions ran and read every row it matched: false after a
  // select that failed (which a load's false alone does not tell from finding nothing) or one
  // that passed rows over.
  bool WasLastTransactionLoadWhole() const {
    return !m_bTransactionLoadFailed && m_nUnreadTransactions == 0;
  }
  bool LoadAccountTransactions(int64_t accountId, CKeelOptimizedMap* transactions,
                               bool statementLinesOnly);
  bool LoadAccountTransactionsInRange(int64_t accountId, CKeelOptimizedMap* transactions,
                                      int64_t from, int64_t to);
  bool LoadAllTransactions(CKeelOptimizedMap* transactions);
  bool LoadTransactionsInRange(CKeelOptimizedMap* transactions, int64_t from, int64_t to);
  bool LoadTransactionsOfAccountType(int32_t accountType, CKeelOptimizedMap* transactions);
  // Appends the figures (no texts) of the transactions of the given accounts (every account when
  // null) dated within from..to, both included, when useRange (read through the date index), in
  // row order: no transaction order, no record per row. True when any was appended.
  bool LoadTransactionFigures(const std::vector<int64_t>* accountIds, bool useRange, int64_t from,
                              int64_t to, std::vector<CTransactionFigures>* out);
  // Appends the identifier and memo of each transaction with a memo, of every date or of
  // from..to when useRange; true when any was appended.
  bool LoadTransactionMemos(bool useRange, int64_t from, int64_t to,
                            std::vector<std::pair<int64_t, CKeelString>>* memos);
  bool CollectTransactionPayeeIds(CKeelOptimizedMap* ids);
  // The same; *complete tells whether every row was read (also when the table has none), so
  // that a caller can tell an empty table from a failed read.
  bool CollectTransactionPayeeIds(CKeelOptimizedMap* ids, bool* complete);
  bool GetLatestTransactionDate(int64_t* date);
  bool GetLatestAccountTransactionDate(int64_t accountId, int64_t* date);
  // The latest service date of every account that has transactions, in one pass over the table:
  // account identifier -> malloc'd int64 (the caller frees them); false when the read failed.
  bool CollectLatestAccountTransactionDates(CKeelOptimizedMap* dates);
  bool ReadTransactionResults(CKeelOptimizedMap* transactions);
  // Loads the transaction table's indexes of the columns looked up, side by side, and opens the
  // others for inserts only: a run of indexed look-ups and inserts (a statement import) would
  // otherwise wait for each index in turn on its first use, and would load the maps of indexes
  // it only appends to. False on a closed database or when an index could not be made ready.
  bool OpenTransactionIndexes(const std::vector<CKeelString>& lookedUp);

  // --- Scheduled transactions ---
  // Their last service date obeys the transactions' rule (StoredDate.h), as do the positions'
  // and the watch list's dates below.
  bool AddMemorizedTransaction(int64_t accountId, int32_t transactionType, int64_t payeeId,
                               int64_t categoryId, int32_t periodType, int64_t lastServiceDate,
                               int32_t twiceAMonthType, CKeelString notes, int64_t* newId);
  bool UpdateMemorizedTransaction(int64_t id, int64_t accountId, int32_t transactionType,
                                  int64_t payeeId, int64_t categoryId, int32_t periodType,
                                  int64_t lastServiceDate, int32_t twiceAMonthType,
                                  CKeelString notes);
  bool SetMemorizedTransactionLastServiceDate(int64_t id, int64_t date);
  bool SetMemorizedTransactionAccount(int64_t id, int64_t accountId);
  bool SetMemorizedTransactionPayee(int64_t id, int64_t payeeId);
  bool DeleteMemorizedTransaction(int64_t id);
  bool DeleteAccountMemorizedTransactions(int64_t accountId);
  bool CollectMemorizedTransactionPayeeIds(CKeelOptimizedMap* ids);
  bool CollectMemorizedTransactionPayeeIds(CKeelOptimizedMap* ids, bool* complete);
  bool LoadMemorizedTransactions(int64_t accountId, CKeelOptimizedMap* transactions);
  bool LoadOldMemorizedTransactionPayeeNames(CKeelOptimizedMap* entries);

  // --- Renaming rules and budget items ---
  bool AddRenamingRule(CKeelString searchText, CKeelString replaceText, int64_t* newId);
  bool UpdateRenamingRule(int64_t id, CKeelString searchText, CKeelString replaceText);
  bool DeleteRenamingRule(int64_t id);
  bool LoadRenamingRules(CKeelOptimizedMap* rules);
  bool AddBudgetItem(int64_t categoryId, int32_t itemType, double amount, int64_t* newId);
  bool UpdateBudgetItem(int64_t id, int64_t categoryId, int32_t itemType, double amount);
  bool DeleteBudgetItem(int64_t id);
  bool DeleteCategoryBudgetItems(int64_t categoryId);
  bool DeleteAllBudgetItems();
  bool LoadBudgetItems(CKeelOptimizedMap* items);

  // --- Check layouts ---
  bool AddCheckFormat(int64_t accountId, const CCheckPrintFormat& layout, int64_t* newId);
  bool UpdateCheckFormat(int64_t id, const CCheckPrintFormat& layout);
  int64_t FindCheckFormatId(int64_t accountId);
  // Always leaves a complete layout: the built-in defaults when it returns false.
  bool LoadCheckFormat(int64_t accountId, CCheckPrintFormat* layout);
  // Rewrites the account's layout row; never inserts one.
  bool SaveCheckFormat(int64_t accountId, const CCheckPrintFormat& layout);
  bool DeleteAccountCheckFormat(int64_t accountId);
  bool AddDefaultCheckFormats();

  // --- Investment tables ---
  bool AddStockOpenPosition(int64_t openDate, CKeelString stock, CKeelString description,
                            int64_t sectorId, double shares, double purchasePrice,
                            double targetPrice, double lastPrice, double costBasis,
                            double targetReturn, double targetYield, CKeelString notes,
                            int64_t* newId);
  bool UpdateStockOpenPosition(int64_t id, int64_t openDate, CKeelString stock,
                               CKeelString description, int64_t sectorId, double shares,
                               double purchasePrice, double targetPrice, double lastPrice,
                               double costBasis, double targetReturn, double targetYield,
                               CKeelString notes);
  bool SetStockOpenPositionLastPrice(int64_t id, double lastPrice);
  bool DeleteStockOpenPosition(int64_t id);
  bool LoadStockOpenPositions(CKeelOptimizedMap* positions);
  bool AddStockClosedPosition(int64_t openDate, int64_t closeDate, CKeelString stock,
                              CKeelString description, int64_t sectorId, double shares,
                              double purchasePrice, double targetPrice, double sellPrice,
                              double sellFee, double costBasis, double targetReturn,
                              double actualNet, double actualYield, double percentTargetRealized,
                              CKeelString notes, int64_t* newId);
  bool UpdateStockClosedPosition(int64_t id, int64_t openDate, int64_t closeDate, CKeelString stock,
                                 CKeelString description, int64_t sectorId, double shares,
                                 double purchasePrice, double targetPrice, double sellPrice,
                                 double sellFee, double costBasis, double targetReturn,
                                 double actualNet, double actualYield, double percentTargetRealized,
                                 CKeelString notes);
  bool DeleteStockClosedPosition(int64_t id);
  bool LoadStockClosedPositions(CKeelOptimizedMap* positions);
  bool AddStockWatchListEntry(int64_t date, CKeelString stock, CKeelString description,
                              int64_t sectorId, CKeelString notes, int64_t* newId);
  bool UpdateStockWatchListEntry(int64_t id, int64_t date, CKeelString stock,
                                 CKeelString description, int64_t sectorId, CKeelString notes);
  bool DeleteStockWatchListEntry(int64_t id);
  bool LoadStockWatchList(CKeelOptimizedMap* entries);
  bool AddStockSector(CKeelString sector, int64_t* newId);
  bool LoadStockSectors(CKeelOptimizedMap* sectors);
  bool AddDefaultCoreAccountRow();
  bool SetCoreAccountBalance(double balance);
  bool GetCoreAccountBalance(double* balance);
  bool AddDefaultInvestmentAmountRow();
  bool SetInvestmentAmount(double amount);
  bool GetInvestmentAmount(double* amount);

 protected:
  // Creates one table of the schema: timestamps, then its own columns, then opens it. False
  // when any step fails.
  bool CreateSchemaTable(const char* name);
  static std::vector<SNewColumn> SchemaColumns(const SLedgerineTable& table);
  bool CompleteNewTable(const SNewTable& table);
  bool AddDefaultRows(const char* table);
  // Re-creates the single row of a table that exists but holds none.
  void RestoreSingleRows();
  // Adds the columns that a table lacks because its creation was cut off.
  void CompleteTables();
  static bool IsUpgradeColumn(const char* table, const char* column);
  // Selects every row of the table, optionally sorted by one column ascending; the caller holds
  // the lock and reads the results.
  bool SelectAll(const CKeelString& table, const char* sortColumn);
  // The identifier of the first row of a single-row table, or -1.
  int64_t FindSingleRowId(const CKeelString& table);
  bool DeleteWhereInt64(const CKeelString& table, const char* column, int64_t value);
  bool SetInt64Column(const CKeelString& table, int64_t id, const char* column, int64_t value);
  bool SetDoubleColumn(const CKeelString& table, int64_t id, const char* column, double value);
  bool SetSingleRowDouble(const CKeelString& table, const char* column, double value);
  bool GetSingleRowDouble(const CKeelString& table, const char* column, double* value);
  // Selects the transactions the conditions name into the map, in transaction order.
  bool SelectTransactions(int64_t accountId, bool useAccount, bool statementLinesOnly,
                          bool useRange, int64_t from, int64_t to,
                          CKeelOptimizedMap* transactions);
  // Runs the query prepared with the load's columns, each row into a new entry of the map.
  bool ReadSelectedTransactions(CKeelOptimizedMap* transactions);
  bool SelectTransactionColumns(const char* const* columns, size_t count,
                                const std::vector<int64_t>* accountIds, bool useRange,
                                int64_t from, int64_t to, const NoSQLRowVisitor* visitor = nullptr);
  bool GetLatestDate(int64_t accountId, bool useAccount, int64_t* date);
  bool CollectPayeeIds(const CKeelString& table, CKeelOptimizedMap* ids, bool* complete);
  bool LoadOldPayeeNames(const CKeelString& table, CKeelOptimizedMap* entries);
  bool LoadAccountsWhere(bool useType, int32_t accountType, CKeelOptimizedMap* accounts);
  void WritePositionTexts(int32_t number, const CCheckPrintFormat& layout);

  // Upgrade steps; each returns whether it changed any row.
  bool ConvertPayeeTexts();
  bool ConvertPayeeTextsOf(const char* table, CKeelOptimizedMap* seenNames);
  bool ConvertExcludedFlag();
  bool AddTotalFlag();
  bool AddSimpleColumn(const char* table, const char* column, int32_t type);
  void ReopenAfterUpgradeStep();
  void ReopenAfterUpgradeStep(const std::vector<CKeelString>& tables);

  CLedgerineHost* m_pMainFrame;
  uint32_t m_nPasswordIterations;
  int64_t m_nUnreadTransactions = 0;
  bool m_bTransactionLoadFailed = false;
};
