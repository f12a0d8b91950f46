#pragma once
// File and folder helpers of backup and restore, over the OS layer: a file handle that closes
// itself, exact reads and writes, and the folder checks that restore makes before it writes.

#include <cstdint>

#include "foundation/KeelString.h"
#include "foundation/os/OsFile.h"

class CBackupFile {
 public:
  CBackupFile() = default;
  ~CBackupFile() { Close(); }

  // Shared read, existing file only.
  bool OpenForReading(const CKeelString& path);
  // Creates the missing folders of the path, then creates or empties the file, shared with
  // nobody.
  bool Create(const CKeelString& path);
  bool Close();
  bool IsOpen() const { return m_file != nullptr; }

  // Exactly size bytes, or false.
  bool ReadExact(void* buffer, int64_t size);
  bool WriteExact(const void* buffer, int64_t size);
  bool Seek(int64_t offset);
  bool GetSize(int64_t* size);
  bool GetPosition(int64_t* position);
  bool Flush();

 private:
  OsFileHandle m_file = nullptr;

  CBackupFile(const CBackupFile&) = delete;
  CBackupFile& operator=(const CBackupFile&) = delete;
};

// The path with a trailing backslash (the OS layer reads it as a slash on POSIX).
CKeelString EndWithSeparator(const CKeelString& folder);
// The part after the last slash, backslash or drive colon.
CKeelString GetBackupFileName(const CKeelString& path);
// Creates every missing level of the folder; true when it exists as a folder afterwards.
bool CreateBackupFolderPath(const CKeelString& folder);
// True when the folder is missing, or exists and holds no entry at all.
bool IsMissingOrEmptyFolder(const CKeelString& folder);
// True when the folder exists and holds at least one file.
bool FolderHoldsFiles(const CKeelString& folder);
