/*
 * Each backup runs through a fresh CDatabaseBackup given chunkSize as it stands at that call, and
 * failOpen stops Open before the engine's own runs.
 */
#include "database/tests/BackupTestDatabase.h"

#include "database/DatabaseBackup.h"

int32_t CMaintainedDatabase::Backup(const CKeelString& path) {
  CDatabaseBackup backup;
  backup.SetChunkSize(chunkSize);
  return backup.Backup(this, path);
}

bool CMaintainedDatabase::Open() { return !failOpen && CDatabaseManager::Open(); }
