#pragma once
// Restore of a backup into an empty folder and the switch of the database to it
// (CDatabaseManager::Restore). The database is switched only when every file of the backup was
// restored and the restored database opens and passes the integrity check; otherwise it stays on
// (or goes back to) its old folder, which a restore never writes to.

#include <cstdint>

#include "database/DatabaseRestoreReader.h"
#include "foundation/KeelString.h"

class CDatabaseManager;

class CDatabaseRestore {
 public:
  CDatabaseRestore();
  virtual ~CDatabaseRestore();

  void SetKeyPattern(const CKeelString& pattern) { m_reader.SetKeyPattern(pattern); }

  // An ERestoreResult. On kRestoreIntegrityFailed and kRestoreDatabaseOpenFailed, and on
  // kRestoreWriteFailed for a restored file whose flush failed while the restored database was
  // opened beside it, the old folder is opened again; on every other failure the database was
  // never closed. Success only once every restored file and folder name reached the disk.
  int32_t Restore(CDatabaseManager* database, const CKeelString& backupPath,
                  const CKeelString& folder);

 private:
  CDatabaseRestoreReader m_reader;

  CDatabaseRestore(const CDatabaseRestore&) = delete;
  CDatabaseRestore& operator=(const CDatabaseRestore&) = delete;
};
