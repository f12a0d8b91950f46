#pragma once
// A transfer between two of the user's asset accounts is a pair of transactions: an "EFT"
// withdrawal in the source to the payee "Transfer To <target>" and an "EFT" deposit in the
// target from the payee "Transfer From <source>". Both halves are written or neither: the
// payees are found or created before anything is written, and when the second insert fails
// the first is deleted again. The result says which way it went.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

class CAccountEntry;
class CLedgerineDatabaseInterface;
class CLedgerineHost;

// What the transfer writes through; the database and its host in the program, a double in
// tests that make single steps fail.
class CTransferStore {
 public:
  virtual ~CTransferStore();
  // -1 when the payee cannot be found or created.
  virtual int64_t GetOrAddPayee(const CKeelString& name) = 0;
  // -1 when the insert failed.
  virtual int64_t AddTransaction(int64_t accountId, int64_t date, int32_t type, int64_t payeeId,
                                 int64_t categoryId, double amount, const CKeelString& memo) = 0;
  virtual bool DeleteTransaction(int64_t id) = 0;
};

class CDatabaseTransferStore : public CTransferStore {
 public:
  CDatabaseTransferStore(CLedgerineDatabaseInterface* database, CLedgerineHost* host)
      : m_pDatabase(database), m_pHost(host) {}
  int64_t GetOrAddPayee(const CKeelString& name) override;
  int64_t AddTransaction(int64_t accountId, int64_t date, int32_t type, int64_t payeeId,
                         int64_t categoryId, double amount, const CKeelString& memo) override;
  bool DeleteTransaction(int64_t id) override;

 private:
  CLedgerineDatabaseInterface* m_pDatabase;
  CLedgerineHost* m_pHost;
};

enum TransferOutcome {
  kTransferWritten,         // both halves are stored
  kTransferRefused,         // bad accounts or amount; nothing written
  kTransferPayeeFailed,     // a payee could not be created; nothing written
  kTransferNotWritten,      // an insert failed; nothing is left stored
  kTransferHalfLeft,        // the deposit failed and the withdrawal could not be taken back
};

struct STransferRequest {
  const CAccountEntry* source = nullptr;
  const CAccountEntry* target = nullptr;
  int64_t date = 0;  // moved to 02:00 local time of its day
  int64_t categoryId = -1;
  double amount = 0;  // rounded to cents; must be at least one cent
  CKeelString memo;
};

struct STransferResult {
  TransferOutcome outcome = kTransferRefused;
  int64_t sourceTransactionId = -1;
  int64_t targetTransactionId = -1;
  // The target account's balance after the deposit, in cents, for the caller to store (it
  // shows in the task panel before the target's ledger is opened again).
  int64_t targetBalanceCents = 0;
  bool Written() const { return outcome == kTransferWritten; }
};

// Both accounts must be distinct asset accounts (checking, savings, investment) and the target
// active.
STransferResult TransferFunds(CTransferStore* store, const STransferRequest& request);
// "Transfer To %s" and "Transfer From %s".
CKeelString MakeTransferToPayee(const CKeelString& targetName);
CKeelString MakeTransferFromPayee(const CKeelString& sourceName);
// The other account of a transfer half: the index of the account name that the payee's
// "Transfer To <name>" or "Transfer From <name>" names (case ignored), -1 when the payee is no
// transfer's or names none of them. The halves are not linked in the data; this is how the
// program tells the user that editing one half leaves the other as it was.
int32_t FindTransferCounterpart(const CKeelString& payee, const std::vector<CKeelString>& accountNames);
