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
  // The old database closes while the workers write the first restored files, once the backup's
  // table of contents has been read: a fault found after that opens it again, as when the
  // restored database fails to open. The restored files' flushes may still run when they are
  // written: the new database opens and is checked meanwhile, with every change to files held
  // back until they end. Its open and check only read, unless they find damage to repair, and a
  // repair then waits for the flushes.
  CKeelString previous = database->GetDatabaseFolder();
  const bool wasOpen = database->IsOpen();
  bool closed = false;
  int32_t result = m_reader.WriteBackupFiles(backupPath, folder, [database, &closed] {
    database->Close();
    closed = true;
  });
  if (result != kRestoreOk) {
    if (closed && wasOpen && FolderHasFiles(previous)) database->Open();
    return result;
  }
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
