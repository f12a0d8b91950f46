// Backup and restore of whole databases: round trips that give back every file and a database
// that opens and passes the check, and the database's state after each kind of failure.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "database/DatabaseBackupWriter.h"
#include "database/DatabaseRestoreReader.h"
#include "database/EngineFiles.h"
#include "database/IntegrityCheck.h"
#include "database/NameId.h"
#include "database/tests/BackupTestDatabase.h"
#include "database/tests/BackupTestSupport.h"

#ifndef _WIN32
#include <limits.h>
#include <unistd.h>

#include "foundation/os/posix/OsFileFaults.h"
#endif

namespace fs = std::filesystem;

namespace {

typedef std::vector<uint8_t> Bytes;

// Every file of a folder with its bytes.
std::vector<std::pair<std::string, Bytes>> Snapshot(const std::string& folder) {
  std::vector<std::pair<std::string, Bytes>> files;
  for (const std::string& name : ListFileNames(folder))
    files.push_back({name, ReadBytes(folder + name)});
  return files;
}

std::string LongText(int row) {
  std::string text;
  for (int i = 0; text.size() < 3000; ++i)
    text += "row " + std::to_string(row) + " word " + std::to_string(i * 7919 % 1000) + "; ";
  return text;
}

class BackupDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.SetDatabaseFolder(source.Path().c_str());
    ASSERT_TRUE(db.Open());
  }
  // Table "Entry": Name (text, indexed), Note (text), Amount (double, indexed).
  void Populate(int rowCount) {
    ASSERT_TRUE(db.CreateTable("Entry"));
    ASSERT_TRUE(db.FindTable("Entry")->Open());
    ASSERT_TRUE(db.AddColumn("Entry", "Name", 0, true, false));
    ASSERT_TRUE(db.AddColumn("Entry", "Note", 0, false, false));
    ASSERT_TRUE(db.AddColumn("Entry", "Amount", 4, true, false));
    for (int i = 0; i < rowCount; ++i) {
      int32_t n = -1;
      ASSERT_TRUE(db.PrepareNewRow("Entry", &n));
      ASSERT_TRUE(db.SetTextValue(n, "Name", ("Entry " + std::to_string(i)).c_str()));
      ASSERT_TRUE(db.SetTextValue(n, "Note", LongText(i).c_str()));
      ASSERT_TRUE(db.SetDoubleValue(n, "Amount", i * 1.25));
      ASSERT_NE(-1, db.InsertRow(n));
    }
  }
  std::string NoteOf(int64_t row) {
    CTableManager* table = db.FindTable("Entry");
    if (!table || !table->ReadRow(row)) return "<unreadable>";
    CKeelString text = table->GetPendingValues()->FindValue(GetNameId("Note"))->text;
    return text.GetNarrowText();
  }
  CKeelString Folder() {
    CKeelString folder = db.GetDatabaseFolder();
    folder.GetNarrowText();
    return folder;
  }
  // Backs up, then restores the backup with the file-level reader and compares every file with
  // the closed source database, then restores it into the database itself.
  void RoundTrip(int rowCount) {
    Populate(rowCount);
    ASSERT_EQ(kBackupOk, db.Backup(backupPath.c_str()));
    EXPECT_TRUE(db.IsOpen());
    ASSERT_TRUE(db.Close());
    const auto original = Snapshot(source.Path());
    CDatabaseRestoreReader reader;
    ASSERT_EQ(kRestoreOk, reader.ReadBackupFile(backupPath.c_str(), target.Path("copy").c_str()));
    EXPECT_EQ(original, Snapshot(target.Path("copy/")));

    ASSERT_TRUE(db.Open());
    ASSERT_EQ(kRestoreOk, db.Restore(backupPath.c_str(), target.Path("live").c_str()));
    EXPECT_STREQ((target.Path("live") + "\\").c_str(), Folder().GetBuffer());
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
    if (rowCount > 0) {
      EXPECT_EQ(rowCount, db.GetRowCount("Entry"));
      EXPECT_EQ(LongText(rowCount - 1), NoteOf(rowCount - 1));
    }
  }

  CBackupTestFolder source, target, other;
  std::string backupPath = other.Path("backup.dat");
  CMaintainedDatabase db;
};

TEST_F(BackupDatabaseTest, EmptyDatabase) { RoundTrip(0); }

TEST_F(BackupDatabaseTest, ManyRowsWithLongTexts) { RoundTrip(200); }

TEST_F(BackupDatabaseTest, DatabaseLargerThanOneChunk) {
  db.chunkSize = 1000;
  RoundTrip(40);
  // The text store alone needs many chunks of 1,000 bytes.
  EXPECT_GT(fs::file_size(target.Path("copy/Table_0_textdata.dat")), 10000u);
}

TEST_F(BackupDatabaseTest, BackupFailuresLeaveTheDatabaseOpen) {
  Populate(5);
  EXPECT_EQ(kBackupNoPath, db.Backup(""));
  EXPECT_TRUE(db.IsOpen());
  ASSERT_EQ(kBackupOk, db.Backup(backupPath.c_str()));
  const Bytes older = ReadBytes(backupPath);

  // A damaged database is not backed up, and the older backup stays.
  ASSERT_TRUE(db.CreateTable("Empty"));
  ASSERT_TRUE(db.FindTable("Empty")->Open());
  EXPECT_EQ(kBackupIntegrityFailed, db.Backup(backupPath.c_str()));
  EXPECT_TRUE(db.IsOpen());
  EXPECT_EQ(older, ReadBytes(backupPath));

  ASSERT_TRUE(db.Close());
  EXPECT_EQ(kBackupIntegrityFailed, db.Backup(backupPath.c_str()));
  EXPECT_EQ(older, ReadBytes(backupPath));
}

TEST_F(BackupDatabaseTest, FailedReopenIsReported) {
  // Once armed, the database refuses to open again after the backup closed it.
  struct FailingReopen : CMaintainedDatabase {
    bool Close() override {
      failOpen = armed;
      return CMaintainedDatabase::Close();
    }
    bool armed = false;
  };
  FailingReopen reopening;
  reopening.SetDatabaseFolder(target.Path("db").c_str());
  ASSERT_TRUE(reopening.Open());
  ASSERT_TRUE(reopening.CreateTable("T"));
  ASSERT_TRUE(reopening.FindTable("T")->Open());
  ASSERT_TRUE(reopening.AddColumn("T", "A", 2, false, false));
  reopening.armed = true;
  EXPECT_EQ(kBackupReopenFailed, reopening.Backup(backupPath.c_str()));
  EXPECT_FALSE(reopening.IsOpen());
  // The backup itself was complete.
  reopening.armed = false;
  EXPECT_EQ(kRestoreOk, CDatabaseRestoreReader().ReadBackupFile(backupPath.c_str(),
                                                                target.Path("check").c_str()));
}

TEST_F(BackupDatabaseTest, RestoreFailuresKeepTheOldDatabase) {
  Populate(4);
  ASSERT_EQ(kBackupOk, db.Backup(backupPath.c_str()));
  const std::string oldFolder = Folder().GetBuffer();

  WriteBytes(target.Path("busy.txt"), Bytes(3, 'x'));
  EXPECT_EQ(kRestoreFolderNotEmpty, db.Restore(backupPath.c_str(), target.Path().c_str()));
  EXPECT_EQ(kRestoreNoBackupFile,
            db.Restore(other.Path("none.dat").c_str(), target.Path("a").c_str()));
  WriteBytes(other.Path("foreign.dat"), Bytes(500, 'f'));
  EXPECT_EQ(kRestoreDamaged,
            db.Restore(other.Path("foreign.dat").c_str(), target.Path("b").c_str()));
  Bytes truncated = ReadBytes(backupPath);
  truncated.resize(truncated.size() - 1);
  WriteBytes(other.Path("truncated.dat"), truncated);
  EXPECT_EQ(kRestoreDamaged,
            db.Restore(other.Path("truncated.dat").c_str(), target.Path("c").c_str()));
  EXPECT_EQ(oldFolder, Folder().GetBuffer());
  EXPECT_TRUE(db.IsOpen());
  EXPECT_EQ(4, db.GetRowCount("Entry"));
}

// Backups made from folders of damaged databases: restored, they do not open or do not pass the
// check, and the database goes back to its old folder.
TEST_F(BackupDatabaseTest, RestoredDatabaseThatFailsGoesBack) {
  Populate(4);
  const std::string oldFolder = Folder().GetBuffer();
  ASSERT_TRUE(db.Close());
  std::vector<CKeelString> files;
  for (const std::string& name : ListFileNames(source.Path()))
    files.push_back(source.Path(name).c_str());

  struct Case {
    const char* what;
    const char* file;
    void (*edit)(Bytes*);
    int32_t code;
  };
  const Case cases[] = {
      {"schema damaged", "DatabaseSchema.dat", [](Bytes* b) { (*b)[0] = 'X'; },
       kRestoreDatabaseOpenFailed},
      {"data file cut", "Table_0_data.dat", [](Bytes* b) { b->resize(b->size() - 8); },
       kRestoreIntegrityFailed},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes good = ReadBytes(source.Path(c.file));
    Bytes bad = good;
    c.edit(&bad);
    WriteBytes(source.Path(c.file), bad);
    CDatabaseBackupWriter writer;
    ASSERT_EQ(kBackupOk, writer.WriteBackupFile(files, backupPath.c_str(), 77));
    WriteBytes(source.Path(c.file), good);
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(c.code,
              db.Restore(backupPath.c_str(), target.Path("t" + std::to_string(++n)).c_str()));
    EXPECT_EQ(oldFolder, Folder().GetBuffer());
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(4, db.GetRowCount("Entry"));
    ASSERT_TRUE(db.Close());
  }
}

#ifndef _WIN32

// What reaches the files of one folder, in order: each write or truncation, each file's flush,
// the folder's own flush. The flush of the file named slow returns only after a while, the flush
// of the file named refused fails as on a disk that reports an error.
class CRestoreWatch : public COsFileFaultHook {
 public:
  enum Kind { kChange, kFileFlush, kFolderFlush };

  CRestoreWatch(const std::string& folder, std::string slow, std::string refused)
      : m_folder(fs::weakly_canonical(folder).string()),
        m_slow(std::move(slow)),
        m_refused(std::move(refused)) {}
  void BeforeWrite(int fd, int64_t, const void*, uint32_t) override { Note(kChange, PathOf(fd)); }
  void BeforeTruncate(int fd) override { Note(kChange, PathOf(fd)); }
  void AfterFlush(int fd) override {
    const std::string path = PathOf(fd);
    if (!m_slow.empty() && fs::path(path).filename() == m_slow)
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Note(kFileFlush, path);
  }
  void BeforeReplace(const char*, const char* target) override { Note(kChange, target); }
  void BeforeDelete(const char* path) override { Note(kChange, path); }
  void AfterFlushFolder(const char* path) override {
    if (fs::weakly_canonical(path).string() == m_folder) Note(kFolderFlush, m_folder + "/");
  }
  // A refused flush has ended too, in failure.
  bool RefuseFlush(int fd) override {
    const std::string path = PathOf(fd);
    if (m_refused.empty() || fs::path(path).filename() != m_refused) return false;
    Note(kFileFlush, path);
    return true;
  }

  // The changes to the folder's files, from the first of its flushes on, that came before the
  // flushes of as many files as given had ended and the folder's own flush: none, when nothing
  // was written there before the restore's files were on the disk. *after counts the later ones.
  int EarlyChanges(size_t files, int* after) {
    std::lock_guard<std::mutex> hold(m_guard);
    size_t flushed = 0;
    bool folder = false, flushing = false;
    int early = 0;
    *after = 0;
    for (const auto& event : m_events) {
      if (event.first == kFileFlush) ++flushed;
      if (event.first == kFolderFlush) folder = true;
      flushing = flushing || event.first != kChange;
      if (event.first != kChange || !flushing) continue;
      if (flushed < files || !folder)
        ++early;
      else
        ++*after;
    }
    return early;
  }

 protected:
  static std::string PathOf(int fd) {
    char link[64];
    char path[PATH_MAX] = {0};
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    if (readlink(link, path, sizeof(path) - 1) < 0) return std::string();
    return path;
  }

 private:
  void Note(Kind kind, const std::string& path) {
    if (path.compare(0, m_folder.size() + 1, m_folder + "/") != 0) return;
    std::lock_guard<std::mutex> hold(m_guard);
    m_events.push_back({kind, path});
  }

  std::string m_folder, m_slow, m_refused;
  std::mutex m_guard;
  std::vector<std::pair<Kind, std::string>> m_events;
};

// The restored database opens and is checked while the restored files may still be on their way
// to the disk; nothing is written to them, or beside them, before every one of them and the
// folder that holds their names got there, not even by a check that repairs what it found. A
// flush that fails fails the restore, and the database goes back to its old folder.
TEST_F(BackupDatabaseTest, NothingIsWrittenToARestoredDatabaseBeforeItsFilesAreOnTheDisk) {
  Populate(200);
  const std::string oldFolder = Folder().GetBuffer();
  CKeelString indexName =
      GetEngineFileName(db.FindTable("Entry")->FindColumn("Amount")->GetIndex()->GetFileName());
  const std::string index = indexName.GetNarrowText();
  ASSERT_TRUE(db.Close());
  std::vector<CKeelString> files;
  for (const std::string& name : ListFileNames(source.Path()))
    files.push_back(source.Path(name).c_str());
  const Bytes good = ReadBytes(source.Path(index));
  Bytes zeroed = good;
  ASSERT_GT(zeroed.size(), 400u);
  std::fill(zeroed.begin() + zeroed.size() / 2 - 100, zeroed.begin() + zeroed.size() / 2 + 100, 0);

  struct Case {
    const char* what;
    bool zeroIndex;       // the backup holds an index that the check rebuilds
    const char* slow;     // the file whose flush is slow
    const char* refused;  // the file whose flush fails
    int32_t code;
  };
  const Case cases[] = {
      {"whole book", false, "DatabaseSchema.dat", "", kRestoreOk},
      {"index to rebuild", true, index.c_str(), "", kRestoreOk},
      {"index to rebuild, schema slow", true, "DatabaseSchema.dat", "", kRestoreOk},
      {"flush fails", false, "", "DatabaseSchema.dat", kRestoreWriteFailed},
      {"slow flush fails", true, "", index.c_str(), kRestoreWriteFailed},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(source.Path(index), c.zeroIndex ? zeroed : good);
    CDatabaseBackupWriter writer;
    ASSERT_EQ(kBackupOk, writer.WriteBackupFile(files, backupPath.c_str(), 77));
    WriteBytes(source.Path(index), good);
    db.SetDatabaseFolder(oldFolder.c_str());
    ASSERT_TRUE(db.Open());
    const std::string restored = target.Path("r" + std::to_string(++n));
    CRestoreWatch watch(restored, c.slow, c.refused);
    OsSetFileFaultHook(&watch);
    const int32_t code = db.Restore(backupPath.c_str(), restored.c_str());
    const int32_t repaired = db.GetLastIntegrityRepair();
    OsSetFileFaultHook(nullptr);
    ASSERT_EQ(c.code, code);
    int later = 0;
    EXPECT_EQ(0, watch.EarlyChanges(files.size(), &later));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(200, db.GetRowCount("Entry"));
    if (code == kRestoreOk) {
      EXPECT_STREQ((restored + "\\").c_str(), Folder().GetBuffer());
      EXPECT_EQ(c.zeroIndex, repaired != kIntegrityOk);
      if (c.zeroIndex) {
        EXPECT_GT(later, 0);  // the check's repair, once the files were down
      }
    } else {
      EXPECT_EQ(oldFolder, Folder().GetBuffer());
    }
    ASSERT_TRUE(db.Close());
  }
}

// The files written into one folder, which fail as on a full disk.
class CFullFolder : public CRestoreWatch {
 public:
  explicit CFullFolder(const std::string& folder)
      : CRestoreWatch(folder, "", ""), m_prefix(fs::weakly_canonical(folder).string() + "/") {}
  bool RefuseWrite(int fd) override {
    return PathOf(fd).compare(0, m_prefix.size(), m_prefix) == 0;
  }

 private:
  std::string m_prefix;
};

// The old database closes while the restored files are written: one that cannot be written
// fails the restore, and the old database opens again in its folder, as it was.
TEST_F(BackupDatabaseTest, ARestoredFileThatCannotBeWrittenOpensTheOldDatabaseAgain) {
  Populate(4);
  ASSERT_EQ(kBackupOk, db.Backup(backupPath.c_str()));
  const std::string oldFolder = Folder().GetBuffer();
  const std::string restored = target.Path("full");
  CFullFolder full(restored);
  OsSetFileFaultHook(&full);
  const int32_t code = db.Restore(backupPath.c_str(), restored.c_str());
  OsSetFileFaultHook(nullptr);
  EXPECT_EQ(kRestoreWriteFailed, code);
  EXPECT_EQ(oldFolder, Folder().GetBuffer());
  EXPECT_TRUE(db.IsOpen());
  EXPECT_EQ(4, db.GetRowCount("Entry"));
}

#endif  // _WIN32

}  // namespace
