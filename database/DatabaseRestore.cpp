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
  // The restored files' flushes may still run: the old database closes meanwhile, and the new
  // one opens and is checked with every change to files held back until they end. Its open and
  // check only read, unless they find damage to repair, and a repair then waits for the flushes.
  int32_t result = m_reader.WriteBackupFiles(backupPath, folder);
  if (result != kRestoreOk) return result;

  CKeelString previous = database->GetDatabaseFolder();
  database->Close();
  m_reader.HoldChangesUntilFlushed();
  database->SetDatabaseFolder(target);
  if (!database->Open())
    result = kRestoreDatabaseOpenFailed;
  else if (database->CheckIntegrity() != 0)
    result = kRestoreIntegrityFailed;
  // A restored file that did not reach the disk fails the restore first, as when the files were
  // flushed before the open.
  const int32_t flushed = m_reader.FinishFlushes();
  if (flushed != kRestoreOk) result = flushed;
  if (result != kRestoreOk) {
    database->Close();
    database->SetDatabaseFolder(previous);
    if (FolderHasFiles(previous)) database->Open();
  }
  return result;
}
