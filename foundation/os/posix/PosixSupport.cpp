#include "foundation/os/posix/PosixSupport.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "foundation/os/OsFile.h"

namespace {
thread_local uint32_t t_lastError = 0;
// A missing file's error is told from a missing folder's only when someone asks for it: most
// calls that find no file (a check whether a file is there) never ask, and looking at the
// folder was a second system call for each of them. The path waits in storage that has nothing
// to destroy: a string of the thread's is destroyed at the thread's exit, and on the main thread
// that comes before the static destructors, whose calls on missing files wrote into it.
const size_t kNotFoundRoom = 4096;  // the longest path the system takes, terminator included
thread_local bool t_notFoundPending = false;
thread_local char t_notFoundPath[kNotFoundRoom];
thread_local size_t t_notFoundLength = 0;
}

uint32_t OsGetLastError() {
  if (t_notFoundPending) {
    t_notFoundPending = false;
    t_lastError = posix_support::ErrorFromErrno(
        ENOENT, std::string_view(t_notFoundPath, t_notFoundLength));
  }
  return t_lastError;
}

namespace posix_support {

void SetLastError(uint32_t code) {
  t_notFoundPending = false;
  t_lastError = code;
}

std::string ParentOf(std::string_view path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;  // "a/b/" is the folder b
  const size_t slash = path.rfind('/', end - 1);
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

uint32_t ErrorFromErrno(int error, std::string_view path) {
  switch (error) {
    case ENOENT: {
      struct stat st;
      const std::string parent = ParentOf(path);
      if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kOsErrorFileNotFound;
      return kOsErrorPathNotFound;
    }
    case ENOTDIR: return kOsErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return kOsErrorAccessDenied;
    case EEXIST: return kOsErrorFileExists;
    case ENOTEMPTY: return kOsErrorFolderNotEmpty;
    case EMFILE:
    case ENFILE: return kOsErrorTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kOsErrorDiskFull;
    case ENAMETOOLONG: return kOsErrorFileNameTooLong;
    case EXDEV: return kOsErrorNotSameDevice;
    case ENOMEM: return kOsErrorNotEnoughMemory;
    case EBADF: return kOsErrorInvalidHandle;
    case EINVAL: return kOsErrorInvalidParameter;
    case EAGAIN: return kOsErrorSharingViolation;
    default: return kOsErrorGeneralFailure;
  }
}

bool Fail(int error, std::string_view path) {
  if (error == ENOENT && path.size() < kNotFoundRoom) {
    memcpy(t_notFoundPath, path.data(), path.size());
    t_notFoundLength = path.size();
    t_notFoundPending = true;
    return false;
  }
  SetLastError(ErrorFromErrno(error, path));
  return false;
}

bool Succeed() {
  SetLastError(kOsErrorNone);
  return true;
}

void NativePath::Assign(const char* path) {
  m_size = strlen(path);
  char* text = m_stack;
  if (m_size >= kStackBytes) {
    m_heap.resize(m_size);
    text = &m_heap[0];
  }
  for (size_t i = 0; i < m_size; ++i) text[i] = path[i] == '\\' ? '/' : path[i];
  text[m_size] = 0;
  m_text = text;
}

bool ToNativePath(const char* path, NativePath* out) {
  if (path == nullptr || *path == 0) {
    SetLastError(kOsErrorInvalidParameter);
    return false;
  }
  out->Assign(path);
  return true;
}

bool ToNativePath(const char* path, std::string* out) {
  if (path == nullptr || *path == 0) {
    SetLastError(kOsErrorInvalidParameter);
    return false;
  }
  out->assign(path);
  for (char& c : *out) {
    if (c == '\\') c = '/';
  }
  return true;
}

}  // namespace posix_support
