// Earlier downloads are removed; one still in use stays for the next time.

#include <gtest/gtest.h>

#include <string>

#include "foundation/PathUtilities.h"
#include "foundation/os/OsFile.h"
#include "model/tests/TempFolderPath.h"
#include "shell/core/UpdateDownloads.h"
#include "shell/core/UpdateRules.h"

namespace {

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

// Gives the download folder some content, so that removing it means deleting a file as well; false
// if the file cannot be opened or closed.
bool WriteFile(const std::string& path) {
  OsFileHandle file = OsOpenFile(path.c_str(), kOsAccessWrite, 0, kOsCreateNew);
  if (file == nullptr) return false;
  uint32_t written = 0;
  OsWriteFile(file, "MZ", 2, &written);
  return OsCloseFile(file);
}

TEST(UpdateDownloadsTest, EarlierDownloadsGoAndOneInUseStays) {
  TempFolderPath folder;
  ASSERT_TRUE(OsCreateFolder(folder.Path("user").c_str()));
  const CKeelString user = folder.Path("user").c_str();
  CKeelString done, running;
  ASSERT_TRUE(CreateUpdateDownloadFolder(user, &done));
  ASSERT_TRUE(CreateUpdateDownloadFolder(user, &running));
  // The file name is appended directly because the created folder's path ends with a separator.
  const std::string doneFile = Narrow(done) + "setup.exe";
  const std::string runningFile = Narrow(running) + "setup.exe";
  ASSERT_TRUE(WriteFile(doneFile));
  ASSERT_TRUE(WriteFile(runningFile));
  // Something else of the user's in the same folder is not a download and stays.
  const std::string other = folder.Path("user") + GetPathSeparator() + "Updates" +
                            GetPathSeparator() + "notes";
  // The parent "Updates" already exists, made by the downloads created above.
  ASSERT_TRUE(OsCreateFolder(other.c_str()));

  // The open handle shares reading only, so the file cannot be deleted while it is held.
  OsFileHandle inUse = OsOpenFile(runningFile.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting);
  ASSERT_NE(nullptr, inUse);
  // The result counts the downloads removed: only the finished one now, the other after its handle
  // is closed, then none.
  EXPECT_EQ(1, RemoveUpdateDownloads(user));
  EXPECT_EQ(kOsPathMissing, OsGetPathKind(doneFile.c_str()));
  EXPECT_EQ(kOsPathFile, OsGetPathKind(runningFile.c_str()));
  EXPECT_EQ(kOsPathFolder, OsGetPathKind(other.c_str()));

  OsCloseFile(inUse);
  EXPECT_EQ(1, RemoveUpdateDownloads(user));
  EXPECT_EQ(kOsPathMissing, OsGetPathKind(runningFile.c_str()));
  EXPECT_EQ(0, RemoveUpdateDownloads(user));
  // Without a user folder there is nothing to search, and the result is 0.
  EXPECT_EQ(0, RemoveUpdateDownloads(CKeelString()));
}

}  // namespace
