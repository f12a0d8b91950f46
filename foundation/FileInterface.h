#pragma once
// CFileInterface: the system's one file object. Every database file, backup, text file and
// exported file is read and written through it, with 64-bit positions and sizes, running byte
// counters and the last system error (a Win32 error number in both builds, see OsFile.h) kept
// for the owner to report. No lock: a file object belongs to one owner at a time.

#include <cstdint>

#include "foundation/KeelString.h"
#include "foundation/os/OsFile.h"

class CFileInterface {
 public:
  CFileInterface();
  virtual ~CFileInterface();

  // Closes any open file first (counters and last error reset). False for an empty path or when
  // the platform refuses; the path is kept either way and the last error says why. On success
  // the position is 0.
  bool Open(const CKeelString& path, uint32_t access, uint32_t share, OsDisposition disposition);
  // Reading, shared with other readers; the file must exist.
  bool OpenForReading(const CKeelString& path);
  // Reading and writing, shared with nobody; the file must exist. Fails with 32 (sharing
  // violation) while anyone else has it open.
  bool OpenForReadWrite(const CKeelString& path);
  // No access, only the size; takes part in no sharing check.
  bool OpenForQuery(const CKeelString& path);
  // Creates the missing folders of the path, then creates or empties the file for reading and
  // writing, shared with nobody.
  bool Create(const CKeelString& path);
  // True when a file was open. Counters and last error go back to 0.
  bool Close();
  bool IsOpen() const { return m_file != nullptr; }

  // False without a buffer, for size <= 0 or with no open file. Otherwise *read gets the count
  // that came; true when exactly size bytes came (exact) or when at least one did (not exact).
  bool Read(void* buffer, int32_t size, int32_t* read, bool exact);
  // True only when all size bytes were written; *written gets the count that was.
  bool Write(const void* buffer, int32_t size, int32_t* written);
  // Read and Write at an absolute offset, each in one call; the position afterwards is not
  // defined (a caller that goes on with Read or Write seeks first).
  bool ReadAt(int64_t offset, void* buffer, int32_t size, int32_t* read);
  bool WriteAt(int64_t offset, const void* buffer, int32_t size);
  // offset bytes from the start (fromStart) or past the end. A negative offset, or no open file:
  // false and the position stays.
  bool Seek(int64_t offset, bool fromStart);
  bool SeekToStart();
  bool SeekToEnd();
  // 0 when closed or on failure.
  int64_t GetSize();
  int64_t GetPosition();
  // Returns once the written data reached the disk.
  bool Flush();
  // The same for the data alone, without the time of the last change (OsFlushFileData).
  bool FlushData();
  // Starts the written data on its way to the disk without waiting (OsStartFlushFile).
  bool StartFlush();
  // Other opens of the file are no longer refused because of this one, which can still flush
  // and close it (OsStopSharingChecks); false where the platform keeps the share mode.
  bool StopSharingChecks();

  uint64_t GetBytesRead() const { return m_bytesRead; }
  uint64_t GetBytesWritten() const { return m_bytesWritten; }
  const CKeelString& GetPath() const { return m_path; }
  uint32_t GetLastErrorCode() const { return m_lastError; }

  // Creates the folder part of path when it does not exist.
  static void CreateFolderForFile(const CKeelString& path);
  // Counts every open of the process that may create a file, so that one who listed a folder
  // can tell the listing may since have missed a new file.
  static uint64_t GetCreateCount();
  // Told of each open of this thread that may create a file, with its path, once it is counted
  // and before the system is asked: one who listed a folder can then keep the listing current
  // through its own thread's creates. One at a time per thread; nullptr ends it.
  typedef void (*CreateObserver)(void* context, const char* path);
  static void SetThreadCreateObserver(CreateObserver observer, void* context);

 private:
  CFileInterface(const CFileInterface&);
  CFileInterface& operator=(const CFileInterface&);

  OsFileHandle m_file;
  uint64_t m_bytesRead;
  uint64_t m_bytesWritten;
  CKeelString m_path;
  uint32_t m_lastError;
};
