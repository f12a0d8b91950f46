#pragma once
// The project's side: the finance model over the project's database engine.
//
// TO BE FILLED WHEN THE FINANCE MODEL EXISTS. Until then IsAvailable() is false and every
// operation fails, so the result table shows no figure for this side and no ratio. Each
// operation is to call exactly one operation of CLedgerineDatabaseInterface, as the
// application does:
//   Create / Open     OpenDatabase on the folder (which also creates the fifteen tables);
//                     kFlushEach adds a flush of every store after each operation below
//   Close             CloseDatabase
//   AddAccount        AddAccount;  AddPayee  AddPayee;  AddCategory  AddCategory
//   AddTransaction    AddTransaction
//   Load...           LoadAccountTransactions (statement lines only: false),
//                     LoadTransactionsInRange, LoadTransactionsOfAccountType, each into a
//                     CKeelOptimizedMap of CTransactionEntry, then copied in map order (the
//                     ledger order) into BenchTransaction records; the payee names come from a
//                     host that answers GetPayeeName from payeeNames
//   SetTransactionCategory, DeleteTransaction   the operations of the same names
//   FindTransactionByFitId                      a select on "FitID" (the import's look-up)
//   CheckIntegrity    the engine's integrity check, true for result 0
//   Backup / Restore  the engine's backup and restore, true for result 0
//   BytesOnDisk       the sizes of every file in the database folder

#include "bench/BenchStore.h"

class LedgerineStore : public BenchStore {
 public:
  const char* Name() const override { return "Ledgerine"; }
  bool IsAvailable() const override { return false; }

  bool Create(const std::string& folder, BenchDurability durability) override { return false; }
  bool Open(const std::string& folder, BenchDurability durability) override { return false; }
  void Close() override {}

  bool AddAccount(const BenchAccount& account, int64_t* id) override { return false; }
  bool AddPayee(const std::string& name, int64_t* id) override { return false; }
  bool AddCategory(const std::string& name, int64_t* id) override { return false; }
  bool AddTransaction(const BenchTransaction& transaction, int64_t* id) override { return false; }

  bool LoadAccountTransactions(int64_t accountId, const std::vector<std::string>& payeeNames,
                               BenchTransactions* out) override {
    return false;
  }
  bool LoadTransactionsInRange(int64_t from, int64_t to,
                               const std::vector<std::string>& payeeNames,
                               BenchTransactions* out) override {
    return false;
  }
  bool LoadTransactionsOfAccountType(int32_t accountType,
                                     const std::vector<std::string>& payeeNames,
                                     BenchTransactions* out) override {
    return false;
  }

  bool SetTransactionCategory(int64_t id, int64_t categoryId) override { return false; }
  bool DeleteTransaction(int64_t id) override { return false; }
  bool FindTransactionByFitId(int64_t fitId, BenchTransaction* out) override { return false; }

  bool CheckIntegrity() override { return false; }
  bool Backup(const std::string& path) override { return false; }
  bool Restore(const std::string& path) override { return false; }
  int64_t BytesOnDisk() override { return 0; }
};
