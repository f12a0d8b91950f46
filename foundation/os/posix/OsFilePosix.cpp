// POSIX files with Win32 sharing semantics (see OsFile.h for the model).
//
// Lock order: a registry part's mutex and g_holdMutex are leaves; no other lock is taken while
// any of them is held.

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "foundation/os/OsFile.h"
#include "foundation/os/posix/MemoryFiles.h"
#include "foundation/os/posix/OsFileFaults.h"
#include "foundation/os/posix/PosixSupport.h"

using namespace posix_support;

// How an open holds its file against other processes.
enum LockKind { kNoLock = 0, kDescriptorLock = 1, kProcessLock = 2 };

struct OsFile {
  int fd;
  uint32_t access;
  uint32_t share;
  dev_t device;
  ino_t inode;
  int64_t queryPosition;  // a query-only descriptor (O_PATH) cannot seek
  LockKind lock;
  // The size the open found, for the first size query when nothing was written meanwhile and
  // nothing else may write the file (-1 otherwise): nearly every open asks for the size at once,
  // and the open had just taken it.
  std::atomic<int64_t> openSize{-1};
  // A file of a memory folder (OsMemoryFolder.h), which serves every call on the handle.
  memory_files::Open* memory = nullptr;
};

namespace {

std::atomic<COsFileFaultHook*> g_faultHook{nullptr};

// The registry of every open file with data access, in parts by device and inode: the sharing
// rules only ever compare opens of one file, which always fall in one part, so that opens and
// closes of different files do not wait for each other. A restore's flush workers close their
// files while its integrity check opens others; with one mutex for all files, the check's first
// loads slept on it for milliseconds, far longer than anyone held it.
struct RegistryPart {
  std::mutex mutex;
  std::vector<OsFile*> files;  // guarded by mutex
};
constexpr uint32_t kRegistryParts = 64;

RegistryPart& PartOf(dev_t device, ino_t inode) {
  // Never destroyed: files may still close while the process exits.
  static RegistryPart* parts = new RegistryPart[kRegistryParts];
  const uint64_t key = static_cast<uint64_t>(inode) * 0x9E3779B97F4A7C15ull ^
                       static_cast<uint64_t>(device);
  return parts[(key >> 32) % kRegistryParts];
}

// The holds of file changes (OsHoldFileChanges); g_changesHeld is read without the mutex by
// every change, so that one made while nothing is held costs no lock.
std::mutex g_holdMutex;
std::condition_variable g_holdsReleased;
int32_t g_holds = 0;  // guarded by g_holdMutex
std::atomic<bool> g_changesHeld{false};

// The caller holds the part's mutex.
bool ConflictsInProcess(const RegistryPart& part, dev_t device, ino_t inode, uint32_t access,
                        uint32_t share) {
  for (const OsFile* open : part.files) {
    if (open->device == device && open->inode == inode &&
        !SharesCompatible(open->access, open->share, access, share)) {
      return true;
    }
  }
  return false;
}

// The cross-process half; 0 when the open needs no lock or got it (*kind tells which), else the
// errno of a refused lock.
int LockAgainstOtherProcesses(int fd, uint32_t access, uint32_t share, LockKind* kind) {
  *kind = kNoLock;
  struct flock lock = {};
  if (share == 0 && (access & kOsAccessWrite)) {
    lock.l_type = F_WRLCK;
  } else if (access & kOsAccessRead) {
    lock.l_type = F_RDLCK;
  } else {
    return 0;
  }
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
    *kind = kDescriptorLock;
    return 0;
  }
  if (errno == EINVAL) {
    // A kernel without descriptor locks: process locks, which a close of any other descriptor
    // of the file would drop; the registry still guards the process itself.
    if (fcntl(fd, F_SETLK, &lock) == 0) {
      *kind = kProcessLock;
      return 0;
    }
  }
  return errno == EACCES ? EAGAIN : errno;
}

int OpenFlags(uint32_t access) {
  if ((access & kOsAccessRead) && (access & kOsAccessWrite)) return O_RDWR;
  if (access & kOsAccessWrite) return O_WRONLY;
  if (access & kOsAccessRead) return O_RDONLY;
  return O_PATH;
}

// Opens or creates; *existed tells whether the file was there before.
int OpenDescriptor(const char* path, uint32_t access, OsDisposition disposition,
                   bool* existed) {
  const int flags = OpenFlags(access) | O_CLOEXEC;
  const int createFlags = (flags & ~O_PATH) | O_CREAT | O_EXCL;
  *existed = true;
  switch (disposition) {
    case kOsOpenExisting:
      return open(path, flags);
    case kOsCreateNew:
      *existed = false;
      return open(path, createFlags, 0666);
    case kOsCreateAlways:
    case kOsOpenAlways:
      for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = open(path, createFlags, 0666);
        if (fd >= 0 || errno != EEXIST) {
          *existed = false;
          return fd;
        }
        fd = open(path, flags);
        if (fd >= 0 || errno != ENOENT) return fd;
      }
      return -1;
  }
  errno = EINVAL;
  return -1;
}

// Grows the process's descriptor table to room for 1,024 descriptors while the process has one
// thread: a table that grows later, in a process with threads, waits for every processor to pass
// a grace period first, and a restore that opened more files than the process had held before
// stopped for 20 ms there, with its other workers waiting behind it. The table never shrinks.
struct DescriptorRoom {
  DescriptorRoom() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < 2) return;
    const int highest = static_cast<int>(limit.rlim_cur < 1024 ? limit.rlim_cur - 1 : 1023);
    const int low = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (low < 0) return;
    const int high = fcntl(low, F_DUPFD_CLOEXEC, highest);
    if (high >= 0) close(high);
    close(low);
  }
};
const DescriptorRoom g_descriptorRoom;

bool CheckFile(OsFileHandle file, uint32_t neededAccess) {
  if (file == nullptr) {
    SetLastError(kOsErrorInvalidHandle);
    return false;
  }
  if ((file->access & neededAccess) != neededAccess) {
    SetLastError(kOsErrorAccessDenied);
    return false;
  }
  return true;
}

}  // namespace

namespace posix_support {

void WaitWhileChangesHeld() {
  if (!g_changesHeld.load(std::memory_order_acquire)) return;
  std::unique_lock<std::mutex> hold(g_holdMutex);
  g_holdsReleased.wait(hold, [] { return g_holds == 0; });
}

bool IsFileOpenInProcess(const struct stat& file) {
  RegistryPart& part = PartOf(file.st_dev, file.st_ino);
  std::lock_guard<std::mutex> guard(part.mutex);
  for (const OsFile* open : part.files) {
    if (open->device == file.st_dev && open->inode == file.st_ino) return true;
  }
  return false;
}

}  // namespace posix_support

OsFileHandle OsOpenFile(const char* path, uint32_t access, uint32_t share,
                        OsDisposition disposition) {
  NativePath native;
  if (!ToNativePath(path, &native)) return nullptr;
  access &= kOsAccessRead | kOsAccessWrite;
  if (disposition != kOsOpenExisting) WaitWhileChangesHeld();
  if (memory_files::AnyMounted()) {
    memory_files::Open* open = nullptr;
    if (memory_files::OpenFile(native, access, share, disposition, &open)) {
      if (open == nullptr) return nullptr;
      OsFile* file = new OsFile{-1, access, share, 0, 0, 0, kNoLock};
      file->memory = open;
      return file;
    }
  }
  bool existed = false;
  const int fd = OpenDescriptor(native.c_str(), access, disposition, &existed);
  if (fd < 0) {
    Fail(errno, native);
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    Fail(error, native);
    return nullptr;
  }
  OsFile* file = new OsFile{fd, access, share, st.st_dev, st.st_ino, 0, kNoLock};
  if (access != 0) {
    RegistryPart& part = PartOf(st.st_dev, st.st_ino);
    std::lock_guard<std::mutex> guard(part.mutex);
    int error = 0;
    if (ConflictsInProcess(part, st.st_dev, st.st_ino, access, share)) {
      error = EAGAIN;
    } else {
      error = LockAgainstOtherProcesses(fd, access, share, &file->lock);
    }
    if (error != 0) {
      close(fd);
      delete file;
      Fail(error, native);
      return nullptr;
    }
    part.files.push_back(file);
  }
  // Truncated only now, so a file that someone else holds keeps its content.
  if (disposition == kOsCreateAlways && existed) {
    if (COsFileFaultHook* hook = g_faultHook.load()) hook->BeforeTruncate(fd);
  }
  if (disposition == kOsCreateAlways && existed && ftruncate(fd, 0) != 0) {
    const int error = errno;
    OsCloseFile(file);
    Fail(error, native);
    return nullptr;
  }
  if (access != 0 && !(share & kOsShareWrite)) {
    file->openSize.store(disposition == kOsCreateAlways ? 0 : static_cast<int64_t>(st.st_size));
  }
  const bool reportExisting =
      existed && (disposition == kOsCreateAlways || disposition == kOsOpenAlways);
  SetLastError(reportExisting ? kOsErrorAlreadyExists : kOsErrorNone);
  return file;
}

bool OsCloseFile(OsFileHandle file) {
  if (file == nullptr) {
    SetLastError(kOsErrorInvalidHandle);
    return false;
  }
  if (file->memory != nullptr) {
    memory_files::Close(file->memory);
    delete file;
    return Succeed();
  }
  {
    RegistryPart& part = PartOf(file->device, file->inode);
    std::lock_guard<std::mutex> guard(part.mutex);
    std::vector<OsFile*>& files = part.files;
    for (size_t i = 0; i < files.size(); ++i) {
      if (files[i] == file) {
        files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  const int rc = close(file->fd);
  delete file;
  return rc == 0 ? Succeed() : Fail(errno, std::string());
}

bool OsReadFile(OsFileHandle file, void* buffer, uint32_t size, uint32_t* read) {
  if (read != nullptr) *read = 0;
  if (!CheckFile(file, kOsAccessRead)) return false;
  if (file->memory != nullptr) return memory_files::Read(file->memory, buffer, size, read);
  uint32_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(file->fd, static_cast<char*>(buffer) + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read != nullptr) *read = done;
      return Fail(errno, std::string());
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  if (read != nullptr) *read = done;
  return Succeed();
}

bool OsWriteFile(OsFileHandle file, const void* buffer, uint32_t size, uint32_t* written) {
  if (written != nullptr) *written = 0;
  if (!CheckFile(file, kOsAccessWrite)) return false;
  WaitWhileChangesHeld();
  if (file->memory != nullptr) return memory_files::Write(file->memory, buffer, size, written);
  file->openSize.store(-1);
  if (COsFileFaultHook* hook = g_faultHook.load()) {
    if (hook->RefuseWrite(file->fd)) return Fail(ENOSPC, std::string());
    const off_t at = lseek(file->fd, 0, SEEK_CUR);
    if (at >= 0) hook->BeforeWrite(file->fd, at, buffer, size);
  }
  uint32_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(file->fd, static_cast<const char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written != nullptr) *written = done;
      return Fail(n < 0 ? errno : ENOSPC, std::string());
    }
    done += static_cast<uint32_t>(n);
  }
  if (written != nullptr) *written = done;
  return Succeed();
}

bool OsReadFileAt(OsFileHandle file, int64_t offset, void* buffer, uint32_t size, uint32_t* read) {
  if (read != nullptr) *read = 0;
  if (!CheckFile(file, kOsAccessRead)) return false;
  if (offset < 0) {
    SetLastError(kOsErrorNegativeSeek);
    return false;
  }
  if (file->memory != nullptr) return memory_files::ReadAt(file->memory, offset, buffer, size, read);
  uint32_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(file->fd, static_cast<char*>(buffer) + done, size - done,
                              static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read != nullptr) *read = done;
      return Fail(errno, std::string());
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  if (read != nullptr) *read = done;
  return Succeed();
}

bool OsWriteFileAt(OsFileHandle file, int64_t offset, const void* buffer, uint32_t size,
                   uint32_t* written) {
  if (written != nullptr) *written = 0;
  if (!CheckFile(file, kOsAccessWrite)) return false;
  WaitWhileChangesHeld();
  if (offset < 0) {
    SetLastError(kOsErrorNegativeSeek);
    return false;
  }
  if (file->memory != nullptr) {
    return memory_files::WriteAt(file->memory, offset, buffer, size, written);
  }
  file->openSize.store(-1);
  if (COsFileFaultHook* hook = g_faultHook.load()) {
    if (hook->RefuseWrite(file->fd)) return Fail(ENOSPC, std::string());
    hook->BeforeWrite(file->fd, offset, buffer, size);
  }
  uint32_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(file->fd, static_cast<const char*>(buffer) + done, size - done,
                               static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written != nullptr) *written = done;
      return Fail(n < 0 ? errno : ENOSPC, std::string());
    }
    done += static_cast<uint32_t>(n);
  }
  if (written != nullptr) *written = done;
  return Succeed();
}

bool OsSeekFile(OsFileHandle file, int64_t offset, OsSeekOrigin origin, int64_t* position) {
  if (!CheckFile(file, 0)) return false;
  if (file->memory != nullptr) return memory_files::Seek(file->memory, offset, origin, position);
  int64_t base = 0;
  if (origin == kOsSeekCurrent && file->access == 0) {
    base = file->queryPosition;
  } else if (origin == kOsSeekCurrent) {
    const off_t current = lseek(file->fd, 0, SEEK_CUR);
    if (current < 0) return Fail(errno, std::string());
    base = current;
  } else if (origin == kOsSeekEnd) {
    struct stat st;
    if (fstat(file->fd, &st) != 0) return Fail(errno, std::string());
    base = st.st_size;
  }
  const int64_t target = base + offset;
  if (target < 0) {
    SetLastError(kOsErrorNegativeSeek);
    return false;
  }
  if (file->access == 0) {
    file->queryPosition = target;
  } else if (lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
    return Fail(errno, std::string());
  }
  if (position != nullptr) *position = target;
  return Succeed();
}

bool OsGetFileSize(OsFileHandle file, int64_t* size) {
  if (!CheckFile(file, 0)) return false;
  if (file->memory != nullptr) return memory_files::Size(file->memory, size);
  const int64_t known = file->openSize.exchange(-1);
  if (known >= 0) {
    if (size != nullptr) *size = known;
    return Succeed();
  }
  struct stat st;
  if (fstat(file->fd, &st) != 0) return Fail(errno, std::string());
  if (size != nullptr) *size = st.st_size;
  return Succeed();
}

bool OsFlushFile(OsFileHandle file) {
  if (!CheckFile(file, kOsAccessWrite)) return false;
  if (file->memory != nullptr) return Succeed();  // nothing to wait for
  COsFileFaultHook* hook = g_faultHook.load();
  if (hook != nullptr && hook->RefuseFlush(file->fd)) return Fail(EIO, std::string());
#ifndef LEDGERINE_FUZZ_BUILD
  if (fsync(file->fd) != 0) return Fail(errno, std::string());
#endif
  if (hook != nullptr) hook->AfterFlush(file->fd);
  return Succeed();
}

bool OsFlushFileData(OsFileHandle file) {
  if (!CheckFile(file, kOsAccessWrite)) return false;
  if (file->memory != nullptr) return Succeed();  // nothing to wait for
  COsFileFaultHook* hook = g_faultHook.load();
  if (hook != nullptr && hook->RefuseFlush(file->fd)) return Fail(EIO, std::string());
#ifndef LEDGERINE_FUZZ_BUILD
  if (fdatasync(file->fd) != 0) return Fail(errno, std::string());
#endif
  if (hook != nullptr) hook->AfterFlush(file->fd);
  return Succeed();
}

bool OsStartFlushFile(OsFileHandle file) {
  if (!CheckFile(file, kOsAccessWrite)) return false;
  if (file->memory != nullptr) return Succeed();
#if defined(__linux__) && !defined(LEDGERINE_FUZZ_BUILD)
  // Only a hint: the later flush reports any fault the writing meets.
  sync_file_range(file->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  return Succeed();
}

bool OsStopSharingChecks(OsFileHandle file) {
  if (!CheckFile(file, 0)) return false;
  if (file->memory != nullptr) return memory_files::StopSharingChecks(file->memory);
  file->openSize.store(-1);  // others may write it from here on
  RegistryPart& part = PartOf(file->device, file->inode);
  std::lock_guard<std::mutex> guard(part.mutex);
  if (file->lock == kProcessLock) {
    SetLastError(kOsErrorInvalidFunction);
    return false;
  }
  if (file->lock == kDescriptorLock) {
    struct flock unlock = {};
    unlock.l_type = F_UNLCK;
    unlock.l_whence = SEEK_SET;
    if (fcntl(file->fd, F_OFD_SETLK, &unlock) != 0) return Fail(errno, std::string());
    file->lock = kNoLock;
  }
  std::vector<OsFile*>& files = part.files;
  files.erase(std::remove(files.begin(), files.end(), file), files.end());
  return Succeed();
}

bool OsHoldFileChanges() {
  std::lock_guard<std::mutex> hold(g_holdMutex);
  ++g_holds;
  g_changesHeld.store(true, std::memory_order_release);
  return Succeed();
}

void OsReleaseFileChanges() {
  std::lock_guard<std::mutex> hold(g_holdMutex);
  if (g_holds == 0 || --g_holds > 0) return;
  g_changesHeld.store(false, std::memory_order_release);
  g_holdsReleased.notify_all();
}

void OsSetFileFaultHook(COsFileFaultHook* hook) { g_faultHook.store(hook); }

COsFileFaultHook* OsGetFileFaultHook() { return g_faultHook.load(); }
