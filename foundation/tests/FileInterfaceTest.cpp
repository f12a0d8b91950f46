// CFileInterface, the path helpers and the program's folders, in a fresh temporary folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/FileInterface.h"
#include "foundation/KeelList.h"
#include "foundation/PathUtilities.h"
#include "foundation/ProgramFolders.h"
#include "foundation/tests/TempFolder.h"

namespace {

std::string Text(CKeelString s) { return s.GetNarrowText(); }

// gtest builds a new fixture for each test, so names such as data.bin can be reused without one
// test seeing another's files.
class FileInterfaceTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on paths in a
  // folder that was not made.
  void SetUp() override { ASSERT_TRUE(m_temp.IsValid()); }
  CKeelString Path(const char* name) { return CKeelString(m_temp.Path(name).c_str()); }
  // Empty content creates the file without calling Write. The tests reopen the file right after
  // this, so they rely on the local file object letting go of it when it leaves scope. A failed
  // ASSERT here only ends the helper, not the test that called it.
  void WriteFile(const char* name, const std::string& content) {
    CFileInterface file;
    ASSERT_TRUE(file.Create(Path(name)));
    int32_t written = 0;
    if (!content.empty()) {
      ASSERT_TRUE(file.Write(content.data(), static_cast<int32_t>(content.size()), &written));
    }
  }
  TempFolder m_temp;
};

TEST_F(FileInterfaceTest, CreateMakesTheFolderChainAndCountsBytes) {
  const CKeelString path = Path("a\\b\\c\\data.bin");
  CFileInterface file;
  ASSERT_TRUE(file.Create(path));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(0, file.GetSize());
  int32_t written = 0;
  ASSERT_TRUE(file.Write("0123456789", 10, &written));
  EXPECT_EQ(10, written);
  EXPECT_EQ(10u, file.GetBytesWritten());
  EXPECT_TRUE(file.Flush());
  EXPECT_EQ(10, file.GetPosition());
  // Reading and writing share one position, which is 10 after the write, so it must go back to the
  // start before there is anything to read.
  EXPECT_TRUE(file.SeekToStart());
  char buffer[100];
  int32_t read = 0;
  ASSERT_TRUE(file.Read(buffer, 4, &read, true));
  EXPECT_EQ(4u, file.GetBytesRead());
  EXPECT_TRUE(file.Close());
  // A second Close reports false because nothing is open, and the byte counters are back at zero
  // once the file is closed.
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(0u, file.GetBytesWritten());
  EXPECT_TRUE(FileExists(path));
}

TEST_F(FileInterfaceTest, ReadNearTheEndAndRefusedCalls) {
  WriteFile("data.bin", std::string(100, 'x'));
  CFileInterface file;
  ASSERT_TRUE(file.OpenForReading(Path("data.bin")));
  char buffer[100];
  int32_t read = 0;
  ASSERT_TRUE(file.Seek(60, true));
  EXPECT_FALSE(file.Read(buffer, 100, &read, true));  // 40 bytes left: not exact
  EXPECT_EQ(40, read);
  // The refused exact read still delivered its 40 bytes, so the position is set back to 60 before
  // the same request is made without the exact flag.
  ASSERT_TRUE(file.Seek(60, true));
  EXPECT_TRUE(file.Read(buffer, 100, &read, false));
  EXPECT_EQ(40, read);
  EXPECT_FALSE(file.Read(buffer, 100, &read, false));  // at the end nothing comes
  // A refused seek must leave the position alone: it stays at 100, where the last successful read
  // ended.
  EXPECT_FALSE(file.Seek(-1, true));
  EXPECT_EQ(100, file.GetPosition());
  EXPECT_TRUE(file.SeekToEnd());
  EXPECT_EQ(100, file.GetPosition());
  EXPECT_FALSE(file.Read(nullptr, 10, &read, false));
  EXPECT_FALSE(file.Read(buffer, 0, &read, false));
  int32_t written = 0;
  EXPECT_FALSE(file.Write(buffer, 1, &written));
  EXPECT_EQ(kOsErrorAccessDenied, file.GetLastErrorCode());
  file.Close();
  // After Close, reads and seeks fail, while GetSize answers 0 instead of an error value.
  EXPECT_FALSE(file.Read(buffer, 10, &read, false));
  EXPECT_FALSE(file.Seek(0, true));
  EXPECT_EQ(0, file.GetSize());
}

TEST_F(FileInterfaceTest, OpenFailuresKeepTheSystemError) {
  WriteFile("db.dat", "x");
  struct Case {
    const char* name;
    // A pointer to member lets one loop drive the different ways of opening a file.
    bool (CFileInterface::*open)(const CKeelString&);
    uint32_t error;
  } cases[] = {
      {"missing.dat", &CFileInterface::OpenForReadWrite, kOsErrorFileNotFound},
      {"none\\missing.dat", &CFileInterface::OpenForReading, kOsErrorPathNotFound},
      {"missing.dat", &CFileInterface::OpenForQuery, kOsErrorFileNotFound},
  };
  // A new object for each case, so an error code cannot be left over from the case before. A
  // missing file in an existing folder and a missing folder give different codes, and the path is
  // kept although the open failed.
  for (const Case& c : cases) {
    CFileInterface file;
    EXPECT_FALSE((file.*c.open)(Path(c.name))) << c.name;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(c.error, file.GetLastErrorCode()) << c.name;
    EXPECT_EQ(Text(Path(c.name)), Text(file.GetPath()));
  }
  CFileInterface holder, second;
  // The holder stays open to the end of the test. While it is, opening for read-write or for
  // reading is refused, but a query open succeeds and sees the size of 1 byte.
  ASSERT_TRUE(holder.OpenForReadWrite(Path("db.dat")));
  EXPECT_FALSE(second.OpenForReadWrite(Path("db.dat")));
  EXPECT_EQ(kOsErrorSharingViolation, second.GetLastErrorCode());
  CFileInterface again;
  ASSERT_TRUE(again.Create(Path("db2.dat")));
  EXPECT_EQ(0u, again.GetLastErrorCode());
  again.Close();
  // Create succeeds on a new and on an existing file alike. Only the error code tells them apart:
  // 0 the first time, "already exists" the second.
  ASSERT_TRUE(again.Create(Path("db2.dat")));
  EXPECT_EQ(kOsErrorAlreadyExists, again.GetLastErrorCode());
  EXPECT_FALSE(second.OpenForReading(Path("db.dat")));
  EXPECT_TRUE(second.OpenForQuery(Path("db.dat")));
  EXPECT_EQ(1, second.GetSize());
  CFileInterface empty;
  EXPECT_FALSE(empty.Open(CKeelString(""), kOsAccessRead, kOsShareRead, kOsOpenExisting));
}

TEST(PathTest, SplitsAndJoinsPaths) {
  // Both slash kinds and a drive's colon end the folder part. A trailing separator does not make
  // the name empty: "C:\a\b\" splits just like "C:\a\b", into "C:\a\" and "b".
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"C:\\a\\b\\file.txt", "C:\\a\\b\\", "file.txt"},
      {"C:\\a\\b\\", "C:\\a\\", "b"},
      {"C:\\a\\b", "C:\\a\\", "b"},
      {"C:file.txt", "C:", "file.txt"},
      {"file.txt", "", "file.txt"},
      {"/home/u/x.dat", "/home/u/", "x.dat"},
      {"C:/a\\b/c.txt", "C:/a\\b/", "c.txt"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.folder, Text(GetFolderFromPath(CKeelString(c.path)))) << c.path;
    EXPECT_EQ(c.name, Text(GetFileNameFromPath(CKeelString(c.path)))) << c.path;
  }
  // The platform's separator is added only when the folder does not already end in one of either
  // kind. An empty folder gives an empty result, not the bare name.
  const std::string sep = GetPathSeparator();
  EXPECT_EQ("C:\\db\\Table_1.dat",
            Text(CombinePath(CKeelString("C:\\db\\"), CKeelString("Table_1.dat"))));
  EXPECT_EQ("/db/x", Text(CombinePath(CKeelString("/db/"), CKeelString("x"))));
  EXPECT_EQ("C:\\db" + sep + "x", Text(CombinePath(CKeelString("C:\\db"), CKeelString("x"))));
  EXPECT_EQ("", Text(CombinePath(CKeelString(""), CKeelString("x"))));
}

TEST_F(FileInterfaceTest, FoldersExistenceAndListing) {
  const CKeelString chain = Path("one\\two\\three\\");
  EXPECT_TRUE(CreateFolderPath(chain));
  EXPECT_FALSE(CreateFolderPath(chain));  // exists: nothing created
  EXPECT_TRUE(PathExists(chain));
  EXPECT_FALSE(FileExists(chain));
  EXPECT_FALSE(PathExists(CKeelString("")));
  EXPECT_TRUE(IsFolderEmpty(chain));
  // An empty path does not count as an empty folder, so a caller cannot take a missing path for
  // one.
  EXPECT_FALSE(IsFolderEmpty(CKeelString("")));
  // The folder "one" holds just the subfolder "two", which must count as a subfolder and not as a
  // file.
  EXPECT_TRUE(FolderHasSubfolders(Path("one")));
  EXPECT_FALSE(FolderHasFiles(Path("one")));

  // The names probe the matching: an upper-case extension, a name without a period, and x.qfxx,
  // which "*.qfx" must not accept as a prefix.
  for (const char* name : {"b.QFX", "a.qfx", "c.csv", "readme", "x.qfxx"}) WriteFile(name, "x");
  EXPECT_TRUE(FolderHasFiles(CKeelString(m_temp.Folder().c_str())));
  CKeelList results;
  // The results are read back below as CKeelString boxes, so the list gets its string type before
  // the search fills it.
  results.SetElementTypeString();
  // Patterns are separated by semicolons and ignore case. The last argument chooses bare names
  // (true) or full paths (false). The names come back in order although b.QFX was written before
  // a.qfx.
  ASSERT_TRUE(FindFilesInFolder(CKeelString(m_temp.Folder().c_str()), CKeelString("*.qfx;*.csv"),
                                &results, true));
  std::vector<std::string> names;
  for (int32_t i = 0; i < results.GetCount(); ++i) {
    names.push_back(static_cast<CKeelString*>(results.GetAt(i))->GetNarrowText());
  }
  EXPECT_EQ((std::vector<std::string>{"a.qfx", "b.QFX", "c.csv"}), names);
  // The list is emptied between searches so that the counts and positions checked next belong to
  // one search alone. "*.*" must also find readme, which has no period.
  results.DeleteTypedValues();
  ASSERT_TRUE(
      FindFilesInFolder(CKeelString(m_temp.Folder().c_str()), CKeelString("*.*"), &results, false));
  EXPECT_EQ(5, results.GetCount());  // every file, none of the folders
  EXPECT_EQ(Text(CombinePath(CKeelString(m_temp.Folder().c_str()), CKeelString("a.qfx"))),
            Text(*static_cast<CKeelString*>(results.GetAt(0))));
  results.DeleteTypedValues();
  EXPECT_FALSE(FindFilesInFolder(CKeelString(m_temp.Folder().c_str()), CKeelString("*.ofx"),
                                 &results, true));
  EXPECT_TRUE(ClearReadOnlyAttribute(Path("readme")));
  EXPECT_FALSE(ClearReadOnlyAttribute(CKeelString("")));
}

TEST(ProgramFoldersTest, ProgramFolderHoldsTheTestProgram) {
  const CKeelString folder = GetProgramFolder();
  const std::string text = Text(folder);
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(text.back() == '\\' || text.back() == '/');
  EXPECT_TRUE(PathExists(folder));
  EXPECT_EQ(text[0], GetProgramDriveLetter());
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // GetFolderFromPath ignores the trailing separator, so this is the folder above the program's
  // own.
  const std::string parent = Text(GetFolderFromPath(folder));
  struct Case {
    std::string folder;
    bool inside;
  } cases[] = {
      {text, true},
      {upper, true},
      {text.substr(0, text.size() - 1), true},  // without its trailing separator
      {text + "sub\\", true},
      {text + "a/b", true},
      {parent, false},
      {text.substr(0, text.size() - 2) + "\\", false},  // a sibling that shares a prefix
      {"x" + text, false},
      {text.substr(text.find_first_of("\\/", 3)), false},  // a tail of the program folder's path
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.inside, IsProgramInFolder(CKeelString(c.folder.c_str()))) << c.folder;
  }
}

TEST_F(FileInterfaceTest, UniqueTempFilePathHasTheExtension) {
#ifndef _WIN32
  // A data folder with a period in its path, as in a user folder such as john.doe.
  const std::string dataHome = m_temp.Root() + "/john.doe";
  ASSERT_TRUE(CreateFolderPath(CKeelString((dataHome + "/Ledgerine/").c_str())));
  const char* saved = getenv("XDG_DATA_HOME");
  // The value is copied because the setenv call below may invalidate the pointer that getenv
  // returned.
  const std::string savedValue = saved != nullptr ? saved : "";
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
#endif
  const CKeelString first = GetUniqueTempFilePath(CKeelString("SRI"), CKeelString(".ini"));
  const CKeelString second = GetUniqueTempFilePath(CKeelString("SRI"), CKeelString(".ini"));
#ifndef _WIN32
  // The environment belongs to the whole process, so it is restored before the first check that
  // could end the test early. A variable that was not set is removed again, since an empty value
  // is not the same as none.
  if (saved != nullptr) {
    setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(Text(GetFolderFromPath(first)),
            Text(CombinePath(CKeelString(dataHome.c_str()), CKeelString("Ledgerine/"))));
#endif
  const std::string name = Text(GetFileNameFromPath(first));
  // Prefix and extension take 3 + 4 = 7 characters, so a longer name proves that something stands
  // between them.
  ASSERT_GT(name.size(), 7u);
  EXPECT_EQ(0u, name.find("SRI"));
  EXPECT_EQ(".ini", name.substr(name.size() - 4));
  // The first period in the name must be that of the extension, even with a period in the folder's
  // path.
  EXPECT_EQ(name.size() - 4, name.find('.'));
  EXPECT_FALSE(PathExists(first));  // proven writable, then removed
  EXPECT_NE(Text(first), Text(second));
}

}  // namespace
