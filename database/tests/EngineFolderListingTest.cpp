#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "database/EngineFiles.h"
#include "database/tests/EngineTestSupport.h"
#include "foundation/FileInterface.h"
#include "foundation/os/OsFile.h"

namespace {

bool CreateFile(const CKeelString& path) {
  CFileInterface file;
  return file.Create(path) && file.Close();
}

}  // namespace

// The listing answers only while nothing changed the folder behind it: every file the engine
// creates, moves or deletes after it was taken must be seen as it is on disk.
TEST(EngineFolderListing, FollowsTheFilesTheEngineCreatesMovesAndDeletes) {
  CTestFolder folder;
  ASSERT_TRUE(WriteWholeFile(folder.File("Table_1.dat"), {1}));
  ASSERT_TRUE(WriteWholeFile(folder.File("Table_1.dat_tmp"), {2}));
  CEngineFolderListing listing(CKeelString(folder.Path().c_str()));
  EXPECT_TRUE(EngineFileExists(folder.KeelFile("Table_1.dat")));
  EXPECT_FALSE(EngineFileExists(folder.KeelFile("Table_1_dict.dat")));

  ASSERT_TRUE(EngineReplaceFile(folder.KeelFile("Table_1.dat_tmp"), folder.KeelFile("Table_2.dat")));
  EXPECT_FALSE(EngineFileExists(folder.KeelFile("Table_1.dat_tmp")));
  EXPECT_TRUE(EngineFileExists(folder.KeelFile("Table_2.dat")));

  ASSERT_TRUE(EngineDeleteFile(folder.KeelFile("Table_1.dat")));
  EXPECT_FALSE(EngineFileExists(folder.KeelFile("Table_1.dat")));
  EXPECT_FALSE(EngineDeleteFile(folder.KeelFile("Table_1.dat")));

  ASSERT_TRUE(CreateFile(folder.KeelFile("Table_1_dict.dat")));
  EXPECT_TRUE(EngineFileExists(folder.KeelFile("Table_1_dict.dat")));
  // Still answering after the create: a file made behind the engine's back is not seen.
  ASSERT_TRUE(WriteWholeFile(folder.File("Table_3.dat"), {3}));
  EXPECT_FALSE(EngineFileExists(folder.KeelFile("Table_3.dat")));
}

// A store's file opens in one call where it is there. Where none is, or a folder is, the caller
// is told to create it; a file held by another open fails to open without being missing.
TEST(EngineFolderListing, OpeningAFileTellsAMissingOneFromOneThatDoesNotOpen) {
  CTestFolder folder;
  ASSERT_TRUE(WriteWholeFile(folder.File("Table_1_dict.dat"), {1, 2}));
  ASSERT_TRUE(WriteWholeFile(folder.File("Table_1_data.dat"), {3}));
  ASSERT_TRUE(OsCreateFolder(folder.File("Table_1_textdict.dat").c_str()));
  CFileInterface holder;
  ASSERT_TRUE(holder.OpenForReadWrite(folder.KeelFile("Table_1_data.dat")));
  const struct {
    const char* name;
    bool opens;
    bool missing;
  } cases[] = {{"Table_1_dict.dat", true, false},
               {"Table_1_data.dat", false, false},
               {"Table_1_textdict.dat", false, true},
               {"Table_1_textdata.dat", false, true},
               {"none/Table_1.dat", false, true}};
  for (bool listed : {false, true}) {
    std::unique_ptr<CEngineFolderListing> listing;
    if (listed) listing.reset(new CEngineFolderListing(CKeelString(folder.Path().c_str())));
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (listed ? ", listed" : ""));
      CFileInterface file;
      bool missing = !c.missing;
      EXPECT_EQ(OpenEngineFile(&file, folder.KeelFile(c.name), &missing), c.opens);
      EXPECT_EQ(missing, c.missing);
      EXPECT_EQ(file.IsOpen(), c.opens);
    }
  }
}

// A create the listing cannot follow drops it, and every answer after that is the system's.
TEST(EngineFolderListing, ACreateElsewhereOrOnAnotherThreadDropsIt) {
  const struct {
    const char* what;
    bool otherThread;
    bool otherFolder;
    const char* name;
  } cases[] = {
      {"another thread", true, false, "Table_1_dict.dat"},
      {"another folder", false, true, "Table_1_dict.dat"},
      {"a name it cannot answer for", false, false, "Table_~1.dat"},
      {"a subfolder", false, false, "sub/Table_1.dat"},
  };
  for (const auto& c : cases) {
    CTestFolder folder, other;
    CEngineFolderListing listing(CKeelString(folder.Path().c_str()));
    const CKeelString path = (c.otherFolder ? other : folder).KeelFile(c.name);
    if (c.otherThread) {
      std::thread creating([&] { EXPECT_TRUE(CreateFile(path)); });
      creating.join();
    } else {
      EXPECT_TRUE(CreateFile(path)) << c.what;
    }
    ASSERT_TRUE(WriteWholeFile(folder.File("Table_3.dat"), {3}));
    EXPECT_TRUE(EngineFileExists(folder.KeelFile("Table_3.dat"))) << c.what;
  }
}

TEST(EngineFolderListing, AMoveOnAnotherThreadDropsIt) {
  CTestFolder folder;
  ASSERT_TRUE(WriteWholeFile(folder.File("Table_1.dat_tmp"), {1}));
  CEngineFolderListing listing(CKeelString(folder.Path().c_str()));
  EXPECT_FALSE(EngineFileExists(folder.KeelFile("Table_1.dat")));
  std::thread other([&] {
    EXPECT_TRUE(EngineReplaceFile(folder.KeelFile("Table_1.dat_tmp"), folder.KeelFile("Table_1.dat")));
  });
  other.join();
  EXPECT_TRUE(EngineFileExists(folder.KeelFile("Table_1.dat")));
}

// Names the listing cannot speak for, and files elsewhere, are asked of the system.
TEST(EngineFolderListing, AnswersOnlyForPlainNamesOfItsFolder) {
  CTestFolder folder;
  CEngineFolderListing listing(CKeelString(folder.Path().c_str()));
  ASSERT_TRUE(WriteWholeFile(folder.File("Table_~1.dat"), {1}));
  EXPECT_TRUE(EngineFileExists(folder.KeelFile("Table_~1.dat")));
  CTestFolder other;
  ASSERT_TRUE(WriteWholeFile(other.File("Table_1.dat"), {1}));
  EXPECT_TRUE(EngineFileExists(other.KeelFile("Table_1.dat")));
  EXPECT_FALSE(EngineFileExists(other.KeelFile("Table_2.dat")));
}

// The 8-bit form of a path, whatever form the string holds it in.
TEST(EngineFiles, NarrowTextOfEveryForm) {
  CKeelString wide;
  ASSERT_TRUE(wide.Assign(u"Table_2.dat"));
  CKeelString freed("Table_3.dat");
  freed.Free();
  const struct {
    const char* what;
    CKeelString text;
    std::string narrow;
  } cases[] = {
      {"8-bit", CKeelString("C:\\Books\\Table_1.dat"), "C:\\Books\\Table_1.dat"},
      {"wide", wide, "Table_2.dat"},
      {"empty", CKeelString(), ""},
      {"without a block", freed, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NarrowEngineText(c.text), c.narrow) << c.what;
  EXPECT_TRUE(wide.IsWide());  // the caller's string is left as it was
}
