/*
 * Runs a backup as one straight sequence in which every refusal comes before the database is
 * closed; after that, no path returns without trying to open it again.
 */
#include "database/DatabaseBackup.h"

#include <vector>

#include "database/DatabaseManager.h"
#include "database/EngineLock.h"
#include "foundation/KeelList.h"
#include "foundation/os/OsTime.h"

CDatabaseBackup::CDatabaseBackup() {}

CDatabaseBackup::~CDatabaseBackup() {}

int32_t CDatabaseBackup::Backup(CDatabaseManager* database, const CKeelString& path) {
  if (!database) return kBackupFailed;
  CEngineLockScope lock(database->GetLock());
  if (database->CheckIntegrity() != 0) return kBackupIntegrityFailed;
  if (path.IsEmpty()) return kBackupNoPath;

  CKeelList list;
  list.SetElementTypeString();
  bool listed = database->ListFiles(&list);
  std::vector<CKeelString> files;
  // The names are copied because the list deletes its strings below, before the writer needs them.
  for (void* p = list.GetFirst(); p; p = list.GetNext())
    files.push_back(*static_cast<CKeelString*>(p));
  list.EndIteration();
  list.DeleteTypedValues();
  if (!listed) return kBackupNoFiles;

  int64_t id = MakeBackupId(m_nFileTime ? m_nFileTime : OsGetCurrentFileTime());
  database->Close();
  // An empty list skips the writer but still goes on to the reopen.
  int32_t result = files.empty() ? kBackupNoFiles : m_writer.WriteBackupFile(files, path, id);
  if (!database->Open()) result = kBackupReopenFailed;
  return result;
}
