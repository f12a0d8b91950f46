/*
 * Keeps a table of record locations in memory beside a file of fixed-size entries and holds the
 * two in step. Open loads the whole file, look-ups are then answered from memory, and appends and
 * deletions go to the file first and to memory only once that write succeeded. A deletion just
 * sets a flag; a rewrite later drops flagged entries by writing a complete image, swapping it in
 * and renumbering the slots in memory in the same order. The sync flag, the header last known on
 * disk and the written ranges record what a flush, a close or a log still has to do. The lock is
 * recursive because these methods call each other while holding it.
 */
#include <cstdint>
#include "database/DictionaryManager.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <new>

#include "database/EngineBytes.h"
#include "database/EngineError.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"
#include "database/IntegerValueMap.h"

// Entries read per block during a load: at 36 bytes each, a full block is 360,000 bytes.
static const int32_t kDictionaryLoadBlockEntries = 10000;

CDictionaryManager::CDictionaryManager() { Initialize(); }

// A virtual call made from a destructor runs this class's Close, even when a derived class
// overrides it; the same holds for Initialize in the constructor.
CDictionaryManager::~CDictionaryManager() { Close(); }

// Resets the path and counters only. An open file handle and the loaded entries are not touched,
// so this suits an object with nothing open.
void CDictionaryManager::Initialize() {
  m_path = CKeelString();
  m_nNextId = 0;
  m_nLiveCount = 0;
  m_nFileEntries = 0;
  m_nLastError = 0;
}

CKeelString CDictionaryManager::GetFileName() const { return m_path; }

void CDictionaryManager::SetFileName(const CKeelString& path) {
  CEngineLockScope lock(m_lock);
  m_path = path;
}

// The second field is derived from the slot, so an entry given a new slot is encoded with its new
// position. The size goes through FileRecordSize so that a value too wide for memory is written
// back unchanged.
void CDictionaryManager::EncodeEntry(const CDictionaryEntry& entry, uint8_t* out) const {
  PutI64LE(out, entry.id);
  PutI64LE(out + 8, SlotOffset(entry.slot));
  PutI64LE(out + 16, entry.recordOffset);
  PutI64LE(out + 24, FileRecordSize(entry));
  PutI32LE(out + 32, entry.deleted);
}

int64_t CDictionaryManager::FileRecordSize(const CDictionaryEntry& entry) const {
  // The two int32 bounds double as markers for a wide size. A size that is exactly INT32_MAX has
  // no entry in the map, and the lookup then falls back to the value itself.
  if (entry.recordSize != INT32_MIN && entry.recordSize != INT32_MAX) return entry.recordSize;
  auto wide = m_wideSizes.find(entry.id);
  return wide == m_wideSizes.end() ? entry.recordSize : wide->second;
}

void CDictionaryManager::SetWideRecordSize(CDictionaryEntry* entry, int64_t size) {
  if (size >= INT32_MIN && size <= INT32_MAX) {
    entry->recordSize = static_cast<int32_t>(size);
    // An earlier wide size for this identifier must go. If it stayed, a later size of exactly
    // INT32_MAX would be read back as the old wide value.
    if (!m_wideSizes.empty()) m_wideSizes.erase(entry->id);
    return;
  }
  entry->recordSize = size < 0 ? INT32_MIN : INT32_MAX;
  m_wideSizes[entry->id] = size;
}

int64_t CDictionaryManager::HeaderNextId() const {
  // With a loaded header of 5 and an entry 7 in the file, m_nNextId is 8 but the header is still
  // written as 5, so the next load finds the same damage.
  return m_damage.idsAtOrAboveNext > 0 ? m_nLoadedNextId : m_nNextId;
}

void CDictionaryManager::MakeHeader(uint8_t* header, int64_t nextId) {
  PutSignature(header, "Dictionary", kDictionaryVersion);
  PutI64LE(header + 54, nextId);
}

bool CDictionaryManager::WriteHeader() {
  uint8_t header[kDictionaryHeaderSize];
  const int64_t nextId = HeaderNextId();
  MakeHeader(header, nextId);
  if (!WriteAt(0, header, kDictionaryHeaderSize)) {
    // A failed write may have changed part of the header, so what the disk holds is no longer
    // known and the next Close must write it again.
    m_diskHeader.Forget();
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  m_diskHeader.Note(header);
  return true;
}

bool CDictionaryManager::WriteAt(int64_t offset, const uint8_t* bytes, int32_t size) {
  // Noted before the write and kept when it fails, since a failed write may still have changed
  // some of these bytes.
  m_written.Note(offset, size);
  return WriteFileAt(&m_file, offset, bytes, size);
}

void CDictionaryManager::FreeEntries() {
  m_entries.RemoveAll();
  m_wideSizes.clear();
  m_nLiveCount = 0;
}

bool CDictionaryManager::Open() {
  CEngineLockScope lock(m_lock);
  // Ends any earlier session first, which writes its header if needed and empties the table.
  // m_nNextId survives this.
  Close();
  m_nLastError = 0;
  m_written.Clear();
  if (m_path.GetLength() == 0) {
    m_nLastError = kEngineErrorNoPath;
    return false;
  }
  bool missing = false;
  if (OpenEngineFile(&m_file, m_path, &missing)) {
    m_bSynced = false;
    uint8_t header[kDictionaryHeaderSize];
    const int64_t fileSize = m_file.GetSize();
    if (fileSize < kDictionaryHeaderSize ||
        !ReadFileAt(&m_file, 0, header, kDictionaryHeaderSize) ||
        !CheckSignature(header, "Dictionary", kDictionaryVersion)) {
      // Closes the handle directly rather than through Close, which would write a dictionary
      // header over a file that was not recognised as one.
      m_file.Close();
      m_nLastError = kEngineErrorBadHeader;
      return false;
    }
    m_nNextId = GetI64LE(header + 54);
    m_diskHeader.Note(header);
    // The header noted above still holds the negative number, so a later Close sees a difference
    // and writes the corrected one.
    if (m_nNextId < 0) m_nNextId = 0;
    Load(fileSize);
    return true;
  }
  // Only a file that is absent goes on to be created. One that exists but cannot be opened is
  // reported, so it is not replaced by an empty file.
  if (!missing) {
    m_nLastError = kEngineErrorOpenFailed;
    return false;
  }
  m_bSynced = false;
  m_diskHeader.Forget();
  // The new header carries whatever m_nNextId this object already holds, so identifiers go on from
  // there when a deleted file is created again by the same object.
  if (!m_file.Create(m_path) || !WriteHeader()) {
    m_file.Close();
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  m_nFileEntries = 0;
  return true;
}

bool CDictionaryManager::Load(int64_t fileSize) {
  // The table can be sized for the new count only while it is empty, so the old entries go first.
  FreeEntries();
  m_nFileEntries = 0;
  m_damage = CDictionaryDamage();
  m_nLoadedRecordsEnd = 0;
  const int64_t headerNext = m_nNextId;
  m_nLoadedNextId = headerNext;
  auto noteDamage = [&](int64_t slot) {
    if (m_damage.firstSlot == -1 || slot < m_damage.firstSlot) m_damage.firstSlot = slot;
  };
  // The division below drops a partial tail: a file of 180 bytes leaves 118 after the header,
  // which is 3 whole entries and 10 ignored bytes.
  int64_t bytes = fileSize - kDictionaryHeaderSize;
  if (bytes <= 0) return true;
  // The count comes from the file's size, so it can never exceed what the file holds.
  int64_t slots = bytes / kDictionaryEntrySize;
  // Keeps the count within the int32 that sizes the table and within the 31 bits an entry has for
  // its slot.
  if (slots > 0x3FFFFFFF) slots = 0x3FFFFFFF;
  m_entries.InitHashTableForCount(static_cast<int32_t>(slots));
  // A small dictionary reads into a block of its own size: most tables of a book are small.
  std::vector<uint8_t> block(
      static_cast<size_t>(std::min<int64_t>(slots, kDictionaryLoadBlockEntries)) *
      kDictionaryEntrySize);
  bool ok = true;
  int64_t largest = -1;
  int32_t live = 0;
  int64_t slot = 0;
  while (slot < slots) {
    int64_t inBlock = slots - slot;
    if (inBlock > kDictionaryLoadBlockEntries) inBlock = kDictionaryLoadBlockEntries;
    int32_t size = static_cast<int32_t>(inBlock * kDictionaryEntrySize);
    if (!ReadFileAt(&m_file, kDictionaryHeaderSize + slot * kDictionaryEntrySize, block.data(),
                    size)) {
      // Entries from earlier blocks stay loaded; only the rest of the file is given up.
      ok = false;
      m_nLastError = kEngineErrorReadFailed;
      break;
    }
    for (int64_t i = 0; i < inBlock; ++i) {
      const uint8_t* p = block.data() + i * kDictionaryEntrySize;
      int64_t id = GetI64LE(p);
      // -1 is the "no identifier" value that AddEntry returns on failure and that Lookup refuses.
      // The slot still counts as used in the file, so later slots keep their positions.
      if (id == -1) continue;
      // Compared with the header's number, not the running maximum. Such an entry is noted as
      // damage but still loaded, and one that also repeats an identifier counts under both kinds.
      if (id >= headerNext) {
        ++m_damage.idsAtOrAboveNext;
        noteDamage(slot + i);
      }
      if (m_entries.Contains(id)) {
        ++m_damage.repeatedIds;
        noteDamage(slot + i);
        continue;
      }
      CDictionaryEntry* entry = m_entries.Add(id);
      if (!entry) {
        ok = false;
        continue;
      }
      // Made whole and copied in: a store to the slot's bits alone reads their word first, and
      // the first touch of a fresh page by a read costs a second fault to write it.
      CDictionaryEntry loaded;
      loaded.id = id;
      // The table has already linked the new node into its bucket. The whole-struct copy below
      // would overwrite that link and lose the rest of the chain if it were not carried over.
      loaded.next = entry->next;
      // The entry's own offset is where it lies, whatever the field says.
      loaded.slot = static_cast<uint32_t>(slot + i);
      loaded.recordOffset = GetI64LE(p + 16);
      const int64_t size = GetI64LE(p + 24);
      // Needs loaded.id set already, because a wide size is stored in the map under that
      // identifier.
      SetFileRecordSize(&loaded, size);
      loaded.deleted = GetI32LE(p + 32) != 0 ? 1 : 0;
      *entry = loaded;
      if (id > largest) largest = id;
      if (!loaded.deleted) {
        ++live;
        const int64_t at = loaded.recordOffset;
        // size is at least 1 when the last test runs, so the subtraction cannot overflow. Once the
        // end is INT64_MAX no later entry can lower it. A live record at 100 of 50 bytes gives an
        // end of 150.
        if (at < 0 || size < 1 || at > INT64_MAX - size)
          m_nLoadedRecordsEnd = INT64_MAX;
        else if (at + size > m_nLoadedRecordsEnd)
          m_nLoadedRecordsEnd = at + size;
      }
    }
    slot += inBlock;
  }
  // Appends go after every whole slot of the file, also those a failed read left unloaded.
  m_nFileEntries = slots;
  m_nLiveCount = live;
  // Moves the next identifier above everything loaded, so new entries cannot collide even when the
  // header's number was too low.
  if (largest >= m_nNextId) m_nNextId = largest + 1;
  return ok;
}

bool CDictionaryManager::HasOverlappingRecords() {
  std::vector<std::pair<int64_t, int64_t>> live;
  GetLiveRanges(&live);
  return RangesOverlap(&live);
}

// After sorting by start, one pass compares each start with the farthest end so far. [0,10) and
// [10,20) only touch and pass; adding [15,30) is an overlap because 15 lies below 20.
bool CDictionaryManager::RangesOverlap(std::vector<std::pair<int64_t, int64_t>>* ranges) {
  std::vector<std::pair<int64_t, int64_t>>& live = *ranges;
  std::sort(live.begin(), live.end());
  int64_t end = 0;
  // Tells the first range apart from the rest, since offsets from a damaged file can be negative
  // and the initial end of 0 would then look like a real one.
  bool any = false;
  for (const std::pair<int64_t, int64_t>& range : live) {
    if (range.second <= range.first) continue;  // no bytes
    if (any && range.first < end) return true;
    end = any ? std::max(end, range.second) : range.second;
    any = true;
  }
  return false;
}

bool CDictionaryManager::ForgiveDamageFrom(int64_t fromSlot) {
  CEngineLockScope lock(m_lock);
  if (!m_damage.Any()) return true;
  // One bad slot before fromSlot is enough to refuse, and nothing is changed in that case.
  if (m_damage.firstSlot < fromSlot) return false;
  // The kept entries are the first of each identifier; the rewrite leaves out the repeats.
  if (m_damage.repeatedIds > 0 && !ReplaceWithImage(false)) return false;
  // From here HeaderNextId returns m_nNextId again. When only high identifiers were found no
  // rewrite is needed: the next flush or close writes a header that lies above them.
  m_damage = CDictionaryDamage();
  return true;
}

bool CDictionaryManager::Close() {
  CEngineLockScope lock(m_lock);
  bool wasOpen = m_file.IsOpen();
  if (wasOpen) {
    // A header the file holds already, read at the open or written since, is left as it is.
    uint8_t header[kDictionaryHeaderSize];
    MakeHeader(header, HeaderNextId());
    if (!m_diskHeader.Holds(header)) WriteHeader();
    m_file.Close();
  }
  m_diskHeader.Forget();
  FreeEntries();
  m_nFileEntries = 0;
  m_damage = CDictionaryDamage();
  m_nLoadedRecordsEnd = 0;
  m_written.Clear();
  return wasOpen;
}

// Unlike Close, this keeps the entries, counts and noted damage, so that AdoptImage or ReopenFile
// can carry on from them. The handle is released even when the header write fails, and only the
// result tells.
bool CDictionaryManager::CloseFile() {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return false;
  bool ok = WriteHeader();
  m_file.Close();
  m_diskHeader.Forget();
  return ok;
}

bool CDictionaryManager::ReopenFile() {
  CEngineLockScope lock(m_lock);
  if (m_file.IsOpen()) return true;
  m_bSynced = false;
  m_diskHeader.Forget();
  if (!m_file.OpenForReadWrite(m_path)) {
    m_nLastError = kEngineErrorOpenFailed;
    return false;
  }
  return true;
}

// A dictionary that no entry was written to since its last sync, and whose header would say the
// same, is left alone: a table flushed after every change syncs only what the change touched.
bool CDictionaryManager::CopyFileTo(const CKeelString& target) {
  CEngineLockScope lock(m_lock);
  return CopyOpenEngineFile(&m_file, target);
}

bool CDictionaryManager::Flush() {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return false;
  const int64_t headerNextId = HeaderNextId();
  // Both tests are needed: writing an entry clears m_bSynced, but SetNextId changes only the
  // number that the header would hold.
  if (m_bSynced && headerNextId == m_nSyncedHeaderNextId) return true;
  if (!WriteHeader()) return false;
  if (!m_file.Flush()) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  m_bSynced = true;
  m_nSyncedHeaderNextId = headerNextId;
  return true;
}

bool CDictionaryManager::FlushBesideReaders() {
  int64_t headerNextId = 0;
  {
    CEngineLockScope lock(m_lock);
    if (!m_file.IsOpen()) return false;
    // Taken under the lock together with the header write, so the number remembered after the sync
    // is the one the header was given.
    headerNextId = HeaderNextId();
    if (m_bSynced && headerNextId == m_nSyncedHeaderNextId) return true;
    if (!WriteHeader()) return false;
  }
  // An entry written by another thread during this wait would be marked as synced below without
  // being so, which is why the caller must keep writers away. A caller that already holds the
  // recursive lock also keeps readers waiting.
  const bool synced = m_file.Flush();
  CEngineLockScope lock(m_lock);
  if (!synced) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  m_bSynced = true;
  m_nSyncedHeaderNextId = headerNextId;
  return true;
}

int64_t CDictionaryManager::GetFileSize() {
  CEngineLockScope lock(m_lock);
  return m_file.IsOpen() ? m_file.GetSize() : 0;
}

bool CDictionaryManager::Reset() {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return false;
  return ReplaceWithImage(true);
}

bool CDictionaryManager::DeleteFile() {
  CEngineLockScope lock(m_lock);
  // The file is opened without sharing, so the handle has to be released before the delete. A file
  // that is already gone counts as success.
  Close();
  if (!EngineFileExists(m_path)) return true;
  return EngineDeleteFile(m_path);
}

int64_t CDictionaryManager::AddEntry(int64_t recordOffset, int64_t recordSize) {
  CEngineLockScope lock(m_lock);
  // Slots are stored in 31 bits and sizes in int32, so anything beyond those limits is refused
  // before the file is touched.
  if (!m_file.IsOpen() || recordOffset < 0 || recordSize < 1 || recordSize > INT32_MAX ||
      m_nFileEntries >= INT32_MAX)
    return -1;
  CDictionaryEntry written;
  written.id = m_nNextId;
  // With 3 entries in the file the new one takes slot 3, at 62 + 3 x 36 = 170.
  written.slot = static_cast<int32_t>(m_nFileEntries);
  written.recordOffset = recordOffset;
  written.recordSize = static_cast<int32_t>(recordSize);
  uint8_t bytes[kDictionaryEntrySize];
  EncodeEntry(written, bytes);
  // Cleared before the write, because even a failed one may have changed the file. The counters
  // move only after success, so the next append reuses the same slot and identifier.
  m_bSynced = false;
  if (!WriteAt(SlotOffset(written.slot), bytes, kDictionaryEntrySize)) {
    m_nLastError = kEngineErrorWriteFailed;
    return -1;
  }
  // Counted before the table insert: the slot is taken in the file even if memory runs out.
  ++m_nFileEntries;
  CDictionaryEntry* entry = m_entries.Add(written.id);
  if (!entry) {
    // The entry is in the file; the next load will find it. Give its identifier up here.
    ++m_nNextId;
    return -1;
  }
  written.next = entry->next;
  *entry = written;  // whole, as the load makes its entries
  ++m_nLiveCount;
  m_nNextId = written.id + 1;
  return written.id;
}

bool CDictionaryManager::DeleteEntry(int64_t id) {
  CEngineLockScope lock(m_lock);
  if (id == -1 || !m_file.IsOpen()) return false;
  CDictionaryEntry* entry = m_entries.Lookup(id);
  // A deleted entry stays in the table until a rewrite, so deleting it a second time gives false.
  if (!entry || entry->deleted) return false;
  uint8_t flag[4];
  PutI32LE(flag, 1);
  m_bSynced = false;
  // Only the 4-byte flag is written; for slot 3 that is at 170 + 32 = 202.
  if (!WriteAt(SlotOffset(entry->slot) + 32, flag, 4)) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  entry->deleted = 1;
  if (m_nLiveCount > 0) --m_nLiveCount;
  return true;
}

bool CDictionaryManager::DeleteEntries(const std::vector<int64_t>& ids) {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return ids.empty();
  std::vector<CDictionaryEntry*> entries;
  for (int64_t id : ids) {
    // Identifiers that are unknown, -1 or already deleted are passed over and do not make the
    // result false.
    CDictionaryEntry* entry = id == -1 ? nullptr : m_entries.Lookup(id);
    if (entry && !entry->deleted) entries.push_back(entry);
  }
  uint8_t flag[4];
  PutI32LE(flag, 1);
  return WriteEntryFields(&entries, 32, 4,
                          [&flag](const CDictionaryEntry*, uint8_t* field) { memcpy(field, flag, 4); },
                          [this](CDictionaryEntry* entry) {
                            entry->deleted = 1;
                            if (m_nLiveCount > 0) --m_nLiveCount;
                          });
}

bool CDictionaryManager::WriteEntryLocations(const std::vector<int64_t>& ids) {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return ids.empty();
  std::vector<CDictionaryEntry*> entries;
  for (int64_t id : ids) {
    // Unlike DeleteEntries, a single -1 refuses the whole list, and this happens before anything
    // is written.
    if (id == -1) return false;
    // An entry dropped since has no place left to write: a rewrite already wrote where it lay.
    CDictionaryEntry* entry = m_entries.Lookup(id);
    if (entry) entries.push_back(entry);
  }
  // The 16 bytes from position 16 are the record offset followed by the record size.
  return WriteEntryFields(&entries, 16, 16,
                          [this](const CDictionaryEntry* entry, uint8_t* field) {
                            PutI64LE(field, entry->recordOffset);
                            PutI64LE(field + 8, FileRecordSize(*entry));
                          },
                          [](CDictionaryEntry*) {});
}

bool CDictionaryManager::WriteEntryFields(
    std::vector<CDictionaryEntry*>* entries, int32_t at, int32_t size,
    const std::function<void(const CDictionaryEntry*, uint8_t*)>& fill,
    const std::function<void(CDictionaryEntry*)>& written) {
  std::vector<CDictionaryEntry*>& list = *entries;
  std::sort(list.begin(), list.end(),
            [](const CDictionaryEntry* a, const CDictionaryEntry* b) { return a->slot < b->slot; });
  // An identifier given twice yields the same pointer twice, adjacent after the sort. Without this
  // step DeleteEntries would lower the live count twice for one entry.
  list.erase(std::unique(list.begin(), list.end()), list.end());
  std::vector<uint8_t> run;
  // Holds the widest field the callers pass, the 16 bytes of a location; a wider one would need a
  // larger buffer.
  uint8_t field[16];
  bool ok = true;
  for (size_t first = 0; first < list.size();) {
    size_t last = first + 1;
    // Slots 3, 60 and 200 give two runs: 60 is 57 slots after 3 and joins it, while 200 is 140
    // after 60 and starts anew. The second limit caps a run at 2048 slots, 73,728 bytes.
    while (last < list.size() && list[last]->slot - list[last - 1]->slot <= kDeleteRunGap &&
           list[last]->slot - list[first]->slot < kDeleteRunSlots)
      ++last;
    const int64_t from = SlotOffset(list[first]->slot);
    const int64_t to = SlotOffset(list[last - 1]->slot) + kDictionaryEntrySize;
    run.resize(static_cast<size_t>(to - from));
    m_bSynced = false;
    // The run is read first so that the entries lying between the chosen ones go back unchanged.
    // For slots 3 to 60 it covers bytes 170 to 2258.
    bool runWritten = ReadFileAt(&m_file, from, run.data(), static_cast<int32_t>(to - from));
    if (runWritten) {
      for (size_t i = first; i < last; ++i)
        fill(list[i], run.data() + (SlotOffset(list[i]->slot) + at - from));
      runWritten = WriteAt(from, run.data(), static_cast<int32_t>(to - from));
    }
    for (size_t i = first; i < last; ++i) {
      // A run that did not read is written field by field.
      if (!runWritten) {
        // Also reached when the run was read but its write failed. A field that cannot be written
        // is skipped without stopping the others, and its callback is not called, so memory keeps
        // the old state for it.
        fill(list[i], field);
        if (!WriteAt(SlotOffset(list[i]->slot) + at, field, size)) {
          m_nLastError = kEngineErrorWriteFailed;
          ok = false;
          continue;
        }
      }
      written(list[i]);
    }
    first = last;
  }
  return ok;
}

bool CDictionaryManager::Contains(int64_t id) {
  CEngineLockScope lock(m_lock);
  return id != -1 && m_entries.Contains(id);
}

// Gives a pointer into the table, not a copy, so it must not be used after a close, reset or
// rewrite has removed the entry. Deleted entries are returned too; the caller checks the flag.
CDictionaryEntry* CDictionaryManager::Lookup(int64_t id) {
  CEngineLockScope lock(m_lock);
  if (id == -1) return nullptr;
  return m_entries.Lookup(id);
}

// The position of the walk is kept in the table itself, and the lock is held only for each call. A
// caller that needs a steady walk holds GetLock throughout, avoids methods that walk the table
// themselves, and finishes with EndIteration.
CDictionaryEntry* CDictionaryManager::GetFirstEntry() {
  CEngineLockScope lock(m_lock);
  return m_entries.GetFirst();
}

CDictionaryEntry* CDictionaryManager::GetNextEntry() {
  CEngineLockScope lock(m_lock);
  return m_entries.GetNext();
}

void CDictionaryManager::EndIteration() {
  CEngineLockScope lock(m_lock);
  m_entries.EndIteration();
}

int32_t CDictionaryManager::GetEntryCount() {
  CEngineLockScope lock(m_lock);
  return m_entries.GetCount();
}

int64_t CDictionaryManager::GetNextId() {
  CEngineLockScope lock(m_lock);
  return m_nNextId;
}

// Taken unchecked: AddEntry uses the number without looking for it in the table, so it must lie
// above every identifier given out.
void CDictionaryManager::SetNextId(int64_t next) {
  CEngineLockScope lock(m_lock);
  m_nNextId = next;
}

bool CDictionaryManager::HasDeletedEntries() {
  CEngineLockScope lock(m_lock);
  return m_entries.GetCount() > 0 && m_nLiveCount < m_entries.GetCount();
}

// Takes no lock itself; both callers hold it, which keeps the pointers valid while they use them.
void CDictionaryManager::CollectLive(std::vector<CDictionaryEntry*>* live) {
  live->reserve(live->size() + static_cast<size_t>(GetLiveCount()));
  for (CDictionaryEntry* entry = m_entries.GetFirst(); entry; entry = m_entries.GetNext())
    if (!entry->deleted) live->push_back(entry);
  m_entries.EndIteration();
}

void CDictionaryManager::GetLiveRanges(std::vector<std::pair<int64_t, int64_t>>* out) {
  CEngineLockScope lock(m_lock);
  std::vector<CDictionaryEntry*> live;
  CollectLive(&live);
  out->reserve(out->size() + live.size());
  for (CDictionaryEntry* e : live) {
    // A damaged entry can hold any offset and size: an end past the largest offset stands at it,
    // so that the check still sees the record reach beyond everything after it.
    const int64_t size = FileRecordSize(*e);
    int64_t end = 0;
    // An offset 10 below INT64_MAX with a size of 100 ends at INT64_MAX. A negative size that
    // overflows ends at INT64_MIN, which RangesOverlap then skips as a range without bytes.
    if (__builtin_add_overflow(e->recordOffset, size, &end))
      end = size > 0 ? INT64_MAX : INT64_MIN;
    out->push_back({e->recordOffset, end});
  }
}

void CDictionaryManager::GetLiveEntries(std::vector<CDictionaryEntry>* out) {
  CEngineLockScope lock(m_lock);
  std::vector<CDictionaryEntry*> live;
  CollectLive(&live);
  out->reserve(out->size() + live.size());
  for (CDictionaryEntry* e : live) out->push_back(*e);
}

bool CDictionaryManager::WriteImage(const CKeelString& path, const CIntegerValueMap* newOffsets,
                                    int64_t newSize, bool empty) {
  CEngineLockScope lock(m_lock);
  CEngineFileWriter writer;
  if (!writer.Create(path)) {
    // Both failure paths clean up: the writer is abandoned when the file cannot be created, and an
    // unfinished file is deleted.
    writer.Abandon();
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  WriteImage(&writer, newOffsets, newSize, empty);
  if (!writer.Finish()) {
    EngineDeleteFile(path);
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  return true;
}

void CDictionaryManager::WriteImage(CEngineFileWriter* writer, const CIntegerValueMap* newOffsets,
                                    int64_t newSize, bool empty) {
  std::vector<CDictionaryEntry> live;
  if (!empty) GetLiveEntries(&live);
  WriteImage(writer, live, newOffsets, newSize);
}

void CDictionaryManager::WriteImage(CEngineFileWriter* writer,
                                    const std::vector<CDictionaryEntry>& live,
                                    const CIntegerValueMap* newOffsets, int64_t newSize) {
  // Encoded and written without the lock, so that look-ups on other threads go on meanwhile.
  const int64_t nextId = GetNextId();
  std::vector<uint8_t> image(kDictionaryHeaderSize + live.size() * kDictionaryEntrySize);
  PutSignature(image.data(), "Dictionary", kDictionaryVersion);
  PutI64LE(image.data() + 54, nextId);
  for (size_t k = 0; k < live.size(); ++k) {
    CDictionaryEntry copy = live[k];
    // Slots are numbered afresh from 0, without gaps. AdoptImage must arrive at the same numbers,
    // or later flag and location writes would hit the wrong entries.
    copy.slot = static_cast<int32_t>(k);
    if (newOffsets) {
      const int64_t* moved = newOffsets->Lookup(copy.id);
      if (moved) copy.recordOffset = *moved;
    }
    uint8_t* encoded = image.data() + SlotOffset(copy.slot);
    EncodeEntry(copy, encoded);
    // Overwrites the size in the encoded bytes, leaving the entry and the map of wide sizes alone.
    if (newSize > 0) PutI64LE(encoded + 24, newSize);
  }
  writer->Append(image.data(), static_cast<int32_t>(image.size()));
}

bool CDictionaryManager::AdoptImage(const CIntegerValueMap* newOffsets, int64_t newSize,
                                    bool empty) {
  CEngineLockScope lock(m_lock);
  // Pointers to all entries are gathered first, so that none is removed while the table is being
  // walked.
  std::vector<CDictionaryEntry*> all;
  for (CDictionaryEntry* entry = m_entries.GetFirst(); entry; entry = m_entries.GetNext())
    all.push_back(entry);
  m_entries.EndIteration();
  int64_t k = 0;
  for (CDictionaryEntry* entry : all) {
    // If the walk meets a live entry at slot 5, a deleted one and a live one at slot 2, the live
    // ones become slots 0 and 1 and the next append takes slot 2.
    if (empty || entry->deleted) {
      m_entries.Remove(entry->id);
      continue;
    }
    // The same order as WriteImage: both walk the live entries in iteration order.
    entry->slot = static_cast<int32_t>(k);
    ++k;
    if (newOffsets) {
      const int64_t* moved = newOffsets->Lookup(entry->id);
      if (moved) entry->recordOffset = *moved;
    }
    if (newSize > 0) SetFileRecordSize(entry, newSize);
  }
  m_nFileEntries = k;
  m_nLiveCount = static_cast<int32_t>(k);
  if (m_file.IsOpen()) m_file.Close();
  m_bSynced = false;
  m_diskHeader.Forget();
  // A new file, written and made durable whole by the switch that put it here.
  m_written.Clear();
  // When this fails the entries already describe the new file but none is open; ReopenFile can try
  // again.
  if (!m_file.OpenForReadWrite(m_path)) {
    m_nLastError = kEngineErrorOpenFailed;
    return false;
  }
  return true;
}

bool CDictionaryManager::Rewrite(bool force) {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return false;
  // False here means that nothing was deleted and nothing was done, not that a write failed.
  if (!force && !HasDeletedEntries()) return false;
  return ReplaceWithImage(false);
}

// The image goes to a temporary copy that replaces the file only once it is complete and
// flushed, so a failure or a kill leaves the old file whole.
bool CDictionaryManager::ReplaceWithImage(bool empty) {
  CKeelString temp = GetEngineTempPath(m_path);
  // The old file stays open and in use until the image is complete, so a failure here changes
  // nothing.
  if (!WriteImage(temp, nullptr, 0, empty)) return false;
  // The handle must be released before the file can be replaced. If the replacement then fails,
  // the entries still match the old file, which is simply reopened.
  CloseFile();
  if (!EngineReplaceFile(temp, m_path)) {
    EngineDeleteFile(temp);
    m_nLastError = kEngineErrorWriteFailed;
    ReopenFile();
    return false;
  }
  // Must get the same arguments as the WriteImage call above, or memory and file would differ.
  return AdoptImage(nullptr, 0, empty);
}

void CDictionaryManager::TrackWrites(bool on) {
  CEngineLockScope lock(m_lock);
  m_written.SetTracking(on);
}

bool CDictionaryManager::HasWritten() {
  CEngineLockScope lock(m_lock);
  return !m_written.IsEmpty();
}

bool CDictionaryManager::AddHeaderTo(CFlushLogRecord* record, uint8_t code) {
  CEngineLockScope lock(m_lock);
  uint8_t* header = record->AddPiece(code, 0, kDictionaryHeaderSize);
  if (!header) return false;
  PutSignature(header, "Dictionary", kDictionaryVersion);
  PutI64LE(header + 54, HeaderNextId());
  return true;
}

bool CDictionaryManager::AddWrittenTo(CFlushLogRecord* record, uint8_t code) {
  CEngineLockScope lock(m_lock);
  if (m_written.IsEmpty()) return true;
  // Nothing noted lies past the last whole entry but the tail of a failed append, which the
  // file may not hold.
  return m_file.IsOpen() &&
         AddWrittenPieces(&m_file, SlotOffset(m_nFileEntries), m_written, code, record);
}

bool CDictionaryManager::AddEntries(const std::vector<int64_t>& recordOffsets,
                                    const std::vector<int64_t>& recordSizes,
                                    std::vector<int64_t>* ids) {
  CEngineLockScope lock(m_lock);
  if (!ids) return false;
  const size_t count = recordOffsets.size();
  // Filled with -1 first, so every early return below already reports each record as not added.
  ids->assign(count, -1);
  if (count != recordSizes.size() || !m_file.IsOpen() ||
      m_nFileEntries + static_cast<int64_t>(count) > INT32_MAX)
    return false;
  if (count == 0) return true;
  std::vector<uint8_t> bytes(count * kDictionaryEntrySize);
  for (size_t i = 0; i < count; ++i) {
    // One unusable record rejects the whole batch. Nothing has been written and no identifier used
    // up at this point.
    if (recordOffsets[i] < 0 || recordSizes[i] < 1 || recordSizes[i] > INT32_MAX) return false;
    CDictionaryEntry written;
    written.id = m_nNextId + static_cast<int64_t>(i);
    written.slot = static_cast<int32_t>(m_nFileEntries + static_cast<int64_t>(i));
    written.recordOffset = recordOffsets[i];
    written.recordSize = static_cast<int32_t>(recordSizes[i]);
    EncodeEntry(written, bytes.data() + i * kDictionaryEntrySize);
  }
  m_bSynced = false;
  // Held apart because m_nFileEntries advances in the loop below while the slots are counted from
  // here.
  const int32_t firstSlot = static_cast<int32_t>(m_nFileEntries);
  if (!WriteAt(SlotOffset(firstSlot), bytes.data(), static_cast<int32_t>(bytes.size()))) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  bool all = true;
  for (size_t i = 0; i < count; ++i) {
    const int64_t id = m_nNextId;
    // Slot and identifier advance even when the insert fails, to stay in line with the bytes
    // already written. With next identifier 7 and two records, a failed first insert leaves ids as
    // -1 and 8.
    ++m_nFileEntries;
    ++m_nNextId;
    CDictionaryEntry* entry = m_entries.Add(id);
    // An entry that memory cannot hold is in the file; the next load finds it, and its
    // identifier is given up here.
    if (!entry) {
      all = false;
      continue;
    }
    CDictionaryEntry made;  // whole, as the load makes its entries
    made.id = id;
    made.next = entry->next;
    made.slot = static_cast<uint32_t>(firstSlot) + static_cast<uint32_t>(i);
    made.recordOffset = recordOffsets[i];
    made.recordSize = static_cast<int32_t>(recordSizes[i]);
    *entry = made;
    ++m_nLiveCount;
    (*ids)[i] = id;
  }
  return all;
}

bool CDictionaryManager::AddEntryLocationTo(int64_t id, CFlushLogRecord* record, uint8_t code) {
  CEngineLockScope lock(m_lock);
  CDictionaryEntry* entry = m_entries.Lookup(id);
  if (!entry) return true;
  // For slot 3 this is 170 + 16 = 186, the same 16 bytes that WriteEntryLocations covers.
  uint8_t* location = record->AddPiece(code, SlotOffset(entry->slot) + 16, 16);
  if (!location) return false;
  PutI64LE(location, entry->recordOffset);
  PutI64LE(location + 8, FileRecordSize(*entry));
  return true;
}

void CDictionaryManager::ForgetWritten() {
  CEngineLockScope lock(m_lock);
  m_written.Clear();
}
