/*
 * Wraps one OS file handle for backup and restore, and answers questions about folders. Create
 * splits its path with GetBackupFileName and makes the folder part with CreateBackupFolderPath
 * before it opens the file. Reads and writes then move from the handle's current position in
 * bounded steps, and a failed call reports false without undoing the steps before it.
 */
#include "database/BackupFiles.h"

#include <string>
#include <vector>

namespace {

// One call of the OS layer moves at most this many bytes.
const int64_t kTransferStep = 1 << 30;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool CBackupFile::OpenForReading(const CKeelString& path) {
  Close();
  if (path.IsEmpty()) return false;
  m_file = OsOpenFile(path.GetBuffer(), kOsAccessRead, kOsShareRead, kOsOpenExisting);
  return m_file != nullptr;
}

// For "C:\a\b.txt" the name is 5 of 10 characters, so the path is cut to "C:\a\" and that folder
// is made first. A bare file name leaves an empty folder and skips this step; a path that ends in
// a separator has no name and is refused.
bool CBackupFile::Create(const CKeelString& path) {
  Close();
  if (path.IsEmpty()) return false;
  CKeelString name = GetBackupFileName(path);
  if (name.IsEmpty()) return false;
  CKeelString folder = path;
  folder.Truncate(path.GetLength() - name.GetLength());
  if (!folder.IsEmpty() && !CreateBackupFolderPath(folder)) return false;
  m_file = OsOpenFile(path.GetBuffer(), kOsAccessRead | kOsAccessWrite, 0, kOsCreateAlways);
  return m_file != nullptr;
}

// False also when nothing was open. The handle is dropped even if the OS reports an error, so the
// destructor does not close it a second time.
bool CBackupFile::Close() {
  if (!m_file) return false;
  bool ok = OsCloseFile(m_file);
  m_file = nullptr;
  return ok;
}

bool CBackupFile::ReadExact(void* buffer, int64_t size) {
  if (!m_file || size < 0 || (size > 0 && !buffer)) return false;
  uint8_t* at = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    // 2.5 GiB goes in steps of 1, 1 and 0.5 GiB, which keeps each step within the 32-bit count of
    // the OS call.
    uint32_t step = static_cast<uint32_t>(size < kTransferStep ? size : kTransferStep);
    uint32_t read = 0;
    // A short read means the file ended early; the buffer may be partly filled by then.
    if (!OsReadFile(m_file, at, step, &read) || read != step) return false;
    at += read;
    size -= read;
  }
  return true;
}

bool CBackupFile::WriteExact(const void* buffer, int64_t size) {
  if (!m_file || size < 0 || (size > 0 && !buffer)) return false;
  const uint8_t* at = static_cast<const uint8_t*>(buffer);
  while (size > 0) {
    uint32_t step = static_cast<uint32_t>(size < kTransferStep ? size : kTransferStep);
    uint32_t written = 0;
    if (!OsWriteFile(m_file, at, step, &written)) return false;
    at += step;
    size -= step;
  }
  return true;
}

bool CBackupFile::Seek(int64_t offset) {
  return m_file && OsSeekFile(m_file, offset, kOsSeekBegin, nullptr);
}

bool CBackupFile::GetSize(int64_t* size) { return m_file && OsGetFileSize(m_file, size); }

bool CBackupFile::GetPosition(int64_t* position) {
  // Moving by zero bytes from the current place reports the position without changing it.
  return m_file && OsSeekFile(m_file, 0, kOsSeekCurrent, position);
}

bool CBackupFile::Flush() { return m_file && OsFlushFile(m_file); }

CKeelString EndWithSeparator(const CKeelString& folder) {
  CKeelString result = folder;
  result.GetNarrowText();
  // An empty folder becomes a lone backslash, and a path that ends in a forward slash stays as it
  // is.
  if (result.IsEmpty() || !IsSeparator(result.GetLastChar())) result += "\\";
  return result;
}

CKeelString GetBackupFileName(const CKeelString& path) {
  CKeelString copy = path;
  const char* text = copy.GetNarrowText();
  if (!text) return CKeelString();
  const char* name = text;
  for (const char* p = text; *p; ++p)
    if (IsSeparator(*p) || *p == ':') name = p + 1;
  return CKeelString(name);
}

bool CreateBackupFolderPath(const CKeelString& folder) {
  CKeelString copy = folder;
  const char* text = copy.GetNarrowText();
  if (!text || !*text) return false;
  std::string path(text);
  while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  if (OsGetPathKind(path.c_str()) == kOsPathFolder) return true;
  // Create each level from the top; a level that exists already is fine.
  for (size_t i = 1; i <= path.size(); ++i) {
    // "C:\a\b" yields the levels "C:", "C:\a" and "C:\a\b"; the first is only a drive and is
    // passed over below.
    if (i < path.size() && !IsSeparator(path[i])) continue;
    std::string level = path.substr(0, i);
    if (level.empty() || level.back() == ':') continue;
    if (OsGetPathKind(level.c_str()) == kOsPathMissing) OsCreateFolder(level.c_str());
  }
  // Failures to create a level are not checked one by one, since this last look at the whole path
  // decides.
  return OsGetPathKind(path.c_str()) == kOsPathFolder;
}

bool IsMissingOrEmptyFolder(const CKeelString& folder) {
  CKeelString copy = folder;
  const char* text = copy.GetNarrowText();
  if (!text) return false;
  OsPathKind kind = OsGetPathKind(text);
  if (kind == kOsPathMissing) return true;
  if (kind != kOsPathFolder) return false;
  std::vector<OsFolderEntry> entries;
  // A folder that cannot be listed counts as not empty, so the answer is true only when emptiness
  // was seen.
  return OsListFolder(text, &entries) && entries.empty();
}

bool FolderHoldsFiles(const CKeelString& folder) {
  CKeelString copy = folder;
  const char* text = copy.GetNarrowText();
  std::vector<OsFolderEntry> entries;
  if (!text || !OsListFolder(text, &entries)) return false;
  for (const OsFolderEntry& entry : entries)
    if (!entry.isFolder) return true;
  return false;
}
