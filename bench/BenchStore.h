#pragma once
// One side of the benchmark: the finance data of one book in one database, through the
// operations that the finance model offers the application. Both sides run the same workload
// in one process, alternating, and are timed around each of these calls.
//
// Durability is matched between the sides:
//   kWriteThrough  every operation reaches the OS at once and the disk later: the engine as it
//                  runs in the program (flushed by its timer), SQLite in WAL mode with
//                  synchronous=OFF. Both survive a killed process, not a power loss.
//   kFlushEach     every operation is flushed to the disk before it returns: the engine with a
//                  flush after each operation, SQLite with synchronous=FULL.

#include <cstdint>
#include <string>

#include "bench/BenchRecords.h"

enum BenchDurability {
  kWriteThrough = 0,
  kFlushEach = 1,
};

class BenchStore {
 public:
  virtual ~BenchStore() {}

  // The name in the result table's heading.
  virtual const char* Name() const = 0;
  // False when this side cannot run on this build; the table then shows no figures for it.
  virtual bool IsAvailable() const = 0;

  // A new, empty database in folder (which exists and is empty), left open.
  virtual bool Create(const std::string& folder, BenchDurability durability) = 0;
  // Opens a closed database as the program does at start, ready for every operation below.
  virtual bool Open(const std::string& folder, BenchDurability durability) = 0;
  virtual void Close() = 0;

  // Each insert is one operation of the model; out is the new row's identifier.
  virtual bool AddAccount(const BenchAccount& account, int64_t* id) = 0;
  virtual bool AddPayee(const std::string& name, int64_t* id) = 0;
  virtual bool AddCategory(const std::string& name, int64_t* id) = 0;
  virtual bool AddTransaction(const BenchTransaction& transaction, int64_t* id) = 0;

  // Loads fill out with every matching transaction in ledger order: the model's transaction
  // order, whose payee key takes the names from payeeNames (indexed by payee identifier), as the
  // application takes them from its payee list. out is emptied first.
  virtual bool LoadAccountTransactions(int64_t accountId,
                                       const std::vector<std::string>& payeeNames,
                                       BenchTransactions* out) = 0;
  virtual bool LoadTransactionsInRange(int64_t from, int64_t to,
                                       const std::vector<std::string>& payeeNames,
                                       BenchTransactions* out) = 0;
  virtual bool LoadTransactionsOfAccountType(int32_t accountType,
                                             const std::vector<std::string>& payeeNames,
                                             BenchTransactions* out) = 0;

  virtual bool SetTransactionCategory(int64_t id, int64_t categoryId) = 0;
  virtual bool DeleteTransaction(int64_t id) = 0;
  // The transaction whose FitID this is; false when there is none.
  virtual bool FindTransactionByFitId(int64_t fitId, BenchTransaction* out) = 0;

  // True when the database's own check finds no fault.
  virtual bool CheckIntegrity() = 0;
  // A backup of the open database into the file path; then the database is restored from it.
  virtual bool Backup(const std::string& path) = 0;
  virtual bool Restore(const std::string& path) = 0;
  // Made ready for the next Restore outside its timing: whatever a restore must find empty.
  virtual void BeforeRestore() {}

  // Bytes of every file of the database, as it stands on disk now.
  virtual int64_t BytesOnDisk() = 0;
};
