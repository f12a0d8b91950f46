#include "database/tests/BackupTestDatabase.h"

#include "database/DatabaseBackup.h"
#include "database/DatabaseRestore.h"
#include "database/IntegrityCheck.h"

int32_t CMaintainedDatabase::CheckIntegrity() { return CIntegrityCheck().CheckDatabase(this); }

int32_t CMaintainedDatabase::RebuildIndexes() { return CIntegrityCheck().RebuildIndexes(this); }

int32_t CMaintainedDatabase::Backup(const CKeelString& path) {
  CDatabaseBackup backup;
  backup.SetChunkSize(chunkSize);
  return backup.Backup(this, path);
}

int32_t CMaintainedDatabase::Restore(const CKeelString& path, const CKeelString& folder) {
  return CDatabaseRestore().Restore(this, path, folder);
}

bool CMaintainedDatabase::Open() { return !failOpen && CDatabaseManager::Open(); }
