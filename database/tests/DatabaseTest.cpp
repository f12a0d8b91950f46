#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "database/EngineError.h"
#include "database/NameId.h"
#include "database/tests/EngineTestSupport.h"
#include "foundation/os/OsFile.h"

namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_db.SetClock(&m_clock);
    m_db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
  }
  // Tables "Account" (Name text) and "Payee" (Name text, Total double), with rows.
  void Populate() {
    ASSERT_TRUE(m_db.Open());
    for (const char* table : {"Account", "Payee"}) {
      ASSERT_TRUE(m_db.CreateTable(table));
      ASSERT_TRUE(m_db.AddColumn(table, "Name", 0, true, false));
      ASSERT_TRUE(m_db.FindTable(table)->Open());
    }
    ASSERT_TRUE(m_db.AddColumn("Payee", "Total", 4, false, false));
    for (int i = 0; i < 5; ++i) ASSERT_EQ(AddPayee(("Payee " + std::to_string(i)).c_str()), i);
  }
  int64_t AddPayee(const char* name) {
    int32_t n = -1;
    m_db.PrepareNewRow("Payee", &n);
    m_db.SetTextValue(n, "Name", name);
    m_db.SetDoubleValue(n, "Total", 1.5);
    return m_db.InsertRow(n);
  }
  std::string NameOf(int64_t row) {
    CTableManager* t = m_db.FindTable("Payee");
    if (!t || !t->ReadRow(row)) return "<unreadable>";
    CKeelString text = t->GetPendingValues()->FindValue(GetNameId("Name"))->text;
    return text.GetNarrowText();
  }
  std::vector<uint8_t> Bytes(const std::string& name) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(m_folder.File(name), &bytes);
    return bytes;
  }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteWholeFile(m_folder.File(name), bytes));
  }
  bool AnyTemporaryFile() {
    for (const std::string& name : m_folder.List())
      if (name.find("_tmp") != std::string::npos || name.find("_switch") != std::string::npos)
        return true;
    return false;
  }
  CTestFolder m_folder;
  CFakeClock m_clock;
  CDatabaseManager m_db;
};

std::vector<uint8_t> SwitchFile(const std::vector<std::string>& names) {
  std::vector<uint8_t> bytes;
  AppendText(&bytes, "Switch", 50);
  AppendI32(&bytes, 1);
  AppendI32(&bytes, static_cast<int32_t>(names.size()));
  for (const std::string& name : names) AppendText(&bytes, name.c_str(), 120);
  return bytes;
}

std::string ArgValue(const char* prefix) {
  std::string p(prefix);
  for (const std::string& arg : ::testing::internal::GetArgvs())
    if (arg.compare(0, p.size(), p) == 0) return arg.substr(p.size());
  return std::string();
}

}  // namespace

// Index files are named by their column's identifier, so an identifier must never change: these
// are the hashes the first books were written with, a name in a wide string hashing its two-byte
// units, and a name too long for the stack taking the other way.
TEST(NameId, IdentifiersStayAsBooksNameThem) {
  struct Case {
    CKeelString name;
    int64_t id;
  };
  CKeelString wide, wideLower;
  wide.Assign(u"Cat\u00e9gorie");
  wideLower.Assign(u"fitid");
  ASSERT_TRUE(wide.IsWide() && wideLower.IsWide());
  const Case cases[] = {
      {"Payee", 4197634634836532587},
      {"payee", 4197634634836532587},
      {"FitID", 7114205345500533840},
      {"NO_SQL_COLUMN_ITEM_ID", 4410465694758717175},
      {"EletronicPaymentType", 3307867410325193292},
      {"A name of seventy characters, longer than a name kept on the stack...",
       5889274335988885440},
      {wide, 6869566885710569203},
      {wideLower, 3605825474821007919},
      {"", 0},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_EQ(GetNameId(cases[i].name), cases[i].id) << "case " << i;
    // 8-bit text hashes the same without being made a string first.
    if (!cases[i].name.IsWide()) {
      EXPECT_EQ(GetNameId(cases[i].name.GetBuffer()), cases[i].id) << "case " << i;
    }
  }
  EXPECT_EQ(GetNameId(static_cast<const char*>(nullptr)), 0);
}

TEST_F(DatabaseTest, NewFolderGetsAnEmptySchemaAndBlobStore) {
  ASSERT_TRUE(m_db.Open());
  std::vector<uint8_t> expected;
  AppendText(&expected, "Database", 50);
  AppendI32(&expected, 1);
  AppendI32(&expected, 0);
  AppendI32(&expected, 0);
  EXPECT_EQ(Bytes("DatabaseSchema.dat"), expected);
  EXPECT_TRUE(FileThere(m_folder.File("DatabaseSchema_blobdict.dat")));
  EXPECT_TRUE(FileThere(m_folder.File("DatabaseSchema_blobdata.dat")));
  EXPECT_TRUE(m_db.IsOpen());
}

TEST_F(DatabaseTest, SchemaListsTablesAndReopensThem) {
  Populate();
  std::vector<uint8_t> schema = Bytes("DatabaseSchema.dat");
  ASSERT_EQ(schema.size(), 62u + 2 * 244);
  EXPECT_EQ(I32At(schema, 54), 2);
  EXPECT_EQ(I32At(schema, 58), 2);
  std::vector<uint8_t> record;
  AppendI32(&record, 1);
  AppendText(&record, "Payee", 120);
  AppendText(&record, "Table_1.dat", 120);
  EXPECT_TRUE(std::equal(record.begin(), record.end(), schema.begin() + 62 + 244));

  EXPECT_FALSE(m_db.CreateTable("payee"));
  EXPECT_FALSE(m_db.CreateTable(""));
  EXPECT_EQ(m_db.GetColumnId("Payee", "Missing"), 0);
  EXPECT_EQ(m_db.GetColumnId("Nope", "Name"), 0);
  EXPECT_EQ(m_db.GetColumnId("Payee", "no_sql_column_item_id"), GetNameId("NO_SQL_COLUMN_ITEM_ID"));
  EXPECT_NE(GetNameId("NO_SQL_COLUMN_ITEM_ID"), 0);

  m_db.Close();
  ASSERT_TRUE(m_db.Open());
  ASSERT_NE(m_db.FindTable("account"), nullptr);
  EXPECT_EQ(m_db.FindTable("ACCOUNT")->GetNumber(), 0);
  EXPECT_EQ(m_db.GetRowCount("Payee"), 5);
  EXPECT_EQ(NameOf(3), "Payee 3");
  ASSERT_TRUE(m_db.CreateTable("Budget"));
  EXPECT_EQ(m_db.FindTable("Budget")->GetNumber(), 2);
}

// A new book's tables are created together: each definition is written, then one schema lists
// those that could be defined; a schema that cannot be written leaves none of them behind.
TEST_F(DatabaseTest, TablesCreatedTogetherShareOneSchema) {
  ASSERT_TRUE(m_db.Open());
  const std::vector<SNewTable> tables = {{"Account", {}},
                                         {"account", {}},
                                         {"", {}},
                                         {"Payee", {{"Name", 0, true, false}}}};
  EXPECT_EQ(m_db.CreateTables(tables), (std::vector<char>{1, 0, 0, 1}));
  std::vector<uint8_t> schema = Bytes("DatabaseSchema.dat");
  ASSERT_EQ(schema.size(), 62u + 2 * 244);
  EXPECT_EQ(I32At(schema, 54), 2);
  EXPECT_EQ(I32At(schema, 58), 2);
  m_db.Close();
  ASSERT_TRUE(m_db.Open());
  ASSERT_NE(m_db.FindTable("Payee"), nullptr);
  EXPECT_EQ(m_db.FindTable("Payee")->GetNumber(), 1);
  EXPECT_NE(m_db.GetColumnId("Payee", "Name"), 0);
  EXPECT_EQ(m_db.FindTable("Account")->GetNumber(), 0);

  // The schema's temporary file cannot be made where a folder of its name stands.
  const std::vector<uint8_t> before = Bytes("DatabaseSchema.dat");
  const std::string blocked = m_folder.File("DatabaseSchema.dat_tmp");
  ASSERT_TRUE(OsCreateFolder(blocked.c_str()));
  EXPECT_EQ(m_db.CreateTables({{"Budget", {}}, {"Rules", {}}}), (std::vector<char>{0, 0}));
  EXPECT_EQ(m_db.FindTable("Budget"), nullptr);
  EXPECT_EQ(m_db.FindTable("Rules"), nullptr);
  EXPECT_FALSE(FileThere(m_folder.File("Table_2.dat")));
  EXPECT_FALSE(FileThere(m_folder.File("Table_3.dat")));
  EXPECT_EQ(Bytes("DatabaseSchema.dat"), before);
  EXPECT_TRUE(OsRemoveFolder(blocked.c_str()));
}

TEST_F(DatabaseTest, DamagedSchemasAreRefused) {
  Populate();
  m_db.Close();
  std::vector<uint8_t> good = Bytes("DatabaseSchema.dat");
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
    int32_t code;
  };
  const Case cases[] = {
      {"version 2", 50, 2, kEngineErrorBadHeader},
      {"signature", 8, 'X', kEngineErrorBadHeader},
      {"count beyond the file", 55, 1, kEngineErrorDamaged},
      {"definition outside the folder", 62 + 124, '.', kEngineErrorBadFileName},
      {"definition of another number", 62 + 124 + 6, '7', kEngineErrorBadFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = good;
    bad[c.at] = c.value;
    Put("DatabaseSchema.dat", bad);
    EXPECT_FALSE(m_db.Open());
    EXPECT_EQ(m_db.GetLastErrorCode(), c.code);
    m_db.Close();
  }
}

// The schema and each definition both name the table and its number. Where they disagree the
// open fails and writes nothing: a table that took the definition's name was created a second
// time under the schema's, and one that took its number had the rows meant for it written to the
// table of that number.
TEST_F(DatabaseTest, DefinitionOfAnotherTableIsRefused) {
  Populate();
  m_db.Close();
  struct Case {
    const char* name;
    const char* file;
    size_t at;
    uint8_t value;
  };
  const Case cases[] = {
      {"schema names the table otherwise", "DatabaseSchema.dat", 62 + 4, 'B'},
      {"definition names the table otherwise", "Table_0.dat", 62, 'B'},
      {"definition gives another table's number", "Table_1.dat", 54, 0},
  };
  std::map<std::string, std::vector<uint8_t>> good;
  for (const std::string& name : m_folder.List()) good[name] = Bytes(name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::vector<uint8_t>> damaged = good;
    std::vector<uint8_t>& bad = damaged[c.file];
    ASSERT_NE(bad[c.at], c.value);
    bad[c.at] = c.value;
    Put(c.file, bad);
    EXPECT_FALSE(m_db.Open());
    EXPECT_EQ(m_db.GetLastErrorCode(), kEngineErrorBadHeader);
    m_db.Close();
    std::map<std::string, std::vector<uint8_t>> after;
    for (const std::string& name : m_folder.List()) after[name] = Bytes(name);
    EXPECT_TRUE(after == damaged);
    Put(c.file, good[c.file]);
  }
  ASSERT_TRUE(m_db.Open());
  EXPECT_EQ(m_db.GetRowCount("Payee"), 5);
  EXPECT_EQ(m_db.GetRowCount("Account"), 0);
}

TEST_F(DatabaseTest, LostSchemaOrStoreFileIsNotANewDatabase) {
  Populate();
  m_db.Close();
  std::vector<uint8_t> schema = Bytes("DatabaseSchema.dat");
  ASSERT_TRUE(OsDeleteFile(m_folder.File("DatabaseSchema.dat").c_str()));
  EXPECT_FALSE(m_db.Open());
  EXPECT_EQ(m_db.GetLastErrorCode(), kEngineErrorNotNewFolder);
  EXPECT_FALSE(FileThere(m_folder.File("DatabaseSchema.dat")));
  m_db.Close();

  Put("DatabaseSchema.dat", schema);
  ASSERT_TRUE(OsDeleteFile(m_folder.File("Table_1_dict.dat").c_str()));
  EXPECT_FALSE(m_db.Open());
  EXPECT_EQ(m_db.FindTable("Payee")->GetLastErrorCode(), kEngineErrorMissingCompanion);
  EXPECT_FALSE(FileThere(m_folder.File("Table_1_dict.dat")));
}

// The tables open side by side; of two damaged ones the database reports the error of the
// first in schema order, whichever fails first. A table after the failed one is either left
// unopened or, where it had started beside it, keeps its own error.
TEST_F(DatabaseTest, TheFirstDamagedTableInSchemaOrderGivesTheError) {
  Populate();
  int32_t n = -1;
  ASSERT_TRUE(m_db.PrepareNewRow("Account", &n));
  ASSERT_TRUE(m_db.SetTextValue(n, "Name", "Checking"));
  ASSERT_EQ(m_db.InsertRow(n), 0);  // a table with rows misses a lost dictionary
  m_db.Close();
  const std::vector<uint8_t> accountDict = Bytes("Table_0_dict.dat");
  const std::vector<uint8_t> payeeDict = Bytes("Table_1_dict.dat");
  std::vector<uint8_t> badHeader = payeeDict;
  badHeader[0] = 'X';
  struct Case {
    bool accountHeader;  // the account table's dictionary damaged, else missing
    int32_t account;
    int32_t payee;
  };
  const Case cases[] = {{true, kEngineErrorBadHeader, kEngineErrorMissingCompanion},
                        {false, kEngineErrorMissingCompanion, kEngineErrorBadHeader}};
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = accountDict;
    damaged[0] = 'X';
    if (c.accountHeader) {
      Put("Table_0_dict.dat", damaged);
      ASSERT_TRUE(OsDeleteFile(m_folder.File("Table_1_dict.dat").c_str()));
    } else {
      ASSERT_TRUE(OsDeleteFile(m_folder.File("Table_0_dict.dat").c_str()));
      Put("Table_1_dict.dat", badHeader);
    }
    EXPECT_FALSE(m_db.Open());
    EXPECT_EQ(m_db.GetLastErrorCode(), c.account);
    EXPECT_EQ(m_db.FindTable("Account")->GetLastErrorCode(), c.account);
    CTableManager* payee = m_db.FindTable("Payee");
    EXPECT_FALSE(payee->IsOpen());
    if (payee->GetLastErrorCode() != 0) {
      EXPECT_EQ(payee->GetLastErrorCode(), c.payee);
    }
    m_db.Close();
    Put("Table_0_dict.dat", accountDict);
    Put("Table_1_dict.dat", payeeDict);
  }
  EXPECT_TRUE(m_db.Open());
}

// A freed-block list saved before one of its blocks was reused (a kill before the next save) is
// read on open: the stale block is dropped, the block that is still free is handed out.
TEST_F(DatabaseTest, StaleFreedBlocksNeverHandOutLiveRows) {
  Populate();
  ASSERT_TRUE(m_db.DeleteRow("Payee", 1));
  ASSERT_TRUE(m_db.DeleteRow("Payee", 2));
  ASSERT_TRUE(m_db.FindTable("Payee")->Checkpoint());  // the list with both blocks is saved
  std::vector<uint8_t> staleList = Bytes("Table_1_data_del.dat");
  ASSERT_FALSE(staleList.empty());
  ASSERT_EQ(AddPayee("Reuser"), 5);                  // takes one of the two blocks
  m_db.Close();
  Put("Table_1_data_del.dat", staleList);            // as after a kill before the next save
  ASSERT_TRUE(m_db.Open());
  const int64_t size = m_db.FindTable("Payee")->GetDataStore().GetFileSize();
  ASSERT_EQ(AddPayee("Later"), 6);
  EXPECT_EQ(m_db.FindTable("Payee")->GetDataStore().GetFileSize(), size);  // the free block
  ASSERT_EQ(AddPayee("Appended"), 7);
  EXPECT_GT(m_db.FindTable("Payee")->GetDataStore().GetFileSize(), size);
  const char* names[] = {"Payee 0", nullptr, nullptr, "Payee 3", "Payee 4",
                         "Reuser",  "Later", "Appended"};
  for (int64_t row = 0; row < 8; ++row) {
    if (!names[row]) continue;
    EXPECT_EQ(NameOf(row), names[row]) << row;
  }
}

TEST_F(DatabaseTest, InterruptedCompactionIsFinishedOrRolledBack) {
  Populate();
  ASSERT_TRUE(m_db.DeleteRow("Payee", 0));
  ASSERT_TRUE(m_db.DeleteRow("Payee", 2));
  m_db.Close();
  const std::vector<std::string> files = {"Table_1_data.dat", "Table_1_dict.dat"};
  std::vector<std::vector<uint8_t>> before, after;
  for (const std::string& f : files) before.push_back(Bytes(f));
  ASSERT_TRUE(m_db.Open());
  ASSERT_TRUE(m_db.FindTable("Payee")->Compact());
  m_db.Close();
  for (const std::string& f : files) after.push_back(Bytes(f));
  ASSERT_NE(before[0].size(), after[0].size());

  struct Case {
    const char* name;
    bool switchFile;
    bool dataMoved;  // the first move of the switch already happened
    bool compacted;  // expected outcome
  };
  const Case cases[] = {{"copies complete, switch not begun", false, false, false},
                        {"switch begun", true, false, true},
                        {"switch half done", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(files[0], c.dataMoved ? after[0] : before[0]);
    Put(files[1], before[1]);
    if (!c.dataMoved) Put(files[0] + "_tmp", after[0]);
    Put(files[1] + "_tmp", after[1]);
    if (c.switchFile) Put("Table_1_switch.dat", SwitchFile(files));
    ASSERT_TRUE(m_db.Open());
    EXPECT_FALSE(AnyTemporaryFile());
    EXPECT_EQ(m_db.GetRowCount("Payee"), 3);
    EXPECT_EQ(NameOf(4), "Payee 4");
    EXPECT_EQ(NameOf(1), "Payee 1");
    m_db.Close();
    EXPECT_EQ(Bytes(files[0]), c.compacted ? after[0] : before[0]);
    EXPECT_EQ(Bytes(files[1]), c.compacted ? after[1] : before[1]);
  }
}

TEST_F(DatabaseTest, SwitchFileNamesOutsideTheTableAreIgnored) {
  Populate();
  m_db.Close();
  std::vector<uint8_t> schema = Bytes("DatabaseSchema.dat");
  Put("DatabaseSchema.dat_tmp", std::vector<uint8_t>{1, 2, 3});
  Put("Table_1_switch.dat", SwitchFile({"DatabaseSchema.dat"}));
  ASSERT_TRUE(m_db.Open());
  EXPECT_FALSE(AnyTemporaryFile());
  m_db.Close();
  EXPECT_EQ(Bytes("DatabaseSchema.dat"), schema);
}

TEST_F(DatabaseTest, FlushTicksWalkTheStoresWithoutCountingAsActivity) {
  Populate();
  ASSERT_TRUE(m_db.CreateTable("Third"));
  ASSERT_TRUE(m_db.DeleteRow("Payee", 0));
  int64_t stamp = m_db.GetLastActivity();
  m_db.OnFlushTick();
  EXPECT_EQ(m_db.GetFlushCursor(), 0);  // not idle yet
  m_clock.Advance(60);
  std::vector<int32_t> cursors;
  for (int i = 0; i < 5; ++i) {
    m_db.OnFlushTick();
    cursors.push_back(m_db.GetFlushCursor());
  }
  // BLOB store, tables 1 to 3, BLOB store again.
  EXPECT_EQ(cursors, (std::vector<int32_t>{1, 2, 3, 0, 1}));
  EXPECT_EQ(m_db.GetLastActivity(), stamp);
  EXPECT_TRUE(FileThere(m_folder.File("Table_1_data_del.dat")));

  int64_t size = SizeOf(m_folder.File("Table_1_data.dat"));
  m_clock.Advance(1799 - 60);
  m_db.OnRemoveDeletedTick();
  EXPECT_EQ(SizeOf(m_folder.File("Table_1_data.dat")), size);
  m_clock.Advance(1);
  m_db.OnRemoveDeletedTick();
  EXPECT_LT(SizeOf(m_folder.File("Table_1_data.dat")), size);
  EXPECT_EQ(NameOf(4), "Payee 4");
}

TEST_F(DatabaseTest, TicksSkipWhileAnotherThreadHoldsTheLock) {
  Populate();
  m_db.SetTimerPeriods(2, 2);
  m_db.Close();
  m_db.GetLock().Lock();
  ASSERT_TRUE(m_db.Open());  // re-enables the timers; their ticks find the lock held
  m_clock.Advance(3600);
  for (int i = 0; i < 20; ++i) WaitBriefly();
  EXPECT_EQ(m_db.GetFlushCursor(), 0);
  m_db.GetLock().Unlock();
  bool ticked = false;
  for (int i = 0; i < 5000 && !ticked; ++i) {
    WaitBriefly();
    m_db.GetLock().Lock();
    ticked = m_db.GetFlushCursor() != 0;
    m_db.GetLock().Unlock();
  }
  EXPECT_TRUE(ticked);
  m_db.Close();
}

// The single-instance guard of the application: while a database is open, another process
// cannot open its BLOB dictionary for writing.
TEST(SharingGuardChild, TryOpen) {
  std::string path = ArgValue("--guard_path=");
  if (path.empty()) GTEST_SKIP() << "run by SharingGuard only";
  if (ArgValue("--guard_open=") == "database") {
    // A second instance opening the whole database fails and leaves its files alone.
    CDatabaseManager db;
    db.SetDatabaseFolder(CKeelString(path.c_str()));
    std::exit(db.Open() ? 1 : 0);
  }
  OsFileHandle file = OsOpenFile(path.c_str(), kOsAccessRead | kOsAccessWrite, 0, kOsOpenExisting);
  if (file) OsCloseFile(file);
  std::exit(file ? 1 : 0);
}

TEST_F(DatabaseTest, SecondProcessCannotOpenTheFilesForWriting) {
  Populate();
  // As while this process compacts: a second instance must not take it for a leftover.
  Put("Table_1_data.dat_tmp", std::vector<uint8_t>{1});
  std::string exe;
  ASSERT_TRUE(OsGetModuleFilePath(&exe));
  std::string opener = exe + " --gtest_filter=SharingGuardChild.TryOpen --guard_open=database" +
                       " --guard_path=" + m_folder.Path();
  EXPECT_EQ(std::system(opener.c_str()), 0);
  EXPECT_TRUE(FileThere(m_folder.File("Table_1_data.dat_tmp")));
  OsDeleteFile(m_folder.File("Table_1_data.dat_tmp").c_str());

  std::string command = exe + " --gtest_filter=SharingGuardChild.TryOpen --guard_path=" +
                        m_folder.File("DatabaseSchema_blobdict.dat");
  EXPECT_EQ(std::system(command.c_str()), 0);
  m_db.Close();
  EXPECT_NE(std::system(command.c_str()), 0);
}

TEST_F(DatabaseTest, WithoutTablesOnlyTheBlobStoreIsCompacted) {
  ASSERT_TRUE(m_db.Open());
  CBLOBManager& blobs = m_db.GetBLOBManager();
  uint8_t bytes[100] = {0};
  int64_t offsets[2];
  for (int64_t& offset : offsets) {
    ASSERT_TRUE(blobs.GetDataStore().WriteRecord(bytes, 100, &offset));
    ASSERT_NE(blobs.GetDictionary().AddEntry(offset, 100), -1);
  }
  ASSERT_TRUE(blobs.GetDictionary().DeleteEntry(0));
  ASSERT_TRUE(blobs.GetDataStore().FreeBlock(100, offsets[0]));
  m_clock.Advance(1800);
  m_db.OnFlushTick();
  EXPECT_EQ(m_db.GetFlushCursor(), 0);  // nothing to walk without tables
  m_db.OnRemoveDeletedTick();
  EXPECT_EQ(SizeOf(m_folder.File("DatabaseSchema_blobdata.dat")), 54 + 100);
  EXPECT_EQ(blobs.GetDictionary().Lookup(1)->recordOffset, 0);
  EXPECT_FALSE(blobs.HasDeletedEntries());
}
