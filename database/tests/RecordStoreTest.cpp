#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "database/BLOBManager.h"
#include "database/DataStore.h"
#include "database/DeletedBlockManager.h"
#include "database/DictionaryManager.h"
#include "database/EngineBytes.h"
#include "database/EngineError.h"
#include "database/tests/EngineTestSupport.h"

namespace {

std::vector<uint8_t> DictionaryHeader(int64_t next) {
  std::vector<uint8_t> bytes;
  AppendText(&bytes, "Dictionary", 50);
  AppendI32(&bytes, 1);
  AppendI64(&bytes, next);
  return bytes;
}

void AppendEntry(std::vector<uint8_t>* out, int64_t id, int64_t own, int64_t offset, int64_t size,
                 int32_t deleted) {
  AppendI64(out, id);
  AppendI64(out, own);
  AppendI64(out, offset);
  AppendI64(out, size);
  AppendI32(out, deleted);
}

std::vector<std::pair<int64_t, int64_t>> Blocks(CDeletedBlockManager& list) {
  std::vector<std::pair<int64_t, int64_t>> blocks;
  list.GetBlocks(&blocks);
  return blocks;
}

}  // namespace

TEST(RowDictionary, FileHoldsHeaderAndEntriesAtFixedSlots) {
  CTestFolder folder;
  CDictionaryManager dict;
  dict.SetFileName(folder.KeelFile("T_dict.dat"));
  ASSERT_TRUE(dict.Open());
  EXPECT_EQ(dict.AddEntry(0, 29), 0);
  EXPECT_EQ(dict.AddEntry(29, 29), 1);
  EXPECT_TRUE(dict.DeleteEntry(0));
  EXPECT_FALSE(dict.DeleteEntry(0));
  EXPECT_EQ(dict.GetLiveCount(), 1);
  ASSERT_TRUE(dict.Flush());
  dict.Close();

  std::vector<uint8_t> expected = DictionaryHeader(2);
  AppendEntry(&expected, 0, 62, 0, 29, 1);
  AppendEntry(&expected, 1, 98, 29, 29, 0);
  std::vector<uint8_t> actual;
  ASSERT_TRUE(ReadWholeFile(folder.File("T_dict.dat"), &actual));
  EXPECT_EQ(actual, expected);

  // Identifiers are never given twice, also after a rewrite drops the deleted entry.
  ASSERT_TRUE(dict.Open());
  ASSERT_TRUE(dict.Rewrite(false));
  EXPECT_EQ(SizeOf(folder.File("T_dict.dat")), 62 + 36);
  EXPECT_EQ(dict.AddEntry(58, 29), 2);
  EXPECT_FALSE(FileThere(folder.File("T_dict.dat_tmp")));
}

// Deleting many entries at once leaves the file as deleting them one by one does: only their
// flags change, for neighbours and far-apart slots alike (beyond one run), while repeated,
// unknown, already deleted and -1 identifiers change nothing.
TEST(RowDictionary, DeletingManyAtOnceWritesWhatDeletingEachWrites) {
  CTestFolder folder;
  std::vector<int64_t> ids = {-1, 7, 5, 6, 4000, 4001, 9999, 4000, 123456, 2, 3, 70, 140, 141};
  for (int32_t i = 0; i < 100; ++i) ids.push_back(5000 + i * 3);
  std::vector<uint8_t> files[2];
  for (int way = 0; way < 2; ++way) {
    const std::string name = way == 0 ? "one_dict.dat" : "many_dict.dat";
    CDictionaryManager dict;
    dict.SetFileName(folder.KeelFile(name.c_str()));
    ASSERT_TRUE(dict.Open());
    for (int64_t i = 0; i < 10000; ++i) ASSERT_EQ(dict.AddEntry(i * 10, 10), i);
    ASSERT_TRUE(dict.DeleteEntry(2));
    if (way == 0) {
      for (int64_t id : ids) dict.DeleteEntry(id);
    } else {
      EXPECT_TRUE(dict.DeleteEntries(ids));
    }
    EXPECT_EQ(dict.GetLiveCount(), 10000 - 111);
    EXPECT_TRUE(dict.Lookup(4001)->deleted);
    EXPECT_FALSE(dict.Lookup(8)->deleted);
    ASSERT_TRUE(dict.Flush());
    dict.Close();
    ASSERT_TRUE(ReadWholeFile(folder.File(name.c_str()), &files[way]));
  }
  EXPECT_EQ(files[0].size(), 62u + 10000u * 36u);
  EXPECT_TRUE(files[0] == files[1]);
}

TEST(RowDictionary, LoadToleratesDamageAtTheEdges) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int32_t entries;
    int64_t nextId;
    int64_t sizeAfterAppend;  // the next entry lands at 62 + 36 k
  };
  std::vector<Case> cases;
  cases.push_back({"header only", DictionaryHeader(7), 0, 7, 62 + 36});
  {
    std::vector<uint8_t> f = DictionaryHeader(5);
    AppendEntry(&f, 9, 62, 0, 4, 0);
    cases.push_back({"next from largest", f, 1, 10, 62 + 72});
  }
  {
    std::vector<uint8_t> f = DictionaryHeader(1);
    AppendEntry(&f, -1, 62, 0, 4, 0);
    AppendEntry(&f, 0, 98, 4, 4, 0);
    cases.push_back({"all-ones identifier skipped", f, 1, 1, 62 + 108});
  }
  {
    std::vector<uint8_t> f = DictionaryHeader(2);
    AppendEntry(&f, 0, 62, 0, 4, 0);
    AppendEntry(&f, 1, 98, 4, 4, 0);
    f.resize(f.size() + 20, 0xAB);  // an append cut off by a kill
    cases.push_back({"partial tail overwritten", f, 2, 2, 62 + 108});
  }
  {
    std::vector<uint8_t> f = DictionaryHeader(1);
    AppendEntry(&f, 0, 62, 0, 4, 0);
    AppendEntry(&f, 0, 98, 8, 4, 0);
    cases.push_back({"duplicate skipped", f, 1, 1, 62 + 108});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTestFolder folder;
    ASSERT_TRUE(WriteWholeFile(folder.File("d.dat"), c.file));
    CDictionaryManager dict;
    dict.SetFileName(folder.KeelFile("d.dat"));
    ASSERT_TRUE(dict.Open());
    EXPECT_EQ(dict.GetEntryCount(), c.entries);
    EXPECT_EQ(dict.GetNextId(), c.nextId);
    EXPECT_EQ(dict.AddEntry(100, 4), c.nextId);
    dict.Close();
    EXPECT_EQ(SizeOf(folder.File("d.dat")), c.sizeAfterAppend);
  }
}

TEST(RowDictionary, RefusesAForeignHeaderWithoutTouchingTheFile) {
  std::vector<uint8_t> versionTwo = DictionaryHeader(0);
  versionTwo[50] = 2;
  std::vector<uint8_t> foreign = DictionaryHeader(0);
  foreign[10] = 'X';  // the terminating zero of "Dictionary" is part of the signature
  for (const std::vector<uint8_t>& file : {versionTwo, foreign}) {
    CTestFolder folder;
    ASSERT_TRUE(WriteWholeFile(folder.File("d.dat"), file));
    CDictionaryManager dict;
    dict.SetFileName(folder.KeelFile("d.dat"));
    EXPECT_FALSE(dict.Open());
    EXPECT_EQ(dict.GetLastErrorCode(), kEngineErrorBadHeader);
    std::vector<uint8_t> after;
    ReadWholeFile(folder.File("d.dat"), &after);
    EXPECT_EQ(after, file);
  }
}

TEST(FreedBlocks, BestFitAmongSortedBlocks) {
  CDeletedBlockManager list;
  list.AddBlock(0, 40);
  list.AddBlock(100, 29);
  list.AddBlock(200, 29);
  using Blocks_t = std::vector<std::pair<int64_t, int64_t>>;
  EXPECT_EQ(Blocks(list), (Blocks_t{{200, 29}, {100, 29}, {0, 40}}));
  int64_t at = -1;
  EXPECT_FALSE(list.TakeBlock(41, &at));
  EXPECT_TRUE(list.TakeBlock(29, &at));
  EXPECT_EQ(at, 200);
  EXPECT_TRUE(list.TakeBlock(30, &at));
  EXPECT_EQ(at, 0);
  EXPECT_EQ(Blocks(list), (Blocks_t{{30, 10}, {100, 29}}));
  EXPECT_FALSE(list.AddBlock(-1, 5));
  EXPECT_FALSE(list.AddBlock(5, 0));
}

TEST(FreedBlocks, FileListsBlocksAndVanishesWhenEmpty) {
  CTestFolder folder;
  CDeletedBlockManager list;
  list.SetFileName(folder.KeelFile("x_del.dat"));
  list.AddBlock(0, 40);
  list.AddBlock(100, 29);
  ASSERT_TRUE(list.Save());
  std::vector<uint8_t> expected;
  AppendText(&expected, "DeletedBlock", 50);
  AppendI32(&expected, 1);
  AppendI32(&expected, 2);
  AppendI64(&expected, 100);
  AppendI64(&expected, 29);
  AppendI64(&expected, 0);
  AppendI64(&expected, 40);
  std::vector<uint8_t> actual;
  ASSERT_TRUE(ReadWholeFile(folder.File("x_del.dat"), &actual));
  EXPECT_EQ(actual, expected);

  // A count larger than the file holds is cut to what is there.
  actual[54] = 50;
  ASSERT_TRUE(WriteWholeFile(folder.File("x_del.dat"), actual));
  CDeletedBlockManager reloaded;
  reloaded.SetFileName(folder.KeelFile("x_del.dat"));
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.GetCount(), 2);

  int64_t at = 0;
  reloaded.TakeBlock(29, &at);
  reloaded.TakeBlock(40, &at);
  ASSERT_TRUE(reloaded.Save());
  EXPECT_FALSE(FileThere(folder.File("x_del.dat")));
}

TEST(FreedBlocks, BlocksOverlappingLiveRecordsAreDropped) {
  CDeletedBlockManager list;
  list.AddBlock(0, 10);    // overlaps the live record at 5..15
  list.AddBlock(20, 10);   // free
  list.AddBlock(40, 5);    // touches the record at 45 but does not overlap it
  list.AddBlock(90, 20);   // runs past the end of the data
  EXPECT_EQ(list.DropOverlapping({{45, 55}, {5, 15}}, 100), 2);
  std::vector<std::pair<int64_t, int64_t>> expected = {{40, 5}, {20, 10}};
  EXPECT_EQ(Blocks(list), expected);
}

// Blocks that overlap each other or span several records, against records in no order: each
// block is kept exactly when no record shares a byte with it.
TEST(FreedBlocks, DropOverlappingMatchesAByteByByteTest) {
  uint64_t state = 12345;
  auto next = [&state](int64_t bound) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(bound));
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::pair<int64_t, int64_t>> live;  // [start, end), disjoint, shuffled
    for (int64_t at = next(4); at < 300; at += 1 + next(12)) {
      const int64_t end = at + 1 + next(6);
      live.push_back({at, end});
      at = end;
    }
    for (size_t k = live.size(); k > 1; --k) std::swap(live[k - 1], live[next(k)]);
    CDeletedBlockManager list;
    std::vector<std::pair<int64_t, int64_t>> kept;
    for (int b = 0; b < 12; ++b) {
      const int64_t offset = next(320);
      const int64_t size = 1 + next(b % 3 == 0 ? 40 : 4);
      list.AddBlock(offset, size);
      bool free = offset + size <= 310;
      for (const std::pair<int64_t, int64_t>& r : live)
        if (r.first < offset + size && r.second > offset) free = false;
      if (free) kept.push_back({offset, size});
    }
    list.DropOverlapping(live, 310);
    std::vector<std::pair<int64_t, int64_t>> left = Blocks(list);
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(left, kept) << "round " << round;
  }
}

TEST(DataStore, ReusesFreedBlocksBeforeAppending) {
  CTestFolder folder;
  CDataStore store;
  store.SetFileName(folder.KeelFile("T_data.dat"));
  ASSERT_TRUE(store.Open());
  uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t b[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  int64_t first = -1, second = -1, third = -1;
  ASSERT_TRUE(store.WriteRecord(a, 8, &first));
  ASSERT_TRUE(store.WriteRecord(a, 8, &second));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 8);
  ASSERT_TRUE(store.FreeBlock(8, first));
  ASSERT_TRUE(store.Flush());
  EXPECT_TRUE(FileThere(folder.File("T_data_del.dat")));
  ASSERT_TRUE(store.WriteRecord(b, 8, &third));
  EXPECT_EQ(third, 0);
  EXPECT_EQ(store.GetFileSize(), 54 + 16);
  uint8_t back[8] = {0};
  ASSERT_TRUE(store.ReadRecord(back, 8, 0));
  EXPECT_EQ(memcmp(back, b, 8), 0);
  EXPECT_FALSE(store.ReadRecord(back, 8, -1));
  EXPECT_FALSE(store.ReadRecord(back, 8, 16));  // past the end
  ASSERT_TRUE(store.Close());
  EXPECT_FALSE(FileThere(folder.File("T_data_del.dat")));


  std::vector<uint8_t> file;
  ReadWholeFile(folder.File("T_data.dat"), &file);
  ASSERT_EQ(file.size(), 70u);
  std::vector<uint8_t> header;
  AppendText(&header, "Data", 50);
  AppendI32(&header, 2);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
}

// Reads in an order unlike the file's, as a compaction's copy and the scan of a table whose rows
// took freed blocks make them: records read one by one across the scan's block and lone reads
// far from it, a write between them, and many at once, near and far apart, give the bytes the
// file holds; a batch with a record past the end fails.
TEST(DataStore, ReadsOutOfFileOrderGiveTheFilesBytes) {
  CTestFolder folder;
  CDataStore store;
  store.SetFileName(folder.KeelFile("T_data.dat"));
  ASSERT_TRUE(store.Open());
  const int32_t kSize = 100;
  const int32_t kCount = 3000;  // several large read blocks
  auto fill = [](int32_t record, uint8_t* bytes) {
    for (int32_t i = 0; i < kSize; ++i) bytes[i] = static_cast<uint8_t>(record * 7 + i);
  };
  std::vector<uint8_t> record(kSize);
  for (int32_t r = 0; r < kCount; ++r) {
    fill(r, record.data());
    int64_t offset = -1;
    ASSERT_TRUE(store.WriteRecord(record.data(), kSize, &offset));
    ASSERT_EQ(offset, static_cast<int64_t>(r) * kSize);
  }
  // In order, with a far record after every tenth, and record 5 written over half-way.
  std::vector<uint8_t> back(kSize), want(kSize);
  for (int32_t r = 0; r < kCount; ++r) {
    if (r == kCount / 2) {
      fill(4242, record.data());
      ASSERT_TRUE(store.OverwriteRecord(record.data(), kSize, 5 * kSize));
    }
    const int32_t reads[2] = {r, (r * 997 + 13) % kCount};
    for (int32_t k = 0; k < (r % 10 == 0 ? 2 : 1); ++k) {
      const int32_t at = reads[k];
      ASSERT_TRUE(store.ReadRecord(back.data(), kSize, static_cast<int64_t>(at) * kSize));
      fill(at == 5 && r >= kCount / 2 ? 4242 : at, want.data());
      ASSERT_EQ(back, want) << "record " << at << " read at step " << r;
    }
  }
  // At once, in a shuffled order, with runs and gaps.
  std::vector<int32_t> chosen;
  for (int32_t r = 0; r < kCount; r += (r % 7 == 0 ? 45 : 1)) chosen.push_back(r);
  std::reverse(chosen.begin(), chosen.begin() + chosen.size() / 2);
  std::vector<uint8_t> targets(chosen.size() * kSize);
  std::vector<CDataStore::RecordRead> batch;
  for (size_t i = 0; i < chosen.size(); ++i)
    batch.push_back({static_cast<int64_t>(chosen[i]) * kSize, kSize, targets.data() + i * kSize});
  std::vector<uint8_t> scratch;
  ASSERT_TRUE(store.ReadRecords(&batch, &scratch));
  for (size_t i = 0; i < chosen.size(); ++i) {
    fill(chosen[i] == 5 ? 4242 : chosen[i], want.data());
    ASSERT_TRUE(std::equal(want.begin(), want.end(), targets.begin() + i * kSize)) << chosen[i];
  }
  batch = {{0, kSize, targets.data()}, {static_cast<int64_t>(kCount) * kSize - 50, kSize,
                                        targets.data() + kSize}};
  EXPECT_FALSE(store.ReadRecords(&batch, &scratch));
}

// A block freed before a close is still handed out after the reopen: the data file does not grow
// and the freed-block file goes once the list is empty. Reopened through the same object and
// through a new one (the first one's destructor ran in between), for a bare data file and for
// the BLOB store.
TEST(DataStore, FreedBlocksSurviveCloseAndReopen) {
  struct Case {
    const char* name;
    bool blobStore;
    bool newObject;
  };
  const Case cases[] = {{"data file, same object", false, false},
                        {"data file, new object", false, true},
                        {"BLOB store, same object", true, false},
                        {"BLOB store, new object", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTestFolder folder;
    std::unique_ptr<CBLOBManager> blobs;
    std::unique_ptr<CDataStore> bare;
    auto open = [&]() {
      if (c.blobStore) {
        blobs.reset(new CBLOBManager);
        blobs->SetDictionaryFileName(folder.KeelFile("B_blobdict.dat"));
        blobs->SetDataFileName(folder.KeelFile("B_blobdata.dat"));
        return blobs->Open();
      }
      bare.reset(new CDataStore);
      bare->SetFileName(folder.KeelFile("T_data.dat"));
      return bare->Open();
    };
    auto data = [&]() -> CDataStore& { return c.blobStore ? blobs->GetDataStore() : *bare; };
    ASSERT_TRUE(open());
    uint8_t record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int64_t first = -1, second = -1, reused = -1;
    ASSERT_TRUE(data().WriteRecord(record, 8, &first));
    ASSERT_TRUE(data().WriteRecord(record, 8, &second));
    if (c.blobStore) {
      ASSERT_EQ(blobs->GetDictionary().AddEntry(first, 8), 0);
      ASSERT_EQ(blobs->GetDictionary().AddEntry(second, 8), 1);
      ASSERT_TRUE(blobs->GetDictionary().DeleteEntry(0));
    }
    ASSERT_TRUE(data().FreeBlock(8, first));
    const std::string del = c.blobStore ? "B_blobdata_del.dat" : "T_data_del.dat";
    if (c.blobStore)
      ASSERT_TRUE(blobs->Close());
    else
      ASSERT_TRUE(bare->Close());
    if (c.newObject) {
      blobs.reset();
      bare.reset();
    }
    ASSERT_TRUE(FileThere(folder.File(del)));
    ASSERT_TRUE(c.newObject ? open() : (c.blobStore ? blobs->Open() : bare->Open()));
    const int64_t size = data().GetFileSize();
    ASSERT_TRUE(data().WriteRecord(record, 8, &reused));
    EXPECT_EQ(reused, first);
    EXPECT_EQ(data().GetFileSize(), size);
    ASSERT_TRUE(data().Flush());
    EXPECT_FALSE(FileThere(folder.File(del)));
  }
}

TEST(DataStore, UpgradesAVersionOneFileKeepingOffsets) {
  CTestFolder folder;
  std::vector<uint8_t> v1;
  AppendText(&v1, "Data", 50);
  AppendI32(&v1, 1);
  AppendI64(&v1, 0);
  for (int i = 0; i < 100; ++i) v1.push_back(static_cast<uint8_t>(i));
  ASSERT_TRUE(WriteWholeFile(folder.File("T_data.dat"), v1));
  CDataStore store;
  store.SetFileName(folder.KeelFile("T_data.dat"));
  ASSERT_TRUE(store.Open());
  EXPECT_EQ(store.GetFileSize(), 54 + 100);
  uint8_t record[4];
  ASSERT_TRUE(store.ReadRecord(record, 4, 10));
  EXPECT_EQ(record[0], 10);
  EXPECT_EQ(record[3], 13);
  store.Close();
  EXPECT_FALSE(FileThere(folder.File("T_data.dat_tmp")));

  std::vector<uint8_t> v3 = v1;
  v3[50] = 3;
  ASSERT_TRUE(WriteWholeFile(folder.File("U_data.dat"), v3));
  CDataStore newer;
  newer.SetFileName(folder.KeelFile("U_data.dat"));
  EXPECT_FALSE(newer.Open());
}

TEST(RowDictionary, LoadsAcrossReadBlocks) {
  CTestFolder folder;
  CDictionaryManager dict;
  dict.SetFileName(folder.KeelFile("d.dat"));
  ASSERT_TRUE(dict.Open());
  const int32_t count = 10000 + 17;  // one full read block and part of the next
  for (int32_t i = 0; i < count; ++i) ASSERT_EQ(dict.AddEntry(i * 8, 8), i);
  ASSERT_TRUE(dict.DeleteEntry(10005));
  dict.Close();
  ASSERT_TRUE(dict.Open());
  EXPECT_EQ(dict.GetEntryCount(), count);
  EXPECT_EQ(dict.GetLiveCount(), count - 1);
  EXPECT_EQ(dict.Lookup(10016)->recordOffset, 10016 * 8);
  EXPECT_EQ(dict.Lookup(10005)->deleted, 1);
  EXPECT_EQ(dict.GetNextId(), count);
}

// Entries are found by identifier whatever order the file holds them in (a rewrite writes them
// in bucket order) and however far apart the identifiers lie, before and after deleted entries
// are dropped, and identifiers never handed out or dropped are not found.
TEST(RowDictionary, FindsEveryEntryByIdentifierInAnyOrderAndSpacing) {
  CTestFolder folder;
  struct Entry {
    int64_t id;
    int32_t deleted;
  };
  const Entry entries[] = {{7, 0}, {3, 1}, {0, 0}, {4999999, 0}, {2500, 1}, {1, 0}, {6, 0}};
  std::vector<uint8_t> file = DictionaryHeader(5000000);
  int64_t own = 62;
  for (const Entry& e : entries) {
    AppendEntry(&file, e.id, own, e.id * 10, 10, e.deleted);
    own += 36;
  }
  ASSERT_TRUE(WriteWholeFile(folder.File("d.dat"), file));
  CDictionaryManager dict;
  dict.SetFileName(folder.KeelFile("d.dat"));
  ASSERT_TRUE(dict.Open());
  ASSERT_EQ(dict.AddEntry(123, 4), 5000000);  // far past the entries held
  for (int pass = 0; pass < 3; ++pass) {
    const bool dropped = pass > 0;  // rewritten without the deleted entries (pass 2: reloaded)
    for (const Entry& e : entries) {
      CDictionaryEntry* found = dict.Lookup(e.id);
      if (dropped && e.deleted) {
        EXPECT_EQ(found, nullptr) << e.id;
        continue;
      }
      ASSERT_NE(found, nullptr) << e.id << " pass " << pass;
      EXPECT_EQ(found->recordOffset, e.id * 10);
      EXPECT_EQ(found->deleted, e.deleted);
    }
    ASSERT_NE(dict.Lookup(5000000), nullptr);
    EXPECT_EQ(dict.Lookup(5000000)->recordOffset, 123);
    for (int64_t absent : {2, 5, 8, 2499, 4000000, 5000001, -1}) {
      EXPECT_FALSE(dict.Contains(absent)) << absent;
    }
    if (pass == 0) {
      ASSERT_TRUE(dict.Rewrite(true));
    } else if (pass == 1) {
      dict.Close();
      ASSERT_TRUE(dict.Open());
    }
  }
}

// Memory holds a record size in 32 bits, no record being larger: a damaged file's sizes beyond
// that read as unreadable ones of the same sign, and every write of their entries (a rewrite
// without deleted entries, a moved record's location) gives the file back the sizes it held.
TEST(RowDictionary, SizesBeyondThirtyTwoBitsGoBackToTheFileAsItHeldThem) {
  struct Entry {
    int64_t size;
    int32_t heldAs;
  };
  const Entry entries[] = {{INT64_C(1) << 40, INT32_MAX},  {-(INT64_C(1) << 40), INT32_MIN},
                           {INT32_MAX, INT32_MAX},          {INT32_MIN, INT32_MIN},
                           {INT64_C(0x7FFFFFFF) + 1, INT32_MAX}, {INT64_MIN, INT32_MIN},
                           {29, 29},                         {-3, -3}};
  const int32_t count = static_cast<int32_t>(sizeof entries / sizeof entries[0]);
  CTestFolder folder;
  std::vector<uint8_t> file = DictionaryHeader(count + 1);
  for (int32_t i = 0; i < count; ++i) AppendEntry(&file, i, 62 + 36 * i, 100 * i, entries[i].size, 0);
  AppendEntry(&file, count, 62 + 36 * count, 5, 5, 1);  // dropped by the rewrite
  ASSERT_TRUE(WriteWholeFile(folder.File("d.dat"), file));
  CDictionaryManager dict;
  dict.SetFileName(folder.KeelFile("d.dat"));
  ASSERT_TRUE(dict.Open());
  for (int32_t i = 0; i < count; ++i) EXPECT_EQ(dict.Lookup(i)->recordSize, entries[i].heldAs) << i;
  std::vector<std::pair<int64_t, int64_t>> ranges;
  dict.GetLiveRanges(&ranges);
  ASSERT_EQ(ranges.size(), static_cast<size_t>(count));
  for (const std::pair<int64_t, int64_t>& range :
       {std::make_pair(INT64_C(0), INT64_C(1) << 40),
        std::make_pair(INT64_C(100), INT64_C(100) - (INT64_C(1) << 40))})
    EXPECT_TRUE(std::find(ranges.begin(), ranges.end(), range) != ranges.end()) << range.second;

  // The rewrite keeps the identifiers' order (each has a bucket of its own).
  ASSERT_TRUE(dict.Rewrite(false));
  dict.Lookup(0)->recordOffset = 7;
  ASSERT_TRUE(dict.WriteEntryLocations({0}));
  dict.Close();
  std::vector<uint8_t> expected = DictionaryHeader(count + 1);
  for (int32_t i = 0; i < count; ++i)
    AppendEntry(&expected, i, 62 + 36 * i, i == 0 ? 7 : 100 * i, entries[i].size, 0);
  std::vector<uint8_t> actual;
  ASSERT_TRUE(ReadWholeFile(folder.File("d.dat"), &actual));
  EXPECT_EQ(actual, expected);

  // Loaded again, a wide size set to an ordinary one is written as that.
  ASSERT_TRUE(dict.Open());
  EXPECT_EQ(dict.Lookup(1)->recordSize, INT32_MIN);
  dict.Lookup(1)->recordSize = 12;
  ASSERT_TRUE(dict.WriteEntryLocations({1}));
  dict.Close();
  ASSERT_TRUE(ReadWholeFile(folder.File("d.dat"), &actual));
  PutI64LE(expected.data() + 62 + 36 + 24, 12);
  EXPECT_EQ(actual, expected);
}

// Flushes after every step, some of which leave the list alone: whenever a flush returns, the
// freed-block file (read by a fresh list) holds exactly the blocks of the store's list.
TEST(DataStore, EachFlushLeavesTheFreedBlockFileAsTheListStands) {
  CTestFolder folder;
  CDataStore store;
  store.SetFileName(folder.KeelFile("T_data.dat"));
  ASSERT_TRUE(store.Open());
  uint8_t record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int64_t at[4] = {-1, -1, -1, -1};
  for (int64_t& offset : at) ASSERT_TRUE(store.WriteRecord(record, 8, &offset));
  enum Step { kFree0, kFree2, kNothing, kTakeHalf, kTakeRest, kWriteAppended };
  const Step steps[] = {kNothing, kFree0, kNothing, kFree2, kTakeHalf, kNothing,
                        kTakeRest, kNothing, kWriteAppended, kNothing};
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    int64_t offset = -1;
    switch (steps[i]) {
      case kFree0: ASSERT_TRUE(store.FreeBlock(8, at[0])); break;
      case kFree2: ASSERT_TRUE(store.FreeBlock(8, at[2])); break;
      case kTakeHalf: ASSERT_TRUE(store.WriteRecord(record, 4, &offset)); break;
      case kTakeRest:
        ASSERT_TRUE(store.WriteRecord(record, 4, &offset));
        ASSERT_TRUE(store.WriteRecord(record, 8, &offset));
        break;
      case kWriteAppended: ASSERT_TRUE(store.WriteRecord(record, 8, &offset)); break;
      case kNothing: break;
    }
    ASSERT_TRUE(store.Flush());
    CDeletedBlockManager onDisk;
    onDisk.SetFileName(folder.KeelFile("T_data_del.dat"));
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(Blocks(onDisk), Blocks(store.GetFreedBlocks()));
  }
  EXPECT_EQ(store.GetFreedBlocks().GetCount(), 0);
  EXPECT_EQ(store.GetFileSize(), 54 + 5 * 8);
}
