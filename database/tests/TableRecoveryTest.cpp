// A table that stops without a flush (a kill, a power loss) reopens sound. Each fixture builds
// what a disk can hold after losing unflushed writes, through the engine's own stores, closes
// cleanly and puts back the marker that the stop would have left.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "database/DatabaseManager.h"
#include "database/NameId.h"
#include "database/tests/EngineTestSupport.h"
#include "foundation/Checksum.h"
#include "foundation/os/OsFile.h"

namespace {

const char kMarker[] = "Table_0_unflushed.dat";

// One table "Ledger": "Payee" text with a value-set index, "Amount" double with a pair index.
class TableRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_db.SetClock(&m_clock);
    m_db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
    ASSERT_TRUE(m_db.Open());
    ASSERT_TRUE(m_db.CreateTable("Ledger"));
    ASSERT_TRUE(m_db.AddColumn("Ledger", "Payee", 0, true, false));
    ASSERT_TRUE(m_db.AddColumn("Ledger", "Amount", 4, true, true));
    ASSERT_TRUE(Table()->Open());
  }
  CTableManager* Table() { return m_db.FindTable("Ledger"); }
  int64_t Insert(const char* payee, double amount) {
    int32_t n = -1;
    if (!m_db.PrepareNewRow("Ledger", &n)) return -1;
    m_db.SetTextValue(n, "Payee", payee);
    m_db.SetDoubleValue(n, "Amount", amount);
    return m_db.InsertRow(n);
  }
  CTableRowUpdateInfoValue* PayeeCell() {
    return Table()->GetPendingValues()->FindValue(GetNameId("Payee"));
  }
  std::string PayeeOf(int64_t row) {
    if (!Table()->ReadRow(row)) return "<unreadable>";
    return PayeeCell()->text.GetNarrowText();
  }
  // Writes the row's record again with another text identifier in its "Payee" cell.
  void PointPayeeAt(int64_t row, int64_t textId) {
    ASSERT_TRUE(Table()->ReadRow(row));
    PayeeCell()->textId = textId;
    ASSERT_TRUE(Table()->GetPendingValues()->Pack());
    CDictionaryEntry* entry = Table()->GetDictionary().Lookup(row);
    ASSERT_TRUE(Table()->GetDataStore().OverwriteRecord(Table()->GetPendingValues()->GetBuffer(),
                                                        entry->recordSize, entry->recordOffset));
  }
  void PutMarker(int64_t reservedIdBound, const char* file = kMarker) {
    std::vector<uint8_t> marker;
    AppendText(&marker, "Unflushed", 50);
    AppendI32(&marker, 1);
    AppendI64(&marker, reservedIdBound);
    ASSERT_TRUE(WriteWholeFile(m_folder.File(file), marker));
  }
  // Closes cleanly, then leaves the marker as a stop before the next flush would have.
  void StopUnflushedAndReopen(int64_t reservedIdBound = 0) {
    m_db.Close();
    ASSERT_FALSE(FileThere(m_folder.File(kMarker)));
    PutMarker(reservedIdBound);
    ASSERT_TRUE(m_db.Open());
    ASSERT_TRUE(Table()->Open());
    EXPECT_FALSE(FileThere(m_folder.File(kMarker)));
  }
  int32_t RowsUnderPayee(const char* payee) {
    CIndexManager* index = Table()->FindColumn("Payee")->GetIndex();
    CIndexLookupScope hold(index);
    CIndexManagerContainer* set = index->FindValueSet(CKeelString(payee).GetHash());
    return set ? set->GetRowCount() : 0;
  }
  bool AmountIndexed(int64_t row, double amount) {
    CIndexManager* index = Table()->FindColumn("Amount")->GetIndex();
    CIndexLookupScope hold(index);
    int64_t key = 0;
    memcpy(&key, &amount, 8);
    return index->ContainsPair(key, row) && index->GetRowCount() == Table()->GetRowCount();
  }

  CTestFolder m_folder;
  CFakeClock m_clock;
  CDatabaseManager m_db;
};

}  // namespace

// The marker's bound, read while the table is open (the engine does not hold the marker).
int64_t ReservedBound(const CTestFolder& folder) {
  std::vector<uint8_t> marker;
  if (!ReadWholeFile(folder.File(kMarker), &marker) || marker.size() < 62) return -1;
  return I64At(marker, 54);
}

// A flush through the log leaves the marker: it names the log, whose records the repair
// writes back after a stop.
TEST_F(TableRecoveryTest, TheMarkerLastsFromTheFirstChangeToTheCheckpoint) {
  EXPECT_FALSE(FileThere(m_folder.File(kMarker)));
  int64_t row = Insert("Grocer", 1);
  EXPECT_TRUE(FileThere(m_folder.File(kMarker)));
  EXPECT_EQ(ReservedBound(m_folder), 256);
  ASSERT_TRUE(Table()->Flush());
  EXPECT_TRUE(FileThere(m_folder.File(kMarker)));
  ASSERT_TRUE(Table()->Checkpoint());
  EXPECT_FALSE(FileThere(m_folder.File(kMarker)));
  ASSERT_TRUE(m_db.DeleteRow("Ledger", row));
  EXPECT_TRUE(FileThere(m_folder.File(kMarker)));
  m_db.Close();
  EXPECT_FALSE(FileThere(m_folder.File(kMarker)));
}

TEST_F(TableRecoveryTest, RowsWhoseRecordWasLostGo) {
  int64_t a = Insert("A", 1);
  int64_t b = Insert("B", 2);
  // Entries whose records never reached the data file: past its end, and of another size.
  int64_t end = SizeOf(m_folder.File("Table_0_data.dat")) - 54;
  int64_t lost = Table()->GetDictionary().AddEntry(end, 16);
  int64_t shortened = Table()->GetDictionary().AddEntry(0, 8);
  StopUnflushedAndReopen();
  EXPECT_EQ(Table()->GetRowCount(), 2);
  EXPECT_FALSE(Table()->ReadRow(lost));
  EXPECT_FALSE(Table()->ReadRow(shortened));
  EXPECT_EQ(PayeeOf(a), "A");
  EXPECT_EQ(PayeeOf(b), "B");
  EXPECT_TRUE(AmountIndexed(b, 2));
  EXPECT_EQ(m_db.CheckIntegrity(), 0);
}

TEST_F(TableRecoveryTest, EveryTextCellGetsALiveTextOfItsOwn) {
  int64_t alpha = Insert("Alpha", 1);
  int64_t shared = Insert("Beta", 2);
  int64_t lost = Insert("Gamma", 3);
  int64_t deleted = Insert("Delta", 4);
  ASSERT_TRUE(Table()->ReadRow(alpha));
  int64_t alphaText = PayeeCell()->textId;
  ASSERT_TRUE(Table()->ReadRow(deleted));
  ASSERT_TRUE(Table()->GetTextStore().DeleteText(PayeeCell()->textId));
  PointPayeeAt(shared, alphaText);   // "Beta" is now no row's
  PointPayeeAt(lost, 1000);          // an identifier past the store's next one
  int64_t leaked = Table()->GetTextStore().AddText(CKeelString("nobody's"));
  ASSERT_TRUE(Table()->Flush());
  StopUnflushedAndReopen();

  EXPECT_EQ(PayeeOf(alpha), "Alpha");
  EXPECT_EQ(PayeeOf(shared), "Alpha");
  EXPECT_NE(PayeeCell()->textId, alphaText);
  EXPECT_EQ(PayeeOf(lost), "");
  EXPECT_GT(PayeeCell()->textId, 1000);  // never again the identifier a row named
  EXPECT_EQ(PayeeOf(deleted), "Delta");
  EXPECT_TRUE(Table()->GetTextStore().TextExists(PayeeCell()->textId));
  EXPECT_FALSE(Table()->GetTextStore().TextExists(leaked));
  EXPECT_EQ(RowsUnderPayee("Alpha"), 2);
  EXPECT_EQ(RowsUnderPayee("Beta"), 0);
  EXPECT_EQ(RowsUnderPayee(""), 1);
  EXPECT_EQ(m_db.CheckIntegrity(), 0);

  // Rows that shared a text no longer take it from each other.
  ASSERT_TRUE(m_db.DeleteRow("Ledger", shared));
  ASSERT_TRUE(Table()->Flush());
  EXPECT_EQ(PayeeOf(alpha), "Alpha");
  EXPECT_EQ(m_db.CheckIntegrity(), 0);
}

TEST_F(TableRecoveryTest, IndexesAreRebuiltEvenWhenTheirCountsAgree) {
  int64_t a = Insert("A", 1);
  int64_t b = Insert("B", 2);
  // A lost entry beside a kept stale one: the index still counts two rows.
  CIndexManager* index = Table()->FindColumn("Amount")->GetIndex();
  double one = 1, stale = 9;
  int64_t oneKey = 0, staleKey = 0;
  memcpy(&oneKey, &one, 8);
  memcpy(&staleKey, &stale, 8);
  ASSERT_TRUE(index->Remove(a, oneKey));
  ASSERT_TRUE(index->Add(a, staleKey));
  StopUnflushedAndReopen();
  EXPECT_TRUE(AmountIndexed(a, 1));
  EXPECT_TRUE(AmountIndexed(b, 2));
  EXPECT_FALSE(AmountIndexed(a, 9));
  EXPECT_EQ(m_db.CheckIntegrity(), 0);
}

// A repair that cannot finish (here an index file cannot be created) fails the database's open
// and keeps the marker, so the next open repairs again.
TEST_F(TableRecoveryTest, ARepairThatFailsIsTriedAgainAtTheNextOpen) {
  int64_t row = Insert("A", 1);
  CKeelString indexPath = Table()->FindColumn("Amount")->GetIndex()->GetFileName();
  std::string index = indexPath.GetNarrowText();
  StopUnflushedAndReopen();
  m_db.Close();
  PutMarker(0);
  ASSERT_TRUE(OsDeleteFile(index.c_str()));
  ASSERT_TRUE(OsCreateFolder(index.c_str()));
  EXPECT_FALSE(m_db.Open());
  m_db.Close();
  EXPECT_TRUE(FileThere(m_folder.File(kMarker)));

  ASSERT_TRUE(OsRemoveFolder(index.c_str()));
  ASSERT_TRUE(m_db.Open());
  ASSERT_TRUE(Table()->Open());
  EXPECT_FALSE(FileThere(m_folder.File(kMarker)));
  EXPECT_TRUE(AmountIndexed(row, 1));
  EXPECT_EQ(m_db.CheckIntegrity(), 0);
}

// The old text of an update and the block of a deleted row stay theirs until the flush: a stop
// before it finds the flushed rows whole, and recovery takes back what they no longer use.
TEST_F(TableRecoveryTest, ReleasesWaitForTheFlush) {
  int64_t kept = Insert("Kept", 1);
  int64_t gone = Insert("Gone", 2);
  ASSERT_TRUE(Table()->Flush());
  ASSERT_TRUE(Table()->ReadRow(kept));
  int64_t oldText = PayeeCell()->textId;
  int32_t n = -1;
  ASSERT_TRUE(m_db.PrepareRowForUpdate("Ledger", kept, &n));
  m_db.SetTextValue(n, "Payee", "Renamed");
  ASSERT_TRUE(m_db.CommitRow(n));
  int64_t goneOffset = Table()->GetDictionary().Lookup(gone)->recordOffset;
  ASSERT_TRUE(m_db.DeleteRow("Ledger", gone));
  EXPECT_TRUE(Table()->GetTextStore().TextExists(oldText));
  int64_t after = Insert("After", 3);
  EXPECT_NE(Table()->GetDictionary().Lookup(after)->recordOffset, goneOffset);

  // Had the update's record write been lost, the row would name its old text again, which the
  // close below releases: recovery gives the row a copy and drops the text nobody names.
  PointPayeeAt(kept, oldText);
  StopUnflushedAndReopen();
  EXPECT_EQ(PayeeOf(kept), "Kept");
  EXPECT_EQ(PayeeOf(after), "After");
  EXPECT_EQ(RowsUnderPayee("Renamed"), 0);
  EXPECT_EQ(RowsUnderPayee("Kept"), 1);
  EXPECT_EQ(m_db.CheckIntegrity(), 0);
}

// Identifiers given out since the flush may be lost with their rows while other tables already
// name them: they are never given again.
TEST_F(TableRecoveryTest, IdentifiersContinueAfterTheReservedOnes) {
  for (int i = 0; i < 257; ++i) ASSERT_EQ(Insert("Row", i), i);
  EXPECT_EQ(ReservedBound(m_folder), 256 + 512);  // the 257th took identifier 256
  StopUnflushedAndReopen(700);
  EXPECT_EQ(Table()->GetRowCount(), 257);
  EXPECT_EQ(Insert("Next", 1), 700);
  EXPECT_EQ(m_db.CheckIntegrity(), 0);
}

// Within one change each marker write reserves twice the last (up to a cap that a test would
// need 130,000 rows to reach); the first change after a checkpoint starts again at 256.
TEST_F(TableRecoveryTest, TheReservationDoublesWithinAChange) {
  struct Step {
    int64_t rows;  // rows inserted since the flush when the bound is read
    int64_t bound;
  };
  const Step steps[] = {{1, 256}, {257, 256 + 512}, {769, 768 + 1024}, {1793, 1792 + 2048}};
  int64_t inserted = 0;
  for (const Step& step : steps) {
    while (inserted < step.rows) ASSERT_EQ(Insert("Row", 1), inserted++);
    EXPECT_EQ(ReservedBound(m_folder), step.bound) << "after " << step.rows << " rows";
  }
  ASSERT_TRUE(Table()->Checkpoint());
  ASSERT_EQ(Insert("Row", 1), inserted);
  EXPECT_EQ(ReservedBound(m_folder), inserted + 256);
}

// A table without text columns has no texts to hand out, only indexes to rebuild.
TEST_F(TableRecoveryTest, ATableWithoutTextsRecoversToo) {
  ASSERT_TRUE(m_db.CreateTable("Counts"));
  ASSERT_TRUE(m_db.AddColumn("Counts", "Count", 2, true, false));
  ASSERT_TRUE(m_db.FindTable("Counts")->Open());
  int32_t n = -1;
  ASSERT_TRUE(m_db.PrepareNewRow("Counts", &n));
  m_db.SetInt32Value(n, "Count", 7);
  int64_t row = m_db.InsertRow(n);
  ASSERT_NE(row, -1);
  m_db.Close();
  PutMarker(0, "Table_1_unflushed.dat");
  ASSERT_TRUE(m_db.Open());
  CTableManager* counts = m_db.FindTable("Counts");
  ASSERT_TRUE(counts->IsOpen() || counts->Open());
  EXPECT_FALSE(FileThere(m_folder.File("Table_1_unflushed.dat")));
  EXPECT_EQ(counts->GetRowCount(), 1);
  EXPECT_EQ(m_db.CheckIntegrity(), 0);
}

namespace {

// What the journal keeps of a row's content: its identifier, its record, then each text's
// length and UTF-16 units (here the one "Payee" text, ASCII).
uint32_t JournalChecksum(int64_t row, const uint8_t* record, int32_t size, const char* payee) {
  std::vector<uint8_t> id;
  AppendI64(&id, row);
  uint32_t crc = CalculateCrc32(id.data(), 8, 0xFFFFFFFFu, true);
  crc = CalculateCrc32(record, size, crc, true);
  std::vector<uint8_t> text;
  AppendI32(&text, static_cast<int32_t>(strlen(payee)));
  for (const char* p = payee; *p; ++p) {
    text.push_back(static_cast<uint8_t>(*p));
    text.push_back(0);
  }
  crc = CalculateCrc32(text.data(), static_cast<int32_t>(text.size()), crc, true);
  return CalculateCrc32(nullptr, 0, crc, false);
}

}  // namespace

// A flush writes the new place of each row that moved into the row's dictionary entry, in
// place, after the records and the journal are durable. A stop during those writes can leave an
// entry naming the row's old place, or a mix of the old and the new one that lies over other
// rows. Recovery puts the row where the journal says; the block its entry names is released
// only when nothing lives there, so that no insert is handed another row's bytes.
TEST_F(TableRecoveryTest, AMovedRowWhoseEntryWasHalfWrittenFreesNoLiveRecord) {
  const char kDel[] = "Table_0_data_del.dat";
  struct Case {
    const char* what;
    bool torn;
  };
  const Case kCases[] = {{"the entry kept the old place", false},
                         {"the entry names a mix of both", true}};
  std::vector<int64_t> rows;
  for (const char* payee : {"A", "B", "C", "D"}) rows.push_back(Insert(payee, 1));
  int64_t epoch = 0x5EED;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const int64_t moved = rows[0];
    // The freed-block list as the last flush left it.
    m_db.Close();
    std::vector<uint8_t> flushedDel;
    bool hadDel = ReadWholeFile(m_folder.File(kDel), &flushedDel);
    ASSERT_TRUE(m_db.Open());
    ASSERT_TRUE(Table()->Open());
    CDictionaryEntry* entry = Table()->GetDictionary().Lookup(moved);
    const int64_t oldPlace = entry->recordOffset;
    const int64_t size = entry->recordSize;
    const int64_t slot = entry->slot;
    const int64_t firstNewId = Table()->GetDictionary().GetNextId();
    const int64_t dictSlots = Table()->GetDictionary().GetFileEntryCount();
    const int64_t textSlots = Table()->GetTextStore().GetDictionary().GetFileEntryCount();
    const int64_t acrossNext = Table()->GetDictionary().Lookup(rows[1])->recordOffset + 3;
    int32_t n = -1;
    ASSERT_TRUE(m_db.PrepareRowForUpdate("Ledger", moved, &n));
    m_db.SetTextValue(n, "Payee", "Renamed");
    ASSERT_TRUE(m_db.CommitRow(n));
    const int64_t newPlace = Table()->GetDictionary().Lookup(moved)->recordOffset;
    ASSERT_NE(newPlace, oldPlace);
    // The close completes the flush; the files are then put back to where the stop left them.
    m_db.Close();
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile(m_folder.File("Table_0_data.dat"), &data));
    ASSERT_LE(54 + newPlace + size, static_cast<int64_t>(data.size()));
    uint32_t checksum = JournalChecksum(moved, data.data() + 54 + newPlace,
                                        static_cast<int32_t>(size), "Renamed");
    std::vector<uint8_t> journal;
    AppendI64(&journal, ++epoch);
    AppendI64(&journal, moved);
    AppendI64(&journal, newPlace);
    AppendI32(&journal, static_cast<int32_t>(checksum));
    AppendI32(&journal, static_cast<int32_t>(CalculateCrc32(journal.data(), 28)));
    ASSERT_TRUE(WriteWholeFile(m_folder.File("Table_0_journal.dat"), journal));
    std::vector<uint8_t> marker;
    AppendText(&marker, "Unflushed", 50);
    AppendI32(&marker, 2);
    AppendI64(&marker, firstNewId + 256);
    AppendI64(&marker, dictSlots);
    AppendI64(&marker, textSlots);
    AppendI64(&marker, epoch);
    AppendI64(&marker, firstNewId);
    ASSERT_TRUE(WriteWholeFile(m_folder.File(kMarker), marker));
    // A mix of the two places that lies across the records of the next two rows.
    const int64_t named = c.torn ? acrossNext : oldPlace;
    std::vector<uint8_t> dict;
    ASSERT_TRUE(ReadWholeFile(m_folder.File("Table_0_dict.dat"), &dict));
    std::vector<uint8_t> place;
    AppendI64(&place, named);
    memcpy(dict.data() + 62 + slot * 36 + 16, place.data(), 8);
    ASSERT_TRUE(WriteWholeFile(m_folder.File("Table_0_dict.dat"), dict));
    if (hadDel)
      ASSERT_TRUE(WriteWholeFile(m_folder.File(kDel), flushedDel));
    else
      OsDeleteFile(m_folder.File(kDel).c_str());

    ASSERT_TRUE(m_db.Open());
    ASSERT_TRUE(Table()->Open());
    EXPECT_FALSE(FileThere(m_folder.File(kMarker)));
    EXPECT_EQ(Table()->GetDictionary().Lookup(moved)->recordOffset, newPlace);
    std::vector<std::pair<int64_t, int64_t>> freed;
    Table()->GetDataStore().GetFreedBlocks().GetBlocks(&freed);
    bool oldPlaceFreed = false;
    for (const std::pair<int64_t, int64_t>& block : freed) {
      for (int64_t row : rows) {
        const CDictionaryEntry* e = Table()->GetDictionary().Lookup(row);
        EXPECT_FALSE(block.first < e->recordOffset + e->recordSize &&
                     e->recordOffset < block.first + block.second)
            << "freed block at " << block.first << " lies over row " << row;
      }
      oldPlaceFreed = oldPlaceFreed || (block.first == oldPlace && block.second == size);
    }
    // Only a place that is surely the old one is taken back.
    EXPECT_EQ(oldPlaceFreed, !c.torn);
    rows.push_back(Insert("Next", 2));
    EXPECT_EQ(PayeeOf(moved), "Renamed");
    EXPECT_EQ(PayeeOf(rows[1]), "B");
    EXPECT_EQ(PayeeOf(rows[2]), "C");
    EXPECT_EQ(PayeeOf(rows[3]), "D");
    EXPECT_EQ(PayeeOf(rows.back()), "Next");
    EXPECT_EQ(m_db.CheckIntegrity(), 0);
    // The next case moves the same row again: its text is the one this case gave it.
    int32_t again = -1;
    ASSERT_TRUE(m_db.PrepareRowForUpdate("Ledger", moved, &again));
    m_db.SetTextValue(again, "Payee", "A");
    ASSERT_TRUE(m_db.CommitRow(again));
    ASSERT_TRUE(Table()->Flush());
  }
}
