#pragma once
// Backup of a whole database into one backup file (CDatabaseManager::Backup): the integrity
// check first, then the database's files listed, the database closed so that nothing changes
// them, the files written (CDatabaseBackupWriter), and the database opened again. All of it under
// the database lock, so no other operation or timer tick sees the database closed.

#include <cstdint>

#include "database/DatabaseBackupWriter.h"
#include "foundation/KeelString.h"

class CDatabaseManager;

class CDatabaseBackup {
 public:
  CDatabaseBackup();
  virtual ~CDatabaseBackup();

  void SetKeyPattern(const CKeelString& pattern) { m_writer.SetKeyPattern(pattern); }
  bool SetChunkSize(int64_t size) { return m_writer.SetChunkSize(size); }
  // The FILETIME the backup identifier is made from; the clock's now unless set (tests).
  void SetFileTime(int64_t fileTime) { m_nFileTime = fileTime; }

  // An EBackupResult. The database is checked through its virtual CheckIntegrity and closed and
  // opened through its virtual Close and Open. When it cannot be opened again the result is
  // kBackupReopenFailed, even when the backup file itself was written.
  int32_t Backup(CDatabaseManager* database, const CKeelString& path);

 private:
  CDatabaseBackupWriter m_writer;
  int64_t m_nFileTime = 0;

  CDatabaseBackup(const CDatabaseBackup&) = delete;
  CDatabaseBackup& operator=(const CDatabaseBackup&) = delete;
};
