#pragma once
// Writes a list of files into one backup file (layout in DatabaseBackupFormat.h). The caller
// makes sure nobody writes the files meanwhile (the database is closed under its lock).
//
// The backup is written under the path plus "_tmp", flushed, read back and compared with the
// files (kBackupWriteFailed when it differs), and only then moved over the final name, so a
// failed or interrupted backup never destroys an older backup of the same name. A
// file that cannot be read fails the backup: a backup never leaves a file out.

#include <cstdint>
#include <vector>

#include "database/DatabaseBackupFormat.h"
#include "foundation/CompressionManager.h"
#include "foundation/Encrypt.h"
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
  int32_t WriteAll(const std::vector<CKeelString>& files, CFileInterface* out, int64_t id);
  int32_t WriteFileChunks(const CKeelString& source, CFileInterface* out, CBackupEntry* entry);
  int32_t WriteChunk(const uint8_t* data, int64_t size, CFileInterface* out, CBackupEntry* entry);
  bool AllocateBuffers();
  void FreeBuffers();

  CKeelString m_keyPattern;
  int64_t m_nChunkSize;
  uint8_t m_key[kBackupKeySize];
  uint8_t* m_pRead = nullptr;    // a chunk as read from the database file
  uint8_t* m_pStored = nullptr;  // the chunk's stored form, padded and encrypted in place
  int64_t m_nBufferSize = 0;
  CCompressionManager m_compressor;
  CEncrypt m_cipher;

  CDatabaseBackupWriter(const CDatabaseBackupWriter&) = delete;
  CDatabaseBackupWriter& operator=(const CDatabaseBackupWriter&) = delete;
};
