#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "database/EngineError.h"
#include "database/NameId.h"
#include "database/TableRowUpdateInfoValue.h"
#include "database/tests/EngineTestSupport.h"
#include "foundation/Checksum.h"
#include "foundation/os/OsFile.h"

namespace {

// A database with one table "Ledger" of every column type; "Payee" and "Amount" are indexed.
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_db.SetClock(&m_clock);
    m_db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
    ASSERT_TRUE(m_db.Open());
    ASSERT_TRUE(m_db.CreateTable("Ledger"));
    ASSERT_TRUE(m_db.AddColumn("Ledger", "Payee", 0, true, false));
    ASSERT_TRUE(m_db.AddColumn("Ledger", "Cleared", 1, false, false));
    ASSERT_TRUE(m_db.AddColumn("Ledger", "Check", 2, false, false));
    ASSERT_TRUE(m_db.AddColumn("Ledger", "Amount", 4, true, true));
    ASSERT_TRUE(m_db.AddColumn("Ledger", "Date", 5, false, false));
    ASSERT_TRUE(m_db.AddColumn("Ledger", "Account", 3, false, false));
    ASSERT_TRUE(Table()->Open());
  }
  CTableManager* Table() { return m_db.FindTable("Ledger"); }
  int64_t Insert(const char* payee, double amount, int32_t check = 0) {
    int32_t n = -1;
    if (!m_db.PrepareNewRow("Ledger", &n)) return -1;
    m_db.SetTextValue(n, "Payee", payee);
    m_db.SetBoolValue(n, "Cleared", true);
    m_db.SetInt32Value(n, "Check", check);
    m_db.SetDoubleValue(n, "Amount", amount);
    m_db.SetDateTimeValue(n, "Date", 132000000000000000LL);
    m_db.SetInt64Value(n, "Account", 5);
    return m_db.InsertRow(n);
  }
  std::string PayeeOf(int64_t row) {
    if (!Table()->ReadRow(row)) return "<unreadable>";
    CTableRowUpdateInfoValue* v = Table()->GetPendingValues()->FindValue(GetNameId("Payee"));
    CKeelString text = v->text;
    return text.GetNarrowText();
  }
  int32_t RowsIndexedUnder(const char* column, int64_t key) {
    CTableColumn* c = Table()->FindColumn(column);
    CIndexManager* index = c->GetIndex();
    CIndexLookupScope hold(index);
    if (!index->IsPairIndex()) {
      CIndexManagerContainer* set = index->FindValueSet(key);
      return set ? set->GetRowCount() : 0;
    }
    int32_t n = 0;
    for (const CVolatileIndex::Node* p = index->FindFirstRow(key); p; p = index->FindNextRow(key))
      ++n;
    return n;
  }
  CTestFolder m_folder;
  CFakeClock m_clock;
  CDatabaseManager m_db;
};

int64_t KeyOfText(const char* text) { return CKeelString(text).GetHash(); }

}  // namespace

TEST_F(TableTest, RecordCellsFollowColumnOrder) {
  const std::vector<CTableRowUpdateInfoValue*>& values = Table()->GetPendingValues()->GetValues();
  std::vector<int32_t> offsets;
  for (CTableRowUpdateInfoValue* v : values) offsets.push_back(v->offset);
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 8, 9, 13, 21, 29}));
  EXPECT_EQ(Table()->GetPendingValues()->GetRecordSize(), 37);

  int64_t row = Insert("Grocer", -12.5, 1001);
  ASSERT_EQ(row, 0);
  m_db.Close();
  std::vector<uint8_t> data;
  ReadWholeFile(m_folder.File("Table_0_data.dat"), &data);
  ASSERT_EQ(data.size(), 54u + 37u);
  EXPECT_EQ(I64At(data, 54), 0);  // the first text of the table's text store
  EXPECT_EQ(data[54 + 8], 1);
  EXPECT_EQ(I32At(data, 54 + 9), 1001);
  EXPECT_EQ(I64At(data, 54 + 21), 132000000000000000LL);
  EXPECT_EQ(I64At(data, 54 + 29), 5);
  double amount = 0;
  int64_t bits = I64At(data, 54 + 13);
  memcpy(&amount, &bits, 8);
  EXPECT_EQ(amount, -12.5);
}

TEST_F(TableTest, DefinitionFileHoldsEveryColumn) {
  std::vector<uint8_t> def;
  ReadWholeFile(m_folder.File("Table_0.dat"), &def);
  ASSERT_EQ(def.size(), 182u + 6 * 246);
  std::vector<uint8_t> header;
  AppendText(&header, "TableDefinition", 50);
  AppendI32(&header, 1);
  AppendI32(&header, 0);
  AppendI32(&header, 6);
  AppendText(&header, "Ledger", 120);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), def.begin()));
  std::vector<uint8_t> payee;
  AppendText(&payee, "Payee", 120);
  std::string indexName = "Table_0_index_" + std::to_string(GetNameId("Payee")) + ".dat";
  AppendText(&payee, indexName.c_str(), 120);
  AppendI32(&payee, 0);
  payee.push_back(1);
  payee.push_back(0);
  EXPECT_TRUE(std::equal(payee.begin(), payee.end(), def.begin() + 182));
  const size_t amount = 182 + 3 * 246;
  EXPECT_EQ(I32At(def, amount + 240), 4);
  EXPECT_EQ(def[amount + 244], 1);
  EXPECT_EQ(def[amount + 245], 1);
  EXPECT_EQ(def[182 + 246 + 120], 0);  // not indexed: no index file name
}

TEST_F(TableTest, InsertNeedsEveryColumnAndChangesNothingOtherwise) {
  Insert("A", 1);
  int64_t dataSize = SizeOf(m_folder.File("Table_0_data.dat"));
  int64_t dictSize = SizeOf(m_folder.File("Table_0_dict.dat"));
  int32_t n = -1;
  ASSERT_TRUE(m_db.PrepareNewRow("Ledger", &n));
  m_db.SetTextValue(n, "Payee", "B");
  EXPECT_FALSE(m_db.SetTextValue(n, "Amount", "wrong type"));
  EXPECT_FALSE(m_db.SetInt32Value(n, "Nope", 1));
  EXPECT_EQ(m_db.InsertRow(n), -1);
  EXPECT_EQ(m_db.InsertRow(77), -1);
  EXPECT_EQ(SizeOf(m_folder.File("Table_0_data.dat")), dataSize);
  EXPECT_EQ(SizeOf(m_folder.File("Table_0_dict.dat")), dictSize);
  EXPECT_EQ(m_db.GetRowCount("Ledger"), 1);
  EXPECT_FALSE(Table()->ReadRow(-1));
}

TEST_F(TableTest, UpdateKeepsOrReplacesTextsAndMovesIndexEntries) {
  int64_t row = Insert("Grocer", 10);
  int32_t n = -1;
  ASSERT_TRUE(m_db.PrepareRowForUpdate("Ledger", row, &n));
  m_db.SetDoubleValue(n, "Amount", 20);
  ASSERT_TRUE(m_db.CommitRow(n));
  ASSERT_TRUE(Table()->ReadRow(row));
  EXPECT_EQ(Table()->GetPendingValues()->FindValue(GetNameId("Payee"))->textId, 0);
  EXPECT_EQ(RowsIndexedUnder("Amount", 0x4034000000000000LL), 1);  // 20.0
  EXPECT_EQ(RowsIndexedUnder("Amount", 0x4024000000000000LL), 0);  // 10.0

  ASSERT_TRUE(m_db.PrepareRowForUpdate("Ledger", row, &n));
  m_db.SetTextValue(n, "Payee", "Bakery");
  ASSERT_TRUE(m_db.CommitRow(n));
  EXPECT_EQ(PayeeOf(row), "Bakery");
  EXPECT_EQ(Table()->GetPendingValues()->FindValue(GetNameId("Payee"))->textId, 1);
  // The old text goes with the checkpoint that makes the new record durable in the files; a
  // flush through the log keeps it, as the log's records may still be written back.
  EXPECT_TRUE(Table()->GetTextStore().TextExists(0));
  ASSERT_TRUE(Table()->Flush());
  EXPECT_TRUE(Table()->GetTextStore().TextExists(0));
  ASSERT_TRUE(Table()->Checkpoint());
  EXPECT_FALSE(Table()->GetTextStore().TextExists(0));
  EXPECT_EQ(RowsIndexedUnder("Payee", KeyOfText("Bakery")), 1);
  EXPECT_EQ(RowsIndexedUnder("Payee", KeyOfText("Grocer")), 0);
  EXPECT_EQ(m_db.GetRowCount("Ledger"), 1);
}

// The places of rows that moved reach the dictionary file at the checkpoint, several written
// together where their entries lie near each other: every entry in the file must then say where
// its row lies, and the entries between them must stay as they were.
TEST_F(TableTest, TheCheckpointWritesWhereEveryMovedRowLies) {
  std::vector<int64_t> rows;
  for (int i = 0; i < 400; ++i) rows.push_back(Insert(("P" + std::to_string(i)).c_str(), i));
  ASSERT_TRUE(Table()->Checkpoint());
  // Neighbours, rows a few slots apart, rows farther apart than any run, the first and last.
  std::vector<size_t> moved = {0, 1, 2, 5, 9, 70, 71, 200, 264, 399};
  for (size_t i = 120; i < 180; i += 3) moved.push_back(i);
  for (size_t i : moved) {
    int32_t n = -1;
    ASSERT_TRUE(m_db.PrepareRowForUpdate("Ledger", rows[i], &n));
    m_db.SetDoubleValue(n, "Amount", 1000.0 + static_cast<double>(i));
    ASSERT_TRUE(m_db.CommitRow(n));
  }
  ASSERT_TRUE(Table()->Checkpoint());
  std::vector<std::pair<int64_t, int64_t>> places;
  for (int64_t row : rows) {
    const CDictionaryEntry* entry = Table()->GetDictionary().Lookup(row);
    ASSERT_NE(entry, nullptr);
    places.push_back({entry->recordOffset, entry->recordSize});
  }
  EXPECT_NE(places[0].first, 0);
  m_db.Close();
  std::vector<uint8_t> dict;
  ASSERT_TRUE(ReadWholeFile(m_folder.File("Table_0_dict.dat"), &dict));
  ASSERT_EQ(dict.size(), 62 + rows.size() * 36);
  for (size_t slot = 0; slot < rows.size(); ++slot) {
    const size_t at = 62 + slot * 36;
    ASSERT_EQ(I64At(dict, at), rows[slot]);
    EXPECT_EQ(I64At(dict, at + 8), static_cast<int64_t>(at)) << slot;
    EXPECT_EQ(I64At(dict, at + 16), places[slot].first) << slot;
    EXPECT_EQ(I64At(dict, at + 24), places[slot].second) << slot;
    EXPECT_EQ(I32At(dict, at + 32), 0) << slot;
  }
  ASSERT_TRUE(m_db.Open());
  for (size_t i : moved) {
    ASSERT_TRUE(Table()->ReadRow(rows[i]));
    EXPECT_EQ(Table()->GetPendingValues()->FindValue(GetNameId("Amount"))->doubleValue,
              1000.0 + static_cast<double>(i));
  }
  EXPECT_EQ(PayeeOf(rows[100]), "P100");
}

// The texts of rows deleted or changed since the last checkpoint are released by the
// compaction's own checkpoint, and its copy of the texts leaves them out already.
TEST_F(TableTest, CompactionDropsTheTextsReleasedByItsOwnCheckpoint) {
  std::vector<int64_t> rows;
  for (int i = 0; i < 6; ++i) rows.push_back(Insert(("P" + std::to_string(i)).c_str(), i));
  ASSERT_TRUE(Table()->Checkpoint());
  for (int i : {0, 3}) ASSERT_TRUE(m_db.DeleteRow("Ledger", rows[i]));
  int32_t n = -1;
  ASSERT_TRUE(m_db.PrepareRowForUpdate("Ledger", rows[4], &n));
  m_db.SetTextValue(n, "Payee", "Q4");
  ASSERT_TRUE(m_db.CommitRow(n));
  // Nothing deleted in the text store yet: its three texts wait for the checkpoint.
  EXPECT_FALSE(Table()->GetTextStore().GetDictionary().HasDeletedEntries());
  ASSERT_TRUE(Table()->Compact());
  CDictionaryManager& texts = Table()->GetTextStore().GetDictionary();
  EXPECT_EQ(texts.GetEntryCount(), 4);
  EXPECT_FALSE(texts.HasDeletedEntries());
  for (int i : {0, 3}) EXPECT_FALSE(Table()->GetTextStore().TextExists(i));
  EXPECT_FALSE(Table()->GetTextStore().TextExists(4));
  m_db.Close();
  EXPECT_EQ(SizeOf(m_folder.File("Table_0_textdict.dat")), 62 + 4 * 36);
  ASSERT_TRUE(m_db.Open());
  for (int i : {1, 2, 5}) EXPECT_EQ(PayeeOf(rows[i]), "P" + std::to_string(i));
  EXPECT_EQ(PayeeOf(rows[4]), "Q4");
  EXPECT_EQ(m_db.CheckIntegrity(), 0);
}

TEST_F(TableTest, DeleteFreesTheBlockForTheNextInsert) {
  int64_t a = Insert("A", 1);
  int64_t b = Insert("B", 2);
  int64_t dataSize = SizeOf(m_folder.File("Table_0_data.dat"));
  ASSERT_TRUE(m_db.DeleteRow("Ledger", a));
  EXPECT_FALSE(m_db.DeleteRow("Ledger", a));
  EXPECT_EQ(RowsIndexedUnder("Payee", KeyOfText("A")), 0);
  // Until a checkpoint makes the delete durable in the files, the block stays the deleted row's.
  int64_t early = Insert("Early", 4);
  int64_t earlyOffset = Table()->GetDictionary().Lookup(early)->recordOffset;
  EXPECT_GT(earlyOffset, 0);
  ASSERT_TRUE(m_db.DeleteRow("Ledger", early));
  dataSize = SizeOf(m_folder.File("Table_0_data.dat"));
  ASSERT_TRUE(Table()->Checkpoint());
  int64_t c = Insert("C", 3);
  EXPECT_EQ(c, 3);  // identifiers are never reused
  EXPECT_EQ(SizeOf(m_folder.File("Table_0_data.dat")), dataSize);
  int64_t reused = Table()->GetDictionary().Lookup(c)->recordOffset;
  EXPECT_TRUE(reused == 0 || reused == earlyOffset);
  EXPECT_EQ(PayeeOf(b), "B");
  EXPECT_EQ(PayeeOf(c), "C");
  int32_t n = -1;
  EXPECT_FALSE(m_db.PrepareRowForUpdate("Ledger", a, &n));
}

TEST_F(TableTest, CompactionKeepsIdentifiersAndValues) {
  std::vector<int64_t> rows;
  for (int i = 0; i < 6; ++i) rows.push_back(Insert(("P" + std::to_string(i)).c_str(), i));
  EXPECT_FALSE(Table()->Compact());
  for (int i : {0, 2, 3}) ASSERT_TRUE(m_db.DeleteRow("Ledger", rows[i]));
  ASSERT_TRUE(Table()->Compact());
  EXPECT_EQ(SizeOf(m_folder.File("Table_0_data.dat")), 54 + 3 * 37);
  EXPECT_EQ(SizeOf(m_folder.File("Table_0_dict.dat")), 62 + 3 * 36);
  EXPECT_FALSE(FileThere(m_folder.File("Table_0_data_del.dat")));
  for (int i : {1, 4, 5}) EXPECT_EQ(PayeeOf(rows[i]), "P" + std::to_string(i));
  // Dictionary order: the records lie in the file in the order a scan meets them.
  int64_t expectedOffset = 0;
  for (int64_t r = Table()->GetFirstLiveRow(); r != -1; r = Table()->GetNextLiveRow()) {
    EXPECT_EQ(Table()->GetDictionary().Lookup(r)->recordOffset, expectedOffset);
    expectedOffset += 37;
  }
  for (const std::string& name : m_folder.List())
    EXPECT_EQ(name.find("_tmp"), std::string::npos) << name;
}

TEST_F(TableTest, AddingAndDroppingColumnsRewritesRows) {
  int64_t row = Insert("Grocer", 7);
  m_clock.Advance(100);
  ASSERT_TRUE(m_db.AddColumn("Ledger", "Memo", 0, false, false));
  ASSERT_TRUE(m_db.AddColumn("Ledger", "Stamp", 5, false, false));
  EXPECT_FALSE(m_db.AddColumn("Ledger", "memo", 0, false, false));  // names ignore case
  ASSERT_TRUE(Table()->ReadRow(row));
  CTableRowUpdateInfo* values = Table()->GetPendingValues();
  EXPECT_EQ(values->GetRecordSize(), 37 + 8 + 8);
  EXPECT_TRUE(values->FindValue(GetNameId("Memo"))->text == CKeelString(""));
  EXPECT_NE(values->FindValue(GetNameId("Memo"))->textId, -1);
  EXPECT_EQ(values->FindValue(GetNameId("Stamp"))->dateTimeValue, m_clock.Now());
  EXPECT_EQ(PayeeOf(row), "Grocer");

  ASSERT_TRUE(m_db.DropColumn("Ledger", "Payee"));
  EXPECT_FALSE(
      FileThere(m_folder.File("Table_0_index_" + std::to_string(GetNameId("Payee")) + ".dat")));
  EXPECT_EQ(SizeOf(m_folder.File("Table_0_data.dat")), 54 + 45);
  EXPECT_FALSE(Table()->GetTextStore().TextExists(0));  // the dropped column's text went
  EXPECT_EQ(m_db.GetColumnId("Ledger", "Payee"), 0);

  // After reopening, the definition on disk matches the rows.
  m_db.Close();
  ASSERT_TRUE(m_db.Open());
  ASSERT_TRUE(Table()->ReadRow(row));
  EXPECT_EQ(Table()->GetPendingValues()->FindValue(GetNameId("Check"))->int32Value, 0);
  EXPECT_EQ(Table()->GetPendingValues()->FindValue(GetNameId("Amount"))->doubleValue, 7);
}

// The columns of one AddColumns, or of the creation of their table, land in the definition
// exactly as the same columns added one at a time, and the rows of an open table get them as
// they would get each.
TEST_F(TableTest, SeveralColumnsAddedAtOnceMatchOneAtATime) {
  const std::vector<SNewColumn> columns = {{"Name", 0, true, false},
                                           {"Amount", 4, true, true},
                                           {"Stamp", 5, false, true},
                                           {"Count", 2, false, false}};
  enum Way { kOneAtATime, kAllAtOnce, kWithTheTable, kWays };
  std::vector<uint8_t> definitions[kWays];
  for (int way = 0; way < kWays; ++way) {
    CTestFolder folder;
    CDatabaseManager db;
    db.SetClock(&m_clock);
    db.SetDatabaseFolder(CKeelString(folder.Path().c_str()));
    ASSERT_TRUE(db.Open());
    if (way == kWithTheTable) {
      ASSERT_TRUE(db.CreateTable("Entry", columns));
    } else {
      ASSERT_TRUE(db.CreateTable("Entry"));
    }
    if (way == kAllAtOnce) {
      ASSERT_TRUE(db.AddColumns("Entry", columns));
    }
    if (way == kOneAtATime) {
      for (const SNewColumn& c : columns)
        ASSERT_TRUE(db.AddColumn("Entry", c.name, c.type, c.indexed, c.pairIndex));
    }
    // The table opens with its columns and its indexes, and keeps them through a reopen.
    ASSERT_TRUE(db.FindTable("Entry")->Open());
    EXPECT_TRUE(db.FindTable("Entry")->FindColumn("Amount")->GetIndex()->IsPairIndex()) << way;
    db.Close();
    ASSERT_TRUE(db.Open());
    EXPECT_NE(db.GetColumnId("Entry", "Count"), 0) << way;
    db.Close();
    ReadWholeFile(folder.File("Table_0.dat"), &definitions[way]);
  }
  EXPECT_EQ(definitions[kOneAtATime].size(), 182u + 4 * 246);
  EXPECT_EQ(definitions[kAllAtOnce], definitions[kOneAtATime]);
  EXPECT_EQ(definitions[kWithTheTable], definitions[kOneAtATime]);

  int64_t row = Insert("Grocer", 7);
  m_clock.Advance(100);
  ASSERT_TRUE(m_db.AddColumns("Ledger", {{"Memo", 0, false, false}, {"Due", 5, false, false}}));
  ASSERT_TRUE(Table()->ReadRow(row));
  CTableRowUpdateInfo* values = Table()->GetPendingValues();
  EXPECT_EQ(values->GetRecordSize(), 37 + 8 + 8);
  EXPECT_TRUE(values->FindValue(GetNameId("Memo"))->text == CKeelString(""));
  EXPECT_NE(values->FindValue(GetNameId("Memo"))->textId, -1);
  EXPECT_EQ(values->FindValue(GetNameId("Due"))->dateTimeValue, m_clock.Now());
  EXPECT_EQ(PayeeOf(row), "Grocer");
  m_db.Close();
  ASSERT_TRUE(m_db.Open());
  EXPECT_NE(m_db.GetColumnId("Ledger", "Due"), 0);
  EXPECT_EQ(PayeeOf(row), "Grocer");
}

// One bad column refuses the whole change: no column of it is added, the definition on disk
// and the rows stay as they were.
TEST_F(TableTest, AnAddOfColumnsWithOneBadColumnAddsNone) {
  int64_t row = Insert("Grocer", 7);
  std::vector<uint8_t> before;
  ReadWholeFile(m_folder.File("Table_0.dat"), &before);
  const std::string tooLong(120, 'x');
  const struct {
    const char* what;
    std::vector<SNewColumn> columns;
  } cases[] = {
      {"none", {}},
      {"an existing name", {{"Memo", 0, false, false}, {"payee", 0, false, false}}},
      {"a name twice", {{"Memo", 0, false, false}, {"MEMO", 2, false, false}}},
      {"an empty name", {{"Memo", 0, false, false}, {"", 2, false, false}}},
      {"a name too long", {{"Memo", 0, false, false}, {tooLong.c_str(), 2, false, false}}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(m_db.AddColumns("Ledger", c.columns)) << c.what;
    EXPECT_EQ(Table()->GetColumnCount(), 6) << c.what;
    EXPECT_EQ(m_db.GetColumnId("Ledger", "Memo"), 0) << c.what;
    std::vector<uint8_t> after;
    ReadWholeFile(m_folder.File("Table_0.dat"), &after);
    EXPECT_EQ(after, before) << c.what;
    EXPECT_EQ(PayeeOf(row), "Grocer") << c.what;
  }
  EXPECT_EQ(Insert("Baker", 8), 1);
}

// A table created where stores of its name are left (by a creation cut off, or a damaged
// folder) takes no columns with its creation, as AddColumns takes none for it: the definition
// must not claim a layout for rows it never wrote. Columns the addition refuses leave the new
// table without any.
TEST_F(TableTest, ATableCreatedOverLeftStoresOrWithBadColumnsTakesNone) {
  CTestFolder folder;
  CDatabaseManager db;
  db.SetClock(&m_clock);
  db.SetDatabaseFolder(CKeelString(folder.Path().c_str()));
  ASSERT_TRUE(db.Open());
  ASSERT_TRUE(WriteWholeFile(folder.File("Table_0_data.dat"), {1, 2, 3, 4}));
  const std::vector<SNewColumn> columns = {{"Name", 0, true, false}};
  ASSERT_TRUE(db.CreateTable("Entry", columns));
  EXPECT_EQ(db.FindTable("Entry")->GetColumnCount(), 0);
  EXPECT_FALSE(db.AddColumns("Entry", columns));
  ASSERT_TRUE(db.CreateTable("Twice", {{"Memo", 0, false, false}, {"MEMO", 2, false, false}}));
  EXPECT_EQ(db.FindTable("Twice")->GetColumnCount(), 0);
  EXPECT_TRUE(db.AddColumns("Twice", columns));
  db.Close();
}

TEST_F(TableTest, DroppingTheOnlyColumnEmptiesTheTable) {
  ASSERT_TRUE(m_db.CreateTable("Single"));
  ASSERT_TRUE(m_db.AddColumn("Single", "Name", 0, false, false));
  CTableManager* single = m_db.FindTable("Single");
  ASSERT_TRUE(single->Open());
  int32_t n = -1;
  m_db.PrepareNewRow("Single", &n);
  m_db.SetTextValue(n, "Name", "x");
  ASSERT_EQ(m_db.InsertRow(n), 0);
  ASSERT_TRUE(m_db.DropColumn("Single", "Name"));
  EXPECT_EQ(single->GetRowCount(), 0);
  EXPECT_EQ(SizeOf(m_folder.File("Table_1_data.dat")), 54);
  EXPECT_EQ(SizeOf(m_folder.File("Table_1_dict.dat")), 62);
  EXPECT_EQ(SizeOf(m_folder.File("Table_1_textdict.dat")), 62);
  EXPECT_EQ(SizeOf(m_folder.File("Table_1.dat")), 182);
}

TEST_F(TableTest, AnIndexThatMissesRowsIsRebuiltWhenItLoads) {
  Insert("A", 1);
  Insert("B", 2);
  Insert("A", 3);
  m_db.Close();
  // As after a kill between a row's dictionary entry and its index entry.
  std::string payeeIndex =
      m_folder.File("Table_0_index_" + std::to_string(GetNameId("Payee")) + ".dat");
  std::vector<uint8_t> bytes;
  ReadWholeFile(payeeIndex, &bytes);
  bytes.resize(72 + 20);
  WriteWholeFile(payeeIndex, bytes);
  ASSERT_TRUE(m_db.Open());
  ASSERT_TRUE(Table()->PrepareIndex(Table()->FindColumn("Payee")));
  EXPECT_EQ(RowsIndexedUnder("Payee", KeyOfText("A")), 2);
  EXPECT_EQ(RowsIndexedUnder("Payee", KeyOfText("B")), 1);
}

// Inserts only append to the indexes: once they gave their maps up, the inserts that follow do
// not load them again, and a read, a deletion and a reopened table find every row.
TEST_F(TableTest, InsertsLeaveIndexesThatGaveTheirMapsUpUnloaded) {
  CAppendsBeforeUnloadScope appends(4);
  const int64_t kThree = 0x4008000000000000LL;  // 3.0
  std::vector<int64_t> rows;
  for (int i = 0; i < 20; ++i) rows.push_back(Insert(i % 2 ? "A" : "B", i % 5));
  for (const char* column : {"Payee", "Amount"}) {
    CIndexManager* index = Table()->FindColumn(column)->GetIndex();
    EXPECT_TRUE(index->HasUnloadedMaps()) << column;
    EXPECT_EQ(index->GetRowCount(), 20) << column;
  }
  EXPECT_EQ(RowsIndexedUnder("Payee", KeyOfText("A")), 10);
  EXPECT_EQ(RowsIndexedUnder("Amount", kThree), 4);
  ASSERT_TRUE(m_db.DeleteRow("Ledger", rows[3]));  // "A", 3
  EXPECT_EQ(RowsIndexedUnder("Payee", KeyOfText("A")), 9);
  EXPECT_EQ(RowsIndexedUnder("Amount", kThree), 3);
  m_db.Close();
  ASSERT_TRUE(m_db.Open());
  EXPECT_EQ(RowsIndexedUnder("Payee", KeyOfText("B")), 10);
  EXPECT_EQ(RowsIndexedUnder("Amount", kThree), 3);
}

TEST_F(TableTest, IndexFileNamesFromTheDefinitionStayInTheFolder) {
  m_db.Close();
  std::vector<uint8_t> def;
  ReadWholeFile(m_folder.File("Table_0.dat"), &def);
  const char* bad = "..\\..\\evil.dat";
  std::vector<uint8_t> field;
  AppendText(&field, bad, 120);
  std::copy(field.begin(), field.end(), def.begin() + 182 + 120);
  WriteWholeFile(m_folder.File("Table_0.dat"), def);
  EXPECT_FALSE(m_db.Open());
  EXPECT_EQ(Table()->GetLastErrorCode(), kEngineErrorBadFileName);
}

TEST_F(TableTest, AFailedColumnChangeLeavesTheTableAsItWas) {
  int64_t row = Insert("Grocer", 7);
  m_db.Close();
  std::vector<uint8_t> definition, data, textDictionary;
  ReadWholeFile(m_folder.File("Table_0.dat"), &definition);
  ReadWholeFile(m_folder.File("Table_0_data.dat"), &data);
  ASSERT_TRUE(m_db.Open());
  // A folder in the way of the temporary copy makes the rewrite fail.
  ASSERT_TRUE(OsCreateFolder(m_folder.File("Table_0_data.dat_tmp").c_str()));
  EXPECT_FALSE(m_db.AddColumn("Ledger", "Memo", 0, false, false));
  EXPECT_FALSE(m_db.DropColumn("Ledger", "Payee"));
  EXPECT_EQ(m_db.GetColumnId("Ledger", "Memo"), 0);
  EXPECT_NE(m_db.GetColumnId("Ledger", "Payee"), 0);
  EXPECT_EQ(PayeeOf(row), "Grocer");
  EXPECT_TRUE(Table()->GetTextStore().TextExists(0));
  EXPECT_EQ(Insert("Baker", 8), 1);
  EXPECT_EQ(Table()->GetTextStore().GetDictionary().GetLiveCount(), 2);
  m_db.Close();
  OsRemoveFolder(m_folder.File("Table_0_data.dat_tmp").c_str());
  std::vector<uint8_t> after;
  ReadWholeFile(m_folder.File("Table_0.dat"), &after);
  EXPECT_EQ(after, definition);
  ASSERT_TRUE(m_db.Open());
  EXPECT_EQ(PayeeOf(row), "Grocer");
  EXPECT_EQ(PayeeOf(1), "Baker");
}

TEST_F(TableTest, AColumnChangeCutOffHalfWayIsFinishedOnOpen) {
  int64_t row = Insert("Grocer", 7);
  m_db.Close();
  const std::vector<std::string> files = {"Table_0_data.dat", "Table_0_dict.dat", "Table_0.dat"};
  std::vector<std::vector<uint8_t>> before(3), after(3);
  for (size_t i = 0; i < 3; ++i) ReadWholeFile(m_folder.File(files[i]), &before[i]);
  ASSERT_TRUE(m_db.Open());
  ASSERT_TRUE(m_db.AddColumn("Ledger", "Memo", 0, false, false));
  m_db.Close();
  for (size_t i = 0; i < 3; ++i) ReadWholeFile(m_folder.File(files[i]), &after[i]);
  // Only the data file was moved when the process died; the switch file names all three.
  std::vector<uint8_t> switchFile;
  AppendText(&switchFile, "Switch", 50);
  AppendI32(&switchFile, 1);
  AppendI32(&switchFile, 3);
  for (const std::string& f : files) AppendText(&switchFile, f.c_str(), 120);
  WriteWholeFile(m_folder.File("Table_0_switch.dat"), switchFile);
  WriteWholeFile(m_folder.File(files[0]), after[0]);
  for (size_t i = 1; i < 3; ++i) {
    WriteWholeFile(m_folder.File(files[i]), before[i]);
    WriteWholeFile(m_folder.File(files[i] + "_tmp"), after[i]);
  }
  ASSERT_TRUE(m_db.Open());
  EXPECT_NE(m_db.GetColumnId("Ledger", "Memo"), 0);
  EXPECT_EQ(PayeeOf(row), "Grocer");
  EXPECT_FALSE(FileThere(m_folder.File("Table_0_switch.dat")));
  EXPECT_FALSE(FileThere(m_folder.File("Table_0.dat_tmp")));
}

// The index files hold these keys: a text's is the hash of its units and a zero terminator in
// its width, an empty 8-bit text's for a string without a block.
TEST(TextIndexKey, IsTheHashOfTheUnitsAndTheirTerminator) {
  struct Case {
    const char* name;
    std::function<void(CKeelString*)> make;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"narrow", [](CKeelString* t) { t->Assign("Grocer"); }, {'G', 'r', 'o', 'c', 'e', 'r', 0}},
      {"wide", [](CKeelString* t) { t->Assign(u"Caf\u00e9"); },
       {'C', 0, 'a', 0, 'f', 0, 0xE9, 0, 0, 0}},
      {"empty narrow", [](CKeelString* t) { t->Assign(""); }, {0}},
      {"empty wide", [](CKeelString* t) { t->Assign(u""); }, {0, 0}},
      {"without a block", [](CKeelString* t) { t->Free(); }, {0}},
  };
  for (const Case& c : cases) {
    CTableRowUpdateInfoValue value;
    value.type = kColumnText;
    c.make(&value.text);
    EXPECT_EQ(value.GetIndexKey(),
              CalculateCrc64(c.bytes.data(), static_cast<int32_t>(c.bytes.size())))
        << c.name;
  }
}
