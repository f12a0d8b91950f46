// The OS layer's files and folders: the same codes and sharing rules in both builds, and (POSIX)
// in a memory folder as on the disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/os/OsFile.h"
#include "foundation/tests/TempFolder.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const uint32_t kRW = kOsAccessRead | kOsAccessWrite;
const uint32_t kShareRW = kOsShareRead | kOsShareWrite;

// Creates the file or replaces its content, sharing it with nobody meanwhile. A file that is held
// open elsewhere makes this return false.
bool WriteWholeFile(const std::string& path, const std::string& content) {
  OsFileHandle file = OsOpenFile(path.c_str(), kRW, 0, kOsCreateAlways);
  if (file == nullptr) return false;
  uint32_t written = 0;
  const bool ok =
      OsWriteFile(file, content.data(), static_cast<uint32_t>(content.size()), &written);
  // The close stands first so that it also runs after a failed write; the other way round, &&
  // would skip it and leave the file held.
  return OsCloseFile(file) && ok;
}

// Reads at most 256 bytes in one call, which is enough for the short contents used here. A failed
// open returns a text that no test expects as content, so the comparison shows it. It shares
// reading only, so it also fails while somebody has the file open for writing.
std::string ReadWholeFile(const std::string& path) {
  OsFileHandle file = OsOpenFile(path.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting);
  if (file == nullptr) return "<cannot open>";
  char buffer[256];
  uint32_t read = 0;
  OsReadFile(file, buffer, sizeof(buffer), &read);
  OsCloseFile(file);
  return std::string(buffer, read);
}

// Gives each test a temporary folder of the kind named by the parameter. A fatal failure in SetUp
// keeps the test body from running, so the bodies can rely on a valid folder.
class OsFileTest : public testing::TestWithParam<TempFolder::Kind> {
 protected:
  void SetUp() override { ASSERT_TRUE(m_temp.IsValid()); }
  bool InMemory() const { return GetParam() == TempFolder::kInMemory; }
  TempFolder m_temp{GetParam()};
};

// The text becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores and wants each name once.
std::string KindName(const testing::TestParamInfo<TempFolder::Kind>& info) {
  return info.param == TempFolder::kInMemory ? "InMemory" : "OnDisk";
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Folders, OsFileTest, testing::Values(TempFolder::kOnDisk), KindName);
#else
INSTANTIATE_TEST_SUITE_P(Folders, OsFileTest,
                         testing::Values(TempFolder::kOnDisk, TempFolder::kInMemory), KindName);
#endif

#ifndef _WIN32
// A static object's destructor runs after the main thread's thread-local objects are destroyed,
// and a file call there that finds no file must still tell why: the backend kept the path for
// the error in a string of the thread's, and wrote into it after its destruction.
namespace {
struct MissingFileAtExit {
  std::string path;
  ~MissingFileAtExit() {
    // The path is empty unless the test below has run, for instance when a filter left it out;
    // then there is nothing to ask.
    if (path.empty()) return;
    // Test results have been reported by the time statics are destroyed, so aborting is what still
    // makes the process end in failure.
    if (OsDeleteFile(path.c_str()) || OsGetLastError() != kOsErrorPathNotFound) std::abort();
  }
};
MissingFileAtExit g_missingFileAtExit;
}  // namespace

TEST(OsFileErrors, AMissingFileIsReportedWhileStaticsAreDestroyed) {
  std::string folder;
  ASSERT_TRUE(OsGetTempFolder(&folder));
  // The missing folder makes the expected code path-not-found rather than file-not-found. The 64
  // letters exceed the buffer that common std::string implementations keep inside the object, so a
  // string that holds this path uses heap memory.
  const std::string path = folder + "no-folder-of-the-file-tests/" + std::string(64, 'n') + ".dat";
  EXPECT_FALSE(OsDeleteFile(path.c_str()));
  EXPECT_EQ(OsGetLastError(), kOsErrorPathNotFound);
  g_missingFileAtExit.path = path;  // asked again at exit
}
#endif

// A missing file and a missing folder on the way to it have different codes. Creating a file does
// not create its folder, so kOsCreateAlways below a missing folder fails with path-not-found as
// well. A folder opened as a file counts as access denied.
TEST_P(OsFileTest, OpenReportsWin32ErrorCodes) {
  ASSERT_TRUE(WriteWholeFile(m_temp.Path("exists.txt"), "x"));
  ASSERT_TRUE(OsCreateFolder(m_temp.Path("sub").c_str()));
  struct Case {
    std::string path;
    uint32_t access;
    OsDisposition disposition;
    uint32_t error;
  } cases[] = {
      {m_temp.Path("missing.txt"), kRW, kOsOpenExisting, kOsErrorFileNotFound},
      {m_temp.Path("nofolder\\missing.txt"), kRW, kOsOpenExisting, kOsErrorPathNotFound},
      {m_temp.Path("nofolder\\new.txt"), kRW, kOsCreateAlways, kOsErrorPathNotFound},
      {m_temp.Path("sub"), kOsAccessRead, kOsOpenExisting, kOsErrorAccessDenied},
      {m_temp.Path("exists.txt"), kRW, kOsCreateNew, kOsErrorFileExists},
      {"", kRW, kOsOpenExisting, kOsErrorInvalidParameter},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nullptr, OsOpenFile(c.path.c_str(), c.access, 0, c.disposition)) << c.path;
    // Asked directly after the open, since a further call of the OS layer would put its own result
    // in place of this one.
    EXPECT_EQ(c.error, OsGetLastError()) << c.path;
  }
}

TEST_P(OsFileTest, CreateAlwaysTruncatesAndReportsExistingFile) {
  const std::string path = m_temp.Path("a.bin");
  OsFileHandle file = OsOpenFile(path.c_str(), kRW, 0, kOsCreateAlways);
  ASSERT_NE(nullptr, file);
  // A create that succeeds tells a new file from a replaced one by the last error: none here,
  // already-exists for the second open.
  EXPECT_EQ(kOsErrorNone, OsGetLastError());
  uint32_t written = 0;
  ASSERT_TRUE(OsWriteFile(file, "0123456789", 10, &written));
  EXPECT_EQ(10u, written);
  ASSERT_TRUE(OsCloseFile(file));
  file = OsOpenFile(path.c_str(), kRW, 0, kOsCreateAlways);
  ASSERT_NE(nullptr, file);
  // The handle is valid and the code is only information, as with CREATE_ALWAYS in Win32, so a
  // caller must judge success by the handle and not by the last error.
  EXPECT_EQ(kOsErrorAlreadyExists, OsGetLastError());
  // Starts at -1 so that a size that was not written cannot pass for the expected 0.
  int64_t size = -1;
  ASSERT_TRUE(OsGetFileSize(file, &size));
  EXPECT_EQ(0, size);
  ASSERT_TRUE(OsCloseFile(file));
}

TEST_P(OsFileTest, ReadWriteSeekAndFlush) {
  const std::string path = m_temp.Path("data.bin");
  OsFileHandle file = OsOpenFile(path.c_str(), kRW, 0, kOsCreateAlways);
  ASSERT_NE(nullptr, file);
  uint32_t count = 0;
  ASSERT_TRUE(OsWriteFile(file, "abcdefghij", 10, &count));
  ASSERT_TRUE(OsFlushFile(file));
  ASSERT_TRUE(OsFlushFileData(file));
  int64_t position = -1;
  ASSERT_TRUE(OsSeekFile(file, 4, kOsSeekBegin, &position));
  // From position 4, five bytes back would be -1, before the start of the file.
  EXPECT_FALSE(OsSeekFile(file, -5, kOsSeekCurrent, &position));
  EXPECT_EQ(kOsErrorNegativeSeek, OsGetLastError());
  ASSERT_TRUE(OsSeekFile(file, 0, kOsSeekCurrent, &position));
  EXPECT_EQ(4, position);  // a refused seek keeps the position
  char buffer[16] = {};
  ASSERT_TRUE(OsReadFile(file, buffer, 16, &count));
  // Sixteen bytes were asked for, but from 4 to the end at 10 there are six. A short read is a
  // success, and the count tells how much of the buffer is valid.
  EXPECT_EQ(6u, count);
  EXPECT_EQ(0, memcmp(buffer, "efghij", 6));
  ASSERT_TRUE(OsReadFile(file, buffer, 16, &count));  // at the end: success, nothing read
  EXPECT_EQ(0u, count);
  ASSERT_TRUE(OsSeekFile(file, -3, kOsSeekEnd, &position));
  // Three before the end of ten bytes.
  EXPECT_EQ(7, position);
  ASSERT_TRUE(OsCloseFile(file));

  file = OsOpenFile(path.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting);
  ASSERT_NE(nullptr, file);
  // Flushing needs write access, as FlushFileBuffers does in Win32, so both kinds of flush are
  // refused on a handle opened for reading.
  EXPECT_FALSE(OsFlushFile(file));
  EXPECT_EQ(kOsErrorAccessDenied, OsGetLastError());
  EXPECT_FALSE(OsFlushFileData(file));
  EXPECT_EQ(kOsErrorAccessDenied, OsGetLastError());
  EXPECT_FALSE(OsWriteFile(file, "x", 1, &count));
  EXPECT_EQ(kOsErrorAccessDenied, OsGetLastError());
  ASSERT_TRUE(OsCloseFile(file));

  // A query-only open reads the size and may seek but never conflicts.
  OsFileHandle holder = OsOpenFile(path.c_str(), kRW, 0, kOsOpenExisting);
  ASSERT_NE(nullptr, holder);
  file = OsOpenFile(path.c_str(), 0, kOsShareRead, kOsOpenExisting);
  ASSERT_NE(nullptr, file);
  int64_t size = 0;
  ASSERT_TRUE(OsGetFileSize(file, &size));
  EXPECT_EQ(10, size);
  EXPECT_TRUE(OsSeekFile(file, 0, kOsSeekBegin, &position));
  EXPECT_TRUE(OsCloseFile(file));
  EXPECT_TRUE(OsCloseFile(holder));
}

TEST_P(OsFileTest, ShareModesDecideWhetherASecondOpenSucceeds) {
  const std::string path = m_temp.Path("shared.bin");
  ASSERT_TRUE(WriteWholeFile(path, "keep"));
  // Two opens go together when each one's share flags allow the access that the other has. A
  // writer that shares everything still keeps out a reader that shares only reading, because the
  // reader does not allow the writer's access. An open with no access conflicts with nobody,
  // whichever of the two comes first.
  struct Case {
    uint32_t access1, share1, access2, share2;
    bool opens;
  } cases[] = {
      {kRW, 0, kOsAccessRead, kOsShareRead, false},
      {kRW, 0, kRW, kShareRW, false},
      {kOsAccessRead, kOsShareRead, kOsAccessRead, kOsShareRead, true},
      {kOsAccessRead, kOsShareRead, kRW, 0, false},
      {kOsAccessRead, kOsShareRead, kRW, kShareRW, false},
      {kOsAccessRead, kShareRW, kRW, kOsShareRead, true},
      {kRW, kShareRW, kOsAccessRead, kOsShareRead, false},
      {kRW, kShareRW, kOsAccessRead, kShareRW, true},
      {0, kOsShareRead, kRW, 0, true},
      {kRW, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2);
    OsFileHandle first = OsOpenFile(path.c_str(), c.access1, c.share1, kOsOpenExisting);
    ASSERT_NE(nullptr, first);
    OsFileHandle second = OsOpenFile(path.c_str(), c.access2, c.share2, kOsOpenExisting);
    EXPECT_EQ(c.opens, second != nullptr);
    if (second != nullptr) {
      EXPECT_TRUE(OsCloseFile(second));
    } else {
      EXPECT_EQ(kOsErrorSharingViolation, OsGetLastError());
    }
    // Each row must begin with the file closed, or a handle left over would take part in the next
    // row's check.
    EXPECT_TRUE(OsCloseFile(first));
  }
  // Creating over a held file fails and leaves its content.
  OsFileHandle holder = OsOpenFile(path.c_str(), kRW, 0, kOsOpenExisting);
  ASSERT_NE(nullptr, holder);
  // The sharing check has to come before the truncation. Otherwise the open would fail and the
  // content would be gone all the same, which the read at the end would show.
  EXPECT_EQ(nullptr, OsOpenFile(path.c_str(), kRW, 0, kOsCreateAlways));
  EXPECT_EQ(kOsErrorSharingViolation, OsGetLastError());
  // Deleting counts as a conflict too, since the holder shares nothing.
  EXPECT_FALSE(OsDeleteFile(path.c_str()));
  EXPECT_EQ(kOsErrorSharingViolation, OsGetLastError());
  EXPECT_TRUE(OsCloseFile(holder));
  EXPECT_EQ("keep", ReadWholeFile(path));
}

TEST_P(OsFileTest, ReplaceSwapsInTheNewContent) {
  const std::string live = m_temp.Path("table.dat"), temp = m_temp.Path("table.dat_tmp");
  ASSERT_TRUE(WriteWholeFile(live, "old"));
  ASSERT_TRUE(WriteWholeFile(temp, "new"));
  // The source comes first and the target second. The target's old content is replaced and the
  // source name is gone afterwards.
  ASSERT_TRUE(OsReplaceFile(temp.c_str(), live.c_str()));
  EXPECT_EQ("new", ReadWholeFile(live));
  EXPECT_EQ(kOsPathMissing, OsGetPathKind(temp.c_str()));
  // Onto a name that does not exist yet.
  ASSERT_TRUE(OsReplaceFile(live.c_str(), m_temp.Path("moved.dat").c_str()));
  EXPECT_EQ("new", ReadWholeFile(m_temp.Path("moved.dat")));

  // Both names are free by now: temp was moved onto live, and live onto moved.dat. The error is
  // about the missing source, as a missing target is no obstacle.
  EXPECT_FALSE(OsReplaceFile(temp.c_str(), live.c_str()));
  EXPECT_EQ(kOsErrorFileNotFound, OsGetLastError());
  // A source that is held open cannot be moved away.
  ASSERT_TRUE(WriteWholeFile(temp, "held"));
  OsFileHandle holder = OsOpenFile(temp.c_str(), kRW, 0, kOsOpenExisting);
  ASSERT_NE(nullptr, holder);
  EXPECT_FALSE(OsReplaceFile(temp.c_str(), live.c_str()));
  EXPECT_EQ(kOsErrorSharingViolation, OsGetLastError());
  EXPECT_TRUE(OsCloseFile(holder));
}

// Pairs are moved in array order and nothing is undone: after a failure the earlier pairs are
// replaced and the later ones untouched. A caller has to be able to go on from such a state.
TEST_P(OsFileTest, ReplaceManyStopsAtTheFirstMoveThatFails) {
  const std::string first = m_temp.Path("a.dat"), second = m_temp.Path("b.dat"),
                    third = m_temp.Path("c.dat");
  const std::string firstNew = first + "_tmp", secondNew = second + "_tmp",
                    thirdNew = third + "_tmp";
  ASSERT_TRUE(WriteWholeFile(first, "old a"));
  ASSERT_TRUE(WriteWholeFile(firstNew, "new a"));
  ASSERT_TRUE(WriteWholeFile(third, "old c"));
  ASSERT_TRUE(WriteWholeFile(thirdNew, "new c"));
  // The second source was not created, so the second move is the one that fails.
  const char* sources[3] = {firstNew.c_str(), secondNew.c_str(), thirdNew.c_str()};
  const char* targets[3] = {first.c_str(), second.c_str(), third.c_str()};
  EXPECT_FALSE(OsReplaceFiles(sources, targets, 3));
  EXPECT_EQ(kOsErrorFileNotFound, OsGetLastError());
  EXPECT_EQ("new a", ReadWholeFile(first));
  EXPECT_EQ("old c", ReadWholeFile(third));
  EXPECT_EQ("new c", ReadWholeFile(thirdNew));
  // Starts at the third pair by moving both array pointers on by two; the move that was not tried
  // before still succeeds.
  EXPECT_TRUE(OsReplaceFiles(sources + 2, targets + 2, 1));
  EXPECT_EQ("new c", ReadWholeFile(third));
  // A count of zero succeeds without looking at the arrays' entries, whose first source no longer
  // exists by now.
  EXPECT_TRUE(OsReplaceFiles(sources, targets, 0));
}

// A look for a missing file tells a missing file from a missing folder only when the error is
// asked for; the error asked for is still that of the last call, whatever came between.
TEST_P(OsFileTest, TheLastErrorIsTheLastCallsAfterAMissingFile) {
  const std::string present = m_temp.Path("present.dat");
  ASSERT_TRUE(WriteWholeFile(present, "x"));
  const std::string missing = m_temp.Path("missing.dat"), deep = m_temp.Path("none\\missing.dat");
  // Each row looks up two paths in turn, and the error must belong to the second. After a missing
  // file, a path that is found has to bring the code back to none.
  const struct {
    std::string first, second;
    OsPathKind secondKind;
    uint32_t error;
  } cases[] = {
      {missing, missing, kOsPathMissing, kOsErrorFileNotFound},
      {missing, present, kOsPathFile, kOsErrorNone},
      {deep, missing, kOsPathMissing, kOsErrorFileNotFound},
      {missing, deep, kOsPathMissing, kOsErrorPathNotFound},
      {missing, m_temp.Path(""), kOsPathFolder, kOsErrorNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kOsPathMissing, OsGetPathKind(c.first.c_str())) << c.first;
    EXPECT_EQ(c.secondKind, OsGetPathKind(c.second.c_str())) << c.second;
    EXPECT_EQ(c.error, OsGetLastError()) << c.first << " then " << c.second;
    // Asking for the error must not use it up or change it.
    EXPECT_EQ(c.error, OsGetLastError()) << "asked again";
  }
  EXPECT_EQ(kOsPathMissing, OsGetPathKind(missing.c_str()));
  // A call that fails for another reason must also displace what the missing file left behind. The
  // empty name stands for the test's folder itself, which exists.
  EXPECT_FALSE(OsCreateFolder(m_temp.Path("").c_str()));
  EXPECT_EQ(kOsErrorAlreadyExists, OsGetLastError());
}

TEST_P(OsFileTest, FoldersCreateListAndRemove) {
  const std::string sub = m_temp.Path("sub"), nested = m_temp.Path("sub\\inner");
  // One call creates one level, so a missing parent is an error and is not created along the way.
  EXPECT_FALSE(OsCreateFolder(m_temp.Path("no\\such").c_str()));
  EXPECT_EQ(kOsErrorPathNotFound, OsGetLastError());
  ASSERT_TRUE(OsCreateFolder(sub.c_str()));
  EXPECT_FALSE(OsCreateFolder(sub.c_str()));
  EXPECT_EQ(kOsErrorAlreadyExists, OsGetLastError());
  ASSERT_TRUE(OsCreateFolder(nested.c_str()));
  ASSERT_TRUE(WriteWholeFile(m_temp.Path("sub\\file.txt"), "x"));
  EXPECT_EQ(kOsPathFolder, OsGetPathKind(sub.c_str()));
  // A separator at the end does not change the kind of a folder, and the listing below accepts it
  // too.
  EXPECT_EQ(kOsPathFolder, OsGetPathKind((sub + "\\").c_str()));
  EXPECT_EQ(kOsPathFile, OsGetPathKind(m_temp.Path("sub\\file.txt").c_str()));
  EXPECT_EQ(kOsPathMissing, OsGetPathKind(m_temp.Path("sub\\none").c_str()));

  std::vector<OsFolderEntry> entries;
  ASSERT_TRUE(OsListFolder((sub + "\\").c_str(), &entries));
  // Sorted so that the checks do not depend on the order in which a file system lists its entries.
  std::sort(entries.begin(), entries.end(),
            [](const OsFolderEntry& a, const OsFolderEntry& b) { return a.name < b.name; });
  // Two entries exactly: the folder's own entry and its parent's are not listed, nor is anything
  // from inside inner.
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ("file.txt", entries[0].name);
  EXPECT_FALSE(entries[0].isFolder);
  EXPECT_EQ("inner", entries[1].name);
  EXPECT_TRUE(entries[1].isFolder);
  entries.clear();
  EXPECT_FALSE(OsListFolder(m_temp.Path("none").c_str(), &entries));
  EXPECT_EQ(kOsErrorPathNotFound, OsGetLastError());

  // A folder must be empty to be removed, so the steps below take away the file and the inner
  // folder before sub itself.
  EXPECT_FALSE(OsRemoveFolder(sub.c_str()));
  EXPECT_EQ(kOsErrorFolderNotEmpty, OsGetLastError());
  // Deleting a file does not work on a folder, not even an empty one, and the code is
  // access-denied as in Win32.
  EXPECT_FALSE(OsDeleteFile(nested.c_str()));
  EXPECT_EQ(kOsErrorAccessDenied, OsGetLastError());
  ASSERT_TRUE(OsDeleteFile(m_temp.Path("sub\\file.txt").c_str()));
  ASSERT_TRUE(OsRemoveFolder(nested.c_str()));
  ASSERT_TRUE(OsRemoveFolder(sub.c_str()));
  // Removing a folder that is gone gives file-not-found, whereas listing a missing folder above
  // gave path-not-found.
  EXPECT_FALSE(OsRemoveFolder(sub.c_str()));
  EXPECT_EQ(kOsErrorFileNotFound, OsGetLastError());
}

// The size comes from the path alone, also of a file that an open handle is still writing.
TEST_P(OsFileTest, PathInfoTellsTheKindAndAFilesSize) {
  ASSERT_TRUE(WriteWholeFile(m_temp.Path("five.txt"), "12345"));
  ASSERT_TRUE(WriteWholeFile(m_temp.Path("empty.txt"), ""));
  ASSERT_TRUE(OsCreateFolder(m_temp.Path("sub").c_str()));
  // Stays open with nothing shared while the sizes are asked for. The lookup must therefore not
  // conflict with the holder, and it must count the seven bytes that were written but not flushed.
  OsFileHandle open = OsOpenFile(m_temp.Path("open.txt").c_str(), kOsAccessRead | kOsAccessWrite,
                                 0, kOsCreateNew);
  ASSERT_NE(open, nullptr);
  uint32_t written = 0;
  ASSERT_TRUE(OsWriteFile(open, "1234567", 7, &written));
  struct Case {
    const char* name;
    OsPathKind kind;
    int64_t size;  // -1: left as it was
    uint32_t error;
  };
  const Case cases[] = {{"five.txt", kOsPathFile, 5, kOsErrorNone},
                        {"empty.txt", kOsPathFile, 0, kOsErrorNone},
                        {"open.txt", kOsPathFile, 7, kOsErrorNone},
                        {"sub", kOsPathFolder, -1, kOsErrorNone},
                        {"none.txt", kOsPathMissing, -1, kOsErrorFileNotFound},
                        {"none\\file.txt", kOsPathMissing, -1, kOsErrorPathNotFound}};
  for (const Case& c : cases) {
    // Set anew for each row, so a size left over from the row before cannot hide that a folder or
    // a missing path leaves it alone.
    int64_t size = -1;
    EXPECT_EQ(c.kind, OsGetPathInfo(m_temp.Path(c.name).c_str(), &size)) << c.name;
    EXPECT_EQ(c.size, size) << c.name;
    EXPECT_EQ(c.error, OsGetLastError()) << c.name;
  }
  EXPECT_TRUE(OsCloseFile(open));
}

TEST_P(OsFileTest, WellKnownLocations) {
  std::string path;
  ASSERT_TRUE(OsGetModuleFilePath(&path));
  EXPECT_EQ(kOsPathFile, OsGetPathKind(path.c_str()));
  // Ties the test to the name of its executable: a test program without this text in its path
  // fails here.
  EXPECT_NE(std::string::npos, path.find("foundation_tests"));
  // A prefix of more than three characters has to be accepted as well; for this file the name
  // itself is not checked, only that it exists.
  ASSERT_TRUE(OsCreateUniqueFile(m_temp.Folder().c_str(), "SRIxyz", &path));
  EXPECT_EQ(kOsPathFile, OsGetPathKind(path.c_str()));
  std::string second;
  // The first file exists already, so the same prefix letters must lead to another name.
  ASSERT_TRUE(OsCreateUniqueFile(m_temp.Folder().c_str(), "SRI", &second));
  EXPECT_NE(path, second);
  // Either separator may come last in the path, depending on the platform. Without any, npos + 1
  // is 0 and the whole text is taken as the name.
  const std::string name = second.substr(second.find_last_of("\\/") + 1);
  EXPECT_EQ(0u, name.find("SRI"));
}

// A file taken out of the sharing checks can be opened again, exclusively, while it is still
// open to be flushed, and its flush and close then leave the new open's hold on the file as it
// was. A Win32 handle keeps its share mode: there it says no and keeps the file to itself.
TEST_P(OsFileTest, AFileOutOfTheSharingChecksCanBeOpenedWhileItIsFlushed) {
  const std::string path = m_temp.Path("restored.dat");
  OsFileHandle written = OsOpenFile(path.c_str(), kRW, 0, kOsCreateAlways);
  ASSERT_NE(nullptr, written);
  uint32_t count = 0;
  ASSERT_TRUE(OsWriteFile(written, "restored", 8, &count));
  // The sharing rules hold within one process too, so a second open is refused until the first
  // handle leaves the checks.
  EXPECT_EQ(nullptr, OsOpenFile(path.c_str(), kRW, 0, kOsOpenExisting));
  const bool stopped = OsStopSharingChecks(written);
#ifdef _WIN32
  EXPECT_FALSE(stopped);
  EXPECT_EQ(kOsErrorInvalidFunction, OsGetLastError());
  EXPECT_EQ(nullptr, OsOpenFile(path.c_str(), kRW, 0, kOsOpenExisting));
  EXPECT_TRUE(OsFlushFile(written));
  EXPECT_TRUE(OsCloseFile(written));
#else
  ASSERT_TRUE(stopped);
  OsFileHandle reopened = OsOpenFile(path.c_str(), kRW, 0, kOsOpenExisting);
  ASSERT_NE(nullptr, reopened);
  EXPECT_TRUE(OsFlushFile(written));
  // Closing the old handle is the delicate step. POSIX record locks, for one, are dropped when a
  // process closes any descriptor of the file, so the checks below make sure that the reopened
  // handle still holds it.
  EXPECT_TRUE(OsCloseFile(written));
  char buffer[16] = {0};
  EXPECT_TRUE(OsReadFileAt(reopened, 0, buffer, sizeof(buffer), &count));
  EXPECT_EQ("restored", std::string(buffer, count));
  // The new open still keeps this process and any other out.
  EXPECT_EQ(nullptr, OsOpenFile(path.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting));
  EXPECT_EQ(kOsErrorSharingViolation, OsGetLastError());
  // The child answers by its exit status, because a failed expectation in it would not reach the
  // parent's test results. _exit also ends it without running static destructors or returning into
  // the test.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OsFileHandle other = OsOpenFile(path.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting);
    _exit(other == nullptr && OsGetLastError() == kOsErrorSharingViolation ? 0 : 1);
  }
  int exitStatus = 0;
  ASSERT_EQ(child, waitpid(child, &exitStatus, 0));
  // WEXITSTATUS has a meaning only if the child exited normally, so WIFEXITED is asked first.
  EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
  EXPECT_TRUE(OsCloseFile(reopened));
#endif
}

// While changes are held, every kind of change that another thread asks for waits until the
// last hold is released, and reads, flushes and closes go on meanwhile.
TEST_P(OsFileTest, HeldChangesWaitForTheLastRelease) {
#ifdef _WIN32
  EXPECT_FALSE(OsHoldFileChanges());
  EXPECT_EQ(kOsErrorInvalidFunction, OsGetLastError());
#else
  const std::string kept = m_temp.Path("kept.txt");
  ASSERT_TRUE(WriteWholeFile(kept, "old"));
  ASSERT_TRUE(WriteWholeFile(m_temp.Path("doomed.txt"), "x"));
  ASSERT_TRUE(WriteWholeFile(m_temp.Path("source.txt"), "new"));
  ASSERT_TRUE(WriteWholeFile(m_temp.Path("target.txt"), "old"));
  ASSERT_TRUE(OsCreateFolder(m_temp.Path("empty").c_str()));
  OsFileHandle open = OsOpenFile(kept.c_str(), kRW, kShareRW, kOsOpenExisting);
  ASSERT_NE(nullptr, open);
  // Reads through a handle that was opened before the hold and at a fixed offset, so it neither
  // opens a file nor depends on the handle's position.
  const auto content = [open] {
    char buffer[8] = {0};
    uint32_t n = 0;
    return OsReadFileAt(open, 0, buffer, sizeof(buffer), &n) ? std::string(buffer, n) : "";
  };

  // One kind of change: make carries it out on a thread of its own, and made looks for its effect
  // without changing anything. The same made must be false during the hold and true after it.
  struct Change {
    const char* what;
    std::function<bool()> make;
    std::function<bool()> made;
  };
  const Change changes[] = {
      {"write", [&] { uint32_t n = 0; return OsWriteFileAt(open, 0, "NEW", 3, &n); },
       [&] { return content() == "NEW"; }},
      {"create",
       [&] { return WriteWholeFile(m_temp.Path("created.txt"), "c"); },
       [&] { return OsGetPathKind(m_temp.Path("created.txt").c_str()) == kOsPathFile; }},
      {"delete", [&] { return OsDeleteFile(m_temp.Path("doomed.txt").c_str()); },
       [&] { return OsGetPathKind(m_temp.Path("doomed.txt").c_str()) == kOsPathMissing; }},
      {"replace",
       [&] {
         return OsReplaceFile(m_temp.Path("source.txt").c_str(), m_temp.Path("target.txt").c_str());
       },
       [&] { return ReadWholeFile(m_temp.Path("target.txt")) == "new"; }},
      {"new folder", [&] { return OsCreateFolder(m_temp.Path("made").c_str()); },
       [&] { return OsGetPathKind(m_temp.Path("made").c_str()) == kOsPathFolder; }},
      {"folder removed", [&] { return OsRemoveFolder(m_temp.Path("empty").c_str()); },
       [&] { return OsGetPathKind(m_temp.Path("empty").c_str()) == kOsPathMissing; }},
  };
  // Holds are counted, so after two of them one release must not let anything through.
  ASSERT_TRUE(OsHoldFileChanges());
  ASSERT_TRUE(OsHoldFileChanges());
  std::vector<std::thread> threads;
  std::atomic<int> done{0};
  // Each change has files or folders of its own, so the threads may finish in any order. They
  // refer to the entries of changes, which stay alive until the joins below.
  for (const Change& change : changes) {
    threads.emplace_back([&change, &done] {
      EXPECT_TRUE(change.make()) << change.what;
      ++done;
    });
  }
  // Time for a change that is not held back to be made; reads, flushes and closes go on.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ("old", content());
  EXPECT_TRUE(OsFlushFile(open));
  OsReleaseFileChanges();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(0, done.load());
  for (const Change& change : changes) EXPECT_FALSE(change.made()) << change.what;
  // The last release has to come before the joins, since the threads are waiting for it.
  OsReleaseFileChanges();
  for (std::thread& thread : threads) thread.join();
  for (const Change& change : changes) EXPECT_TRUE(change.made()) << change.what;
  EXPECT_TRUE(OsCloseFile(open));
#endif
}

#ifndef _WIN32
// Another process holding a file exclusively keeps this one out, as Win32 sharing does.
TEST_P(OsFileTest, ExclusiveOpenKeepsOtherProcessesOut) {
  if (InMemory()) GTEST_SKIP() << "a memory folder belongs to its process";
  const std::string path = m_temp.Path("guard.dat");
  ASSERT_TRUE(WriteWholeFile(path, "db"));
  // Two pipes set the order between the processes: ready tells the parent whether the child has
  // the file open, and release tells the child that it may close it.
  int ready[2], release[2];
  ASSERT_EQ(0, pipe(ready));
  ASSERT_EQ(0, pipe(release));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child uses no test macros. It sends one letter and then reports by exit code: 1 for a
    // failed open or close, 2 and 3 for a failed pipe.
    OsFileHandle held = OsOpenFile(path.c_str(), kRW, 0, kOsOpenExisting);
    const char status = held != nullptr ? 'y' : 'n';
    if (write(ready[1], &status, 1) != 1) _exit(2);
    char byte;
    if (read(release[0], &byte, 1) != 1) _exit(3);
    _exit(held != nullptr && OsCloseFile(held) ? 0 : 1);
  }
  char status = 0;
  // Waits until the child has tried its open, so the attempts below surely meet a file that is
  // held.
  ASSERT_EQ(1, read(ready[0], &status, 1));
  ASSERT_EQ('y', status);
  // Even a reader is kept out, because the child shares nothing.
  EXPECT_EQ(nullptr, OsOpenFile(path.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting));
  EXPECT_EQ(kOsErrorSharingViolation, OsGetLastError());
  EXPECT_EQ(nullptr, OsOpenFile(path.c_str(), kRW, 0, kOsOpenExisting));
  EXPECT_EQ(kOsErrorSharingViolation, OsGetLastError());
  ASSERT_EQ(1, write(release[1], "x", 1));
  int exitStatus = 0;
  ASSERT_EQ(child, waitpid(child, &exitStatus, 0));
  EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
  // Once the child has closed the file and ended, nothing of its hold may remain.
  OsFileHandle after = OsOpenFile(path.c_str(), kRW, 0, kOsOpenExisting);
  EXPECT_NE(nullptr, after);
  if (after != nullptr) OsCloseFile(after);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}
#endif

}  // namespace

#ifndef _WIN32
// A memory folder's own calls: a refill leaves exactly the files named, a file open meanwhile
// keeps what it held for its handle, and the disk around the folder is the disk.
TEST(OsMemoryFolderTest, RefillLeavesExactlyTheNamedFilesAndSparesOpenOnes) {
  TempFolder disk;
  ASSERT_TRUE(disk.IsValid());
  const std::string folder = disk.Path("memory");
  ASSERT_TRUE(OsMountMemoryFolder(folder.c_str()));
  // A folder inside a mounted one cannot be mounted as well, and the code is already-exists.
  EXPECT_FALSE(OsMountMemoryFolder((folder + "\\inner").c_str()));
  EXPECT_EQ(kOsErrorAlreadyExists, OsGetLastError());
  EXPECT_EQ(kOsPathFolder, OsGetPathKind(folder.c_str()));
  ASSERT_TRUE(WriteWholeFile(disk.Path("beside.dat"), "disk"));
  ASSERT_TRUE(WriteWholeFile(folder + "\\old.dat", "old"));
  // access() asks the system directly and goes past the OS layer. It must find the file beside the
  // memory folder, but not the memory folder itself.
  EXPECT_EQ(0, access((disk.Root() + "/beside.dat").c_str(), F_OK));
  EXPECT_NE(0, access((disk.Root() + "/memory").c_str(), F_OK));
  ASSERT_TRUE(WriteWholeFile(folder + "\\kept.dat", "before"));
  ASSERT_TRUE(OsCreateFolder((folder + "\\sub").c_str()));
  // Shares reading and writing and stays open over the refill, to show what becomes of a handle
  // whose file is replaced.
  OsFileHandle held = OsOpenFile((folder + "\\held.dat").c_str(), kRW, kShareRW, kOsCreateNew);
  ASSERT_NE(nullptr, held);
  uint32_t count = 0;
  ASSERT_TRUE(OsWriteFile(held, "held", 4, &count));

  const uint8_t kept[] = "after", fresh[] = "new", first[] = "first", last[] = "last!";
  // The first entry is valid and the second has a separator in its name. The refill must be
  // refused as a whole before anything changes, so kept.dat still reads "before".
  const OsMemoryFile bad[] = {{"kept.dat", kept, 5}, {"a\\b", fresh, 3}};
  EXPECT_FALSE(OsRefillMemoryFolder(folder.c_str(), bad, 2));
  EXPECT_EQ(kOsErrorInvalidName, OsGetLastError());
  EXPECT_EQ("before", ReadWholeFile(folder + "\\kept.dat"));
  // held.dat is named twice, and the later entry counts. The sizes leave out the terminating zero
  // of each array, so "after" has 5 bytes and "new" has 3.
  const OsMemoryFile files[] = {
      {"kept.dat", kept, 5}, {"held.dat", first, 5}, {"new.dat", fresh, 3}, {"held.dat", last, 5}};
  ASSERT_TRUE(OsRefillMemoryFolder(folder.c_str(), files, 4));
  std::vector<OsFolderEntry> entries;
  ASSERT_TRUE(OsListFolder(folder.c_str(), &entries));
  std::vector<std::string> names;
  for (const OsFolderEntry& entry : entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  // old.dat and the folder sub were not named and are gone, while the name given twice appears
  // once.
  EXPECT_EQ((std::vector<std::string>{"held.dat", "kept.dat", "new.dat"}), names);
  EXPECT_EQ("after", ReadWholeFile(folder + "\\kept.dat"));
  EXPECT_EQ("last!", ReadWholeFile(folder + "\\held.dat"));
  char buffer[8] = {};
  // The handle still reads the four bytes written through it, although its name now leads to
  // "last!".
  ASSERT_TRUE(OsReadFileAt(held, 0, buffer, sizeof(buffer), &count));
  EXPECT_EQ("held", std::string(buffer, count));
  EXPECT_TRUE(OsCloseFile(held));

  // Unmounted, the path is the disk's empty folder again; a handle left open reads on.
  OsFileHandle open = OsOpenFile((folder + "\\new.dat").c_str(), kOsAccessRead, kOsShareRead,
                                 kOsOpenExisting);
  ASSERT_NE(nullptr, open);
  // A mounted folder cannot be removed like an ordinary one; it has to be unmounted.
  EXPECT_FALSE(OsRemoveFolder(folder.c_str()));
  EXPECT_EQ(kOsErrorGeneralFailure, OsGetLastError());
  ASSERT_TRUE(OsUnmountMemoryFolder(folder.c_str()));
  // A refill needs a memory folder mounted at the path and does not mount one itself.
  EXPECT_FALSE(OsRefillMemoryFolder(folder.c_str(), files, 1));
  EXPECT_EQ(kOsErrorPathNotFound, OsGetLastError());
  EXPECT_EQ(kOsPathMissing, OsGetPathKind((folder + "\\new.dat").c_str()));
  // The file can no longer be found by its name, but its content lives on for the handle opened
  // before the unmounting.
  ASSERT_TRUE(OsReadFileAt(open, 0, buffer, sizeof(buffer), &count));
  EXPECT_EQ("new", std::string(buffer, count));
  EXPECT_TRUE(OsCloseFile(open));
}
#endif
