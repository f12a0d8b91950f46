#pragma once
// Readies the transaction table for a change on a thread of its own while the user fills the
// dialog that ends in the change: the first change of a transaction after an open reads every
// index of the table into memory, a quarter of a second on a book of 100,000 transactions, and
// that reading then happens while the user types instead of after OK. The database's lock keeps
// it apart from every other operation: one that comes meanwhile waits at most until it is done.

#include "foundation/CommThreadedExecutor.h"

class CLedgerineDatabaseInterface;

class CTransactionChangePreparation : private CCommThreadedExecutor {
 public:
  CTransactionChangePreparation() = default;
  // Waits for a preparation still running.
  ~CTransactionChangePreparation() override;

  // Starts the preparation; nothing for a null database or when one was begun already.
  void Begin(CLedgerineDatabaseInterface* database);
  // Returns once the preparation has ended; at once when none was begun. Never called while
  // the caller holds the database's lock, which the preparation may be waiting for.
  void Finish();

 private:
  bool Run() override;

  CLedgerineDatabaseInterface* m_pDatabase = nullptr;
  bool m_bBegun = false;
};
