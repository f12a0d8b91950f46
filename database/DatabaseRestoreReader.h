#pragma once
// Reads a backup file (layout in DatabaseBackupFormat.h) back into files of an empty folder.
//
// Nothing read from the backup is trusted: the table of contents must lie inside the file, every
// entry must name a plain file (never a path that leads out of the target folder), appear once,
// and the entries must include the schema file; every chunk header is checked before its sizes
// are used, the exploded size must match, and each file's chunks must add up to the bytes its
// entry declares. The first fault ends the restore with an error; nothing is skipped silently.
// Files written before a fault stay in the target folder. Every restored file, and the names of
// the files and of the folders the restore created, reach the disk before it returns kRestoreOk.
//
// A few files are restored side by side, each by a worker with its own handle on the backup and
// its own buffers, taking the entries in order. Each file's data starts on its way to the disk as
// its last byte is written; once all are written, they are flushed together on kept worker
// threads (SideBySide.h), so the disk's waits overlap. The result is that of the first entry in
// order that failed, as if they had been restored one after the other; once one has failed no
// worker begins another. WriteBackupFiles returns while those flushes still run where the system
// lets the files be opened again meanwhile (POSIX): the caller may open the restored database
// beside them, with every change to files held back until they end (HoldChangesUntilFlushed),
// and learns from FinishFlushes whether they all reached the disk.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "database/DatabaseBackupFormat.h"
#include "foundation/KeelString.h"

class CFileInterface;

enum ERestoreResult : int32_t {
  kRestoreOk = 0,
  kRestoreNoBackupFile = 1,        // the backup file does not exist
  kRestoreFolderNotEmpty = 2,      // the target folder exists and is not empty
  kRestoreIntegrityFailed = 3,     // the restored database failed the check; the old one is open
  kRestoreOpenFailed = 4,          // the backup file could not be opened
  kRestoreWriteFailed = 5,         // creating or writing a restored file failed
  kRestoreDamaged = 6,             // the header, an entry or a chunk is not valid
  kRestoreDatabaseOpenFailed = 7,  // the restored database did not open; the old one is open
  kRestoreFailed = 8,              // memory, a bad setting, or an unreadable table of contents
};

// The schema file that every database folder, and so every backup, holds.
extern const char kBackupSchemaFileName[];

// The folder with a trailing backslash unless it already ends in a separator (the OS layer reads
// a backslash as a slash on POSIX).
CKeelString EndWithSeparator(const CKeelString& folder);

class CDatabaseRestoreReader {
 public:
  CDatabaseRestoreReader();
  virtual ~CDatabaseRestoreReader();

  void SetKeyPattern(const CKeelString& pattern) { m_keyPattern = pattern; }

  // Restores every file of the backup into folder, which must be missing or empty (it is
  // created). Returns an ERestoreResult (never 3 or 7).
  int32_t ReadBackupFile(const CKeelString& backupPath, const CKeelString& folder);
  // The same, except that on success the files' flushes may still run: nothing has reached the
  // disk for sure until FinishFlushes says so. On a fault nothing is left running. Once the table
  // of contents is read and the folder made, meanwhile (when given) runs on the caller's thread
  // while the workers write the first files.
  int32_t WriteBackupFiles(const CKeelString& backupPath, const CKeelString& folder,
                           const std::function<void()>& meanwhile = nullptr);
  // Holds back every change to files in the process (OsHoldFileChanges) until the flushes that
  // WriteBackupFiles left running end, when any still run.
  void HoldChangesUntilFlushed();
  // Waits for those flushes: kRestoreOk once every restored file and the folders that hold their
  // names reached the disk (or nothing was left running), else kRestoreWriteFailed.
  int32_t FinishFlushes();
  // Reads the backup back, through decryption and explode, and compares it with the files it
  // was written from, in order: kRestoreOk when every entry names its file and holds exactly its
  // bytes; otherwise the code of what went wrong (a difference is kRestoreDamaged). The entries
  // are compared side by side as a restore writes them, with the result of the first in order.
  int32_t VerifyBackupFile(const CKeelString& backupPath, const std::vector<CKeelString>& files);

 private:
  // One worker's means: the chunk buffers, the cipher and the explode.
  struct ChunkBuffers;
  struct Workers;
  struct Worker;
  class RestoredFiles;
  static void RunWorker(Worker* worker);
  // Takes the entries on the caller's thread and a few workers; the result of the first entry in
  // order that failed.
  int32_t RunEntries(Workers* work, CFileInterface* in, const CKeelString& backupPath,
                     const CKeelString& target, const std::function<void()>& meanwhile = nullptr);
  // Takes entries in order and restores them, or compares them with the files they were written
  // from, until none is left or one has failed.
  void RestoreEntries(Workers* work, CFileInterface* in, ChunkBuffers* buffers,
                      const CKeelString& target);

  int32_t ReadContents(CFileInterface* in, std::vector<CBackupEntry>* entries,
                       bool requireSchema);
  // Writes the file's chunks; the file, still open, goes to *written for its flush.
  int32_t RestoreFile(ChunkBuffers* buffers, CFileInterface* in, const CBackupEntry& entry,
                      const CKeelString& folder, CFileInterface* written);
  int32_t VerifyFile(ChunkBuffers* buffers, CFileInterface* in, const CBackupEntry& entry,
                     const CKeelString& source);
  // The chunk at position written to out, or compared with the next bytes of compare.
  int32_t RestoreChunk(ChunkBuffers* buffers, CFileInterface* in, int64_t* position,
                       CFileInterface* out, CFileInterface* compare = nullptr);

  CKeelString m_keyPattern;
  uint8_t m_key[kBackupKeySize];
  int64_t m_nFileSize = 0;
  std::unique_ptr<RestoredFiles> m_flushes;  // still flushing after WriteBackupFiles

  CDatabaseRestoreReader(const CDatabaseRestoreReader&) = delete;
  CDatabaseRestoreReader& operator=(const CDatabaseRestoreReader&) = delete;
};
