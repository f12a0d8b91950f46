// A table that flushes through its log, then stops. A child process does the work and ends
// without closing, so that its files are whole on disk for the parent (the engine holds them
// without sharing while they are open). A kill leaves them as the child wrote them; a power loss
// is imitated by putting the table's files back as the last checkpoint left them, keeping only
// what was synced since: the marker and the log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "database/FlushLog.h"
#include "database/NameId.h"
#include "database/tests/EngineTestSupport.h"
#include "foundation/Checksum.h"
#include "foundation/os/OsFile.h"

#ifndef _WIN32
#include <unistd.h>

#include "foundation/os/posix/OsFileFaults.h"
#endif

namespace {

const char kMarker[] = "Table_0_unflushed.dat";
const char kLog[] = "Table_0_flushlog.dat";

int64_t InsertRow(CDatabaseManager* db, const std::string& payee, double amount) {
  int32_t n = -1;
  if (!db->PrepareNewRow("Ledger", &n)) return -1;
  db->SetTextValue(n, "Payee", payee.c_str());
  db->SetDoubleValue(n, "Amount", amount);
  return db->InsertRow(n);
}

bool Rename(CDatabaseManager* db, int64_t row, const char* payee) {
  int32_t n = -1;
  if (!db->PrepareRowForUpdate("Ledger", row, &n)) return false;
  db->SetTextValue(n, "Payee", payee);
  return db->CommitRow(n);
}

bool Flush(CDatabaseManager* db) { return db->FindTable("Ledger")->Flush(); }

#ifndef _WIN32
// Refuses every write to the file whose name ends as given, as a full disk would.
class CWriteRefuser : public COsFileFaultHook {
 public:
  explicit CWriteRefuser(const char* ending) : m_ending(ending) {}
  bool RefuseWrite(int fd) override {
    char path[4096];
    const ssize_t n =
        readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof(path) - 1);
    if (n <= 0) return false;
    const std::string name(path, static_cast<size_t>(n));
    return name.size() >= m_ending.size() &&
           name.compare(name.size() - m_ending.size(), m_ending.size(), m_ending) == 0;
  }
  void BeforeWrite(int, int64_t, const void*, uint32_t) override {}
  void BeforeTruncate(int) override {}
  void AfterFlush(int) override {}
  void BeforeReplace(const char*, const char*) override {}
  void BeforeDelete(const char*) override {}

 private:
  std::string m_ending;
};
#endif

}  // namespace

// The child's work, by scenario, on the table the parent made with row 0 "A":
//   flushes: B0 to B4 inserted, each flushed; A renamed "A2", flushed; B1 deleted, flushed;
//            then B5 inserted and B2 deleted without a flush.
//   reserve: B0 inserted and flushed; then 300 rows without a flush, past the identifiers that
//            the flush reserved.
//   refused: B0 inserted and flushed; the insert of F fails at its journal entry, after its
//            record and text were written; a flush; then C inserted without a flush.
TEST(FlushLogChild, Run) {
  const std::string folder = TestArgument("--flushlog_folder=");
  if (folder.empty()) GTEST_SKIP() << "run by FlushLogTest only";
  const std::string scenario = TestArgument("--flushlog_scenario=");
  CDatabaseManager db;
  db.SetDatabaseFolder(CKeelString(folder.c_str()));
  if (!db.Open() || !db.FindTable("Ledger")->Open()) std::_Exit(2);
  if (scenario == "flushes") {
    std::vector<int64_t> b;
    for (int i = 0; i < 5; ++i) {
      b.push_back(InsertRow(&db, "B" + std::to_string(i), i));
      if (b.back() == -1 || !Flush(&db)) std::_Exit(3);
    }
    if (!Rename(&db, 0, "A2") || !Flush(&db)) std::_Exit(4);
    if (!db.DeleteRow("Ledger", b[1]) || !Flush(&db)) std::_Exit(5);
    if (InsertRow(&db, "B5", 5) == -1 || !db.DeleteRow("Ledger", b[2])) std::_Exit(6);
  } else if (scenario == "reserve") {
    if (InsertRow(&db, "B0", 0) == -1 || !Flush(&db)) std::_Exit(3);
    for (int i = 0; i < 300; ++i)
      if (InsertRow(&db, "R", i) == -1) std::_Exit(4);
#ifndef _WIN32
  } else if (scenario == "refused") {
    if (InsertRow(&db, "B0", 0) == -1 || !Flush(&db)) std::_Exit(3);
    CWriteRefuser refuser("_journal.dat");
    OsSetFileFaultHook(&refuser);
    const int64_t failed = InsertRow(&db, "F", 1);
    OsSetFileFaultHook(nullptr);
    if (failed != -1 || !Flush(&db) || InsertRow(&db, "C", 2) == -1) std::_Exit(4);
#endif
  } else {
    std::_Exit(9);
  }
  std::_Exit(0);  // no close: the table keeps its marker and its log
}

namespace {

class FlushLogTest : public ::testing::Test {
 protected:
  // Row 0 "A" in "Ledger" ("Payee" text with a value-set index, "Amount" double with a pair
  // index), closed: the files as the checkpoint left them are kept.
  void SetUp() override {
    CDatabaseManager db;
    db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.CreateTable("Ledger"));
    ASSERT_TRUE(db.AddColumn("Ledger", "Payee", 0, true, false));
    ASSERT_TRUE(db.AddColumn("Ledger", "Amount", 4, true, true));
    ASSERT_TRUE(db.FindTable("Ledger")->Open());
    ASSERT_EQ(InsertRow(&db, "A", 1), 0);
    db.Close();
    for (const std::string& name : m_folder.List()) {
      if (name.compare(0, 8, "Table_0_") != 0) continue;
      ASSERT_TRUE(ReadWholeFile(m_folder.File(name), &m_checkpointed[name]));
    }
  }

  void RunChild(const char* scenario) {
    std::string exe;
    ASSERT_TRUE(OsGetModuleFilePath(&exe));
    const std::string command = exe + " --gtest_filter=FlushLogChild.Run --flushlog_folder=" +
                                m_folder.Path() + " --flushlog_scenario=" + scenario;
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(FileThere(m_folder.File(kMarker)));
    ASSERT_TRUE(FileThere(m_folder.File(kLog)));
  }

  // Every write to the table's own files since the checkpoint is lost; the marker and the log,
  // which were synced, stay.
  void LoseUnsyncedWrites() {
    for (const std::string& name : m_folder.List()) {
      if (name.compare(0, 8, "Table_0_") != 0 || name == kMarker || name == kLog) continue;
      if (m_checkpointed.count(name) == 0) {
        ASSERT_TRUE(OsDeleteFile(m_folder.File(name).c_str()));
      }
    }
    for (const auto& file : m_checkpointed)
      ASSERT_TRUE(WriteWholeFile(m_folder.File(file.first), file.second));
  }

  // Reopens and checks the table: its rows by identifier, its integrity, and that a further
  // row takes an identifier above largestGiven.
  std::map<int64_t, std::string> Reopen(int64_t largestGiven) {
    std::map<int64_t, std::string> rows;
    CDatabaseManager db;
    db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
    EXPECT_TRUE(db.Open());
    CTableManager* table = db.FindTable("Ledger");
    if (!table || (!table->IsOpen() && !table->Open())) {
      ADD_FAILURE() << "the table does not open";
      return rows;
    }
    EXPECT_FALSE(FileThere(m_folder.File(kMarker)));
    for (int64_t row = table->GetFirstLiveRow(); row != -1; row = table->GetNextLiveRow())
      rows[row];
    table->EndRowIteration();
    for (auto& row : rows) {
      EXPECT_TRUE(table->ReadRow(row.first)) << row.first;
      row.second = table->GetPendingValues()->FindValue(GetNameId("Payee"))->text.GetNarrowText();
    }
    EXPECT_EQ(db.CheckIntegrity(), 0);
    EXPECT_GT(InsertRow(&db, "Later", 9), largestGiven);
    db.Close();
    EXPECT_FALSE(FileThere(m_folder.File(kLog)));
    return rows;
  }

  CTestFolder m_folder;
  std::map<std::string, std::vector<uint8_t>> m_checkpointed;
};

typedef std::map<int64_t, std::string> Rows;

}  // namespace

// The flushes made every change durable through the log alone. A kill keeps what followed them
// too: the insert, and the delete of B2, which the log's older record of B2's entry would undo
// if the journal did not delete it again.
TEST_F(FlushLogTest, AKillKeepsEveryAcknowledgedChange) {
  RunChild("flushes");
  EXPECT_EQ(Reopen(6), (Rows{{0, "A2"}, {1, "B0"}, {4, "B3"}, {5, "B4"}, {6, "B5"}}));
}

// After a power loss the files hold nothing written since the checkpoint: every flushed change
// comes back from the log; B5 and the delete of B2, which no flush covered, are lost.
TEST_F(FlushLogTest, APowerLossKeepsEveryFlushedChange) {
  RunChild("flushes");
  LoseUnsyncedWrites();
  EXPECT_EQ(Reopen(6), (Rows{{0, "A2"}, {1, "B0"}, {3, "B2"}, {4, "B3"}, {5, "B4"}}));
}

// The last flush, the delete of B1, was cut off while its record was being written: the record
// counts for nothing, and the rows are as the flush before it left them.
TEST_F(FlushLogTest, ARecordCutShortCountsForNothing) {
  RunChild("flushes");
  LoseUnsyncedWrites();
  std::vector<uint8_t> log;
  ASSERT_TRUE(ReadWholeFile(m_folder.File(kLog), &log));
  size_t at = kFlushLogHeaderSize, last = at;
  while (at + kFlushLogRecordFixedSize <= log.size() && I64At(log, at) != 0) {
    last = at;
    at += static_cast<size_t>(I32At(log, at + 16));
  }
  ASSERT_EQ(I64At(log, last + 8), 7);  // five inserts, the rename, the delete
  log.resize(last + (at - last) / 2);
  ASSERT_TRUE(WriteWholeFile(m_folder.File(kLog), log));
  EXPECT_EQ(Reopen(6),
            (Rows{{0, "A2"}, {1, "B0"}, {2, "B1"}, {3, "B2"}, {4, "B3"}, {5, "B4"}}));
}

// The 300 rows took identifiers past those the flush reserved; the reservation that let them is
// in the log, so after the power loss took the rows their identifiers are not given again.
TEST_F(FlushLogTest, IdentifiersReservedSinceTheFlushAreNotGivenAgain) {
  RunChild("reserve");
  LoseUnsyncedWrites();
  EXPECT_EQ(Reopen(301), (Rows{{0, "A"}, {1, "B0"}}));
}

#ifndef _WIN32
// The flush after the failed insert logged what it wrote to the data and text files; had those
// places been handed to C, the repair after the kill would have written F back over C.
TEST_F(FlushLogTest, WhatAFailedInsertWroteWaitsForTheCheckpoint) {
  RunChild("refused");
  EXPECT_EQ(Reopen(3), (Rows{{0, "A"}, {1, "B0"}, {3, "C"}}));
}
#endif

// A block that a record of the log still fills is not handed to another row before the
// checkpoint: after a kill, the repair would write the record back over it.
TEST_F(FlushLogTest, BlocksGivenUpWaitForTheCheckpoint) {
  CDatabaseManager db;
  db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
  ASSERT_TRUE(db.Open());
  CTableManager* table = db.FindTable("Ledger");
  ASSERT_TRUE(table->IsOpen() || table->Open());
  int64_t gone = InsertRow(&db, "Gone", 2);
  ASSERT_TRUE(Flush(&db));
  const int64_t place = table->GetDictionary().Lookup(gone)->recordOffset;
  ASSERT_TRUE(db.DeleteRow("Ledger", gone));
  ASSERT_TRUE(Flush(&db));
  EXPECT_TRUE(FileThere(m_folder.File(kMarker)));
  int64_t after = InsertRow(&db, "After", 3);
  EXPECT_NE(table->GetDictionary().Lookup(after)->recordOffset, place);
  ASSERT_TRUE(table->Checkpoint());
  EXPECT_FALSE(FileThere(m_folder.File(kMarker)));
  int64_t reuser = InsertRow(&db, "Reuser", 4);
  EXPECT_EQ(table->GetDictionary().Lookup(reuser)->recordOffset, place);
  EXPECT_EQ(db.CheckIntegrity(), 0);
}

// A flush with more to write than a record takes is a checkpoint: it syncs the files and the
// marker goes. A close checkpoints too and takes the log away.
TEST_F(FlushLogTest, AFlushTooLargeForTheLogIsACheckpoint) {
  CDatabaseManager db;
  db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
  ASSERT_TRUE(db.Open());
  CTableManager* table = db.FindTable("Ledger");
  ASSERT_TRUE(table->IsOpen() || table->Open());
  ASSERT_NE(InsertRow(&db, "Small", 2), -1);
  ASSERT_TRUE(Flush(&db));
  EXPECT_TRUE(FileThere(m_folder.File(kMarker)));
  // Letters that implode cannot shrink much: the text's record stays above the record limit.
  std::string large;
  uint32_t state = 12345;
  while (large.size() < static_cast<size_t>(kFlushLogLargestRecord) * 2) {
    state = state * 1103515245u + 12345u;
    large += static_cast<char>('A' + (state >> 16) % 26);
  }
  ASSERT_NE(InsertRow(&db, large, 3), -1);
  ASSERT_TRUE(Flush(&db));
  EXPECT_FALSE(FileThere(m_folder.File(kMarker)));
  EXPECT_TRUE(FileThere(m_folder.File(kLog)));
  db.Close();
  EXPECT_FALSE(FileThere(m_folder.File(kLog)));
}

// Entries of an earlier journal, and records of an earlier generation, may be left in their
// files: each period's epoch and each generation must be new, also while the clock stands still.
TEST_F(FlushLogTest, EveryGenerationAndEpochIsNew) {
  CFakeClock clock;
  CDatabaseManager db;
  db.SetClock(&clock);
  db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
  ASSERT_TRUE(db.Open());
  CTableManager* table = db.FindTable("Ledger");
  ASSERT_TRUE(table->IsOpen() || table->Open());
  std::set<int64_t> seen;
  for (int i = 0; i < 20; ++i) {
    ASSERT_NE(InsertRow(&db, "Row", i), -1);
    std::vector<uint8_t> marker;
    ASSERT_TRUE(ReadWholeFile(m_folder.File(kMarker), &marker));
    ASSERT_EQ(marker.size(), 102u);
    EXPECT_TRUE(seen.insert(I64At(marker, 78)).second) << "epoch again in round " << i;
    EXPECT_TRUE(seen.insert(I64At(marker, 94)).second) << "generation again in round " << i;
    ASSERT_TRUE(Flush(&db));
    ASSERT_TRUE(table->Checkpoint());
  }
}

namespace {

// A log of two records of generation 77 as the writer lays them out, and which of them a
// reader takes when one is damaged.
class FlushLogReadTest : public ::testing::Test {
 protected:
  std::vector<uint8_t> Record(int64_t generation, int64_t sequence, int64_t epoch,
                              const char* bytes) {
    CFlushLogPeriod period;
    period.idBound = 300;
    period.dictSlots = 4;
    period.textSlots = 5;
    period.epoch = epoch;
    period.firstNewId = 44;
    CFlushLogRecord record;
    record.Start(generation, sequence, period);
    const size_t n = strlen(bytes);
    memcpy(record.AddPiece(kFlushLogTextData, 100 * sequence, static_cast<int32_t>(n)), bytes, n);
    record.AddReleasedBlock(7 * sequence, 16);
    return record.Finish();
  }
  std::vector<uint8_t> Header() {
    std::vector<uint8_t> header;
    AppendText(&header, "FlushLog", 50);
    AppendI32(&header, 1);
    return header;
  }
  CFlushLogContents Read(const std::vector<uint8_t>& log) {
    CFlushLogContents contents;
    EXPECT_TRUE(WriteWholeFile(m_folder.File("log.dat"), log));
    CFlushLog::Read(m_folder.KeelFile("log.dat"), 77, &contents);
    return contents;
  }
  CTestFolder m_folder;
};

}  // namespace

TEST_F(FlushLogReadTest, ARecordIsLaidOutAsDocumented) {
  std::vector<uint8_t> expected;
  AppendI64(&expected, 77);
  AppendI64(&expected, 1);
  AppendI32(&expected, 68 + 13 + 3 + 16 + 4);
  AppendI32(&expected, 1);  // pieces
  AppendI32(&expected, 1);  // released blocks
  for (int64_t field : {300, 4, 5, 9, 44}) AppendI64(&expected, field);
  expected.push_back(kFlushLogTextData);
  AppendI64(&expected, 100);
  AppendI32(&expected, 3);
  for (char c : std::string("xyz")) expected.push_back(static_cast<uint8_t>(c));
  AppendI64(&expected, 7);
  AppendI64(&expected, 16);
  AppendI32(&expected, static_cast<int32_t>(
                           CalculateCrc32(expected.data(), static_cast<int32_t>(expected.size()))));
  EXPECT_EQ(Record(77, 1, 9, "xyz"), expected);
}

TEST_F(FlushLogReadTest, RecordsCountWhileEachIsWholeAndNextInTheGeneration) {
  struct Case {
    const char* what;
    int damage;  // what is done to the second record
    int64_t records;
  };
  const Case kCases[] = {{"both whole", 0, 2},
                         {"the second's checksum broken", 1, 1},
                         {"the second of another generation", 2, 1},
                         {"the second out of sequence", 3, 1},
                         {"the second cut short", 4, 1},
                         {"the first's size wrong", 5, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> first = Record(77, 1, 9, "abc");
    std::vector<uint8_t> second = Record(c.damage == 2 ? 78 : 77, c.damage == 3 ? 3 : 2, 10,
                                         "defg");
    if (c.damage == 1) second[70] ^= 1;
    if (c.damage == 4) second.resize(second.size() - 3);
    if (c.damage == 5) first[16] = 0xFF;
    std::vector<uint8_t> log = Header();
    log.insert(log.end(), first.begin(), first.end());
    log.insert(log.end(), second.begin(), second.end());
    log.resize(log.size() + 200, 0);  // the zeros the file grows by
    CFlushLogContents contents = Read(log);
    EXPECT_EQ(contents.records, c.records);
    ASSERT_EQ(contents.pieces.size(), static_cast<size_t>(c.records));
    if (c.records == 0) continue;
    EXPECT_EQ(contents.last.epoch, c.records == 2 ? 10 : 9);
    EXPECT_EQ(contents.pieces[0].offset, 100);
    EXPECT_EQ(std::string(contents.bytes.begin() + contents.pieces[0].at,
                          contents.bytes.begin() + contents.pieces[0].at + 3),
              "abc");
    EXPECT_EQ(contents.releasedBlocks.size(), static_cast<size_t>(c.records));
  }
}
