#include "database/IndexManager.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "database/EngineBytes.h"
#include "database/EngineClock.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"

static const int32_t kIndexLoadBlockEntries = 20000;
static const size_t kIndexPendingBytes = 64 * 1024;
// A reload reads the file at about 20 ns an entry, far less than this many inserts cost; it
// also rebuilds the maps, at about as much again per row as an append that keeps them costs, so
// a large index waits for as many appends as it holds rows.
static std::atomic<int64_t> s_appendsBeforeUnload{65536};
static std::atomic<bool> s_unloadScalesWithRows{true};

CIndexManager::CIndexManager() {
  m_pClock = CEngineClock::System();
  Initialize();
}

CIndexManager::~CIndexManager() {
  // The timer's thread ends before anything it could reach goes away.
  m_timer.Shutdown();
  m_timer.SetOwner(nullptr);
  Close();
}

void CIndexManager::Initialize() {
  m_path = CKeelString();
  m_bPair = false;
  m_nLastUse = m_pClock->Now();
  m_timer.SetOwner(this);
}

void CIndexManager::SetClock(const CEngineClock* clock) {
  CEngineLockScope lock(m_lock);
  m_pClock = clock ? clock : CEngineClock::System();
  m_nLastUse = m_pClock->Now();
}

void CIndexManager::SetIdlePeriod(int32_t milliseconds) { m_timer.SetPeriod(milliseconds); }

void CIndexManager::SetAppendsBeforeUnload(int64_t appends, bool alsoTheRowsHeld) {
  s_appendsBeforeUnload.store(appends < 1 ? 1 : appends);
  s_unloadScalesWithRows.store(alsoTheRowsHeld);
}

int64_t CIndexManager::GetAppendsBeforeUnload() { return s_appendsBeforeUnload.load(); }

bool CIndexManager::GetAppendsBeforeUnloadAlsoTheRowsHeld() {
  return s_unloadScalesWithRows.load();
}

void CIndexManager::SetFileName(CKeelString path) {
  CEngineLockScope lock(m_lock);
  m_path = std::move(path);
}

void CIndexManager::Touch() {
  if (m_nLookUps > 0) {
    m_bUsedInLookUp = true;
    return;
  }
  m_nLastUse = m_pClock->Now();
}

void CIndexManager::EndLookUp() {
  if (m_nLookUps > 0 && --m_nLookUps == 0 && m_bUsedInLookUp) {
    m_bUsedInLookUp = false;
    m_nLastUse = m_pClock->Now();
  }
  m_lock.Unlock();
}

void CIndexManager::EmptyMaps() {
  for (void* p = m_valueSets.GetFirst(); p; p = m_valueSets.GetNext())
    delete static_cast<CIndexManagerContainer*>(p);
  m_valueSets.EndIteration();
  m_valueSets.RemoveAll();
  m_entryOffsets.RemoveAll();
  m_pairs.RemoveAll();
  m_bMapsUnloaded = false;
  m_nUnloadedRows = 0;
  std::unordered_set<int64_t>().swap(m_unloadedKeys);
  m_nAppendsSinceRead = 0;
}

void CIndexManager::UnloadMaps() {
  std::unordered_set<int64_t> keys;
  if (!m_bPair) {
    keys.reserve(static_cast<size_t>(m_valueSets.GetCount()));
    for (void* p = m_valueSets.GetFirst(); p; p = m_valueSets.GetNext())
      keys.insert(static_cast<CIndexManagerContainer*>(p)->GetKey());
    m_valueSets.EndIteration();
  }
  const int64_t rows = m_entryOffsets.GetCount();
  EmptyMaps();
  m_unloadedKeys.swap(keys);
  m_nUnloadedRows = rows;
  m_bMapsUnloaded = true;
}

// The file holds every entry once the gathered ones are written, so it loads as at an open.
bool CIndexManager::LoadUnloadedMaps() {
  if (!WritePending()) return false;
  Load(HeaderSetCount(), HeaderRowCount(), m_file.GetSize());
  return true;
}

int64_t CIndexManager::HeaderSetCount() const {
  if (m_bPair) return 0;
  return m_bMapsUnloaded ? static_cast<int64_t>(m_unloadedKeys.size()) : m_valueSets.GetCount();
}

int64_t CIndexManager::HeaderRowCount() const {
  return m_bMapsUnloaded ? m_nUnloadedRows : m_entryOffsets.GetCount();
}

bool CIndexManager::WriteHeader() {
  uint8_t header[kIndexHeaderSize];
  PutSignature(header, "Index", 1);
  PutI64LE(header + 54, HeaderSetCount());
  PutI64LE(header + 62, HeaderRowCount());
  header[70] = m_bPair ? 1 : 0;
  header[71] = 0;
  // A close after a flush, or after a check that changed nothing, would write the header the
  // file holds already: a book's close wrote one for every index it had opened.
  if (m_diskHeader.Holds(header)) return true;
  if (!WriteFileAt(&m_file, 0, header, kIndexHeaderSize)) {
    m_diskHeader.Forget();
    return false;
  }
  m_diskHeader.Note(header);
  return true;
}

bool CIndexManager::EnsureOpen() {
  CEngineLockScope lock(m_lock);
  Touch();
  m_nAppendsSinceRead = 0;
  if (!m_file.IsOpen()) return Open();
  return !m_bMapsUnloaded || LoadUnloadedMaps();
}

bool CIndexManager::EnsureOpenForAppend() {
  CEngineLockScope lock(m_lock);
  Touch();
  if (m_file.IsOpen()) return true;
  return OpenWithoutMaps() || Open();
}

bool CIndexManager::ReadOpenedHeader(uint8_t* header, int64_t* fileSize) {
  *fileSize = m_file.GetSize();
  m_diskHeader.Forget();
  if (*fileSize < kIndexHeaderSize || !ReadFileAt(&m_file, 0, header, kIndexHeaderSize) ||
      !CheckSignature(header, "Index", 1)) {
    m_file.Close();
    return false;
  }
  m_diskHeader.Note(header);
  m_bPair = header[70] != 0;
  return true;
}

// Appends need only the counts that the maps would have: a scan of the file gives them, without
// the memory work of a load, when its live entries name rows in rising order as appends write
// them (no row met twice, which a load would count once). Anything else is left to a load.
bool CIndexManager::OpenWithoutMaps() {
  Close();
  Touch();
  uint8_t header[kIndexHeaderSize];
  int64_t fileSize = 0;
  bool missing = false;
  if (!OpenEngineFile(&m_file, m_path, &missing) || !ReadOpenedHeader(header, &fileSize))
    return false;
  const int64_t bytes = fileSize - kIndexHeaderSize;
  int64_t slots = bytes > 0 ? bytes / kIndexEntrySize : 0;
  if (slots > 0x3FFFFFFF) slots = 0x3FFFFFFF;
  std::vector<uint8_t> block(
      static_cast<size_t>(std::min<int64_t>(slots, kIndexLoadBlockEntries)) * kIndexEntrySize);
  std::unordered_set<int64_t> keys;
  int64_t rows = 0;
  int64_t lastRow = -1;
  int64_t lastKey = 0;
  for (int64_t slot = 0; slot < slots;) {
    const int64_t inBlock = std::min<int64_t>(slots - slot, kIndexLoadBlockEntries);
    if (!ReadFileAt(&m_file, kIndexHeaderSize + slot * kIndexEntrySize, block.data(),
                    static_cast<int32_t>(inBlock * kIndexEntrySize))) {
      m_file.Close();
      return false;
    }
    for (int64_t i = 0; i < inBlock; ++i) {
      const uint8_t* p = block.data() + i * kIndexEntrySize;
      const int64_t row = GetI64LE(p);
      const int64_t key = GetI64LE(p + 8);
      if (GetI32LE(p + 16) != 0 || row == -1) continue;
      if (row <= lastRow) {
        m_file.Close();
        return false;
      }
      if (!m_bPair && (rows == 0 || key != lastKey)) keys.insert(key);
      lastRow = row;
      lastKey = key;
      ++rows;
    }
    slot += inBlock;
  }
  m_nFileEntries = slots;
  m_nWrittenEntries = slots;
  m_unloadedKeys.swap(keys);
  m_nUnloadedRows = rows;
  m_bMapsUnloaded = true;
  m_timer.Enable();
  return true;
}

bool CIndexManager::Open() {
  CEngineLockScope lock(m_lock);
  Close();
  Touch();
  if (m_path.GetLength() == 0) return false;
  bool missing = false;
  if (OpenEngineFile(&m_file, m_path, &missing)) {
    uint8_t header[kIndexHeaderSize];
    int64_t fileSize = 0;
    if (!ReadOpenedHeader(header, &fileSize)) return false;
    Load(GetI64LE(header + 54), GetI64LE(header + 62), fileSize);
    m_timer.Enable();
    return true;
  }
  if (!missing) return false;
  // A new index stays loaded until it is closed: its idle timer is not enabled.
  m_nFileEntries = 0;
  m_nWrittenEntries = 0;
  m_pending.clear();
  m_bUnsynced = true;
  m_diskHeader.Forget();
  if (!m_file.Create(m_path) || !WriteHeader()) {
    m_file.Close();
    return false;
  }
  return true;
}

bool CIndexManager::Load(int64_t headerSets, int64_t headerRows, int64_t fileSize) {
  EmptyMaps();
  m_nFileEntries = 0;
  m_nWrittenEntries = 0;
  m_pending.clear();
  int64_t bytes = fileSize - kIndexHeaderSize;
  if (bytes <= 0) return true;
  int64_t slots = bytes / kIndexEntrySize;
  if (slots > 0x3FFFFFFF) slots = 0x3FFFFFFF;
  // The header's counts size the maps, but never beyond what the file can hold.
  if (headerSets < 0 || headerSets > slots) headerSets = slots;
  if (headerRows < 0 || headerRows > slots) headerRows = slots;
  if (!m_bPair && headerSets > 0) m_valueSets.InitHashTableForCount(static_cast<int>(headerSets));
  if (headerRows > 0) {
    m_entryOffsets.ReserveForCount(static_cast<int32_t>(headerRows));
    if (m_bPair) m_pairs.InitHashTableForCount(static_cast<int32_t>(headerRows));
  }
  // A small index reads into a block of its own size.
  std::vector<uint8_t> block(
      static_cast<size_t>(std::min<int64_t>(slots, kIndexLoadBlockEntries)) * kIndexEntrySize);
  // The value sets met last, by a hash of their keys: an index of this form mostly holds a few
  // dozen keys, and the map's look-up of each entry's set was a tenth of a load.
  CIndexManagerContainer* recent[64] = {};
  int64_t slot = 0;
  bool ok = true;
  while (slot < slots && ok) {
    int64_t inBlock = slots - slot;
    if (inBlock > kIndexLoadBlockEntries) inBlock = kIndexLoadBlockEntries;
    if (!ReadFileAt(&m_file, kIndexHeaderSize + slot * kIndexEntrySize, block.data(),
                    static_cast<int32_t>(inBlock * kIndexEntrySize)))
      break;
    for (int64_t i = 0; i < inBlock; ++i) {
      const uint8_t* p = block.data() + i * kIndexEntrySize;
      int64_t row = GetI64LE(p);
      int64_t key = GetI64LE(p + 8);
      int64_t at = kIndexHeaderSize + (slot + i) * kIndexEntrySize;
      // Removed entries, and rows of -1 that only a damaged file holds, are not indexed.
      if (GetI32LE(p + 16) != 0 || row == -1) continue;
      bool added;
      if (m_bPair) {
        added = m_pairs.Add(key, row);
      } else {
        CIndexManagerContainer*& seen =
            recent[(static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> 58];
        if (!seen || seen->GetKey() != key) seen = GetValueSet(key);
        added = seen && seen->AddLoadedRow(row);
      }
      if (added && !m_entryOffsets.Add(row, at)) ok = false;
    }
    slot += inBlock;
  }
  m_nFileEntries = slots;  // never over entries that a failed read left unloaded
  m_nWrittenEntries = slots;
  return ok;
}

bool CIndexManager::Close() {
  CEngineLockScope lock(m_lock);
  m_timer.Disable();
  bool wasOpen = m_file.IsOpen();
  if (wasOpen) {
    WritePending();
    WriteHeader();
    // A table's checkpoint syncs the indexes it finds open: one that the idle timer unloads
    // after a change reaches the disk here, or the checkpoint would take the marker away over
    // entries that a power loss could still take, and the table would open with no rebuild.
    if (m_bUnsynced && m_file.Flush()) m_bUnsynced = false;
    m_file.Close();
  }
  m_diskHeader.Forget();
  EmptyMaps();
  m_nFileEntries = 0;
  m_nWrittenEntries = 0;
  m_pending.clear();
  return wasOpen;
}

// A table flushes after every change when asked to; an index that the change left alone has
// nothing to write or sync.
bool CIndexManager::Flush() {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return false;
  if (!m_bUnsynced) return true;
  if (!WritePending() || !WriteHeader() || !m_file.Flush()) return false;
  m_bUnsynced = false;
  return true;
}

bool CIndexManager::CopyFileTo(const CKeelString& target) {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen() || !WritePending()) return false;
  return CopyOpenEngineFile(&m_file, target);
}

bool CIndexManager::WritePending() {
  if (m_pending.empty()) return true;
  if (!WriteFileAt(&m_file, kIndexHeaderSize + m_nWrittenEntries * kIndexEntrySize,
                   m_pending.data(), static_cast<int32_t>(m_pending.size())))
    return false;
  m_nWrittenEntries = m_nFileEntries;
  m_pending.clear();
  return true;
}

bool CIndexManager::Reset() {
  CEngineLockScope lock(m_lock);
  Close();
  Touch();
  if (m_path.GetLength() == 0) return false;
  m_nFileEntries = 0;
  m_bUnsynced = true;
  m_diskHeader.Forget();
  if (!m_file.Create(m_path) || !WriteHeader()) {
    m_file.Close();
    return false;
  }
  return true;
}

bool CIndexManager::DeleteFile() {
  CEngineLockScope lock(m_lock);
  Close();
  if (m_path.GetLength() == 0 || !EngineFileExists(m_path)) return true;
  return EngineDeleteFile(m_path);
}

CIndexManagerContainer* CIndexManager::GetValueSet(int64_t key) {
  CIndexManagerContainer* set = static_cast<CIndexManagerContainer*>(m_valueSets.Lookup(key));
  if (set) return set;
  set = new (std::nothrow) CIndexManagerContainer;
  if (!set) return nullptr;
  set->SetKey(key);
  if (!m_valueSets.Add(key, set)) {
    delete set;
    return nullptr;
  }
  return set;
}

bool CIndexManager::AddToMaps(int64_t row, int64_t key) {
  if (m_bPair) return m_pairs.Add(key, row);
  CIndexManagerContainer* set = GetValueSet(key);
  return set && set->AddRow(row);
}

void CIndexManager::RemoveFromMaps(int64_t row, int64_t key) {
  if (m_bPair) {
    m_pairs.RemovePair(key, row);
    return;
  }
  CIndexManagerContainer* set = static_cast<CIndexManagerContainer*>(m_valueSets.Lookup(key));
  if (set) set->RemoveRow(row);
}

static void PutLiveEntry(uint8_t* entry, int64_t row, int64_t key) {
  PutI64LE(entry, row);
  PutI64LE(entry + 8, key);
  PutI32LE(entry + 16, 0);
}

bool CIndexManager::AppendEntry(int64_t row, int64_t key, int64_t* at) {
  if (m_pending.size() >= kIndexPendingBytes && !WritePending()) return false;
  m_bUnsynced = true;
  *at = kIndexHeaderSize + m_nFileEntries * kIndexEntrySize;
  m_pending.resize(m_pending.size() + kIndexEntrySize);
  PutLiveEntry(m_pending.data() + m_pending.size() - kIndexEntrySize, row, key);
  ++m_nFileEntries;
  return true;
}

bool CIndexManager::Add(int64_t row, int64_t key) {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpenForAppend() || row == -1) return false;
  int64_t at = 0;
  if (m_bMapsUnloaded) {
    if (!AppendEntry(row, key, &at)) return false;
    ++m_nUnloadedRows;
    if (!m_bPair) m_unloadedKeys.insert(key);
    return true;
  }
  if (!AddToMaps(row, key)) return false;
  if (!AppendEntry(row, key, &at)) {
    // Memory follows the file, so a failed add leaves the index as it was.
    RemoveFromMaps(row, key);
    return false;
  }
  m_entryOffsets.Add(row, at);
  // The run is weighed against the rows held before it: the held rows include the run's own.
  if (++m_nAppendsSinceRead >= s_appendsBeforeUnload.load() &&
      (!s_unloadScalesWithRows.load() || 2 * m_nAppendsSinceRead >= m_entryOffsets.GetCount())) {
    UnloadMaps();
  }
  return true;
}

bool CIndexManager::AddRows(const std::vector<CIndexRowKey>& rows) {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen()) return false;
  bool ok = true;
  std::vector<CIndexRowKey> added;
  std::vector<uint8_t> block;
  added.reserve(rows.size());
  block.reserve(rows.size() * kIndexEntrySize);
  for (const CIndexRowKey& r : rows) {
    if (r.row == -1 || !AddToMaps(r.row, r.key)) {
      ok = false;
      continue;
    }
    added.push_back(r);
    block.resize(block.size() + kIndexEntrySize);
    PutLiveEntry(block.data() + block.size() - kIndexEntrySize, r.row, r.key);
  }
  if (added.empty()) return ok;
  m_bUnsynced = true;
  int64_t at = kIndexHeaderSize + m_nFileEntries * kIndexEntrySize;
  if (!WritePending() ||
      !WriteFileAt(&m_file, at, block.data(), static_cast<int32_t>(block.size()))) {
    for (const CIndexRowKey& r : added) RemoveFromMaps(r.row, r.key);
    return false;
  }
  for (size_t k = 0; k < added.size(); ++k)
    m_entryOffsets.Add(added[k].row, at + static_cast<int64_t>(k) * kIndexEntrySize);
  m_nFileEntries += static_cast<int64_t>(added.size());
  m_nWrittenEntries = m_nFileEntries;
  return ok;
}

bool CIndexManager::MarkRemovedAt(int64_t at) {
  uint8_t flag[4];
  PutI32LE(flag, 1);
  m_bUnsynced = true;
  const int64_t pendingStart = kIndexHeaderSize + m_nWrittenEntries * kIndexEntrySize;
  const int64_t pendingEnd = pendingStart + static_cast<int64_t>(m_pending.size());
  if (at >= pendingStart && at + kIndexEntrySize <= pendingEnd) {
    memcpy(m_pending.data() + (at - pendingStart) + 16, flag, 4);
    return true;
  }
  return WriteFileAt(&m_file, at + 16, flag, 4);
}

// The maps change first, so that a pair index walks the key's rows once (a key can hold most of
// a table); a flag that cannot be written puts the row back.
bool CIndexManager::Remove(int64_t row, int64_t key) {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen() || row == -1) return false;
  const int64_t* at = m_entryOffsets.Lookup(row);
  if (!at) return false;
  int64_t offset = *at;
  bool removed;
  if (m_bPair) {
    removed = m_pairs.RemovePair(key, row);
  } else {
    CIndexManagerContainer* set = static_cast<CIndexManagerContainer*>(m_valueSets.Lookup(key));
    removed = set && set->RemoveRow(row);
  }
  if (!removed) return false;
  if (!MarkRemovedAt(offset)) {
    AddToMaps(row, key);
    return false;
  }
  m_entryOffsets.Remove(row);
  return true;
}

bool CIndexManager::BeginReplace(int64_t row, int64_t oldKey, int64_t newKey,
                                 CIndexChange* change) {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen() || row == -1 || !change) return false;
  change->row = row;
  change->oldKey = oldKey;
  change->newKey = newKey;
  const int64_t* oldAt = m_entryOffsets.Lookup(row);
  change->oldAt = oldAt ? *oldAt : -1;
  if (!AddToMaps(row, newKey)) return false;
  if (!AppendEntry(row, newKey, &change->newAt)) {
    RemoveFromMaps(row, newKey);
    return false;
  }
  m_entryOffsets.Remove(row);
  m_entryOffsets.Add(row, change->newAt);
  return true;
}

bool CIndexManager::EndReplace(const CIndexChange& change, bool keepNew) {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen()) return false;
  bool ok = true;
  if (keepNew) {
    if (change.oldAt >= 0) ok = MarkRemovedAt(change.oldAt);
    RemoveFromMaps(change.row, change.oldKey);
    return ok;
  }
  ok = MarkRemovedAt(change.newAt);
  RemoveFromMaps(change.row, change.newKey);
  m_entryOffsets.Remove(change.row);
  if (change.oldAt >= 0) m_entryOffsets.Add(change.row, change.oldAt);
  return ok;
}

void CIndexManager::OnIdleTick() {
  CEngineLockScope lock(m_lock);
  if (m_file.IsOpen() && EngineIdleSeconds(m_pClock->Now(), m_nLastUse) > kIndexIdleSeconds)
    Close();
}

void CIndexManager::TryIdleTick() {
  if (!m_lock.TryLock()) return;
  OnIdleTick();
  m_lock.Unlock();
}

CIndexManagerContainer* CIndexManager::FindValueSet(int64_t key) {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen() || m_bPair) return nullptr;
  return static_cast<CIndexManagerContainer*>(m_valueSets.Lookup(key));
}

CIndexManagerContainer* CIndexManager::GetFirstValueSet() {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen() || m_bPair) return nullptr;
  return static_cast<CIndexManagerContainer*>(m_valueSets.GetFirst());
}

CIndexManagerContainer* CIndexManager::GetNextValueSet() {
  CEngineLockScope lock(m_lock);
  Touch();
  return static_cast<CIndexManagerContainer*>(m_valueSets.GetNext());
}

void CIndexManager::EndValueSetIteration() {
  CEngineLockScope lock(m_lock);
  m_valueSets.EndIteration();
}

bool CIndexManager::ContainsKey(int64_t key) {
  CEngineLockScope lock(m_lock);
  return EnsureOpen() && m_bPair && m_pairs.ContainsKey(key);
}

bool CIndexManager::ContainsPair(int64_t key, int64_t row) {
  CEngineLockScope lock(m_lock);
  return EnsureOpen() && m_bPair && m_pairs.ContainsPair(key, row);
}

const CVolatileIndex::Node* CIndexManager::FindFirstRow(int64_t key) {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen() || !m_bPair) return nullptr;
  return m_pairs.FindFirst(key);
}

const CVolatileIndex::Node* CIndexManager::FindNextRow(int64_t key) {
  CEngineLockScope lock(m_lock);
  Touch();
  return m_pairs.FindNext(key);
}

bool CIndexManager::FindKeyOfRow(int64_t row, int64_t* key) {
  CEngineLockScope lock(m_lock);
  return m_file.IsOpen() && !m_bMapsUnloaded && m_bPair && m_pairs.FindKeyOfValue(row, key);
}

const CVolatileIndex::Node* CIndexManager::GetFirstPair() {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen() || !m_bPair) return nullptr;
  return m_pairs.GetFirst();
}

const CVolatileIndex::Node* CIndexManager::GetNextPair() {
  CEngineLockScope lock(m_lock);
  Touch();
  return m_pairs.GetNext();
}

void CIndexManager::EndPairIteration() {
  CEngineLockScope lock(m_lock);
  m_pairs.EndIteration();
}

bool CIndexManager::VisitEntries(const std::function<bool(int64_t key, int64_t row)>& visit) {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen()) return false;
  Touch();
  bool more = true;
  if (m_bPair) {
    for (const CVolatileIndex::Node* node = m_pairs.GetFirst(); node && more;
         node = m_pairs.GetNext())
      more = visit(node->key, node->value);
    m_pairs.EndIteration();
    return true;
  }
  for (void* p = m_valueSets.GetFirst(); p && more; p = m_valueSets.GetNext()) {
    const CIndexManagerContainer* set = static_cast<CIndexManagerContainer*>(p);
    const int64_t key = set->GetKey();
    more = set->VisitRows([&visit, key](int64_t row) { return visit(key, row); });
  }
  m_valueSets.EndIteration();
  return true;
}

bool CIndexManager::VisitPairs(const std::function<bool(int64_t key, int64_t row)>& visit) {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen() || !m_bPair) return false;
  m_pairs.VisitInMemoryOrder(
      [&](const CVolatileIndex::Node& node) { return visit(node.key, node.value); });
  Touch();
  return true;
}

int32_t CIndexManager::GetRowCount() {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpenForAppend()) return -1;
  return static_cast<int32_t>(HeaderRowCount());
}

int32_t CIndexManager::GetValueSetCount() {
  CEngineLockScope lock(m_lock);
  if (!EnsureOpen()) return -1;
  return m_bPair ? 0 : m_valueSets.GetCount();
}
