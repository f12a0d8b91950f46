#pragma once
// Shared by the POSIX backend files: the thread's last error, errno mapping, path conversion.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/os/OsFile.h"

namespace posix_support {

void SetLastError(uint32_t code);
// Maps errno to the Win32 number. For ENOENT it tells a missing file (2) from a missing folder
// on the way (3) by looking at the parent folder of path.
uint32_t ErrorFromErrno(int error, std::string_view path);
// Sets the last error from errno; for ENOENT the parent folder is looked at only once the error
// is asked for (OsGetLastError).
bool Fail(int error, std::string_view path);
bool Succeed();

// A path in the system's form for the length of one call. An open of a database asks the system
// about a few hundred paths, nearly all too long for a string's own room, and a string for each
// was an allocation: a path of up to kStackBytes bytes stays in the object, which lives on the
// caller's stack (never in thread storage, whose objects are gone before static destructors that
// still remove files).
class NativePath {
 public:
  NativePath() = default;
  NativePath(const NativePath&) = delete;
  NativePath& operator=(const NativePath&) = delete;
  // Backslashes become slashes.
  void Assign(const char* path);
  const char* c_str() const { return m_text; }
  size_t size() const { return m_size; }
  operator std::string_view() const { return std::string_view(m_text, m_size); }

 private:
  static constexpr size_t kStackBytes = 512;
  char m_stack[kStackBytes];
  std::string m_heap;
  const char* m_text = "";
  size_t m_size = 0;
};

// Backslashes become slashes; false (kOsErrorInvalidParameter) for null or empty text.
bool ToNativePath(const char* path, NativePath* out);
bool ToNativePath(const char* path, std::string* out);
// The parent folder of a native path ("." for a bare name).
std::string ParentOf(std::string_view path);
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
