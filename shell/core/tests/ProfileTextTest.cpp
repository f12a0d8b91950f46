#include <gtest/gtest.h>

#include <string>

#include "foundation/PathUtilities.h"
#include "foundation/tests/TempFolder.h"
#include "model/tests/TempFolderPath.h"
#include "shell/core/ProfileText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "foundation/os/posix/OsFileFaults.h"
#endif

namespace {

std::string Read(const CProfileText& profile, const char* section, const char* key) {
  std::string value;
  return profile.GetValue(section, key, &value) ? value : std::string("<missing>");
}

const char kMessy[] =
    "; a comment\r\n"
    "[ Checks ]\r\n"
    "  Width  =  6.00  \r\n"
    "Quoted=\"a b\"\r\n"
    "Single=' c '\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Twice=first\r\n"
    "Twice=second\r\n"
    "\r\n"
    "[Other]\n"
    "Width=9\n"
    "[checks]\r\n"
    "Late=1\r\n";

TEST(ProfileTextTest, ReadsAsTheSystemDoes) {
  CProfileText profile;
  profile.SetText(kMessy);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Checks", "Width", "6.00"},       // blanks around names and values
      {"CHECKS", "width", "6.00"},       // letter case of names
      {"Checks", "Quoted", "a b"},       // one pair of quotes
      {"Checks", "Single", " c "},       // single quotes too, inner blanks stay
      {"Checks", "Empty", ""},           // present and empty
      {"Checks", "NoEquals", ""},        // a line without '=' is a key
      {"Checks", "Twice", "first"},      // the first of repeated keys
      {"Other", "Width", "9"},           // LF-only lines
      {"Checks", "Late", "<missing>"},   // only the first section of a name counts
      {"Checks", "; a comment", "<missing>"},
      {"Missing", "Width", "<missing>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value, Read(profile, c.section, c.key)) << c.section << "/" << c.key;
  }
}

TEST(ProfileTextTest, WritesChangeOnlyTheKeysLine) {
  CProfileText profile;
  profile.SetText("; keep\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  profile.SetValue("a", "X", "  10  ");        // present: value replaced, spelling kept
  profile.SetValue("A", "z", "3");             // missing key: after the section's last line
  profile.SetValue("C", "w", "4");             // missing section: appended
  EXPECT_EQ("; keep\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n",
            profile.GetText());
  EXPECT_TRUE(profile.DeleteKey("B", "Y"));
  EXPECT_FALSE(profile.DeleteKey("B", "y"));
  EXPECT_FALSE(profile.DeleteKey("Nothing", "y"));
  EXPECT_EQ("; keep\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\n[C]\r\nw=4\r\n", profile.GetText());
}

TEST(ProfileTextTest, FileReadsAndWrites) {
  TempFolderPath folder;
  const CKeelString path = folder.Path("t.cfg").c_str();
  CKeelString value = "untouched";
  EXPECT_EQ(0, ReadProfileValue(path, "S", "k", &value));  // no file
  EXPECT_EQ("untouched", std::string(value.GetNarrowText()));

  ASSERT_TRUE(WriteProfileValue(path, "S", "k", " v "));
  EXPECT_EQ(1, ReadProfileValue(path, "S", "k", &value));
  EXPECT_EQ("v", std::string(value.GetNarrowText()));
  ASSERT_TRUE(WriteProfileValue(path, "S", "k", nullptr));
  EXPECT_EQ(0, ReadProfileValue(path, "S", "k", &value));
  EXPECT_TRUE(WriteProfileValue(path, "S", "never", nullptr));  // nothing to delete

  // A long value is cut to the read buffer of 2,048 bytes.
  ASSERT_TRUE(WriteProfileValue(path, "S", "long", std::string(3000, 'x').c_str()));
  EXPECT_EQ(CProfileText::kMaxValueLength, ReadProfileValue(path, "S", "long", &value));

  // The folder must exist, as for the system's functions.
  EXPECT_FALSE(WriteProfileValue(folder.Path("no\\t.cfg").c_str(), "S", "k", "v"));
}

#ifndef _WIN32
// Refuses the writes or the flushes of every file, as a full disk or a failing disk would.
class CRefusingDisk : public COsFileFaultHook {
 public:
  CRefusingDisk(bool writes, bool flushes) : m_writes(writes), m_flushes(flushes) {}
  void BeforeWrite(int, int64_t, const void*, uint32_t) override {}
  void BeforeTruncate(int) override {}
  void AfterFlush(int) override {}
  void BeforeReplace(const char*, const char*) override {}
  void BeforeDelete(const char*) override {}
  bool RefuseWrite(int) override { return m_writes; }
  bool RefuseFlush(int) override { return m_flushes; }

 private:
  bool m_writes;
  bool m_flushes;
};

// A write that fails while the new text goes down leaves the old file readable with every key,
// and nothing of the attempt beside it; a temporary file left by an earlier crash is no obstacle.
TEST(ProfileTextTest, AFailedWriteLeavesTheOldFileWhole) {
  TempFolderPath folder;
  const CKeelString path = folder.Path("t.cfg").c_str();
  const char* keys[] = {"DatabasePath", "DatabaseBackupPath", "MainFrame"};
  for (const char* key : keys) ASSERT_TRUE(WriteProfileValue(path, "FileFolder", key, key));
  const struct {
    const char* what;
    bool writes, flushes;
  } faults[] = {{"the write refused", true, false}, {"the flush refused", false, true}};
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.what);
    CRefusingDisk disk(fault.writes, fault.flushes);
    OsSetFileFaultHook(&disk);
    const bool written = WriteProfileValue(path, "FileFolder", "DatabasePath", "D:\\elsewhere");
    const bool created = WriteProfileFile(folder.Path("new.cfg").c_str(), "[A]\r\nx=1\r\n");
    OsSetFileFaultHook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_FALSE(created);
    for (const char* key : keys) {
      CKeelString value;
      ASSERT_GT(ReadProfileValue(path, "FileFolder", key, &value), 0) << key;
      EXPECT_STREQ(key, value.GetNarrowText());
    }
    EXPECT_FALSE(FileExists(folder.Path("t.cfg.tmp").c_str()));
    EXPECT_FALSE(FileExists(folder.Path("new.cfg").c_str()));
  }
  ASSERT_TRUE(folder.Write("t.cfg.tmp", "[FileFolder]\r\nDatabasePath=half"));
  ASSERT_TRUE(WriteProfileValue(path, "FileFolder", "DatabasePath", "D:\\elsewhere"));
  CKeelString value;
  ASSERT_GT(ReadProfileValue(path, "FileFolder", "MainFrame", &value), 0);
  ASSERT_GT(ReadProfileValue(path, "FileFolder", "DatabasePath", &value), 0);
  EXPECT_STREQ("D:\\elsewhere", value.GetNarrowText());
  EXPECT_FALSE(FileExists(folder.Path("t.cfg.tmp").c_str()));
}
#endif

#ifdef _WIN32
// The system's own functions and ours agree on what a file says and on what writes produce.
TEST(ProfileTextTest, AgreesWithTheSystemFunctions) {
  TempFolderPath folder;
  ASSERT_TRUE(folder.Write("messy.cfg", kMessy));
  const std::string messy = folder.Path("messy.cfg");
  const char* probes[][2] = {{"Checks", "Width"}, {"checks", "QUOTED"}, {"Checks", "Single"},
                             {"Checks", "Empty"}, {"Checks", "Twice"},  {"Other", "Width"},
                             {"Missing", "x"},     {"Checks", "NoEquals"}, {"Checks", "Late"}};
  for (const auto& probe : probes) {
    char system[2048] = {};
    ::GetPrivateProfileStringA(probe[0], probe[1], "", system, sizeof system, messy.c_str());
    CKeelString ours;
    ReadProfileValue(messy.c_str(), probe[0], probe[1], &ours);
    EXPECT_EQ(std::string(system), std::string(ours.GetNarrowText())) << probe[0] << "/" << probe[1];
  }

  // The same writes from nothing give the same bytes.
  const std::string mine = folder.Path("mine.cfg"), theirs = folder.Path("theirs.cfg");
  const char* writes[][3] = {{"Sec", "Key", "  val  "}, {"Sec", "K2", "v2"}, {"Other", "A", "1"},
                             {"sec", "key", "new"},     {"Sec", "K2", nullptr}, {"Other", "B", "2"}};
  for (const auto& w : writes) {
    ::WritePrivateProfileStringA(w[0], w[1], w[2], theirs.c_str());
    WriteProfileValue(mine.c_str(), w[0], w[1], w[2]);
  }
  char system[2048] = {};
  ::GetPrivateProfileStringA("Sec", "Key", "", system, sizeof system, mine.c_str());
  EXPECT_EQ("new", std::string(system));
  OsFileHandle a = OsOpenFile(mine.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting);
  OsFileHandle b = OsOpenFile(theirs.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  char bufferA[4096] = {}, bufferB[4096] = {};
  uint32_t readA = 0, readB = 0;
  OsReadFile(a, bufferA, sizeof bufferA, &readA);
  OsReadFile(b, bufferB, sizeof bufferB, &readB);
  OsCloseFile(a);
  OsCloseFile(b);
  EXPECT_EQ(std::string(bufferB, readB), std::string(bufferA, readA));
}
#endif

}  // namespace
