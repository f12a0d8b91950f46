#pragma once
// The SQLite side: the fifteen finance tables with INTEGER dates (FILETIME ticks), an index on
// each column that the model's operations select by, and one prepared statement per model
// operation, run in autocommit mode so that each operation is its own transaction as in the
// project's engine. Loaded rows become the model's CTransactionEntry records, ordered by the
// model's own transaction sort, as the project's side delivers them.

#include <sqlite3.h>

#include "bench/BenchHost.h"
#include "bench/BenchStore.h"

class SqliteStore : public BenchStore {
 public:
  SqliteStore() {}
  ~SqliteStore() override { Close(); }

  const char* Name() const override { return "SQLite"; }
  bool IsAvailable() const override { return true; }

  bool Create(const std::string& folder, BenchDurability durability) override;
  bool Open(const std::string& folder, BenchDurability durability) override;
  void Close() override;

  bool AddAccount(const BenchAccount& account, int64_t* id) override;
  bool AddPayee(const std::string& name, int64_t* id) override;
  bool AddCategory(const std::string& name, int64_t* id) override;
  bool AddTransaction(const BenchTransaction& transaction, int64_t* id) override;

  bool LoadAccountTransactions(int64_t accountId, const std::vector<std::string>& payeeNames,
                               BenchTransactions* out) override;
  bool LoadTransactionsInRange(int64_t from, int64_t to,
                               const std::vector<std::string>& payeeNames,
                               BenchTransactions* out) override;
  bool LoadTransactionsOfAccountType(int32_t accountType,
                                     const std::vector<std::string>& payeeNames,
                                     BenchTransactions* out) override;

  bool SetTransactionCategory(int64_t id, int64_t categoryId) override;
  bool DeleteTransaction(int64_t id) override;
  bool FindTransactionByFitId(int64_t fitId, BenchTransaction* out) override;

  bool CheckIntegrity() override;
  bool Backup(const std::string& path) override;
  bool Restore(const std::string& path) override;
  int64_t BytesOnDisk() override;

 private:
  enum Statement {
    kInsertAccount,
    kInsertPayee,
    kInsertCategory,
    kInsertTransaction,
    kSelectAccountTransactions,
    kSelectRange,
    kSelectAccountType,
    kUpdateCategory,
    kDeleteTransaction,
    kSelectFitId,
    kStatementCount
  };

  bool OpenConnection(const std::string& folder, BenchDurability durability);
  bool Execute(const char* sql);
  bool PrepareAll();
  // Steps a statement whose parameters are bound to its end; true when it reached SQLITE_DONE.
  bool RunToDone(Statement which);
  bool InsertNamed(Statement which, const std::string& name, int64_t* id);
  // Reads every row of a bound select into CTransactionEntry records, puts them in ledger order
  // with the model's own sort (payee names from payeeNames), and copies them into out.
  bool ReadTransactions(Statement which, const std::vector<std::string>& payeeNames,
                        BenchTransactions* out);
  bool CopyDatabase(sqlite3* from, sqlite3* to);

  std::string m_path;
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_statements[kStatementCount] = {};
  CBenchHost m_host;
};
