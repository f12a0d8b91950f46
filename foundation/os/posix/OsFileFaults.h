#pragma once
// Test-only: a process-wide observer of the POSIX backend's changes to files, through which a
// crash test imitates a power loss (it remembers what each write overwrote and, at the moment it
// picks, puts every file back into a state that a disk could hold after losing power). Unset,
// which is the default and the only state outside such a test, the backend calls nothing.
//
// The calls come from whichever thread changes the file, before the change is made (so the
// observer can read what is about to be overwritten) or right after a flush.

#include <cstdint>

class COsFileFaultHook {
 public:
  virtual ~COsFileFaultHook() = default;
  // size bytes from data are about to be written to fd at offset.
  virtual void BeforeWrite(int fd, int64_t offset, const void* data, uint32_t size) = 0;
  // fd (an existing file opened to be created anew) is about to be cut to zero length.
  virtual void BeforeTruncate(int fd) = 0;
  // fd's data reached the disk.
  virtual void AfterFlush(int fd) = 0;
  // source is about to be renamed over target, and the folder flushed after.
  virtual void BeforeReplace(const char* source, const char* target) = 0;
  virtual void BeforeDelete(const char* path) = 0;
  // The names made in the folder (the native path) reached the disk.
  virtual void AfterFlushFolder(const char* path) { (void)path; }
  // True makes the write about to be made to fd fail as on a full disk, writing nothing.
  virtual bool RefuseWrite(int fd) {
    (void)fd;
    return false;
  }
  // True makes the flush about to be made of fd fail as on a disk that reports an error.
  virtual bool RefuseFlush(int fd) {
    (void)fd;
    return false;
  }
};

// Null removes the hook. Set it while no other thread works on files.
void OsSetFileFaultHook(COsFileFaultHook* hook);
COsFileFaultHook* OsGetFileFaultHook();
