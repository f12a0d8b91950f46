#include "foundation/os/posix/PosixSupport.h"

#include <errno.h>
#include <sys/stat.h>

#include "foundation/os/OsFile.h"

namespace {
thread_local uint32_t t_lastError = 0;
// A missing file's error is told from a missing folder's only when someone asks for it: most
// calls that find no file (a check whether a file is there) never ask, and looking at the
// folder was a second system call for each of them.
thread_local bool t_notFoundPending = false;
thread_local std::string t_notFoundPath;
}

uint32_t OsGetLastError() {
  if (t_notFoundPending) {
    t_notFoundPending = false;
    t_lastError = posix_support::ErrorFromErrno(ENOENT, t_notFoundPath);
  }
  return t_lastError;
}

namespace posix_support {

void SetLastError(uint32_t code) {
  t_notFoundPending = false;
  t_lastError = code;
}

std::string ParentOf(const std::string& path) {
  std::string::size_type end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;  // "a/b/" is the folder b
  const std::string::size_type slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

uint32_t ErrorFromErrno(int error, const std::string& path) {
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

bool Fail(int error, const std::string& path) {
  if (error == ENOENT) {
    t_notFoundPath.assign(path);  // keeps its buffer from one failure to the next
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
