/*
 * Wraps one system file handle: an operation checks its arguments and the handle, makes the system
 * call, then copies the system's error code into m_lastError before another call can replace it.
 * The named open forms and Create all go through Open, which closes the previous file first, so
 * the byte counters start from 0 for each file. A read, write or seek turned away by its own
 * checks leaves m_lastError describing an earlier call. The create count is shared by the whole
 * process, while the observer and its context belong to one thread.
 */
#include "foundation/FileInterface.h"

#include <atomic>

#include "foundation/PathUtilities.h"

namespace {
// Atomic because file objects on different threads may create at the same moment.
std::atomic<uint64_t> g_createCount(0);
thread_local CFileInterface::CreateObserver t_createObserver = nullptr;
thread_local void* t_createObserverContext = nullptr;
}  // namespace

uint64_t CFileInterface::GetCreateCount() { return g_createCount.load(); }

void CFileInterface::SetThreadCreateObserver(CreateObserver observer, void* context) {
  t_createObserver = observer;
  t_createObserverContext = observer ? context : nullptr;
}

CFileInterface::CFileInterface()
    : m_file(nullptr), m_bytesRead(0), m_bytesWritten(0), m_lastError(0) {}

CFileInterface::~CFileInterface() { Close(); }

bool CFileInterface::Open(const CKeelString& path, uint32_t access, uint32_t share,
                          OsDisposition disposition) {
  // Runs ahead of the path check, so an empty path still ends the previous file and leaves the
  // last error at 0.
  Close();
  if (path.GetLength() == 0) return false;
  m_path = path;
  // Only wide text needs a copy to become 8-bit.
  CKeelString narrow;
  // narrow is declared outside this expression so that the converted text outlives it: text is
  // still needed by the observer and by OsOpenFile.
  const char* text = path.IsWide() ? (narrow = path).GetNarrowText() : path.GetBuffer();
  // Counted before the system is asked, so no new file can exist while the count still lacks it;
  // an open that then fails stays counted.
  if (disposition != kOsOpenExisting) {
    g_createCount.fetch_add(1);
    if (t_createObserver) t_createObserver(t_createObserverContext, text);
  }
  m_file = OsOpenFile(text, access, share, disposition);
  m_lastError = OsGetLastError();
  // A file the system has just opened is at its start: no seek is needed. The open's own code
  // stays, so creating over an existing file reports "already exists".
  return m_file != nullptr;
}

bool CFileInterface::OpenForReading(const CKeelString& path) {
  return Open(path, kOsAccessRead, kOsShareRead, kOsOpenExisting);
}

bool CFileInterface::OpenForReadWrite(const CKeelString& path) {
  return Open(path, kOsAccessRead | kOsAccessWrite, 0, kOsOpenExisting);
}

bool CFileInterface::OpenForQuery(const CKeelString& path) {
  return Open(path, 0, kOsShareRead, kOsOpenExisting);
}

bool CFileInterface::Create(const CKeelString& path) {
  if (Open(path, kOsAccessRead | kOsAccessWrite, 0, kOsCreateAlways)) return true;
  // The folders are made only for a create that found none: nearly every file goes into a
  // folder that is there, and looking for it first was one more system call for each.
  if (m_lastError != kOsErrorPathNotFound) return false;
  CreateFolderForFile(path);
  // This second attempt is counted and observed again, so a create that had to make its folder
  // adds 2 to the create count.
  return Open(path, kOsAccessRead | kOsAccessWrite, 0, kOsCreateAlways);
}

// The counters and the last error are lost here, so an owner reports them before closing.
bool CFileInterface::Close() {
  const bool wasOpen = m_file != nullptr;
  if (wasOpen) OsCloseFile(m_file);
  m_file = nullptr;
  m_bytesRead = 0;
  m_bytesWritten = 0;
  m_lastError = 0;
  return wasOpen;
}

bool CFileInterface::Read(void* buffer, int32_t size, int32_t* read, bool exact) {
  if (buffer == nullptr || size <= 0 || m_file == nullptr) return false;
  uint32_t count = 0;
  const bool ok = OsReadFile(m_file, buffer, static_cast<uint32_t>(size), &count);
  m_lastError = OsGetLastError();
  if (!ok) return false;
  if (read != nullptr) *read = static_cast<int32_t>(count);
  m_bytesRead += count;
  // With 40 bytes left and 100 asked for, *read and the counter get 40; the result is false when
  // exact, true otherwise. At the end of the file both forms give false.
  return exact ? count == static_cast<uint32_t>(size) : count > 0;
}

bool CFileInterface::Write(const void* buffer, int32_t size, int32_t* written) {
  if (buffer == nullptr || size <= 0 || m_file == nullptr) return false;
  uint32_t count = 0;
  const bool ok = OsWriteFile(m_file, buffer, static_cast<uint32_t>(size), &count);
  m_lastError = OsGetLastError();
  // A partial write still moved the file; the counter and *written say how far.
  if (written != nullptr) *written = static_cast<int32_t>(count);
  m_bytesWritten += count;
  return ok && count == static_cast<uint32_t>(size);
}

bool CFileInterface::ReadAt(int64_t offset, void* buffer, int32_t size, int32_t* read) {
  if (buffer == nullptr || size <= 0 || offset < 0 || m_file == nullptr) return false;
  uint32_t count = 0;
  const bool ok = OsReadFileAt(m_file, offset, buffer, static_cast<uint32_t>(size), &count);
  m_lastError = OsGetLastError();
  if (read != nullptr) *read = static_cast<int32_t>(count);
  m_bytesRead += count;
  // Unlike Read, a short count is no failure here, and *read is set even when the call fails: the
  // caller compares it with size.
  return ok;
}

bool CFileInterface::WriteAt(int64_t offset, const void* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0 || offset < 0 || m_file == nullptr) return false;
  uint32_t count = 0;
  const bool ok = OsWriteFileAt(m_file, offset, buffer, static_cast<uint32_t>(size), &count);
  m_lastError = OsGetLastError();
  m_bytesWritten += count;
  return ok && count == static_cast<uint32_t>(size);
}

bool CFileInterface::Seek(int64_t offset, bool fromStart) {
  if (offset < 0 || m_file == nullptr) return false;
  // From the end, offset counts forward: Seek(10, false) asks for 10 bytes past the end.
  const bool ok = OsSeekFile(m_file, offset, fromStart ? kOsSeekBegin : kOsSeekEnd, nullptr);
  m_lastError = OsGetLastError();
  return ok;
}

bool CFileInterface::SeekToStart() { return Seek(0, true); }

bool CFileInterface::SeekToEnd() { return Seek(0, false); }

int64_t CFileInterface::GetSize() {
  if (m_file == nullptr) return 0;
  int64_t size = 0;
  const bool ok = OsGetFileSize(m_file, &size);
  m_lastError = OsGetLastError();
  // An empty file gives 0 as well, so 0 alone doesn't prove a failure.
  return ok ? size : 0;
}

int64_t CFileInterface::GetPosition() {
  if (m_file == nullptr) return 0;
  int64_t position = 0;
  // A move of 0 bytes from the current position only reports where it is.
  const bool ok = OsSeekFile(m_file, 0, kOsSeekCurrent, &position);
  m_lastError = OsGetLastError();
  return ok ? position : 0;
}

bool CFileInterface::Flush() {
  if (m_file == nullptr) return false;
  const bool ok = OsFlushFile(m_file);
  m_lastError = OsGetLastError();
  return ok;
}

bool CFileInterface::FlushData() {
  if (m_file == nullptr) return false;
  const bool ok = OsFlushFileData(m_file);
  m_lastError = OsGetLastError();
  return ok;
}

bool CFileInterface::StartFlush() {
  if (m_file == nullptr) return false;
  const bool ok = OsStartFlushFile(m_file);
  m_lastError = OsGetLastError();
  return ok;
}

bool CFileInterface::StopSharingChecks() {
  if (m_file == nullptr) return false;
  const bool ok = OsStopSharingChecks(m_file);
  m_lastError = OsGetLastError();
  return ok;
}

void CFileInterface::CreateFolderForFile(const CKeelString& path) {
  const CKeelString folder = GetFolderFromPath(path);
  // The result of making the folder is dropped; in Create, the open that follows shows whether it
  // worked.
  if (folder.GetLength() > 0 && !PathExists(folder)) CreateFolderPath(folder);
}
