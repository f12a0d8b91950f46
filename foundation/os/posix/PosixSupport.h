#pragma once
// Shared by the POSIX backend files: the thread's last error, errno mapping, path conversion.

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "foundation/os/OsFile.h"

namespace posix_support {

void SetLastError(uint32_t code);
// Maps errno to the Win32 number. For ENOENT it tells a missing file (2) from a missing folder
// on the way (3) by looking at the parent folder of path.
uint32_t ErrorFromErrno(int error, const std::string& path);
// Sets the last error from errno; for ENOENT the parent folder is looked at only once the error
// is asked for (OsGetLastError).
bool Fail(int error, const std::string& path);
bool Succeed();
// Backslashes become slashes; false (kOsErrorInvalidParameter) for null or empty text.
bool ToNativePath(const char* path, std::string* out);
// The parent folder of a native path ("." for a bare name).
std::string ParentOf(const std::string& path);
// Returns once no change to files is held back (OsHoldFileChanges); every call that changes a
// file or folder waits here before it does.
void WaitWhileChangesHeld();
// Win32's sharing rule, for the disk's files and the memory folders' alike: each side must share
// every access that the other side has.
inline bool SharesCompatible(uint32_t heldAccess, uint32_t heldShare, uint32_t access,
                             uint32_t share) {
  if ((access & kOsAccessRead) && !(heldShare & kOsShareRead)) return false;
  if ((access & kOsAccessWrite) && !(heldShare & kOsShareWrite)) return false;
  if ((heldAccess & kOsAccessRead) && !(share & kOsShareRead)) return false;
  if ((heldAccess & kOsAccessWrite) && !(share & kOsShareWrite)) return false;
  return true;
}
// True when the file that stat described (its device and inode) is open through OsOpenFile
// with data access.
bool IsFileOpenInProcess(const struct stat& file);

}  // namespace posix_support
