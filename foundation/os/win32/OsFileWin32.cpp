// Win32 files and folders through the A functions (paths in the ANSI code page).

#include <windows.h>
// After windows.h, which it builds on.
#include <shlobj.h>

#include "foundation/os/OsFile.h"

namespace {

// Kept apart from Win32's own last error, so a later system call on the thread cannot change what
// OsGetLastError reports.
thread_local uint32_t t_lastError = 0;

bool Succeed() {
  t_lastError = kOsErrorNone;
  return true;
}

// Must run straight after the failed system call, since another call in between could replace the
// code that GetLastError returns.
bool Fail() {
  t_lastError = GetLastError();
  // A failure without a code must not read as kOsErrorNone.
  if (t_lastError == 0) t_lastError = kOsErrorGeneralFailure;
  return false;
}

bool FailWith(uint32_t code) {
  t_lastError = code;
  return false;
}

bool CheckPath(const char* path) {
  if (path == nullptr || *path == 0) return FailWith(kOsErrorInvalidParameter);
  return true;
}

HANDLE ToHandle(OsFileHandle file) { return reinterpret_cast<HANDLE>(file); }

std::string WithoutTrailingSeparator(const char* path) {
  std::string s(path);
  // A separator after a colon stays, because "C:\" is the root while "C:" is the drive's current
  // folder. "C:\data\\" becomes "C:\data", and a lone "\" is kept by the size test.
  while (s.size() > 1 && (s.back() == '\\' || s.back() == '/') && s[s.size() - 2] != ':') {
    s.pop_back();
  }
  return s;
}

}  // namespace

uint32_t OsGetLastError() { return t_lastError; }

OsFileHandle OsOpenFile(const char* path, uint32_t access, uint32_t share,
                        OsDisposition disposition) {
  if (!CheckPath(path)) return nullptr;
  DWORD desired = 0;
  if (access & kOsAccessRead) desired |= GENERIC_READ;
  if (access & kOsAccessWrite) desired |= GENERIC_WRITE;
  DWORD shareMode = 0;
  if (share & kOsShareRead) shareMode |= FILE_SHARE_READ;
  if (share & kOsShareWrite) shareMode |= FILE_SHARE_WRITE;
  // The disposition goes to the system unconverted, so the values of OsDisposition must be those
  // of CreateFileA.
  HANDLE handle =
      CreateFileA(path, desired, shareMode, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The system's failure value is not null; returning nullptr instead lets the other calls detect
  // a bad handle with one null test.
  if (handle == INVALID_HANDLE_VALUE) {
    Fail();
    return nullptr;
  }
  // CreateFileA also sets the last error on success: ERROR_ALREADY_EXISTS tells that an
  // open-or-create or an overwriting create found a file there. The caller gets a valid handle and
  // can still ask which case it was.
  t_lastError = GetLastError() == ERROR_ALREADY_EXISTS ? kOsErrorAlreadyExists : kOsErrorNone;
  return reinterpret_cast<OsFileHandle>(handle);
}

bool OsCloseFile(OsFileHandle file) {
  if (file == nullptr) return FailWith(kOsErrorInvalidHandle);
  return CloseHandle(ToHandle(file)) ? Succeed() : Fail();
}

bool OsReadFile(OsFileHandle file, void* buffer, uint32_t size, uint32_t* read) {
  if (read != nullptr) *read = 0;
  if (file == nullptr) return FailWith(kOsErrorInvalidHandle);
  DWORD done = 0;
  // At the end of the file ReadFile succeeds with 0 bytes, so callers recognise the end by the
  // count and not by a false result.
  const BOOL ok = ReadFile(ToHandle(file), buffer, size, &done, nullptr);
  if (read != nullptr) *read = done;
  return ok ? Succeed() : Fail();
}

bool OsWriteFile(OsFileHandle file, const void* buffer, uint32_t size, uint32_t* written) {
  if (written != nullptr) *written = 0;
  if (file == nullptr) return FailWith(kOsErrorInvalidHandle);
  DWORD done = 0;
  const BOOL ok = WriteFile(ToHandle(file), buffer, size, &done, nullptr);
  if (written != nullptr) *written = done;
  if (!ok) return Fail();
  // A write that the system accepts but cuts short counts as a failure; the caller still gets the
  // partial count.
  return done == size ? Succeed() : FailWith(kOsErrorDiskFull);
}

namespace {

// Splits the offset into the two 32-bit halves that OVERLAPPED holds: 4294967301 (0x100000005)
// gives Offset 5 and OffsetHigh 1.
OVERLAPPED AtOffset(int64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return at;
}

}  // namespace

// A synchronous handle reads at the OVERLAPPED offset and returns when done; reading at or past
// the end is not an error but 0 bytes (ERROR_HANDLE_EOF), as OsReadFile reports it.
bool OsReadFileAt(OsFileHandle file, int64_t offset, void* buffer, uint32_t size, uint32_t* read) {
  if (read != nullptr) *read = 0;
  if (file == nullptr) return FailWith(kOsErrorInvalidHandle);
  if (offset < 0) return FailWith(kOsErrorNegativeSeek);
  // On a synchronous handle the system also moves the file position to the end of the transfer, so
  // code that mixes this with OsReadFile or OsWriteFile must seek first.
  OVERLAPPED at = AtOffset(offset);
  DWORD done = 0;
  const BOOL ok = ReadFile(ToHandle(file), buffer, size, &done, &at);
  if (!ok && GetLastError() != ERROR_HANDLE_EOF) return Fail();
  if (read != nullptr) *read = done;
  return Succeed();
}

bool OsWriteFileAt(OsFileHandle file, int64_t offset, const void* buffer, uint32_t size,
                   uint32_t* written) {
  if (written != nullptr) *written = 0;
  if (file == nullptr) return FailWith(kOsErrorInvalidHandle);
  if (offset < 0) return FailWith(kOsErrorNegativeSeek);
  OVERLAPPED at = AtOffset(offset);
  DWORD done = 0;
  const BOOL ok = WriteFile(ToHandle(file), buffer, size, &done, &at);
  if (written != nullptr) *written = done;
  if (!ok) return Fail();
  return done == size ? Succeed() : FailWith(kOsErrorDiskFull);
}

bool OsSeekFile(OsFileHandle file, int64_t offset, OsSeekOrigin origin, int64_t* position) {
  if (file == nullptr) return FailWith(kOsErrorInvalidHandle);
  LARGE_INTEGER distance, result;
  distance.QuadPart = offset;
  // The origin is passed on as it is and must match the FILE_BEGIN family. Offset 0 from the
  // current position moves nothing and just reports where the file stands.
  if (!SetFilePointerEx(ToHandle(file), distance, &result, origin)) return Fail();
  if (position != nullptr) *position = result.QuadPart;
  return Succeed();
}

bool OsGetFileSize(OsFileHandle file, int64_t* size) {
  if (file == nullptr) return FailWith(kOsErrorInvalidHandle);
  LARGE_INTEGER result;
  if (!GetFileSizeEx(ToHandle(file), &result)) return Fail();
  if (size != nullptr) *size = result.QuadPart;
  return Succeed();
}

bool OsFlushFile(OsFileHandle file) {
  if (file == nullptr) return FailWith(kOsErrorInvalidHandle);
  return FlushFileBuffers(ToHandle(file)) ? Succeed() : Fail();
}

bool OsFlushFileData(OsFileHandle file) { return OsFlushFile(file); }

// Starts no writing here, only checks the handle; the data is forced to disk by OsFlushFile.
bool OsStartFlushFile(OsFileHandle file) {
  return file == nullptr ? FailWith(kOsErrorInvalidHandle) : Succeed();
}

// A handle keeps the share mode it was opened with, so the files a restore still flushes are
// closed before the restored database opens them, and nothing needs holding back meanwhile.
bool OsStopSharingChecks(OsFileHandle file) {
  if (file == nullptr) return FailWith(kOsErrorInvalidHandle);
  return FailWith(kOsErrorInvalidFunction);
}

bool OsHoldFileChanges() { return FailWith(kOsErrorInvalidFunction); }

void OsReleaseFileChanges() {}

bool OsDeleteFile(const char* path) {
  if (!CheckPath(path)) return false;
  return DeleteFileA(path) ? Succeed() : Fail();
}

bool OsReplaceFile(const char* source, const char* target) {
  if (!CheckPath(source) || !CheckPath(target)) return false;
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
  // which could leave a half-written target.
  return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? Succeed()
                                                                                         : Fail();
}

// Each move waits for the disk itself: the system has no sync of a folder's names to share.
bool OsReplaceFiles(const char* const* sources, const char* const* targets, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Stops at the first failure. Moves already made stay made, so a caller must expect some
    // targets to be new and the rest old.
    if (!OsReplaceFile(sources[i], targets[i])) return false;
  }
  return Succeed();
}

bool OsClearFileAttributes(const char* path) {
  if (!CheckPath(path)) return false;
  // Replaces the whole attribute set rather than removing single flags, so read-only, hidden and
  // system all go at once.
  return SetFileAttributesA(path, FILE_ATTRIBUTE_ARCHIVE) ? Succeed() : Fail();
}

OsPathKind OsGetPathKind(const char* path) {
  int64_t size = 0;
  return OsGetPathInfo(path, &size);
}

// The size is written for a file alone; for a folder or a missing path the caller's value is
// untouched. Any failure to read the attributes, denied access included, gives kOsPathMissing, and
// OsGetLastError tells the reason.
OsPathKind OsGetPathInfo(const char* path, int64_t* size) {
  if (!CheckPath(path)) return kOsPathMissing;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
    Fail();
    return kOsPathMissing;
  }
  Succeed();
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kOsPathFolder;
  *size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return kOsPathFile;
}

bool OsCreateFolder(const char* path) {
  if (!CheckPath(path)) return false;
  return CreateDirectoryA(path, nullptr) ? Succeed() : Fail();
}

bool OsRemoveFolder(const char* path) {
  if (!CheckPath(path)) return false;
  return RemoveDirectoryA(path) ? Succeed() : Fail();
}

// Flushes nothing: it confirms that the path names an existing folder. OsReplaceFile gets its
// durability from the write-through flag instead.
bool OsFlushFolder(const char* path) {
  if (!CheckPath(path)) return false;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail();
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Succeed() : FailWith(kOsErrorNotAFolder);
}

bool OsListFolder(const char* folder, std::vector<OsFolderEntry>* entries) {
  if (!CheckPath(folder)) return false;
  std::string pattern = WithoutTrailingSeparator(folder);
  // A root kept its separator, so "C:\" gives "C:\*" and "C:\data" gives "C:\data\*". The text has
  // at least one character here, as back() requires: CheckPath refused an empty path and the
  // trimming stops at one.
  pattern += (pattern.back() == '\\' || pattern.back() == '/') ? "*" : "\\*";
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    // An empty drive root has not even "." to find, so no match is an empty listing; a missing
    // folder gives a different error and fails.
    return GetLastError() == ERROR_FILE_NOT_FOUND ? Succeed() : Fail();
  }
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    // Entries are appended to what the caller's vector holds, and those found before an error stay
    // in it.
    entries->push_back(
        OsFolderEntry{name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileA(find, &data));
  // Taken before FindClose, which could overwrite it. The loop ends both at the last entry and on
  // an error, and this code alone tells them apart.
  const DWORD error = GetLastError();
  FindClose(find);
  return error == ERROR_NO_MORE_FILES ? Succeed() : FailWith(error);
}

bool OsGetModuleFilePath(std::string* path) {
  HMODULE module = nullptr;
  // Looks the module up by an address inside it, so code built into a DLL gets the DLL's path, not
  // the program's. The reference count is left alone, so there is nothing to release.
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&OsGetModuleFilePath), &module)) {
    return Fail();
  }
  std::string buffer(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(module, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (n == 0) return Fail();
    // A truncated path returns the full buffer size, so only a smaller n proves that it fitted.
    // The buffer doubles from 260 up to 33280, and if that is still too small the call gives up.
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    if (buffer.size() >= 32768) return FailWith(kOsErrorFileNameTooLong);
    buffer.resize(buffer.size() * 2);
  }
  *path = buffer;
  return Succeed();
}

bool OsGetUserDataFolder(std::string* path) {
  char buffer[MAX_PATH] = {};
  const HRESULT hr = SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer);
  // S_FALSE means that the folder does not exist, so success is tested as S_OK exactly. The result
  // is not a last-error code, hence the fixed error.
  if (hr != S_OK) return FailWith(kOsErrorPathNotFound);
  *path = WithoutTrailingSeparator(buffer);
  return Succeed();
}

bool OsGetTempFolder(std::string* path) {
  char buffer[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(sizeof(buffer), buffer);
  // A buffer that is too small makes GetTempPathA return the size it needs, which is why a large n
  // is a failure. The path keeps its trailing backslash, unlike that of OsGetUserDataFolder.
  if (n == 0 || n > MAX_PATH) return Fail();
  *path = buffer;
  return Succeed();
}

char OsGetPathSeparator() { return '\\'; }

const char* OsGetFallbackFolder() { return "c:\\"; }

bool OsCreateUniqueFile(const char* folder, const char* prefix, std::string* path) {
  if (!CheckPath(folder)) return false;
  char buffer[MAX_PATH] = {};
  // With 0 as the number the system picks an unused name and creates the empty file, which
  // reserves it; the caller has to delete it. At most three characters of the prefix are used.
  if (GetTempFileNameA(folder, prefix != nullptr ? prefix : "", 0, buffer) == 0) return Fail();
  *path = buffer;
  return Succeed();
}
