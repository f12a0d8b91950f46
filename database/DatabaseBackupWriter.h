#pragma once
// Writes a list of files into one backup file (layout in DatabaseBackupFormat.h). The caller
// makes sure nobody writes the files meanwhile (the database is closed under its lock).
//
// The files are read, imploded and encrypted side by side by a few workers and the caller's
// thread, which take them in order and hold each file's stored chunks until the caller's thread
// writes them into the backup in list order; a file larger than a few megabytes is coded by the
// caller's thread itself when its turn comes (its chunks implode in parts side by side). The
// backup is the same as when the files were written one after the other, and so is the result:
// that of the first file in order that failed, after which nothing more is written. What is
// held ahead of the writing is bounded, so memory stays within a few chunks.
//
// The backup is written under the path plus "_tmp", flushed, read back and compared with the
// files (kBackupWriteFailed when it differs), and only then moved over the final name, so a
// failed or interrupted backup never destroys an older backup of the same name. A
// file that cannot be read fails the backup: a backup never leaves a file out.

#include <cstdint>
#include <string>
#include <vector>

#include "database/DatabaseBackupFormat.h"
#include "foundation/KeelString.h"

class CFileInterface;

enum EBackupResult : int32_t {
  kBackupOk = 0,
  kBackupNoPath = 1,           // no output path was given
  kBackupNoFiles = 2,          // the database's files could not be listed, or there are none
  kBackupIntegrityFailed = 3,  // the integrity check reported an error; no backup was made
  kBackupWriteFailed = 4,      // writing, flushing or naming the backup file failed
  kBackupReadFailed = 5,       // a database file could not be read, or encrypting failed
  kBackupFailed = 6,           // the backup file could not be created, memory, a bad setting
  kBackupReopenFailed = 7,     // the database could not be opened again after the backup
};

class CDatabaseBackupWriter {
 public:
  CDatabaseBackupWriter();
  virtual ~CDatabaseBackupWriter();

  // The key pattern (DatabaseBackupFormat.h); kDefaultBackupKeyPattern unless set.
  void SetKeyPattern(const CKeelString& pattern) { m_keyPattern = pattern; }
  const CKeelString& GetKeyPattern() const { return m_keyPattern; }
  // Bytes of a file per chunk, 1 to kBackupChunkSize (the default); other values are refused.
  bool SetChunkSize(int64_t size);
  int64_t GetChunkSize() const { return m_nChunkSize; }

  // Writes the files, in order, into a new backup file at path with the given identifier.
  // Returns an EBackupResult; on anything but kBackupOk no file is left at path's temporary name
  // and whatever stood at path is unchanged.
  int32_t WriteBackupFile(const std::vector<CKeelString>& files, const CKeelString& path,
                          int64_t id);

 private:
  // One thread's buffers and codec, what the threads share, and a worker thread's own.
  struct Coder;
  struct Shared;
  struct Worker;
  static uint32_t RunWorker(void* argument);

  int32_t WriteAll(const std::vector<CKeelString>& files, CFileInterface* out, int64_t id);
  // Codes files ahead of the writing, in order, until none is left or the backup has failed.
  void CodeAhead(Shared* shared, Coder* coder);
  // The file's stored chunks into its slot, or only its size when it is too large to be held
  // (the writer then codes it at its turn). A worker waits first (mayWait) while what is held
  // ahead leaves no room for the file; the writer, which makes the room, never does.
  void CodeFile(Shared* shared, Coder* coder, size_t index, bool mayWait);
  // The file's chunks coded and written one after the other, at its turn.
  int32_t WriteLargeFile(const std::string& path, Coder* coder, CFileInterface* out,
                         CBackupEntry* entry);
  // The chunk of size bytes in coder's read buffer as it goes into the backup: the 32-byte
  // header, then the stored bytes, padded and encrypted; *written is their size.
  int32_t CodeChunk(Coder* coder, int64_t size, uint8_t* target, int64_t* written);

  CKeelString m_keyPattern;
  int64_t m_nChunkSize;
  uint8_t m_key[kBackupKeySize];

  CDatabaseBackupWriter(const CDatabaseBackupWriter&) = delete;
  CDatabaseBackupWriter& operator=(const CDatabaseBackupWriter&) = delete;
};
