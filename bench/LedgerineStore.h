#pragma once
// The project's side: the finance model (CLedgerineDatabaseInterface) over the project's engine.
// Each operation is one operation of the model, as the application calls it; loads read the
// model's CTransactionEntry records, already in ledger order, into BenchTransaction records.
//
// Durability: kWriteThrough is the engine as the program runs it (rows written through to the
// OS at once, headers and disk flushes left to the flush timer); kFlushEach flushes the table
// that an operation wrote, to the disk, before the operation returns.

#include <memory>

#include "bench/BenchStore.h"

class CLedgerineDatabaseInterface;
class CBenchHost;

class LedgerineStore : public BenchStore {
 public:
  LedgerineStore();
  ~LedgerineStore() override;

  const char* Name() const override { return "Ledgerine"; }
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
  void BeforeRestore() override;
  int64_t BytesOnDisk() override;

 private:
  // With kFlushEach, flushes the named table to the disk; the result joins ok.
  bool Flushed(bool ok, const char* table);
  std::string RestoreTarget() const;  // the folder the next restore goes to

  std::unique_ptr<CLedgerineDatabaseInterface> m_db;
  std::unique_ptr<CBenchHost> m_host;
  BenchDurability m_durability = kWriteThrough;
  std::string m_folder;
  std::string m_home;  // the folder the book was opened in
};
