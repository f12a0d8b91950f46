#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "database/IndexManager.h"
#include "database/tests/EngineTestSupport.h"
#ifndef _WIN32
#include <atomic>

#include "foundation/os/posix/OsFileFaults.h"
#endif

namespace {

std::vector<uint8_t> IndexHeader(int64_t sets, int64_t rows, bool pair) {
  std::vector<uint8_t> bytes;
  AppendText(&bytes, "Index", 50);
  AppendI32(&bytes, 1);
  AppendI64(&bytes, sets);
  AppendI64(&bytes, rows);
  bytes.push_back(pair ? 1 : 0);
  bytes.push_back(0);
  return bytes;
}

void AppendIndexEntry(std::vector<uint8_t>* out, int64_t row, int64_t key, int32_t removed) {
  AppendI64(out, row);
  AppendI64(out, key);
  AppendI32(out, removed);
}

std::set<int64_t> RowsOf(CIndexManagerContainer* set) {
  std::set<int64_t> rows;
  for (int64_t r = set->GetFirstRow(); r != -1; r = set->GetNextRow()) rows.insert(r);
  return rows;
}

class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_index.SetClock(&m_clock);
    m_index.SetFileName(m_folder.KeelFile("Table_0_index_42.dat"));
  }
  std::vector<uint8_t> File() {
    std::vector<uint8_t> bytes;
    ReadWholeFile(m_folder.File("Table_0_index_42.dat"), &bytes);
    return bytes;
  }
  CTestFolder m_folder;
  CFakeClock m_clock;
  CIndexManager m_index;
};

}  // namespace

TEST_F(IndexTest, ValueSetFormLogsEntriesAndFlagsRemovals) {
  ASSERT_TRUE(m_index.Open());
  EXPECT_EQ(SizeOf(m_folder.File("Table_0_index_42.dat")), 72);
  for (int64_t row : {1, 2, 3}) ASSERT_TRUE(m_index.Add(row, 7));
  EXPECT_FALSE(m_index.Add(1, 7));  // refused, and no second entry written
  EXPECT_FALSE(m_index.Add(-1, 7));
  ASSERT_TRUE(m_index.Remove(2, 7));
  EXPECT_FALSE(m_index.Remove(2, 7));
  m_index.Close();

  std::vector<uint8_t> expected = IndexHeader(1, 2, false);
  AppendIndexEntry(&expected, 1, 7, 0);
  AppendIndexEntry(&expected, 2, 7, 1);
  AppendIndexEntry(&expected, 3, 7, 0);
  EXPECT_EQ(File(), expected);

  CIndexLookupScope hold(&m_index);
  CIndexManagerContainer* set = m_index.FindValueSet(7);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(RowsOf(set), (std::set<int64_t>{1, 3}));
  EXPECT_TRUE(set->ContainsRow(3));
  EXPECT_FALSE(set->ContainsRow(-1));
  EXPECT_EQ(m_index.FindValueSet(8), nullptr);
}

TEST_F(IndexTest, PairFormKeepsEveryPair) {
  m_index.SetPairIndex(true);
  ASSERT_TRUE(m_index.Open());
  ASSERT_TRUE(m_index.Add(1, 7));
  ASSERT_TRUE(m_index.Add(1, 7));
  ASSERT_TRUE(m_index.Add(2, 9));
  m_index.Close();
  std::vector<uint8_t> file = File();
  ASSERT_EQ(file.size(), 72u + 3 * 20);
  EXPECT_EQ(I64At(file, 54), 0);  // no value sets in pair form
  EXPECT_EQ(file[70], 1);

  CIndexManager reloaded;
  reloaded.SetFileName(m_folder.KeelFile("Table_0_index_42.dat"));
  CIndexLookupScope hold(&reloaded);
  EXPECT_TRUE(reloaded.ContainsPair(9, 2));
  EXPECT_TRUE(reloaded.IsPairIndex());
  int rows = 0;
  for (const CVolatileIndex::Node* n = reloaded.FindFirstRow(7); n; n = reloaded.FindNextRow(7)) {
    EXPECT_EQ(n->value, 1);
    ++rows;
  }
  EXPECT_EQ(rows, 2);
}

TEST_F(IndexTest, LoadTrustsTheFileOverItsHeader) {
  // Counts far beyond the file, a removed entry, a row of -1 and a cut-off last entry.
  std::vector<uint8_t> file = IndexHeader(1000000000, 1000000000, false);
  AppendIndexEntry(&file, 1, 7, 0);
  AppendIndexEntry(&file, 2, 7, 1);
  AppendIndexEntry(&file, -1, 7, 0);
  AppendIndexEntry(&file, 4, 8, 0);
  file.resize(file.size() + 11, 0x55);
  ASSERT_TRUE(WriteWholeFile(m_folder.File("Table_0_index_42.dat"), file));
  ASSERT_TRUE(m_index.Open());
  EXPECT_EQ(m_index.GetRowCount(), 2);
  EXPECT_EQ(m_index.GetValueSetCount(), 2);
  ASSERT_TRUE(m_index.Add(5, 8));
  m_index.Close();
  EXPECT_EQ(File().size(), 72u + 5 * 20);  // the new entry replaced the cut-off one
}

// A load does not look each row up: a damaged file that names a row twice counts it twice,
// one more than the table's live rows, so the table's count check rebuilds the index.
TEST_F(IndexTest, ARowNamedTwiceCountsTwice) {
  std::vector<uint8_t> file = IndexHeader(1, 2, false);
  AppendIndexEntry(&file, 1, 7, 0);
  AppendIndexEntry(&file, 1, 7, 0);
  AppendIndexEntry(&file, 2, 7, 0);
  ASSERT_TRUE(WriteWholeFile(m_folder.File("Table_0_index_42.dat"), file));
  ASSERT_TRUE(m_index.Open());
  EXPECT_EQ(m_index.GetRowCount(), 3);
}

TEST_F(IndexTest, IdleIndexIsUnloadedAndLoadsAgainOnUse) {
  std::vector<uint8_t> file = IndexHeader(1, 1, false);
  AppendIndexEntry(&file, 1, 7, 0);
  ASSERT_TRUE(WriteWholeFile(m_folder.File("Table_0_index_42.dat"), file));
  ASSERT_TRUE(m_index.EnsureOpen());
  m_clock.Advance(299);
  m_index.OnIdleTick();
  EXPECT_TRUE(m_index.IsOpen());
  m_clock.Advance(1);
  m_index.OnIdleTick();
  EXPECT_FALSE(m_index.IsOpen());
  CIndexLookupScope hold(&m_index);
  ASSERT_NE(m_index.FindValueSet(7), nullptr);
  EXPECT_TRUE(m_index.IsOpen());
}

TEST_F(IndexTest, IdleTimerUnloadsOnItsOwnThread) {
  std::vector<uint8_t> file = IndexHeader(0, 0, false);
  ASSERT_TRUE(WriteWholeFile(m_folder.File("Table_0_index_42.dat"), file));
  m_index.SetIdlePeriod(5);
  ASSERT_TRUE(m_index.EnsureOpen());  // opened from a file: its timer runs
  m_clock.Advance(600);
  bool closed = false;
  for (int i = 0; i < 2000 && !closed; ++i) {
    {
      CIndexLookupScope hold(&m_index);
      closed = !m_index.IsOpen();
    }
    if (!closed) WaitBriefly();
  }
  // The period is every index's: the tests that follow get the usual one back.
  m_index.SetIdlePeriod(kIndexCloseTimerPeriod);
  EXPECT_TRUE(closed);
}

#ifndef _WIN32
namespace {

// Counts the syncs of files while it is installed (the POSIX file layer's test hook).
class CSyncCounter : public COsFileFaultHook {
 public:
  void BeforeWrite(int, int64_t, const void*, uint32_t) override {}
  void BeforeTruncate(int) override {}
  void AfterFlush(int) override { ++syncs; }
  void BeforeReplace(const char*, const char*) override {}
  void BeforeDelete(const char*) override {}
  std::atomic<int> syncs{0};
};

}  // namespace

// A table's checkpoint syncs the indexes it finds open. One that the idle timer unloads after
// a change is synced by the unload; an unchanged one is not.
TEST_F(IndexTest, AnIdleUnloadSyncsWhatChangedSinceTheLastFlush) {
  ASSERT_TRUE(m_index.Open());
  ASSERT_TRUE(m_index.Add(1, 7));
  CSyncCounter counter;
  OsSetFileFaultHook(&counter);
  m_clock.Advance(300);
  m_index.OnIdleTick();
  EXPECT_FALSE(m_index.IsOpen());
  EXPECT_EQ(counter.syncs.load(), 1);
  ASSERT_TRUE(m_index.EnsureOpen());
  EXPECT_EQ(m_index.GetRowCount(), 1);
  m_clock.Advance(300);
  m_index.OnIdleTick();
  EXPECT_FALSE(m_index.IsOpen());
  EXPECT_EQ(counter.syncs.load(), 1);
  OsSetFileFaultHook(nullptr);
}
#endif

// Entries gather in memory and reach the file in blocks, all of them by the flush; a removal
// of an entry still gathered is written with it.
TEST_F(IndexTest, AppendedEntriesReachTheFileInBlocksAndByTheFlush) {
  ASSERT_TRUE(m_index.Open());
  for (int64_t row = 0; row < 5000; ++row) ASSERT_TRUE(m_index.Add(row, row % 3));
  ASSERT_TRUE(m_index.Remove(4999, 4999 % 3));
  const int64_t before = SizeOf(m_folder.File("Table_0_index_42.dat"));
  EXPECT_GT(before, 72);
  EXPECT_LT(before, 72 + 20 * 5000);
  ASSERT_TRUE(m_index.Flush());
  EXPECT_EQ(SizeOf(m_folder.File("Table_0_index_42.dat")), 72 + 20 * 5000);
  m_index.Close();
  std::vector<uint8_t> bytes = File();
  ASSERT_EQ(bytes.size(), 72u + 20u * 5000u);
  std::vector<uint8_t> last;
  AppendIndexEntry(&last, 4999, 4999 % 3, 1);
  EXPECT_TRUE(std::equal(last.begin(), last.end(), bytes.end() - 20));
  ASSERT_TRUE(m_index.Open());
  EXPECT_EQ(m_index.GetRowCount(), 4999);
}

// A run of appends without a read gives the maps up: the file, its header's counts included,
// is what an index that kept its maps writes, a count is given without loading them, and the
// next read loads them from the file.
TEST_F(IndexTest, ARunOfAppendsGivesTheMapsUpUntilTheNextRead) {
  for (bool pair : {false, true}) {
    SCOPED_TRACE(pair);
    CIndexManager kept, given;
    const std::string keptName = pair ? "Table_0_index_3.dat" : "Table_0_index_1.dat";
    const std::string givenName = pair ? "Table_0_index_4.dat" : "Table_0_index_2.dat";
    kept.SetFileName(m_folder.KeelFile(keptName));
    given.SetFileName(m_folder.KeelFile(givenName));
    kept.SetPairIndex(pair);
    given.SetPairIndex(pair);
    ASSERT_TRUE(kept.Open());
    ASSERT_TRUE(given.Open());
    for (int64_t row = 0; row < 100; ++row) ASSERT_TRUE(kept.Add(row, row % 7));
    EXPECT_FALSE(kept.HasUnloadedMaps());
    CAppendsBeforeUnloadScope appends(10);
    for (int64_t row = 0; row < 100; ++row) ASSERT_TRUE(given.Add(row, row % 7));
    EXPECT_TRUE(given.HasUnloadedMaps());
    EXPECT_EQ(given.GetRowCount(), 100);
    EXPECT_TRUE(given.HasUnloadedMaps());
    ASSERT_TRUE(kept.Flush());
    ASSERT_TRUE(given.Flush());
    std::vector<uint8_t> keptFile, givenFile;
    ReadWholeFile(m_folder.File(keptName), &keptFile);
    ReadWholeFile(m_folder.File(givenName), &givenFile);
    EXPECT_EQ(givenFile, keptFile);

    std::set<int64_t> rows;
    {
      CIndexLookupScope hold(&given);
      if (pair) {
        for (const CVolatileIndex::Node* n = given.FindFirstRow(3); n; n = given.FindNextRow(3))
          rows.insert(n->value);
      } else {
        ASSERT_NE(given.FindValueSet(3), nullptr);
        rows = RowsOf(given.FindValueSet(3));
      }
    }
    EXPECT_FALSE(given.HasUnloadedMaps());
    std::set<int64_t> expected;
    for (int64_t row = 3; row < 100; row += 7) expected.insert(row);
    EXPECT_EQ(rows, expected);
    ASSERT_TRUE(kept.Remove(10, 3));
    ASSERT_TRUE(given.Remove(10, 3));
    kept.Close();
    given.Close();
    ReadWholeFile(m_folder.File(keptName), &keptFile);
    ReadWholeFile(m_folder.File(givenName), &givenFile);
    EXPECT_EQ(givenFile, keptFile);
  }
}

// A large index keeps its maps through a run of appends shorter than the rows it held before
// the run (a reload would cost more than the run), and gives them up once the run reaches them.
TEST_F(IndexTest, ARunOfAppendsMustAlsoReachTheRowsTheIndexHeld) {
  CAppendsBeforeUnloadScope appends(4, true);
  ASSERT_TRUE(m_index.Open());
  for (int64_t row = 0; row < 10; ++row) ASSERT_TRUE(m_index.Add(row, row % 3));
  ASSERT_TRUE(m_index.EnsureOpen());  // a read: the maps are loaded, the run starts again
  ASSERT_FALSE(m_index.HasUnloadedMaps());
  for (int64_t row = 10; row < 19; ++row) ASSERT_TRUE(m_index.Add(row, row % 3));
  EXPECT_FALSE(m_index.HasUnloadedMaps());  // 9 appends after 10 rows
  ASSERT_TRUE(m_index.Add(19, 1));
  EXPECT_TRUE(m_index.HasUnloadedMaps());
  EXPECT_EQ(m_index.GetRowCount(), 20);
}

// A look-up walk stamps the index's use as it ends: a walk that lasts is not taken for idleness
// by the tick that follows it.
TEST_F(IndexTest, ALookUpWalkStampsItsUseAsItEnds) {
  std::vector<uint8_t> file = IndexHeader(1, 1, false);
  AppendIndexEntry(&file, 1, 7, 0);
  ASSERT_TRUE(WriteWholeFile(m_folder.File("Table_0_index_42.dat"), file));
  {
    CIndexLookupScope hold(&m_index);
    ASSERT_NE(m_index.FindValueSet(7), nullptr);
    m_clock.Advance(300);
  }
  m_index.OnIdleTick();
  EXPECT_TRUE(m_index.IsOpen());
  m_clock.Advance(300);
  m_index.OnIdleTick();
  EXPECT_FALSE(m_index.IsOpen());
}

// An insert opens an index that is not open without loading its maps: a scan of the file gives
// the counts that a load reaches (removed entries and rows of -1 left out, whatever the header
// says), and the appends that follow leave the file, header included, as a loaded index leaves
// it. A file whose live rows do not rise (a row entered again after its first entry was
// removed) is loaded instead, since only a load counts such a row once.
TEST_F(IndexTest, AnIndexOpenedForAppendsCountsItsFileWithoutLoadingIt) {
  for (bool pair : {false, true}) {
    SCOPED_TRACE(pair);
    std::vector<uint8_t> file = IndexHeader(0, 0, pair);
    for (int64_t row = 0; row < 100; ++row) AppendIndexEntry(&file, row, row % 7, row == 10);
    AppendIndexEntry(&file, -1, 3, 0);
    const std::string loadedName = pair ? "Table_0_index_3.dat" : "Table_0_index_1.dat";
    const std::string appendedName = pair ? "Table_0_index_4.dat" : "Table_0_index_2.dat";
    ASSERT_TRUE(WriteWholeFile(m_folder.File(loadedName), file));
    ASSERT_TRUE(WriteWholeFile(m_folder.File(appendedName), file));
    CIndexManager loaded, appended;
    loaded.SetFileName(m_folder.KeelFile(loadedName));
    appended.SetFileName(m_folder.KeelFile(appendedName));
    ASSERT_TRUE(loaded.EnsureOpen());
    ASSERT_TRUE(appended.EnsureOpenForAppend());
    EXPECT_TRUE(appended.HasUnloadedMaps());
    EXPECT_EQ(appended.GetRowCount(), 99);
    EXPECT_EQ(loaded.GetRowCount(), 99);
    for (int64_t row = 100; row < 120; ++row) {
      ASSERT_TRUE(loaded.Add(row, row % 9));
      ASSERT_TRUE(appended.Add(row, row % 9));
    }
    loaded.Close();
    appended.Close();
    std::vector<uint8_t> loadedFile, appendedFile;
    ReadWholeFile(m_folder.File(loadedName), &loadedFile);
    ReadWholeFile(m_folder.File(appendedName), &appendedFile);
    EXPECT_EQ(appendedFile, loadedFile);

    std::vector<uint8_t> again = IndexHeader(0, 0, pair);
    for (int64_t row = 0; row < 10; ++row) AppendIndexEntry(&again, row, 1, row == 3);
    AppendIndexEntry(&again, 3, 2, 0);
    ASSERT_TRUE(WriteWholeFile(m_folder.File(appendedName), again));
    ASSERT_TRUE(appended.EnsureOpenForAppend());
    EXPECT_FALSE(appended.HasUnloadedMaps());
    EXPECT_EQ(appended.GetRowCount(), 10);
    appended.Close();
  }
}
