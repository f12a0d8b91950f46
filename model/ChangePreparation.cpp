#include "model/ChangePreparation.h"

#include "model/LedgerineDatabaseInterface.h"

CTransactionChangePreparation::~CTransactionChangePreparation() { Finish(); }

void CTransactionChangePreparation::Begin(CLedgerineDatabaseInterface* database) {
  if (database == nullptr || m_bBegun) return;
  m_pDatabase = database;
  m_bBegun = true;
  // A thread that cannot be started leaves the reading to the change itself.
  Start();
}

void CTransactionChangePreparation::Finish() { Stop(); }

bool CTransactionChangePreparation::Run() { return m_pDatabase->PrepareTransactionChanges(); }
