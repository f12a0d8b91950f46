/*
 * Runs the query under construction against the tables and keeps its results, and answers bulk
 * look-ups straight from a column's index. Selects, updates and deletes go through the processor
 * under the database lock, and a select also notes how many rows it could not read. The bulk
 * look-ups share WalkIndex, which takes the locks and readies the index before handing it to a
 * callback. Operations that close or replace tables also empty the query and results, which hold
 * pointers into those tables.
 */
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
  // The result is kept aside so that the query and results are emptied even when the close reports
  // false.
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
  // The table's counter runs on from one select to the next, so the difference is this select's
  // share: 5 before and 7 after gives 2. A query without a table counts 0.
  m_nLastSelectUnreadRows = table ? table->GetDamagedReadCount() - before : 0;
  return selected;
}

bool CNoSQLDatabaseInterface::ExecuteSelectEach(const NoSQLRowVisitor& visitor) {
  CEngineLockScope lock(GetLock());
  CTableManager* table = m_query.GetTable();
  int64_t before = table ? table->GetDamagedReadCount() : 0;
  bool selected = m_processor.SelectEach(visitor);
  m_nLastSelectUnreadRows = table ? table->GetDamagedReadCount() - before : 0;
  return selected;
}

bool CNoSQLDatabaseInterface::WalkIndex(
    const CKeelString& table, const CKeelString& column, bool pairIndex,
    const std::function<void(CDictionaryManager*, CIndexManager*)>& walk) {
  // Locks are taken in the order database, table, index, dictionary, and are held until the walk
  // returns. Code that takes them in another order could deadlock with this.
  CEngineLockScope lock(GetLock());
  CTableManager* found = FindTable(table);
  CTableColumn* indexed = found ? found->FindColumn(column) : nullptr;
  if (!indexed || !indexed->IsIndexed() || (pairIndex && !indexed->IsPairIndex())) return false;
  CEngineLockScope tableLock(found->GetLock());
  CIndexManager* index = indexed->GetIndex();
  // The hold comes before the index is made ready, so that it covers both the preparation and the
  // walk.
  CIndexLookupScope hold(index);
  if (!found->PrepareIndex(indexed)) return false;
  // A walk looks up every row it meets: held once here, the dictionary's lock is taken again
  // by each look-up without waiting.
  CEngineLockScope dictionaryLock(found->GetDictionary().GetLock());
  walk(&found->GetDictionary(), index);
  return true;
}

bool CNoSQLDatabaseInterface::CollectRowsOfKeys(const CKeelString& table, const CKeelString& column,
                                                const std::vector<int64_t>& keys,
                                                std::vector<std::pair<int64_t, int64_t>>* keyRows) {
  if (!keyRows) return false;
  return WalkIndex(table, column, false, [&](CDictionaryManager* dictionary, CIndexManager* index) {
    auto add = [&](int64_t key, int64_t row) {
      CDictionaryEntry* entry = dictionary->Lookup(row);
      // The index can name a row that the dictionary lacks or has marked deleted; such a row is
      // dropped here. A key given twice has its rows appended twice.
      if (entry && !entry->deleted) keyRows->emplace_back(key, row);
    };
    for (int64_t key : keys) {
      if (index->IsPairIndex()) {
        for (const CVolatileIndex::Node* node = index->FindFirstRow(key); node;
             node = index->FindNextRow(key))
          add(key, node->value);
        // The walk's position lives in the index rather than in the node, so it is ended before
        // the next key starts its own, even when no row was found.
        index->EndPairIteration();
        continue;
      }
      CIndexManagerContainer* rows = index->FindValueSet(key);
      if (!rows) continue;
      // A row identifier of -1 marks the end of the set.
      for (int64_t row = rows->GetFirstRow(); row != -1; row = rows->GetNextRow()) add(key, row);
      rows->EndRowIteration();
    }
  });
}

bool CNoSQLDatabaseInterface::CollectKeysOfRows(const CKeelString& table, const CKeelString& column,
                                                const std::vector<int64_t>& rows,
                                                std::vector<std::pair<int64_t, int64_t>>* rowKeys) {
  if (!rowKeys) return false;
  return WalkIndex(table, column, true, [&](CDictionaryManager* dictionary, CIndexManager* index) {
    for (int64_t row : rows) {
      CDictionaryEntry* entry = dictionary->Lookup(row);
      int64_t key = 0;
      // Rows without a key are skipped, so the output can be shorter than the input; the pair
      // carries its row because positions no longer correspond.
      if (entry && !entry->deleted && index->FindKeyOfRow(row, &key))
        rowKeys->emplace_back(row, key);
    }
  });
}

bool CNoSQLDatabaseInterface::ExecuteUpdate() {
  CEngineLockScope lock(GetLock());
  return m_processor.Update();
}

bool CNoSQLDatabaseInterface::ExecuteDelete() {
  CEngineLockScope lock(GetLock());
  return m_processor.Delete();
}
