// The integrity check on small databases damaged one way each, the index repair, and the
// refusal to report a closed or half-open database as healthy.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "database/IntegrityCheck.h"
#include "database/NameId.h"
#include "database/tests/BackupTestDatabase.h"
#include "database/tests/BackupTestSupport.h"

namespace {

std::string NarrowText(CKeelString text) { return text.GetNarrowText(); }

void PutI64(std::vector<uint8_t>* bytes, size_t at, int64_t value) {
  for (int i = 0; i < 8; ++i)
    (*bytes)[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

class IntegrityCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { db.SetDatabaseFolder(folder.Path().c_str()); }

  // Table "Payee": Name (text, indexed), Memo (text), Amount (int64, pair index), Total (double,
  // indexed), with six rows (or count).
  void Populate(int count = 6) {
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.CreateTable("Payee"));
    ASSERT_TRUE(db.FindTable("Payee")->Open());
    ASSERT_TRUE(db.AddColumn("Payee", "Name", 0, true, false));
    ASSERT_TRUE(db.AddColumn("Payee", "Memo", 0, false, false));
    ASSERT_TRUE(db.AddColumn("Payee", "Amount", 3, true, true));
    ASSERT_TRUE(db.AddColumn("Payee", "Total", 4, true, false));
    for (int i = 0; i < count; ++i) {
      int32_t n = -1;
      ASSERT_TRUE(db.PrepareNewRow("Payee", &n));
      std::string name = "Payee " + std::to_string(i);
      ASSERT_TRUE(db.SetTextValue(n, "Name", name.c_str()));
      ASSERT_TRUE(db.SetTextValue(n, "Memo", std::string(100 + i % 7, 'm').c_str()));
      ASSERT_TRUE(db.SetInt64Value(n, "Amount", i * 100));
      ASSERT_TRUE(db.SetDoubleValue(n, "Total", i / 2.0));
      rows.push_back(db.InsertRow(n));
      ASSERT_NE(-1, rows.back());
    }
  }
  CTableManager* Payee() { return db.FindTable("Payee"); }
  std::string TableFile(const char* suffix) {
    CKeelString path = Payee()->GetCompanionFilePath(suffix);
    return path.GetNarrowText();
  }
  std::string IndexFile(const char* column) {
    CKeelString path = Payee()->FindColumn(column)->GetIndex()->GetFileName();
    return path.GetNarrowText();
  }
  // The record of a row in the data file, as an offset in the file.
  size_t RecordAt(int64_t row) {
    return static_cast<size_t>(54 + Payee()->GetDictionary().Lookup(row)->recordOffset);
  }
  // Closes the database, lets edit change the named file, and opens it again.
  void EditClosed(const std::string& path, void (*edit)(std::vector<uint8_t>*, size_t), size_t at) {
    ASSERT_TRUE(db.Close());
    std::vector<uint8_t> bytes = ReadBytes(path);
    edit(&bytes, at);
    WriteBytes(path, bytes);
    ASSERT_TRUE(db.Open());
  }

  CBackupTestFolder folder;
  CMaintainedDatabase db;
  std::vector<int64_t> rows;
};

TEST_F(IntegrityCheckTest, HealthyAndFreshDatabasesPass) {
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
  EXPECT_EQ(1, db.RebuildIndexes());
  Populate();
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
  EXPECT_EQ(0, db.RebuildIndexes());
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
}

TEST_F(IntegrityCheckTest, ClosedOrHalfOpenDatabaseIsNeverHealthy) {
  EXPECT_EQ(kIntegrityNotOpen, db.CheckIntegrity());
  Populate();
  ASSERT_TRUE(db.DeleteRow("Payee", rows[2]));
  ASSERT_TRUE(db.Close());
  EXPECT_EQ(kIntegrityNotOpen, db.CheckIntegrity());
  ASSERT_TRUE(db.Open());
  // A table that is not open: nothing is checked, and nothing is compacted or rebuilt.
  ASSERT_TRUE(Payee()->Close());
  std::vector<std::vector<uint8_t>> before;
  for (const std::string& name : ListFileNames(folder.Path()))
    before.push_back(ReadBytes(folder.Path(name)));
  EXPECT_EQ(kIntegrityNotOpen, db.CheckIntegrity());
  EXPECT_EQ(kIntegrityNotOpen, Payee()->CheckIndexes());
  std::vector<std::vector<uint8_t>> after;
  for (const std::string& name : ListFileNames(folder.Path()))
    after.push_back(ReadBytes(folder.Path(name)));
  EXPECT_EQ(before, after);
}

TEST_F(IntegrityCheckTest, TableWithoutColumns) {
  ASSERT_TRUE(db.Open());
  ASSERT_TRUE(db.CreateTable("Empty"));
  ASSERT_TRUE(db.FindTable("Empty")->Open());
  EXPECT_EQ(kIntegrityNoColumns, db.CheckIntegrity());
  EXPECT_EQ(kIntegrityNoColumns, db.FindTable("Empty")->CheckIntegrity());
}

// Damage to an index is found by the index check and repaired by the full check.
struct IndexDamage {
  const char* what;
  const char* column;
  void (*edit)(std::vector<uint8_t>* bytes, size_t at);
  int32_t found;
};

const IndexDamage kIndexDamages[] = {
    {"index file emptied", "Name", [](std::vector<uint8_t>* b, size_t) { b->resize(72); },
     kIntegrityIndexRowCount},
    {"pair index emptied", "Amount", [](std::vector<uint8_t>* b, size_t) { b->resize(72); },
     kIntegrityIndexRowCount},
    {"entry names an unknown row", "Name",
     [](std::vector<uint8_t>* b, size_t) { PutI64(b, 72, 999); }, kIntegrityIndexRowUnknown},
    {"entry filed under another key", "Total",
     [](std::vector<uint8_t>* b, size_t) { PutI64(b, 72 + 8, 12345); }, kIntegrityIndexKeyMismatch},
    {"pair entry names an unknown row", "Amount",
     [](std::vector<uint8_t>* b, size_t) { PutI64(b, 72 + 2 * 20, 999); },
     kIntegrityIndexRowUnknown},
    // The first entry's new key takes it to the last of the pair index's 11 buckets, behind the
    // last entry's unknown row: the walk of the buckets meets that first.
    {"pair entries damaged two ways", "Amount",
     [](std::vector<uint8_t>* b, size_t) {
       PutI64(b, 72 + 8, 10);
       PutI64(b, 72 + 5 * 20, 999);
     },
     kIntegrityIndexRowUnknown},
};

TEST_F(IntegrityCheckTest, DamagedIndexesAreFoundAndRebuilt) {
  for (const IndexDamage& damage : kIndexDamages) {
    SCOPED_TRACE(damage.what);
    CBackupTestFolder own;
    db.Close();
    db.SetDatabaseFolder(own.Path().c_str());
    rows.clear();
    Populate();
    EditClosed(IndexFile(damage.column), damage.edit, 0);
    EXPECT_EQ(damage.found, Payee()->CheckIndexes());
    EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
    EXPECT_EQ(kIntegrityOk, Payee()->CheckIndexes());
    db.Close();
  }
}

// A large table's indexes load beside its row walk and are walked side by side; of several
// damaged indexes the one first in column order is reported, as when they are walked one after
// the other, and the full check repairs them all. A record that cannot be read is set aside
// only once the loads are done.
TEST_F(IntegrityCheckTest, LargeTableIndexesCheckedSideBySide) {
  struct Case {
    const char* what;
    std::vector<const IndexDamage*> damages;
    int32_t found;
  };
  const IndexDamage unknownRow = {"entry names an unknown row", "Name",
                                  [](std::vector<uint8_t>* b, size_t) { PutI64(b, 72, 999999); },
                                  kIntegrityIndexRowUnknown};
  const Case cases[] = {
      {"unknown row in Name, key in Total", {&unknownRow, &kIndexDamages[3]},
       kIntegrityIndexRowUnknown},
      {"key in Total alone", {&kIndexDamages[3]}, kIntegrityIndexKeyMismatch},
      {"Amount emptied, key in Total", {&kIndexDamages[1], &kIndexDamages[3]},
       kIntegrityIndexRowCount},
  };
  // Each repair leaves the book sound for the next case.
  Populate(6000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const IndexDamage* damage : c.damages)
      EditClosed(IndexFile(damage->column), damage->edit, 0);
    EXPECT_EQ(c.found, Payee()->CheckIndexes());
    ASSERT_TRUE(db.Close());
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
    EXPECT_EQ(kIntegrityOk, Payee()->CheckIndexes());
  }
  const size_t last = RecordAt(rows.back());
  EditClosed(
      TableFile("_data"), [](std::vector<uint8_t>* b, size_t at) { b->resize(at + 5); }, last);
  EXPECT_EQ(kIntegrityRecordUnreadable, db.CheckIntegrity());
  EXPECT_EQ(5999, Payee()->GetRowCount());
  // The row set aside is told of until its folder is moved away.
  EXPECT_EQ(kIntegrityRecordUnreadable, db.CheckIntegrity());
  EXPECT_TRUE(db.GetLastIntegrityDamage().earlier);
  std::filesystem::remove_all(NarrowText(db.GetLastIntegrityDamage().folder));
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
}

// A large table's rows are read in parts side by side, and the check still reports what one walk
// in record order finds first; every row whose record or a text does not read is set aside by
// that one check, wherever it lies, and later checks tell of them until their folder is moved.
TEST_F(IntegrityCheckTest, LargeTableReadInPartsReportsWhatComesFirst) {
  struct Case {
    const char* what;
    size_t unreadable;  // position in rows of the row whose record is made not to read
    size_t text;        // and of the row whose Name text is made to point nowhere
    int32_t found;
  };
  const Case cases[] = {
      {"damaged text first", 5990, 3, kIntegrityTextUnreadable},
      {"unreadable record first", 3, 5990, kIntegrityRecordUnreadable},
  };
  Populate(6000);
  const std::string dataPath = TableFile("_data");
  const std::string dictPath = TableFile("_dict");
  ASSERT_TRUE(db.Close());
  const std::vector<uint8_t> data = ReadBytes(dataPath);
  const std::vector<uint8_t> dict = ReadBytes(dictPath);
  ASSERT_TRUE(db.Open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t unreadable = rows[c.unreadable];
    const CDictionaryEntry* entry = Payee()->GetDictionary().Lookup(unreadable);
    ASSERT_NE(nullptr, entry);
    // One byte short of the table's records: the record no longer reads as one of its rows.
    const size_t sizeAt = 62 + static_cast<size_t>(entry->slot) * 36 + 24;
    const int64_t shorter = entry->recordSize - 1;
    const size_t textAt = RecordAt(rows[c.text]);
    ASSERT_TRUE(db.Close());
    std::vector<uint8_t> damagedDict = dict;
    PutI64(&damagedDict, sizeAt, shorter);
    WriteBytes(dictPath, damagedDict);
    std::vector<uint8_t> damagedData = data;
    PutI64(&damagedData, textAt, 987654);
    WriteBytes(dataPath, damagedData);
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(c.found, db.CheckIntegrity());
    EXPECT_EQ(5998, Payee()->GetRowCount());
    EXPECT_EQ(2, db.GetLastIntegrityDamage().rows);
    const std::string kept = NarrowText(db.GetLastIntegrityDamage().folder);
    ASSERT_FALSE(kept.empty());
    for (size_t at : {c.unreadable, c.text})
      EXPECT_TRUE(std::filesystem::exists(kept + "Row_" + std::to_string(rows[at]) + ".dat")) << at;
    EXPECT_EQ(c.found, db.CheckIntegrity());
    EXPECT_TRUE(db.GetLastIntegrityDamage().earlier);
    ASSERT_TRUE(db.Close());
    std::filesystem::remove_all(kept);
    WriteBytes(dictPath, dict);
    WriteBytes(dataPath, data);
    ASSERT_TRUE(db.Open());
  }
}

// A large table's compaction copies its rows and texts while the check reads them, and the
// copies replace the files only once every row has read back: a table with a text that does not
// read keeps its deleted rows and its files while that row is set aside, and the next check
// compacts it with every other row as it was.
TEST_F(IntegrityCheckTest, LargeTableCompactedOnlyOnceItsRowsReadBack) {
  Populate(6000);
  auto deleteEvery50th = [this](size_t from) {
    for (size_t i = from; i < rows.size(); i += 50) ASSERT_TRUE(db.DeleteRow("Payee", rows[i]));
  };
  auto copiesLeft = [this] {
    std::vector<std::string> left;
    for (const std::string& name : ListFileNames(folder.Path()))
      if (name.find("_tmp") != std::string::npos || name.find("_switch") != std::string::npos)
        left.push_back(name);
    return left;
  };
  const size_t at = RecordAt(rows[3]);
  const std::string dataPath = TableFile("_data");
  EditClosed(dataPath, [](std::vector<uint8_t>* b, size_t at) { PutI64(b, at, 987654); }, at);
  deleteEvery50th(1);
  EXPECT_EQ(kIntegrityTextUnreadable, db.CheckIntegrity());
  EXPECT_TRUE(Payee()->GetDictionary().HasDeletedEntries());
  EXPECT_EQ(std::vector<std::string>(), copiesLeft());
  EXPECT_EQ(6000 - 120 - 1, Payee()->GetRowCount());

  std::filesystem::remove_all(NarrowText(db.GetLastIntegrityDamage().folder));
  deleteEvery50th(2);
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
  EXPECT_FALSE(Payee()->GetDictionary().HasDeletedEntries());
  EXPECT_EQ(std::vector<std::string>(), copiesLeft());
  ASSERT_TRUE(db.Close());
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(6000 - 240 - 1, Payee()->GetRowCount());
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i % 50 == 1 || i % 50 == 2 || i == 3) continue;
    ASSERT_TRUE(Payee()->ReadRow(rows[i])) << i;
    CTableRowUpdateInfo* values = Payee()->GetPendingValues();
    ASSERT_EQ(static_cast<int64_t>(i) * 100, values->FindValue(GetNameId("Amount"))->int64Value);
    ASSERT_EQ("Payee " + std::to_string(i),
              std::string(values->FindValue(GetNameId("Name"))->text.GetNarrowText()));
  }
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
}

// The tables are checked in schema order while the index loads of later tables are made beside
// the checks of the earlier ones: a damage that stops the check in one table is what it
// reports, and a later table's damaged index is neither repaired nor its missing index file
// created until the first table is mended; the first repair noted is then the later table's.
TEST_F(IntegrityCheckTest, DamageInAnEarlierTableStopsTheCheckBeforeALaterOne) {
  Populate();
  ASSERT_TRUE(db.CreateTable("Later"));
  ASSERT_TRUE(db.FindTable("Later")->Open());
  ASSERT_TRUE(db.AddColumn("Later", "Code", 3, true, false));
  ASSERT_TRUE(db.AddColumn("Later", "Label", 0, true, false));
  // A third index outvotes the damaged one: the damage is the index's (DamageSide.h).
  ASSERT_TRUE(db.AddColumn("Later", "Rank", 2, true, false));
  for (int i = 0; i < 5; ++i) {
    int32_t n = -1;
    ASSERT_TRUE(db.PrepareNewRow("Later", &n));
    ASSERT_TRUE(db.SetInt64Value(n, "Code", 10 + i));
    ASSERT_TRUE(db.SetInt32Value(n, "Rank", i));
    ASSERT_TRUE(db.SetTextValue(n, "Label", ("Label " + std::to_string(i)).c_str()));
    ASSERT_NE(-1, db.InsertRow(n));
  }
  auto laterIndex = [this](const char* column) {
    CKeelString path = db.FindTable("Later")->FindColumn(column)->GetIndex()->GetFileName();
    return std::string(path.GetNarrowText());
  };
  const std::string code = laterIndex("Code");
  const std::string label = laterIndex("Label");
  const std::string dataPath = TableFile("_data");
  const size_t name = RecordAt(rows[3]);
  ASSERT_TRUE(db.Close());
  const std::vector<uint8_t> data = ReadBytes(dataPath);
  std::vector<uint8_t> damagedCode = ReadBytes(code);
  PutI64(&damagedCode, 72 + 8, 12345);
  WriteBytes(code, damagedCode);
  ASSERT_TRUE(std::filesystem::remove(label));
  std::vector<uint8_t> damagedData = data;
  PutI64(&damagedData, name, 987654);
  WriteBytes(dataPath, damagedData);
  ASSERT_TRUE(db.Open());
  CIntegrityCheck check;
  EXPECT_EQ(kIntegrityTextUnreadable, check.CheckDatabase(&db));
  EXPECT_EQ(kIntegrityOk, check.GetRepairedCode());
  ASSERT_TRUE(db.Close());
  EXPECT_EQ(damagedCode, ReadBytes(code));
  EXPECT_FALSE(std::filesystem::exists(label));
  // The damaged row was set aside: the book goes on once its folder is moved away.
  std::filesystem::remove_all(NarrowText(check.GetDamage().folder));
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(kIntegrityOk, check.CheckDatabase(&db));
  EXPECT_EQ(kIntegrityIndexKeyMismatch, check.GetRepairedCode());
  EXPECT_TRUE(std::filesystem::exists(label));
  EXPECT_EQ(kIntegrityOk, db.FindTable("Later")->CheckIndexes());
}

TEST_F(IntegrityCheckTest, IndexFileDeletedWhileClosedIsRecreated) {
  Populate();
  std::string index = IndexFile("Name");
  ASSERT_TRUE(db.Close());
  ASSERT_TRUE(std::filesystem::remove(index));
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
  EXPECT_TRUE(std::filesystem::exists(index));
  EXPECT_EQ(kIntegrityOk, Payee()->CheckIndexes());
}

TEST_F(IntegrityCheckTest, TextDeletedFromTheStoreButStillReadable) {
  Populate();
  ASSERT_TRUE(Payee()->ReadRow(rows[1]));
  int64_t text = Payee()->GetPendingValues()->FindValue(GetNameId("Memo"))->textId;
  ASSERT_TRUE(Payee()->GetTextStore().DeleteText(text));
  EXPECT_EQ(kIntegrityTextIdMissing, db.CheckIntegrity());
}

TEST_F(IntegrityCheckTest, TextIdentifierPointingNowhere) {
  Populate();
  // The Name cell is the record's first 8 bytes.
  EditClosed(
      TableFile("_data"), [](std::vector<uint8_t>* b, size_t at) { PutI64(b, at, 987654); },
      RecordAt(rows[3]));
  EXPECT_EQ(kIntegrityTextUnreadable, db.CheckIntegrity());
  // The identifier -1 ("no text") cannot be read either, and is reported the same way.
  EditClosed(
      TableFile("_data"), [](std::vector<uint8_t>* b, size_t at) { PutI64(b, at, -1); },
      RecordAt(rows[3]));
  EXPECT_EQ(kIntegrityTextUnreadable, db.CheckIntegrity());
}

TEST_F(IntegrityCheckTest, RecordThatCannotBeReadIsSetAsideAndTheRestReads) {
  Populate();
  // The data file loses all but the first 5 bytes of its last record: that row is unreadable to
  // the row walk and the index walk alike.
  size_t last = RecordAt(rows.back());
  // Read while closed: on Windows the open table shares its data file with no reader.
  std::string dataPath = TableFile("_data");
  ASSERT_TRUE(db.Close());
  std::vector<uint8_t> data = ReadBytes(dataPath);
  ASSERT_TRUE(db.Open());
  ASSERT_GE(data.size(), last + 5);
  std::vector<uint8_t> kept(data.begin() + last, data.begin() + last + 5);
  EditClosed(
      TableFile("_data"), [](std::vector<uint8_t>* b, size_t at) { b->resize(at + 5); }, last);
  EXPECT_EQ(kIntegrityIndexRowUnreadable, Payee()->CheckIndexes());
  EXPECT_FALSE(Payee()->ReadRow(rows.back()));
  // The check reports it, keeps the table's files and the bytes it has of the record aside in a
  // folder beside the table, and removes the row.
  EXPECT_EQ(kIntegrityRecordUnreadable, db.CheckIntegrity());
  const SDataDamage damage = db.GetLastIntegrityDamage();
  EXPECT_EQ(kIntegrityRecordUnreadable, damage.code);
  EXPECT_EQ(1, damage.rows);
  EXPECT_EQ("Payee", NarrowText(damage.table));
  EXPECT_FALSE(damage.earlier);
  const std::string folderKept = NarrowText(damage.folder);
  EXPECT_EQ(folder.Path("Table_0_damaged_1") + folderKept.back(), folderKept);
  std::string aside = folderKept + "Row_" + std::to_string(rows.back()) + ".dat";
  ASSERT_TRUE(std::filesystem::exists(aside));
  EXPECT_EQ(kept, ReadBytes(aside));
  // The data file as the check found it.
  data.resize(last + 5);
  EXPECT_EQ(data, ReadBytes(folderKept + "Table_0_data.dat"));
  EXPECT_EQ(5, Payee()->GetRowCount());
  // Every later check tells of the row set aside, also after the book was closed, until the
  // folder is moved away.
  for (int reopen = 0; reopen < 2; ++reopen) {
    EXPECT_EQ(kIntegrityRecordUnreadable, db.CheckIntegrity());
    EXPECT_EQ(1, db.GetLastIntegrityDamage().rows);
    EXPECT_TRUE(db.GetLastIntegrityDamage().earlier);
    EXPECT_EQ(folderKept, NarrowText(db.GetLastIntegrityDamage().folder));
    ASSERT_TRUE(db.Close());
    ASSERT_TRUE(db.Open());
  }
  EXPECT_EQ(5, Payee()->GetRowCount());
  for (size_t i = 0; i + 1 < rows.size(); ++i) EXPECT_TRUE(Payee()->ReadRow(rows[i]));
  std::filesystem::remove_all(folderKept);
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
  EXPECT_EQ(kIntegrityOk, db.GetLastIntegrityDamage().code);
}

TEST_F(IntegrityCheckTest, DeletedRowsLeftByAFailedCompaction) {
  Populate();
  ASSERT_TRUE(db.DeleteRow("Payee", rows[2]));
  // A folder where compaction wants its temporary copy makes the compaction fail.
  ASSERT_TRUE(std::filesystem::create_directory(TableFile("_data") + "_tmp"));
  EXPECT_EQ(kIntegrityDeletedEntry, db.CheckIntegrity());
  ASSERT_TRUE(std::filesystem::remove(TableFile("_data") + "_tmp"));
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
  EXPECT_FALSE(Payee()->GetDictionary().HasDeletedEntries());
}

// A check of a sound book without deleted rows has nothing to compact or repair, and leaves
// every file as it was.
TEST_F(IntegrityCheckTest, ASoundBookIsCheckedWithoutAWrite) {
  Populate();
  // Read while closed: on Windows the open table shares its data file with no reader. The
  // indexes are loaded again, as the check loads them, because a close writes the header of
  // every loaded index.
  auto snapshot = [this] {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    EXPECT_TRUE(db.Close());
    for (const std::string& name : ListFileNames(folder.Path()))
      files.emplace_back(name, ReadBytes(folder.Path(name)));
    EXPECT_TRUE(db.Open());
    EXPECT_TRUE(Payee()->OpenAllIndexes());
    return files;
  };
  snapshot();
  const auto before = snapshot();
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
  EXPECT_EQ(before, snapshot());
  EXPECT_EQ(6, Payee()->GetRowCount());
}

TEST_F(IntegrityCheckTest, BlobRecordThatCannotBeRead) {
  Populate();
  CBLOBManager& blobs = db.GetBLOBManager();
  const char record[] = "a record of the BLOB store";
  int64_t offset = -1;
  ASSERT_TRUE(blobs.GetDataStore().WriteRecord(record, sizeof(record), &offset));
  ASSERT_NE(-1, blobs.GetDictionary().AddEntry(offset, sizeof(record)));
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
  CKeelString data = blobs.GetDataStore().GetFileName();
  EditClosed(
      data.GetNarrowText(), [](std::vector<uint8_t>* b, size_t) { b->resize(b->size() - 4); }, 0);
  EXPECT_EQ(kIntegrityIndexRowUnreadable, db.CheckIntegrity());
  EXPECT_EQ(kIntegrityIndexRowUnreadable, db.GetBLOBManager().CheckIntegrity());
}

// Damage to a row dictionary is reported and left as it is: no row is dropped over it, neither
// by the check's compaction nor by anything else.
struct DictionaryDamage {
  const char* what;
  void (*edit)(std::vector<uint8_t>* bytes, size_t at);
  int32_t found;
};

int64_t I64At(const std::vector<uint8_t>& b, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + i];
  return static_cast<int64_t>(v);
}

// at: the dictionary slot to damage; the slot before it is its neighbour.
const DictionaryDamage kDictionaryDamages[] = {
    {"identifier repeats its neighbour's",
     [](std::vector<uint8_t>* b, size_t at) { PutI64(b, at, I64At(*b, at - 36)); },
     kIntegrityRepeatedId},
    {"identifier not yet given out", [](std::vector<uint8_t>* b, size_t at) { PutI64(b, at, 4000); },
     kIntegrityIdAboveNext},
    {"record laid over its neighbour's",
     [](std::vector<uint8_t>* b, size_t at) { PutI64(b, at + 16, I64At(*b, at - 36 + 16) + 3); },
     kIntegrityRecordsOverlap},
};

TEST_F(IntegrityCheckTest, DamagedDictionariesAreReportedAndKept) {
  for (const DictionaryDamage& damage : kDictionaryDamages) {
    SCOPED_TRACE(damage.what);
    CBackupTestFolder own;
    db.Close();
    db.SetDatabaseFolder(own.Path().c_str());
    rows.clear();
    Populate();
    // A deleted row makes the check compact, and the load rewrite, unless damage stops them.
    ASSERT_TRUE(db.DeleteRow("Payee", rows[0]));
    const std::string dictPath = TableFile("_dict");
    const std::string dataPath = TableFile("_data");
    EditClosed(dictPath, damage.edit, 62 + 36 * 3);
    ASSERT_TRUE(db.Close());
    std::vector<uint8_t> dictionary = ReadBytes(dictPath);
    std::vector<uint8_t> data = ReadBytes(dataPath);
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(damage.found, db.CheckIntegrity());
    EXPECT_FALSE(Payee()->Compact());
    ASSERT_TRUE(db.Close());
    EXPECT_EQ(dictionary, ReadBytes(dictPath));
    EXPECT_EQ(data, ReadBytes(dataPath));
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(damage.found, db.CheckIntegrity());
    db.Close();
  }
}

// A large table without deleted rows loads its indexes while its layouts are checked, but only
// the ones whose load just reads their files: a missing index file is created only once the
// layouts are found sound, as when the loads came after them.
TEST_F(IntegrityCheckTest, LargeTableCreatesAMissingIndexOnlyOverSoundLayouts) {
  Populate(6000);
  const std::string name = IndexFile("Name");
  const std::string dictPath = TableFile("_dict");
  ASSERT_TRUE(db.Close());
  const std::vector<uint8_t> dictionary = ReadBytes(dictPath);
  ASSERT_TRUE(std::filesystem::remove(name));
  std::vector<uint8_t> damaged = dictionary;
  const DictionaryDamage& overlap = kDictionaryDamages[2];
  overlap.edit(&damaged, 62 + 36 * 3);
  WriteBytes(dictPath, damaged);
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(overlap.found, db.CheckIntegrity());
  EXPECT_FALSE(std::filesystem::exists(name));
  ASSERT_TRUE(db.Close());
  WriteBytes(dictPath, dictionary);
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(kIntegrityOk, db.CheckIntegrity());
  EXPECT_TRUE(std::filesystem::exists(name));
  EXPECT_EQ(kIntegrityOk, Payee()->CheckIndexes());
}

// A large table whose indexes are all there checks its layouts beside its row walk: a damaged
// layout is still what the check reports, and a record that the walk could not read is not set
// aside over it, nor anything else written.
TEST_F(IntegrityCheckTest, LargeTableReportsItsLayoutBeforeWhatItsRowsShow) {
  Populate(6000);
  const std::string dictPath = TableFile("_dict");
  const std::string dataPath = TableFile("_data");
  const CDictionaryEntry* entry = Payee()->GetDictionary().Lookup(rows[5990]);
  ASSERT_NE(nullptr, entry);
  const size_t sizeAt = 62 + static_cast<size_t>(entry->slot) * 36 + 24;
  const int64_t shorter = entry->recordSize - 1;
  ASSERT_TRUE(db.Close());
  std::vector<uint8_t> damaged = ReadBytes(dictPath);
  const DictionaryDamage& overlap = kDictionaryDamages[2];
  overlap.edit(&damaged, 62 + 36 * 3);
  PutI64(&damaged, sizeAt, shorter);  // one byte short: the record no longer reads as a row
  WriteBytes(dictPath, damaged);
  const std::vector<uint8_t> data = ReadBytes(dataPath);
  const std::vector<std::string> names = ListFileNames(folder.Path());
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(overlap.found, db.CheckIntegrity());
  EXPECT_EQ(6000, Payee()->GetRowCount());
  ASSERT_TRUE(db.Close());
  EXPECT_EQ(names, ListFileNames(folder.Path()));
  EXPECT_EQ(damaged, ReadBytes(dictPath));
  EXPECT_EQ(data, ReadBytes(dataPath));
}

TEST_F(IntegrityCheckTest, FreedBlockOverALiveRecord) {
  Populate();
  int64_t live = Payee()->GetDictionary().Lookup(rows[4])->recordOffset;
  // A freed-block list on disk that names a live record, as a table flushed and closed.
  std::string freed = TableFile("_data_del");
  ASSERT_TRUE(db.Close());
  std::vector<uint8_t> list(58 + 16, 0);
  memcpy(list.data(), "DeletedBlock", 12);
  list[50] = 1;
  list[54] = 1;
  PutI64(&list, 58, live);
  PutI64(&list, 66, 32);
  WriteBytes(freed, list);
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(kIntegrityFreedBlockInUse, db.CheckIntegrity());
  // An insert never takes it: the live record stays as it was.
  int32_t n = -1;
  ASSERT_TRUE(db.PrepareNewRow("Payee", &n));
  ASSERT_TRUE(db.SetTextValue(n, "Name", "New"));
  ASSERT_TRUE(db.SetTextValue(n, "Memo", "new"));
  ASSERT_TRUE(db.SetInt64Value(n, "Amount", 7));
  ASSERT_TRUE(db.SetDoubleValue(n, "Total", 7.0));
  ASSERT_NE(-1, db.InsertRow(n));
  ASSERT_TRUE(Payee()->ReadRow(rows[4]));
  EXPECT_EQ(400, Payee()->GetPendingValues()->FindValue(GetNameId("Amount"))->int64Value);
  // Found the same way when it comes about while open.
  ASSERT_TRUE(Payee()->GetDataStore().GetFreedBlocks().AddBlock(live + 8, 4));
  EXPECT_EQ(kIntegrityFreedBlockInUse, CheckRecordLayout(&Payee()->GetDictionary(),
                                                         &Payee()->GetDataStore(), 0));
}

}  // namespace

// The layout check's records and the row walk's order come out as std::sort puts them, however
// the offsets spread: one, two or three digits, ties, negatives, too far apart for digits.
TEST(SortByOffset, SortsAsTheStandardSortDoes) {
  struct Case {
    const char* what;
    size_t count;
    int64_t low;
    uint64_t span;
  };
  const Case cases[] = {
      {"few", 100, 0, 1 << 20},          {"one digit, many ties", 5000, 72, 1000},
      {"two digits", 20000, 54, 1 << 21}, {"three digits", 9000, 0, uint64_t{1} << 30},
      {"negative", 3000, -5000, 1 << 16}, {"too far apart", 4000, INT64_MIN / 2, UINT64_MAX / 2},
  };
  uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 11;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<int64_t, int64_t>> ranges;
    std::vector<std::pair<int64_t, size_t>> places;
    for (size_t i = 0; i < c.count; ++i) {
      const int64_t offset = c.low + static_cast<int64_t>(next() % c.span);
      ranges.push_back({offset, offset + static_cast<int64_t>(next() % 3)});
      places.push_back({offset, c.count - i});
    }
    // Mostly in order, as records lie, with every tenth out of place.
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 0; i + 1 < ranges.size(); i += 10)
      std::swap(ranges[i], ranges[next() % ranges.size()]);
    std::vector<std::pair<int64_t, int64_t>> sortedRanges = ranges;
    std::sort(sortedRanges.begin(), sortedRanges.end());
    SortByOffset(&ranges);
    EXPECT_TRUE(ranges == sortedRanges);
    std::vector<std::pair<int64_t, size_t>> sortedPlaces = places;
    std::sort(sortedPlaces.begin(), sortedPlaces.end());
    SortByOffset(&places);
    EXPECT_TRUE(places == sortedPlaces);
  }
}
