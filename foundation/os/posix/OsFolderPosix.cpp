// POSIX paths, folders and well-known locations.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "foundation/os/OsFile.h"
#include "foundation/os/posix/MemoryFiles.h"
#include "foundation/os/posix/OsFileFaults.h"
#include "foundation/os/posix/PosixSupport.h"

using namespace posix_support;

namespace {

// Carries out deletes, moves, folder calls and lookups of well-known places with POSIX calls. A
// path is first turned into its native form; a call that changes names or attributes then waits
// until changes are no longer held. Memory folders, when mounted, get the path next, and only a
// path outside them reaches the system. Results go through Succeed and Fail, so errno has to
// survive until Fail reads it. Moves gather the folders they touched, which SyncFolder flushes at
// the end.
bool SyncFolder(const char* folder) {
#ifdef LEDGERINE_FUZZ_BUILD
  // Fuzz builds check results, not durability (OsFile.h).
  return true;
#endif
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  // Taken before close, which may overwrite the errno that callers pass to Fail.
  const int error = errno;
  close(fd);
  errno = error;
  return ok;
}

// Follows symbolic links, so a link to a folder counts as a folder.
bool StatPath(const char* path, struct stat* st) { return stat(path, st) == 0; }

}  // namespace

bool OsDeleteFile(const char* path) {
  NativePath native;
  if (!ToNativePath(path, &native)) return false;
  // Has to come before the memory folders are asked, since their lock is a leaf and nothing may
  // wait under it.
  WaitWhileChangesHeld();
  bool result = false;
  // A true return means that the path lies in a memory folder; result then holds the outcome,
  // success or not.
  if (memory_files::AnyMounted() && memory_files::DeleteFile(native, &result)) return result;
  struct stat st;
  if (!StatPath(native.c_str(), &st)) return Fail(errno, native);
  if (S_ISDIR(st.st_mode)) return Fail(EISDIR, native);
  // unlink would take the name away even while the file is open, so the refusal has to be made
  // here.
  if (IsFileOpenInProcess(st)) return Fail(EAGAIN, native);
  if (COsFileFaultHook* hook = OsGetFileFaultHook()) hook->BeforeDelete(native.c_str());
  return unlink(native.c_str()) == 0 ? Succeed() : Fail(errno, native);
}

namespace {

// One move of OsReplaceFiles; the folders of both names join folders.
bool MoveOne(const char* source, const char* target, std::vector<std::string>* folders) {
  NativePath from, to;
  if (!ToNativePath(source, &from) || !ToNativePath(target, &to)) return false;
  bool result = false;
  // Returns without adding to folders: a move inside memory leaves nothing to sync.
  if (memory_files::AnyMounted() && memory_files::Move(from, to, &result)) return result;
  struct stat st, targetSt;
  if (!StatPath(from.c_str(), &st)) return Fail(errno, from);
  if (S_ISDIR(st.st_mode)) return Fail(EISDIR, from);
  const bool targetThere = StatPath(to.c_str(), &targetSt);
  if (targetThere && S_ISDIR(targetSt.st_mode)) return Fail(EISDIR, to);
  // An open target counts too, as rename would replace it without complaint.
  if (IsFileOpenInProcess(st) || (targetThere && IsFileOpenInProcess(targetSt))) {
    return Fail(EAGAIN, to);
  }
  if (COsFileFaultHook* hook = OsGetFileFaultHook()) {
    hook->BeforeReplace(from.c_str(), to.c_str());
  }
  if (rename(from.c_str(), to.c_str()) != 0) return Fail(errno, to);
  // Moving /a/x to /b/x adds /b and then /a; a second move between the two adds nothing.
  for (const std::string& folder : {ParentOf(to), ParentOf(from)}) {
    if (std::find(folders->begin(), folders->end(), folder) == folders->end()) {
      folders->push_back(folder);
    }
  }
  return true;
}

}  // namespace

bool OsReplaceFile(const char* source, const char* target) {
  return OsReplaceFiles(&source, &target, 1);
}

// A new name is durable only once the folders that hold the names are; one sync of a folder
// covers every move into it, where a sync after each move would wait for the disk each time.
bool OsReplaceFiles(const char* const* sources, const char* const* targets, int32_t count) {
  WaitWhileChangesHeld();
  std::vector<std::string> folders;
  bool moved = true;
  // Stops at the first failure. Moves already made are not undone, and their folders are still
  // synced below.
  for (int32_t i = 0; i < count && moved; ++i) moved = MoveOne(sources[i], targets[i], &folders);
  // Kept across the syncs, so that the caller gets the error of the move that failed.
  const uint32_t moveError = OsGetLastError();
  bool synced = true;
  // SyncFolder stands left of the && so that one failed sync does not skip the folders after it.
  for (const std::string& folder : folders) synced = SyncFolder(folder.c_str()) && synced;
  if (!moved) {
    SetLastError(moveError);
    return false;
  }
  return synced ? Succeed() : Fail(errno, folders.empty() ? std::string() : folders.front());
}

bool OsClearFileAttributes(const char* path) {
  NativePath native;
  if (!ToNativePath(path, &native)) return false;
  WaitWhileChangesHeld();
  bool result = false;
  if (memory_files::AnyMounted() && memory_files::ClearAttributes(native, &result)) return result;
  struct stat st;
  if (!StatPath(native.c_str(), &st)) return Fail(errno, native);
  // Keeps the permission bits, drops the file type and adds write access for the owner: 0444
  // becomes 0644.
  const mode_t mode = (st.st_mode & 07777) | S_IWUSR;
  return chmod(native.c_str(), mode) == 0 ? Succeed() : Fail(errno, native);
}

OsPathKind OsGetPathKind(const char* path) {
  int64_t size = 0;
  return OsGetPathInfo(path, &size);
}

// Sets size for a file only; for a folder or a missing path it keeps the caller's value. Any
// failed stat counts as missing, and the last error tells why.
OsPathKind OsGetPathInfo(const char* path, int64_t* size) {
  NativePath native;
  if (!ToNativePath(path, &native)) return kOsPathMissing;
  OsPathKind kind = kOsPathMissing;
  if (memory_files::AnyMounted() && memory_files::PathInfo(native, size, &kind)) return kind;
  struct stat st;
  if (!StatPath(native.c_str(), &st)) {
    Fail(errno, native);
    return kOsPathMissing;
  }
  Succeed();
  if (S_ISDIR(st.st_mode)) return kOsPathFolder;
  *size = st.st_size;
  return kOsPathFile;
}

bool OsCreateFolder(const char* path) {
  NativePath native;
  if (!ToNativePath(path, &native)) return false;
  WaitWhileChangesHeld();
  bool result = false;
  if (memory_files::AnyMounted() && memory_files::CreateFolder(native, &result)) return result;
  if (mkdir(native.c_str(), 0777) == 0) return Succeed();
  // Holds for an existing file as well as an existing folder.
  if (errno == EEXIST) {
    SetLastError(kOsErrorAlreadyExists);
    return false;
  }
  return Fail(errno, native);
}

bool OsRemoveFolder(const char* path) {
  NativePath native;
  if (!ToNativePath(path, &native)) return false;
  WaitWhileChangesHeld();
  bool result = false;
  if (memory_files::AnyMounted() && memory_files::RemoveFolder(native, &result)) return result;
  if (rmdir(native.c_str()) == 0) return Succeed();
  // POSIX lets rmdir report a folder with entries as either EEXIST or ENOTEMPTY; callers get one
  // error for both.
  if (errno == EEXIST) return Fail(ENOTEMPTY, native);
  // ENOTDIR has two causes. If stat finds the path, it names a file itself; otherwise a file
  // stands further up, as in /a/file/x.
  if (errno == ENOTDIR) {
    struct stat st;
    if (StatPath(native.c_str(), &st)) {
      SetLastError(kOsErrorNotAFolder);
      return false;
    }
  }
  return Fail(errno, native);
}

bool OsFlushFolder(const char* path) {
  NativePath native;
  if (!ToNativePath(path, &native)) return false;
  bool result = false;
  if (memory_files::AnyMounted() && memory_files::FlushFolder(native, &result)) return result;
  if (!SyncFolder(native.c_str())) return Fail(errno, native);
  // Runs only after a sync that succeeded, and not for memory folders.
  if (COsFileFaultHook* hook = OsGetFileFaultHook()) hook->AfterFlushFolder(native.c_str());
  return Succeed();
}

// Appends to entries without clearing them, in the order readdir gives, which is not sorted.
bool OsListFolder(const char* folder, std::vector<OsFolderEntry>* entries) {
  std::string native;
  if (!ToNativePath(folder, &native)) return false;
  bool result = false;
  if (memory_files::AnyMounted() && memory_files::ListFolder(native, entries, &result)) {
    return result;
  }
  DIR* dir = opendir(native.c_str());
  if (dir == nullptr) {
    if (errno == ENOTDIR) {
      SetLastError(kOsErrorNotAFolder);
      return false;
    }
    // Win32 reports a missing folder to FindFirstFile as a missing path.
    return Fail(errno == ENOENT ? ENOTDIR : errno, native);
  }
  std::string base = native;
  if (base.back() != '/') base += '/';
  while (struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    // Some file systems give no type, and a link's own type does not tell where it leads, so both
    // need a stat. A dangling link is listed as not a folder.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      isFolder = StatPath((base + name).c_str(), &st) && S_ISDIR(st.st_mode);
    }
    entries->push_back(OsFolderEntry{name, isFolder});
  }
  closedir(dir);
  return Succeed();
}

bool OsGetModuleFilePath(std::string* path) {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer));
  // readlink cuts a long path without an error and adds no terminator. A full buffer may hold a
  // cut path, so 4095 bytes is the longest accepted.
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof(buffer))) {
    return Fail(n < 0 ? errno : ENAMETOOLONG, std::string());
  }
  path->assign(buffer, static_cast<size_t>(n));
  return Succeed();
}

// A relative or empty XDG_DATA_HOME is passed over for HOME. The folder must already exist, and
// path is written only on success.
bool OsGetUserDataFolder(std::string* path) {
  std::string folder;
  const char* xdg = getenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    folder = xdg;
  } else if (home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.local/share";
  } else {
    return Fail(ENOENT, "/");
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st;
  if (!StatPath(folder.c_str(), &st)) return Fail(errno, folder);
  if (!S_ISDIR(st.st_mode)) return Fail(ENOTDIR, folder);
  *path = folder;
  return Succeed();
}

// The result ends with a slash, and the folder is not checked to exist.
bool OsGetTempFolder(std::string* path) {
  const char* tmp = getenv("TMPDIR");
  std::string folder = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  if (folder.back() != '/') folder += '/';
  *path = folder;
  return Succeed();
}

char OsGetPathSeparator() { return '/'; }

const char* OsGetFallbackFolder() { return "/tmp/"; }

bool OsCreateUniqueFile(const char* folder, const char* prefix, std::string* path) {
  std::string base;
  if (!ToNativePath(folder, &base)) return false;
  WaitWhileChangesHeld();
  if (base.back() != '/') base += '/';
  // Takes at most the first three characters of the prefix.
  base.append(prefix != nullptr ? prefix : "", 0, 3);
  static std::atomic<uint32_t> counter(0);
  // Spreads the starting points of processes and calls to save retries; uniqueness itself comes
  // from the exclusive create below.
  const uint32_t seed = static_cast<uint32_t>(getpid()) * 2654435761u ^
                        static_cast<uint32_t>(time(nullptr)) ^ counter.fetch_add(7919);
  for (uint32_t i = 0; i < 0x10000; ++i) {
    // Keeps the number within 1 to FFFF: after FFFF.tmp comes 1.tmp, never 0.tmp.
    const uint32_t unique = ((seed + i) & 0xFFFF) == 0 ? 1 : ((seed + i) & 0xFFFF);
    char name[16];
    snprintf(name, sizeof(name), "%X.tmp", unique);
    const std::string candidate = base + name;
    int made = 0;
    if (memory_files::AnyMounted() && memory_files::CreateNew(candidate, &made)) {
      // Below zero the error is already set; zero means the name is taken and the next is tried.
      if (made < 0) return false;
      if (made == 0) continue;
      *path = candidate;
      return Succeed();
    }
    // O_EXCL makes the check and the creation one step, so two callers cannot get the same name.
    // The empty file stays to hold it.
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      *path = candidate;
      return Succeed();
    }
    // Only a taken name is worth another try.
    if (errno != EEXIST) return Fail(errno, candidate);
  }
  return Fail(EEXIST, base);
}
