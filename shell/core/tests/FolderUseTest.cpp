#include <gtest/gtest.h>

#include <string>

#include "foundation/PathUtilities.h"
#include "model/tests/TempFolderPath.h"
#include "shell/core/FolderUse.h"

namespace {

// A folder typed for the database or a backup: one that cannot be there is refused (and nothing
// is left behind), a new one is made, the one in use is taken as it is.
TEST(FolderUseTest, AFolderThatCannotBeMadeIsRefusedAndANewOneIsMade) {
  TempFolderPath scratch;
  ASSERT_TRUE(scratch.IsValid());
  ASSERT_TRUE(scratch.Write("plain", "a file, not a folder"));
  const std::string current = scratch.Path("current");
  ASSERT_TRUE(CreateFolderPath(current.c_str()));
  ASSERT_TRUE(scratch.Write("current\\Accounts.dat", "the database in use"));

  const struct {
    std::string folder;
    EFolderUse use;
    bool thereAfter;
  } cases[] = {
#ifdef _WIN32
      // A drive letter is a drive only on the system that has them.
      {"Q:\\nowhere", kFolderUnusable, false},
#endif
      {scratch.Path("plain") + "\\db", kFolderUnusable, false},
      {scratch.Path("plain"), kFolderUnusable, true},
      {scratch.Path("new\\db"), kFolderUsable, true},
      {current, kFolderUsable, true},
      {current + "\\", kFolderUsable, true},
      {"", kFolderNotGiven, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.use, PrepareFolderForUse(c.folder.c_str())) << c.folder;
    EXPECT_EQ(c.thereAfter, PathExists(c.folder.c_str())) << c.folder;
  }
  EXPECT_TRUE(FileExists(scratch.Path("current\\Accounts.dat").c_str())) << "the folder in use is left as it was";
  // Only looked at, as for a folder refused before it is made.
  EXPECT_EQ(kFolderUnusable, GetFolderUse(scratch.Path("looked").c_str()));
  EXPECT_FALSE(PathExists(scratch.Path("looked").c_str()));
  EXPECT_EQ(kFolderUsable, GetFolderUse(current.c_str()));
}

// Why, when it is known: the drive that is missing, or the level of the path that is a file.
TEST(FolderUseTest, AnUnusableFolderSaysWhyWhenThatIsKnown) {
  TempFolderPath scratch;
  ASSERT_TRUE(scratch.IsValid());
  ASSERT_TRUE(scratch.Write("plain", "a file, not a folder"));
  const struct {
    std::string folder;
    int32_t stringId;
    std::string value;
  } cases[] = {
#ifdef _WIN32
      {"Q:\\nowhere", 6518, "Q:"},
      {"q:\\", 6518, "q:"},
#endif
      {scratch.Path("plain") + "\\db\\deeper", 6519, scratch.Path("plain")},
      {scratch.Path("plain") + "\\", 6519, scratch.Path("plain")},
      {scratch.Path("missing\\db"), 0, ""},
      {scratch.Root(), 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    const SFolderUnusableReason reason = GetFolderUnusableReason(c.folder.c_str());
    EXPECT_EQ(c.stringId, reason.message.stringId) << c.folder;
    CKeelString value(reason.value);
    EXPECT_EQ(c.value, value.IsEmpty() ? std::string() : std::string(value.GetNarrowText())) << c.folder;
  }
}

}  // namespace
