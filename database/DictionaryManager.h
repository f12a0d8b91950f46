#pragma once
// The row dictionary: gives out 64-bit record identifiers, never reused, and maps each to the
// location and size of its record in a data file.
//
// Dictionary file ("_dict", "_textdict" or "_blobdict"), little-endian:
//   OFFSET  SIZE    FIELD
//        0    50    signature "Dictionary", zero-padded
//       50     4    int32 version = 1
//       54     8    int64 next identifier
//       62  36 x n  entries, in the order they were appended
// Entry (36 bytes): int64 identifier; int64 offset of the entry in this file; int64 record offset
// (from the end of the data file's header); int64 record size; int32 deleted flag (0 live, 1
// deleted). The file holds no count: n = (size - 62) / 36. Entry k always lies at 62 + 36 k, so a
// partial entry left at the end by a kill is ignored on load and overwritten by the next append.
// A file whose entries repeat an identifier, or reach the header's next identifier, is damaged:
// the load keeps the first of each identifier, notes the damage (GetLoadDamage) and rewrites
// nothing, and compaction refuses such a dictionary, so that no row is dropped unseen.

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "database/HeaderOnDisk.h"
#include "database/EngineBucketTable.h"
#include "database/FlushLog.h"
#include "foundation/FileInterface.h"
#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"

class CEngineFileWriter;
class CIntegerValueMap;

// What the last load found wrong with the file: entries are never dropped for it (a repeated
// identifier's row stays in the file, untouched, for the integrity check to report).
struct CDictionaryDamage {
  int64_t repeatedIds = 0;       // entries whose identifier an earlier entry already has
  int64_t idsAtOrAboveNext = 0;  // entries at or above the header's next identifier
  int64_t firstSlot = -1;        // the first entry slot that holds either, -1 for none
  bool Any() const { return firstSlot != -1; }
};

static const int32_t kDictionaryHeaderSize = 62;
static const int32_t kDictionaryEntrySize = 36;
static const int32_t kDictionaryVersion = 1;
// DeleteEntries and WriteEntryLocations write the fields of entries at most this many slots
// apart together, in runs of at most kDeleteRunSlots slots.
static const int32_t kDeleteRunGap = 64;
static const int32_t kDeleteRunSlots = 2048;

// Entries are the nodes of the dictionary's own table: the identifier is also the table's key,
// and next chains the entries of one bucket. Where the entry lies in the file follows from its
// slot (kDictionaryHeaderSize + kDictionaryEntrySize x slot).
// An entry takes 32 bytes, a book's million transactions three million of them (a row and its two
// texts): no record is larger than INT32_MAX bytes (the data store writes none), and slots are
// below INT32_MAX, so the size and the slot with its deleted flag take 32 bits each. A damaged
// file's size beyond int32 is held here at INT32_MIN or INT32_MAX, just as unreadable, and the
// dictionary keeps the file's value to write the entry back as the file held it.
struct CDictionaryEntry {
  CDictionaryEntry() : slot(0), deleted(0) {}
  union {
    int64_t id = 0;
    int64_t key;
  };
  CDictionaryEntry* next = nullptr;
  int64_t recordOffset = 0;
  int32_t recordSize = 0;
  uint32_t slot : 31;
  uint32_t deleted : 1;
};
static_assert(sizeof(CDictionaryEntry) == 32, "a dictionary entry takes 32 bytes");

// Identifier -> entry, the entries held in the table's slabs (no allocation per entry). Iteration
// runs in bucket order, most recently added first within a bucket; this is the order of table
// scans and of compaction.
class CDictionaryEntries {
 public:
  bool RemoveAll() { return m_table.Clear(); }
  // A new entry for id, its other fields for the caller to fill; null when memory runs out.
  CDictionaryEntry* Add(int64_t id) { return m_table.Insert(id); }
  bool Remove(int64_t id) {
    return m_table.RemoveFirst(id, [id](const CDictionaryEntry& e) { return e.id == id; });
  }
  bool Contains(int64_t id) const { return Lookup(id) != nullptr; }
  CDictionaryEntry* Lookup(int64_t id) const {
    return m_table.Find(id, [id](const CDictionaryEntry& e) { return e.id == id; });
  }
  // Only while empty: sizes the table for count entries, a bucket each. Identifiers are given in
  // order, and an identifier's bucket is the identifier modulo the bucket count, so those of a
  // loaded file fill the buckets one by one and a chain rarely holds two: half as many buckets
  // again would cost a book of a million transactions 12 MB and shorten no chain.
  bool InitHashTableForCount(int32_t count) {
    if (m_table.GetCount() != 0) return false;
    return m_table.Reallocate(GetNextPrime(count < 2 ? 2 : count));
  }
  CDictionaryEntry* GetFirst() { return m_table.First(); }
  CDictionaryEntry* GetNext() { return m_table.Next(); }
  void EndIteration() { m_table.EndIteration(); }
  int32_t GetCount() const { return m_table.GetCount(); }

 private:
  CEngineBucketTable<CDictionaryEntry> m_table;
};

class CDictionaryManager {
 public:
  CDictionaryManager();
  // Writes the header and closes the file when open, frees all entries.
  virtual ~CDictionaryManager();
  virtual CKeelString GetFileName() const;
  virtual void SetFileName(const CKeelString& path);
  // Opens (or creates) the file without sharing and loads it. False for a header that does not
  // match (the file is left untouched) or when the file cannot be opened.
  virtual bool Open();
  // Writes the header and closes; frees the entries. True when a file was open.
  virtual bool Close();
  // Header rewritten and buffers flushed to disk; false when either failed.
  virtual bool Flush();
  // Flush for a caller that keeps every writer and every other flush of this dictionary away
  // meanwhile: the wait for the disk is outside the lock, so that look-ups on other threads go
  // on during it.
  bool FlushBesideReaders();
  virtual int64_t GetFileSize();
  // A copy of the file as it stands on disk, through the store's own handle (KeptAside.h).
  bool CopyFileTo(const CKeelString& target);
  // Replaces the file by an empty one (next identifier kept: identifiers are never reused).
  virtual bool Reset();
  virtual bool DeleteFile();
  // Appends a live entry; its identifier, or -1 when the append failed (nothing added).
  virtual int64_t AddEntry(int64_t recordOffset, int64_t recordSize);
  // Appends a live entry for each record, the entries in one write of the slots that follow;
  // ids receives each identifier, -1 for one not added. False when any was not added (when the
  // write failed, none was).
  bool AddEntries(const std::vector<int64_t>& recordOffsets,
                  const std::vector<int64_t>& recordSizes, std::vector<int64_t>* ids);
  // Marks the entry deleted in memory and in the file; false when the flag write failed (the
  // entry then stays live).
  virtual bool DeleteEntry(int64_t id);
  // DeleteEntry of each, with one read and one write for the flags of entries whose slots lie
  // near each other (the bytes between are written back as the file holds them): a checkpoint
  // releases the texts of every row deleted or changed since the last one. False when any
  // flag could not be written (its entry stays live).
  bool DeleteEntries(const std::vector<int64_t>& ids);
  // Writes each entry's record offset and size, as held in memory, over its place in the file
  // (records that moved; the flush writes them once the records are durable), in runs as
  // DeleteEntries writes its flags and under one hold of the lock: look-ups on other threads
  // (an integrity check's row walk beside its compaction's flush) wait for it once, not once
  // per row. False when any could not be written.
  bool WriteEntryLocations(const std::vector<int64_t>& ids);
  virtual bool Contains(int64_t id);
  virtual CDictionaryEntry* Lookup(int64_t id);
  // All entries, deleted ones included, in the entry map's bucket order.
  virtual CDictionaryEntry* GetFirstEntry();
  virtual CDictionaryEntry* GetNextEntry();
  virtual void EndIteration();
  virtual int32_t GetEntryCount();
  virtual int64_t GetNextId();
  // Rewrites the file without deleted entries (always when force), through a temporary copy
  // that replaces the file only once it is complete and flushed.
  virtual bool Rewrite(bool force);
  virtual bool HasDeletedEntries();
  virtual void Initialize();
  virtual void SetNextId(int64_t next);

  // Live entries; read without the lock by index checks on other threads.
  int32_t GetLiveCount() const { return m_nLiveCount.load(); }
  bool IsOpen() const { return m_file.IsOpen(); }
  int32_t GetLastErrorCode() const { return m_nLastError; }
  CRecursiveLock& GetLock() { return m_lock; }

  // For a switch of several files (compaction, column change): writes to path the file as it
  // will be with deleted entries dropped, the record offsets found in newOffsets (identifier ->
  // offset; entries not in it keep theirs) and, when newSize > 0, every record size set to it.
  // With empty, no entry is written. Memory is not changed.
  bool WriteImage(const CKeelString& path, const CIntegerValueMap* newOffsets, int64_t newSize,
                  bool empty);
  // The same image appended to a writer that was just created, which is left to its owner to
  // finish (and so to sync) beside other files.
  void WriteImage(CEngineFileWriter* writer, const CIntegerValueMap* newOffsets, int64_t newSize,
                  bool empty);
  // The same image of live, the live entries as GetLiveEntries gave them (and as they still
  // are), for a caller that walked them already.
  void WriteImage(CEngineFileWriter* writer, const std::vector<CDictionaryEntry>& live,
                  const CIntegerValueMap* newOffsets, int64_t newSize);
  // After the switch replaced the file with that image: applies the same changes in memory and
  // reopens the file.
  bool AdoptImage(const CIntegerValueMap* newOffsets, int64_t newSize, bool empty);
  // Writes the header and releases the file handle, keeping the entries (before a switch).
  bool CloseFile();
  // Opens the file again after CloseFile when the switch did not happen; entries unchanged.
  bool ReopenFile();
  // Appends to out the [offset, offset + size) ranges of the live records.
  void GetLiveRanges(std::vector<std::pair<int64_t, int64_t>>* out);
  // Appends copies of the live entries to out, in iteration order, under one hold of the lock:
  // for a walk beside readers on other threads, whose look-ups it then holds up only once.
  void GetLiveEntries(std::vector<CDictionaryEntry>* out);

  const CDictionaryDamage& GetLoadDamage() const { return m_damage; }
  // Where the farthest live record ended as the file was loaded, INT64_MAX when a live entry's
  // location was negative, empty or overflowing; only true until the entries change.
  int64_t GetLoadedRecordsEnd() const { return m_nLoadedRecordsEnd; }
  // Whether two live records share a byte of the data file.
  bool HasOverlappingRecords();
  // Whether two of these [offset, end) ranges share a byte; sorts them.
  static bool RangesOverlap(std::vector<std::pair<int64_t, int64_t>>* ranges);
  // Entry slots in the file (the next append goes after them).
  int64_t GetFileEntryCount() const { return m_nFileEntries; }
  // After a stop without flush, entries from slot fromSlot on are writes the disk may have
  // kept only in part: damage found there alone is forgiven, and the file rewritten without it.
  // True when nothing found before fromSlot remains.
  bool ForgiveDamageFrom(int64_t fromSlot);

  // The byte ranges written since the owner last logged them (FlushLog.h), for a table's
  // dictionaries; an open or a rewrite starts them afresh.
  void TrackWrites(bool on);
  bool HasWritten();
  // The header as Flush would write it, as a piece of the given code; the file keeps its own
  // until then.
  bool AddHeaderTo(CFlushLogRecord* record, uint8_t code);
  // The bytes of the written ranges as the file holds them now, as pieces of the given code.
  bool AddWrittenTo(CFlushLogRecord* record, uint8_t code);
  // The piece that WriteEntryLocations will write for the entry (nothing for an entry since
  // dropped); false when the record would grow too large.
  bool AddEntryLocationTo(int64_t id, CFlushLogRecord* record, uint8_t code);
  void ForgetWritten();

 private:
  // fileSize: the open file's size, which the open took already.
  bool Load(int64_t fileSize);
  static void MakeHeader(uint8_t* header, int64_t nextId);
  bool WriteHeader();
  // Every write of the open file goes through here, so that the written ranges see it.
  bool WriteAt(int64_t offset, const uint8_t* bytes, int32_t size);
  // Writes a field of size bytes at offset at of each entry's slot (fill gives its bytes), with
  // one read and one write for entries whose slots lie near each other (the bytes between are
  // written back as the file holds them); written is called for each entry whose field was
  // written. False when any field could not be written. The lock is held.
  bool WriteEntryFields(std::vector<CDictionaryEntry*>* entries, int32_t at, int32_t size,
                        const std::function<void(const CDictionaryEntry*, uint8_t*)>& fill,
                        const std::function<void(CDictionaryEntry*)>& written);
  int64_t HeaderNextId() const;
  // Rewrites the file as WriteImage(empty) describes it and adopts that image; the lock is held.
  bool ReplaceWithImage(bool empty);
  void FreeEntries();
  void CollectLive(std::vector<CDictionaryEntry*>* live);
  void EncodeEntry(const CDictionaryEntry& entry, uint8_t* out) const;
  // The size as the file holds it, and the entry's size set from a file's value (see
  // CDictionaryEntry).
  int64_t FileRecordSize(const CDictionaryEntry& entry) const;
  void SetFileRecordSize(CDictionaryEntry* entry, int64_t size) {
    if (size >= INT32_MIN && size <= INT32_MAX && m_wideSizes.empty()) {
      entry->recordSize = static_cast<int32_t>(size);
      return;
    }
    SetWideRecordSize(entry, size);
  }
  void SetWideRecordSize(CDictionaryEntry* entry, int64_t size);
  static int64_t SlotOffset(int64_t slot) {
    return kDictionaryHeaderSize + slot * kDictionaryEntrySize;
  }

  CKeelString m_path;
  CFileInterface m_file;
  CDictionaryEntries m_entries;
  CRecursiveLock m_lock;
  int64_t m_nNextId = 0;
  // Set by a sync, cleared by every open and every entry written: with the next identifier the
  // header held at that sync, it tells a flush that nothing changed.
  bool m_bSynced = false;
  CHeaderOnDisk<kDictionaryHeaderSize> m_diskHeader;
  int64_t m_nSyncedHeaderNextId = -1;
  CWrittenRanges m_written;
  // The header's next identifier as loaded: written back while entries at or above it are
  // unexplained damage, so that the damage stays to be seen (m_nNextId is above them all).
  int64_t m_nLoadedNextId = 0;
  std::atomic<int32_t> m_nLiveCount{0};
  int64_t m_nFileEntries = 0;  // entry slots in the file; the next append goes after them
  int32_t m_nLastError = 0;
  CDictionaryDamage m_damage;
  int64_t m_nLoadedRecordsEnd = 0;
  // Identifier -> the file's record size, for entries whose size lies at or beyond int32's
  // bounds (only damaged files have them).
  std::unordered_map<int64_t, int64_t> m_wideSizes;

  CDictionaryManager(const CDictionaryManager&) = delete;
  CDictionaryManager& operator=(const CDictionaryManager&) = delete;
};
