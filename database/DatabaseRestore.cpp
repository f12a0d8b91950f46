#include "database/DatabaseRestore.h"

#include "database/DatabaseManager.h"
#include "database/EngineLock.h"
#include "foundation/PathUtilities.h"

CDatabaseRestore::CDatabaseRestore() {}

CDatabaseRestore::~CDatabaseRestore() {}

int32_t CDatabaseRestore::Restore(CDatabaseManager* database, const CKeelString& backupPath,
                                  const CKeelString& folder) {
  if (!database) return kRestoreFailed;
  CKeelString target = EndWithSeparator(folder);
  CEngineLockScope lock(database->GetLock());
  int32_t result = m_reader.ReadBackupFile(backupPath, folder);
  if (result != kRestoreOk) return result;

  CKeelString previous = database->GetDatabaseFolder();
  database->Close();
  database->SetDatabaseFolder(target);
  if (!database->Open())
    result = kRestoreDatabaseOpenFailed;
  else if (database->CheckIntegrity() != 0)
    result = kRestoreIntegrityFailed;
  if (result != kRestoreOk) {
    database->Close();
    database->SetDatabaseFolder(previous);
    if (FolderHasFiles(previous)) database->Open();
  }
  return result;
}
