#include "database/NoSQLDatabaseInterface.h"

#include "database/EngineLock.h"
#include "database/TableManager.h"

CNoSQLDatabaseInterface::CNoSQLDatabaseInterface() { CNoSQLDatabaseInterface::Initialize(); }

CNoSQLDatabaseInterface::~CNoSQLDatabaseInterface() {
  // The query and results refer to tables that the manager's destructor frees.
  ResetQuery();
}

void CNoSQLDatabaseInterface::Initialize() {
  m_query.SetInterface(this);
  m_evaluator.SetInterface(this);
  m_processor.SetInterface(this);
}

bool CNoSQLDatabaseInterface::Close() {
  bool closed = CDatabaseManager::Close();
  ResetQuery();
  return closed;
}

int32_t CNoSQLDatabaseInterface::CheckIntegrity() {
  ResetQuery();
  return CDatabaseManager::CheckIntegrity();
}

int32_t CNoSQLDatabaseInterface::Backup(const CKeelString& path) {
  ResetQuery();
  return CDatabaseManager::Backup(path);
}

int32_t CNoSQLDatabaseInterface::Restore(const CKeelString& path, const CKeelString& folder) {
  ResetQuery();
  return CDatabaseManager::Restore(path, folder);
}

bool CNoSQLDatabaseInterface::ResetQuery() {
  m_query.Reset();
  m_results.RemoveAll();
  return true;
}

bool CNoSQLDatabaseInterface::ExecuteSelect() {
  CEngineLockScope lock(GetLock());
  CTableManager* table = m_query.GetTable();
  int64_t before = table ? table->GetDamagedReadCount() : 0;
  bool selected = m_processor.Select();
  m_bLastSelectDamaged = !selected && table && table->GetDamagedReadCount() > before;
  return selected;
}

bool CNoSQLDatabaseInterface::ExecuteSelectEach(const NoSQLRowVisitor& visitor) {
  CEngineLockScope lock(GetLock());
  CTableManager* table = m_query.GetTable();
  int64_t before = table ? table->GetDamagedReadCount() : 0;
  bool selected = m_processor.SelectEach(visitor);
  m_bLastSelectDamaged = !selected && table && table->GetDamagedReadCount() > before;
  return selected;
}

bool CNoSQLDatabaseInterface::ExecuteUpdate() {
  CEngineLockScope lock(GetLock());
  return m_processor.Update();
}

bool CNoSQLDatabaseInterface::ExecuteDelete() {
  CEngineLockScope lock(GetLock());
  return m_processor.Delete();
}
