// A table that stops without a flush (a kill, a power loss) reopens sound. Each fixture builds
// what a disk can hold after losing unflushed writes, through the engine's own stores, closes
// cleanly and puts back the marker that the stop would have left.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "database/NameId.h"
#include "database/tests/EngineTestSupport.h"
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

TEST_F(TableRecoveryTest, TheMarkerLastsFromTheFirstChangeToTheFlush) {
  EXPECT_FALSE(FileThere(m_folder.File(kMarker)));
  int64_t row = Insert("Grocer", 1);
  EXPECT_TRUE(FileThere(m_folder.File(kMarker)));
  EXPECT_EQ(ReservedBound(m_folder), 256);
  ASSERT_TRUE(Table()->Flush());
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
  EXPECT_EQ(ReservedBound(m_folder), 256 + 256);  // the 257th took identifier 256
  StopUnflushedAndReopen(700);
  EXPECT_EQ(Table()->GetRowCount(), 257);
  EXPECT_EQ(Insert("Next", 1), 700);
  EXPECT_EQ(m_db.CheckIntegrity(), 0);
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
