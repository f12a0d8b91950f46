#pragma once
// Imitates a power loss inside the crash driver. Installed as the POSIX file layer's fault hook,
// it numbers every change to a file (write, truncation, flush, replacement, deletion) and, for
// each file, remembers what its writes since the file's last flush overwrote. At the chosen
// change it rebuilds every file as a disk could hold it after losing power, then ends the
// process:
//   - what a file held at its last flush stays;
//   - each later write to it is kept, lost, or cut short at a random byte, independently;
//   - a replacement in progress is done or not (once done, the folder flush made it durable);
//   - creations and deletions are treated as durable.
// With CRASH_TRACE set it lists on stderr what became of each file's unflushed changes.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "foundation/os/posix/OsFileFaults.h"

static const int kPowerCutExitCode = 86;

class CPowerCut : public COsFileFaultHook {
 public:
  // cutAt: the number of the change (from 1) at which the power goes.
  CPowerCut(uint64_t seed, int64_t cutAt);
  ~CPowerCut() override;
  void Install();

  void BeforeWrite(int fd, int64_t offset, const void* data, uint32_t size) override;
  void BeforeTruncate(int fd) override;
  void AfterFlush(int fd) override;
  void BeforeReplace(const char* source, const char* target) override;
  void BeforeDelete(const char* path) override;

 private:
  struct Change {
    int64_t offset = 0;
    int64_t sizeBefore = 0;
    std::vector<uint8_t> before;  // what the change overwrote, within the old size
    std::vector<uint8_t> after;   // the bytes written; empty for a truncation
    bool truncation = false;
  };
  // Changes since the last flush of one file; fd is the cut's own descriptor of it, which
  // follows renames and deletions.
  struct Unflushed {
    int fd = -1;
    std::vector<Change> changes;
  };
  typedef std::pair<dev_t, ino_t> FileKey;

  Unflushed* Track(int fd);
  void Record(int fd, int64_t offset, const void* data, uint32_t size, bool truncation);
  bool CountChange();
  [[noreturn]] void Cut();
  void Rebuild(Unflushed* file);

  std::mutex m_mutex;
  std::mt19937_64 m_random;
  int64_t m_nCutAt;
  int64_t m_nChanges = 0;
  std::map<FileKey, Unflushed> m_files;
  bool m_bTrace;
};
