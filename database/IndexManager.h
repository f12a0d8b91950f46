#pragma once
// The index of one column: value key -> rows, kept in its own file as an append-only log of
// (row, key) entries whose removed entries are flagged in place. Loaded on first use, unloaded by
// its idle timer. Two in-memory forms: value sets (one row set per distinct key) or pairs (a flat
// multimap key -> row).
//
// Appends alone need no maps: an index that takes a long run of them without being read gives
// its maps up and goes on appending to its file, knowing only its counts, and the next read loads
// the maps from the file as an open does. A bulk insert then holds no index in memory (nine
// indexes of a million transactions held about 500 MB), and an index that is read keeps its maps.
// A run must also reach the rows the index already holds, so that a hundred thousand rows added
// to a book of a million do not leave each index to be loaded again by the next look-up.
//
// Index file "Table_N_index_I.dat", little-endian:
//   OFFSET  SIZE    FIELD
//        0    50    signature "Index", zero-padded
//       50     4    int32 version = 1
//       54     8    int64 number of value sets (0 in pair form)
//       62     8    int64 number of rows indexed
//       70     1    pair flag
//       71     1    zero
//       72  20 x n  entries: int64 row, int64 value key, int32 removed flag (0 live, 1 removed)
// n = (size - 72) / 20; entry k always lies at 72 + 20 k. The two counts only size the maps and
// are trusted no further than the file's entries.
//
// Locking: the index lock guards the file and the maps. Row operations take it inside the table
// lock; the idle timer takes it alone. A caller that walks the maps (FindValueSet, the pair and
// value-set iterations) holds Lock() for the whole walk, so the idle timer cannot unload the maps
// under it.

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "database/HeaderOnDisk.h"
#include "database/IndexManagerCloseTimer.h"
#include "database/IndexManagerContainer.h"
#include "database/RowOffsetMap.h"
#include "database/VolatileIndex.h"
#include "foundation/FileInterface.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"

class CEngineClock;

// A row's move from one key to another, in two steps around the record write: the new entry is
// appended first and the old one flagged only once the record is written. A kill in between
// leaves the row indexed twice, which the table notices (more rows indexed than live) and
// repairs by a rebuild.
struct CIndexChange {
  int64_t row = -1;
  int64_t oldKey = 0;
  int64_t newKey = 0;
  int64_t oldAt = -1;
  int64_t newAt = -1;
};

struct CIndexRowKey {
  int64_t row;
  int64_t key;
};

static const int32_t kIndexHeaderSize = 72;
static const int32_t kIndexEntrySize = 20;

class CIndexManager {
 public:
  CIndexManager();
  virtual ~CIndexManager();
  virtual void OnIdleTick();
  // OnIdleTick when the lock is free at once (the shared close timer's tick): an index whose
  // lock is taken is in use, so not idle.
  void TryIdleTick();
  virtual void Initialize();

  void SetFileName(CKeelString path);
  const CKeelString& GetFileName() const { return m_path; }
  void SetPairIndex(bool pair) { m_bPair = pair; }
  bool IsPairIndex() const { return m_bPair; }
  void SetClock(const CEngineClock* clock);
  // The idle timer's period, shortened by tests; one timer serves every index of the process.
  void SetIdlePeriod(int32_t milliseconds);
  // Appends without a read after which an index gives its maps up, for every index of the
  // process: by default 65,536 or as many as the rows the index held before them, whichever is
  // more (a reload costs in proportion to the rows). Tests shorten it, to a fixed count unless
  // the run is still to reach the rows held.
  static void SetAppendsBeforeUnload(int64_t appends, bool alsoTheRowsHeld = false);
  static int64_t GetAppendsBeforeUnload();
  static bool GetAppendsBeforeUnloadAlsoTheRowsHeld();

  // Open with its maps loaded (from the file, when they were given up).
  bool EnsureOpen();
  // Open for appends: the maps are not loaded when they were given up.
  bool EnsureOpenForAppend();
  bool Open();
  bool Close();
  bool Flush();
  // A copy of the file with every entry appended so far, through the index's own handle
  // (KeptAside.h); false for an index that is not open.
  bool CopyFileTo(const CKeelString& target);
  // Replaces the file by an empty one and leaves the index open and empty (before a rebuild).
  bool Reset();
  bool IsOpen() const { return m_file.IsOpen(); }
  // Closes the index and deletes its file (the column is dropped).
  bool DeleteFile();

  // While the maps are given up, a row indexed already is not refused: it counts twice, and the
  // table's count check rebuilds the index (the table adds only new rows).
  bool Add(int64_t row, int64_t key);
  // Add for many rows (a rebuild), their entries written in one go; false when any was refused
  // or the write failed (the rows of a failed write are not added).
  bool AddRows(const std::vector<CIndexRowKey>& rows);
  bool Remove(int64_t row, int64_t key);
  bool BeginReplace(int64_t row, int64_t oldKey, int64_t newKey, CIndexChange* change);
  // keepNew: the record was written, the old entry goes; otherwise the new entry goes.
  bool EndReplace(const CIndexChange& change, bool keepNew);

  void Lock() { m_lock.Lock(); }
  void Unlock() { m_lock.Unlock(); }
  // A look-up walk (CIndexLookupScope): the lock held throughout, and the use stamped once, as
  // the outermost walk ends, instead of on every call inside it (a reading of the clock each).
  void BeginLookUp() {
    m_lock.Lock();
    ++m_nLookUps;
  }
  void EndLookUp();
  CRecursiveLock& GetLock() { return m_lock; }

  // Value-set form.
  CIndexManagerContainer* FindValueSet(int64_t key);
  CIndexManagerContainer* GetFirstValueSet();
  CIndexManagerContainer* GetNextValueSet();
  void EndValueSetIteration();
  // Pair form.
  bool ContainsKey(int64_t key);
  bool ContainsPair(int64_t key, int64_t row);
  const CVolatileIndex::Node* FindFirstRow(int64_t key);
  const CVolatileIndex::Node* FindNextRow(int64_t key);
  // The key of a row, from the pairs alone: no file read and no stamp of the last use, so the
  // caller holds Lock() and has prepared the index (a select reading many rows' keys).
  bool FindKeyOfRow(int64_t row, int64_t* key);
  const CVolatileIndex::Node* GetFirstPair();
  const CVolatileIndex::Node* GetNextPair();
  void EndPairIteration();

  // Every entry of either form, (value key, row), under one hold of the lock, until visit
  // returns false; false when the index cannot be loaded. For walks over the whole index (the
  // integrity check), which the stepwise calls above would lock and stamp once per entry.
  bool VisitEntries(const std::function<bool(int64_t key, int64_t row)>& visit);

  // The pairs of a pair index in no set order (as their nodes lie in memory: a walk of a large
  // index reads its memory in order instead of at random), under one hold of the lock, until
  // visit returns false; false when the index cannot be loaded or is not in pair form. A range
  // on a pair index meets every pair this way.
  bool VisitPairs(const std::function<bool(int64_t key, int64_t row)>& visit);

  // Rows indexed (the entry-offset count), without loading maps that were given up; distinct
  // keys, the index loaded first.
  int32_t GetRowCount();
  int32_t GetValueSetCount();
  // The maps are given up while the file stays open for appends.
  bool HasUnloadedMaps() const { return m_bMapsUnloaded; }
  int64_t GetLastUse() const { return m_nLastUse; }

 private:
  // fileSize: the open file's size, which the caller took already.
  bool Load(int64_t headerSets, int64_t headerRows, int64_t fileSize);
  // Writes the appended entries that wait in m_pending; false when the write failed (they stay).
  bool WritePending();
  bool WriteHeader();
  bool MarkRemovedAt(int64_t at);
  bool AppendEntry(int64_t row, int64_t key, int64_t* at);
  bool AddToMaps(int64_t row, int64_t key);
  // Gives the maps up, keeping their counts (the lock is held).
  void UnloadMaps();
  bool LoadUnloadedMaps();
  // Opens the file with the maps given up; false (the index closed) where only a load can
  // count its entries.
  bool OpenWithoutMaps();
  // Reads the header (kIndexHeaderSize bytes) and form of the file just opened, and its size;
  // false, the file closed, when the read fails or the header is not an index's.
  bool ReadOpenedHeader(uint8_t* header, int64_t* fileSize);
  int64_t HeaderSetCount() const;
  int64_t HeaderRowCount() const;
  void RemoveFromMaps(int64_t row, int64_t key);
  CIndexManagerContainer* GetValueSet(int64_t key);
  void EmptyMaps();
  void Touch();

  CKeelOptimizedMap m_valueSets;  // key -> CIndexManagerContainer*, owned
  CKeelString m_path;
  CFileInterface m_file;
  CRecursiveLock m_lock;
  CRowOffsetMap m_entryOffsets;  // row -> file offset of its live entry
  CVolatileIndex m_pairs;
  bool m_bPair = false;
  CIndexManagerCloseTimer m_timer;
  int64_t m_nLastUse = 0;
  // Look-up walks under way on the thread that holds the lock, and whether one of them used the
  // index (its stamp waits for the walk's end).
  int32_t m_nLookUps = 0;
  bool m_bUsedInLookUp = false;
  int64_t m_nFileEntries = 0;  // entry slots, those waiting in m_pending included
  // Appended entries not yet written, from slot m_nWrittenEntries on. They reach the file when
  // enough have gathered, on a flush and on a close, so that an insert costs no write per index.
  // An index is rebuilt from its table whenever its rows disagree with the table's, so entries
  // that a kill takes from here cost a rebuild, never a wrong answer.
  std::vector<uint8_t> m_pending;
  int64_t m_nWrittenEntries = 0;
  // Something was written or gathered since the last flush or close synced the file.
  bool m_bUnsynced = false;
  CHeaderOnDisk<kIndexHeaderSize> m_diskHeader;
  // See the top: the maps are empty and the counts below stand for them.
  bool m_bMapsUnloaded = false;
  int64_t m_nUnloadedRows = 0;
  std::unordered_set<int64_t> m_unloadedKeys;  // value-set form: the keys the sets had
  int64_t m_nAppendsSinceRead = 0;
  const CEngineClock* m_pClock = nullptr;

  CIndexManager(const CIndexManager&) = delete;
  CIndexManager& operator=(const CIndexManager&) = delete;
};

// Holds an index's lock for the length of a look-up walk.
class CIndexLookupScope {
 public:
  explicit CIndexLookupScope(CIndexManager* index) : m_pIndex(index) { m_pIndex->BeginLookUp(); }
  ~CIndexLookupScope() { m_pIndex->EndLookUp(); }

 private:
  CIndexManager* m_pIndex;
  CIndexLookupScope(const CIndexLookupScope&) = delete;
  CIndexLookupScope& operator=(const CIndexLookupScope&) = delete;
};
