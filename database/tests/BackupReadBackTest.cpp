// A backup is read back and compared with the database's files before it takes its name: one
// that the disk did not keep as written is reported as failed and leaves nothing behind. The
// damage comes from the POSIX file layer's test hook, so this runs natively only.

#ifndef _WIN32

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/DatabaseBackupWriter.h"
#include "database/tests/BackupTestSupport.h"
#include "foundation/os/posix/OsFileFaults.h"

namespace {

// Once the backup's temporary file has been flushed, flips one byte in the middle of it, as a
// disk that returns other bytes than it was given.
class CFlipAfterFlush : public COsFileFaultHook {
 public:
  void BeforeWrite(int, int64_t, const void*, uint32_t) override {}
  void BeforeTruncate(int) override {}
  void AfterFlush(int fd) override {
    char link[64];
    char name[PATH_MAX] = {0};
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    if (readlink(link, name, sizeof(name) - 1) < 0) return;
    std::string path(name);
    if (path.size() < 4 || path.compare(path.size() - 4, 4, "_tmp") != 0) return;
    off_t size = lseek(fd, 0, SEEK_END);
    unsigned char byte = 0;
    if (size < 2 || pread(fd, &byte, 1, size / 2) != 1) return;
    byte ^= 0x5A;
    if (pwrite(fd, &byte, 1, size / 2) == 1) ++flipped;
  }
  void BeforeReplace(const char*, const char*) override {}
  void BeforeDelete(const char*) override {}

  int flipped = 0;
};

}  // namespace

TEST(BackupReadBackTest, ABackupThatDoesNotReadBackFails) {
  CBackupTestFolder source;
  CBackupTestFolder target;
  std::vector<CKeelString> files;
  for (int i = 0; i < 3; ++i) {
    std::string name = "File_" + std::to_string(i) + ".dat";
    std::vector<uint8_t> bytes(5000 + i * 977);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>((k * 31 + i) % 251);
    WriteBytes(source.Path(name), bytes);
    files.push_back(CKeelString(source.Path(name).c_str()));
  }
  std::string backup = target.Path("Books.bak");

  CDatabaseBackupWriter writer;
  ASSERT_EQ(kBackupOk, writer.WriteBackupFile(files, CKeelString(backup.c_str()), 1234567));
  std::vector<uint8_t> good = ReadBytes(backup);

  CFlipAfterFlush flip;
  OsSetFileFaultHook(&flip);
  int32_t result = writer.WriteBackupFile(files, CKeelString(backup.c_str()), 7654321);
  OsSetFileFaultHook(nullptr);
  EXPECT_EQ(1, flip.flipped);
  EXPECT_EQ(kBackupWriteFailed, result);
  // The older backup of that name stands, and no temporary file is left.
  EXPECT_EQ(good, ReadBytes(backup));
  EXPECT_FALSE(std::filesystem::exists(backup + "_tmp"));
}

#endif  // _WIN32
