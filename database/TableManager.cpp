#include "database/TableManager.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "database/EngineBytes.h"
#include "database/EngineClock.h"
#include "database/EngineError.h"
#include "database/EngineFiles.h"
#include "database/DamageSide.h"
#include "database/EngineLock.h"
#include "database/KeptAside.h"
#include "database/SideBySide.h"
#include "database/FileSwitch.h"
#include "database/IntegerValueMap.h"
#include "database/NameId.h"
#include "database/RecordStore.h"
#include "database/StoreCompaction.h"
#include "foundation/Checksum.h"
#include "foundation/HashBuckets.h"
#include "foundation/InclusionMap.h"
#include "foundation/KeelFormat.h"
#include "foundation/KeelList.h"

// A new table holds nothing to close: its path is empty and its row values have no columns.
CTableManager::CTableManager() {
  m_pClock = CEngineClock::System();
  m_pending.SetTable(this);
  m_old.SetTable(this);
}

// The row values go with the table: emptying them first was work for nothing.
CTableManager::~CTableManager() { CloseTable(false); }

void CTableManager::Initialize() {
  m_nNumber = 0;
  SetDefinitionPath(CKeelString());
  m_pending.SetTable(this);
  m_old.SetTable(this);
}

void CTableManager::SetClock(const CEngineClock* clock) {
  m_pClock = clock ? clock : CEngineClock::System();
}

int64_t CTableManager::Now() const { return m_pClock->Now(); }

void CTableManager::SetDefinitionPath(CKeelString path) {
  CEngineLockScope lock(m_lock);
  m_definitionPath = std::move(path);
  Close();
}

CKeelString CTableManager::GetCompanionFilePath(const char* suffix) const {
  return GetEngineCompanionPath(m_definitionPath, suffix);
}

CKeelString CTableManager::GetUnflushedMarkerPath() const {
  return GetCompanionFilePath("_unflushed");
}

// "Table_3.dat" and column identifier 42 give "Table_3_index_42.dat".
void CTableManager::SetIndexFile(CTableColumn* column) {
  char suffix[32];
  KeelFormat(suffix, sizeof(suffix), "_index_%I64d", column->GetId());
  column->GetIndex()->SetFileName(GetCompanionFilePath(suffix));
}

void CTableManager::SetStoreFiles() {
  m_bHoldsNothing = false;
  m_journal.SetFileName(GetCompanionFilePath("_journal"));
  m_flushLog.SetFileName(GetCompanionFilePath("_flushlog"));
  TrackWrites();
  m_dictionary.SetFileName(GetCompanionFilePath("_dict"));
  m_data.SetFileName(GetCompanionFilePath("_data"));
  m_texts.SetDictionaryFileName(GetCompanionFilePath("_textdict"));
  m_texts.SetDataFileName(GetCompanionFilePath("_textdata"));
}

// The text files are not the table's: the text store switches them under its own switch file
// and recovers them when it opens. Listing them here let the table's recovery, which runs first
// and deletes the leftover copies of its files when no table switch is pending, delete the
// compacted text dictionary of a text switch stopped between its moves.
std::vector<CKeelString> CTableManager::GetSwitchableFiles() const {
  // Built in place: a list given as {...} is copied string by string, at every open.
  std::vector<CKeelString> files;
  files.reserve(4);
  files.push_back(m_definitionPath);
  files.push_back(GetCompanionFilePath("_dict"));
  files.push_back(GetCompanionFilePath("_data"));
  files.push_back(GetEngineCompanionPath(files.back(), "_del"));
  return files;
}

// A table's stores come into being together at its first open. Some of them missing while
// another holds data means files were lost: the table must not reappear empty.
bool CTableManager::CheckCompanions() {
  struct Store {
    const char* suffix;
    int64_t headerSize;
  };
  static const Store kStores[] = {{"_dict", kDictionaryHeaderSize},
                                  {"_data", kDataHeaderSize},
                                  {"_textdict", kDictionaryHeaderSize},
                                  {"_textdata", kDataHeaderSize}};
  int present = 0;
  bool anyData = false;
  for (const Store& store : kStores) {
    int64_t size = 0;
    if (!EngineFileSize(GetCompanionFilePath(store.suffix), &size)) continue;
    ++present;
    if (size > store.headerSize) anyData = true;
  }
  if (present == 0 || present == 4) return true;
  return !anyData;
}

void CTableManager::DeleteColumns() {
  for (CTableColumn* column : m_columns) delete column;
  m_columns.clear();
  m_columnMap.Clear();
}

void CTableManager::RebuildColumnMap() {
  m_columnMap.Clear();
  for (CTableColumn* column : m_columns) m_columnMap.Add(column->GetId(), column);
}

bool CTableManager::BuildRowInfos() {
  m_pending.Reset();
  m_old.Reset();
  m_pending.SetTable(this);
  m_old.SetTable(this);
  m_bOldValuesBuilt = false;
  return m_pending.Build(m_columns, Now());
}

// Most opens of a table update none of its rows: the values an update reads the stored version
// into are built at its first update instead of at every open and column change.
bool CTableManager::BuildOldValues() {
  if (!m_bOldValuesBuilt) m_bOldValuesBuilt = m_old.Build(m_columns, Now());
  return m_bOldValuesBuilt;
}

bool CTableManager::Open() {
  CEngineLockScope lock(m_lock);
  Close();
  m_nLastError = 0;
  m_bFatal = false;
  if (m_definitionPath.GetLength() == 0) {
    m_nLastError = kEngineErrorNoPath;
    return false;
  }
  if (!CFileSwitch::Recover(GetCompanionFilePath("_switch"), GetSwitchableFiles())) {
    m_nLastError = kEngineErrorSwitchFailed;
    return false;
  }
  if (!LoadDefinition()) return false;
  SetStoreFiles();
  if (!CheckCompanions()) {
    m_nLastError = kEngineErrorMissingCompanion;
    return false;
  }
  m_replayedBlocks.clear();
  // Nothing from here to the repair makes or removes the marker: it is looked for once.
  const bool marked = EngineFileExists(GetUnflushedMarkerPath());
  if (marked && !ReplayFlushLog()) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  // The row files and the text store share no file and no lock, and loading their dictionaries
  // is most of a large table's open (a book's transactions have two texts a row): the two
  // open side by side.
  int32_t recordError = 0;
  bool recordsOpen = false;
  bool textsOpen = false;
  RunSideBySide(
      {[&] { return recordsOpen = OpenRecordFiles(&m_dictionary, &m_data, &recordError); },
       [&] { return textsOpen = m_texts.Open(); }});
  if (!recordsOpen) {
    if (textsOpen) m_texts.Close();
    m_nLastError = recordError;
    return false;
  }
  if (!textsOpen) {
    m_nLastError = m_texts.GetLastErrorCode();
    m_data.Close();
    m_dictionary.Close();
    return false;
  }
  NoteRecordsPastTheEnd();
  m_nFreedInUseAtOpen = DropFreedBlocksInUse(&m_dictionary, &m_data);
  if (!m_columns.empty()) BuildRowInfos();
  if (marked) {
    // The freed-block list is saved by the flush; blocks reused since are expected in it.
    m_nFreedInUseAtOpen = 0;
    m_bUnflushed = true;
    m_bPeriodOpen = true;
    if (!RecoverUnflushed()) {
      if (m_nLastError == 0) m_nLastError = kEngineErrorWriteFailed;
      // The marker stays, so that the next open repairs again: Close must not flush it away.
      m_bUnflushed = false;
      m_bPeriodOpen = false;
      Close();
      return false;
    }
  } else {
    // Left by a stop between the flush's removal of the marker and of the journal.
    m_journal.Discard();
  }
  return true;
}

// A live record that reaches past the end of the data file was cut short: it stays unreadable,
// also once the file grows under it (appends start after it), until the repair sets it aside.
void CTableManager::NoteRecordsPastTheEnd() {
  m_recordsPastTheEnd.clear();
  const int64_t dataEnd = m_data.GetFileSize() - kDataHeaderSize;
  // The load already knows where its farthest record ends: the walk is for damaged files only.
  if (m_dictionary.GetLoadedRecordsEnd() <= dataEnd) {
    m_data.SetAppendFloor(0);
    return;
  }
  int64_t floor = 0;
  for (CDictionaryEntry* e = m_dictionary.GetFirstEntry(); e; e = m_dictionary.GetNextEntry()) {
    if (e->deleted) continue;
    if (e->recordOffset >= 0 && e->recordSize > 0 && e->recordOffset <= dataEnd - e->recordSize)
      continue;
    m_recordsPastTheEnd.insert(e->id);
    if (e->recordOffset >= 0 && e->recordOffset < dataEnd && e->recordSize <= (1 << 24))
      floor = std::max(floor, e->recordOffset + e->recordSize);
  }
  m_dictionary.EndIteration();
  m_data.SetAppendFloor(floor);
}

bool CTableManager::Close() { return CloseTable(true); }

bool CTableManager::CloseTable(bool resetRowValues) {
  CEngineLockScope lock(m_lock);
  // A table is closed as it is given its path and again as it opens: until it first opens or
  // gets columns there is nothing to close, and each such close still emptied every store.
  if (m_bHoldsNothing) return false;
  const bool usedLog = m_flushLog.HasFile();
  if (m_bUnflushed && IsOpen() && !m_bFatal) Checkpoint();
  // The log this open wrote names nothing once the checkpoint took the marker away; a log
  // that a marker still names stays for the next open's repair.
  if (usedLog && !m_bUnflushed)
    m_flushLog.DeleteFile();
  else
    m_flushLog.Close();
  m_bUnflushed = false;
  m_bPeriodOpen = false;
  m_nLoggedDeferredBlocks = 0;
  m_journal.Close();
  m_movedRows.clear();
  m_deferredTexts.clear();
  m_deferredBlocks.clear();
  if (resetRowValues) {
    m_pending.Reset();
    m_old.Reset();
    m_pending.SetTable(this);
    m_old.SetTable(this);
    m_bOldValuesBuilt = false;
  }
  bool any = m_dictionary.Close();
  any = m_data.Close() || any;
  any = m_texts.Close() || any;
  for (CTableColumn* column : m_columns) {
    CIndexManager* index = column->FindIndex();
    if (index && index->Close()) any = true;
  }
  DeleteColumns();
  return any;
}

// Each file's sync waits on the disk, so the files sync side by side. One order stays: the
// dictionary entries that name moved records are written only once the records, the texts and
// the journal are on disk (the journal also tells the rows deleted since the flush, so what
// waits for the rows may follow it). A stop while the entries are written can leave one naming
// a mix of its old and new places, and only the journal then tells where the row lies; an entry
// naming a new place whose record the disk lost would lose the row. Entries of rows inserted
// since the flush need no order: recovery keeps such a row only when its journaled checksum
// holds. The indexes are not logged: a repair rebuilds them, so their syncs may come last.
bool CTableManager::FlushFiles(std::vector<std::function<bool()>>* syncLater) {
  std::vector<std::function<bool()>> indexes;
  AddIndexSyncs(syncLater ? syncLater : &indexes);
  return FlushStores(syncLater, indexes);
}

void CTableManager::AddOpenIndexSyncs(std::vector<std::function<bool()>>* steps) {
  CEngineLockScope lock(m_lock);
  AddIndexSyncs(steps);
}

void CTableManager::AddIndexSyncs(std::vector<std::function<bool()>>* steps) {
  for (CTableColumn* column : m_columns) {
    CIndexManager* index = column->FindIndex();
    if (column->IsIndexed() && index && index->IsOpen())
      steps->push_back([index] { return index->Flush(); });
  }
}

bool CTableManager::FlushStores(std::vector<std::function<bool()>>* syncLater,
                                const std::vector<std::function<bool()>>& with) {
  const bool moved = !m_movedRows.empty();
  // A compaction keeps the table unchanged while it flushes: the stores' reads may go on.
  const bool beside = syncLater != nullptr;
  bool journalFailed = false;
  std::vector<std::function<bool()>> steps;
  steps.push_back([this, beside] { return beside ? m_data.FlushBesideReaders() : m_data.Flush(); });
  steps.push_back(
      [this, beside] { return beside ? m_texts.FlushBesideReaders() : m_texts.Flush(); });
  if (moved) {
    steps.push_back([this, &journalFailed] {
      journalFailed = !m_journal.Flush();
      return !journalFailed;
    });
  } else {
    // Without a journal to say which rows went, the dictionary is durable before anything that
    // waits for the rows (a compaction's releases).
    steps.push_back([this, beside] {
      return beside ? m_dictionary.FlushBesideReaders() : m_dictionary.Flush();
    });
  }
  steps.insert(steps.end(), with.begin(), with.end());
  bool ok = RunSideBySide(steps);
  if (journalFailed) m_nLastError = kEngineErrorWriteFailed;
  if (moved) {
    ok = ok && WriteMovedEntries();
    if (syncLater) {
      syncLater->push_back([this] { return m_dictionary.FlushBesideReaders(); });
    } else {
      ok = m_dictionary.Flush() && ok;
    }
  }
  return ok;
}

bool CTableManager::WriteMovedEntries() {
  if (m_movedRows.empty()) return true;
  if (!m_dictionary.WriteEntryLocations(std::vector<int64_t>(m_movedRows.begin(), m_movedRows.end())))
    return false;
  m_movedRows.clear();
  return true;
}

// Runs only once the rows that no longer use them are on disk.
bool CTableManager::ReleaseDeferred() {
  if (m_deferredTexts.empty() && m_deferredBlocks.empty()) return true;
  const bool freed = ReleaseDeferredUnsynced();
  const bool flushed = RunSideBySide({[this] { return m_texts.Flush(); },
                                      [this] { return m_data.Flush(); }});
  return freed && flushed;
}

// The releases without the syncs that make them durable, for a compaction, which syncs them
// beside its copies.
bool CTableManager::ReleaseDeferredUnsynced() {
  m_texts.DeleteTexts(m_deferredTexts);
  bool freed = true;
  for (const DeferredBlock& block : m_deferredBlocks)
    freed = m_data.FreeBlock(block.size, block.offset) && freed;
  m_deferredTexts.clear();
  m_deferredBlocks.clear();
  return freed;
}

// Once every file is durable.
bool CTableManager::EndUnflushed() {
  if (m_bUnflushed) {
    CKeelString marker = GetUnflushedMarkerPath();
    if (!EngineDeleteFile(marker) && EngineFileExists(marker)) return false;
    m_bUnflushed = false;
    m_bPeriodOpen = false;
    m_journal.Discard();
  }
  // With the marker gone nothing names the generation: its records never count again.
  m_flushLog.End();
  m_nMarkerGeneration = 0;
  m_nLoggedDeferredBlocks = 0;
  ForgetWrittenRanges();
  return true;
}

bool CTableManager::Flush() {
  CEngineLockScope lock(m_lock);
  if (m_bUnflushed && m_flushLog.IsActive() && !m_bFatal && IsOpen() && FlushThroughLog())
    return true;
  return Checkpoint();
}

bool CTableManager::Checkpoint() {
  CEngineLockScope lock(m_lock);
  return FlushFiles() && ReleaseDeferred() && EndUnflushed();
}

void CTableManager::TrackWrites() {
  m_dictionary.TrackWrites(true);
  m_data.TrackWrites(true);
  m_texts.GetDictionary().TrackWrites(true);
  m_texts.GetDataStore().TrackWrites(true);
}

bool CTableManager::HasUnloggedWrites() {
  return m_dictionary.HasWritten() || m_data.HasWritten() ||
         m_texts.GetDictionary().HasWritten() || m_texts.GetDataStore().HasWritten();
}

void CTableManager::ForgetWrittenRanges() {
  m_dictionary.ForgetWritten();
  m_data.ForgetWritten();
  m_texts.GetDictionary().ForgetWritten();
  m_texts.GetDataStore().ForgetWritten();
}

// One record, one sync. The entries of rows that moved go into the record as the flush will
// write them, and reach the dictionary file only once the record is durable: written before,
// a stop could leave one half-written while the journal that says where its row lies is not
// durable.
bool CTableManager::FlushThroughLog() {
  if (!m_bPeriodOpen && m_movedRows.empty() && !HasUnloggedWrites()) return true;
  CDictionaryManager& textDictionary = m_texts.GetDictionary();
  CFlushLogPeriod next;
  next.firstNewId = m_dictionary.GetNextId();
  next.idBound = next.firstNewId + kReservedRowIds;
  next.dictSlots = m_dictionary.GetFileEntryCount();
  next.textSlots = textDictionary.GetFileEntryCount();
  next.epoch = NextEpoch();
  CFlushLogRecord& record = m_flushLog.StartRecord(next);
  bool ok = m_data.AddWrittenTo(&record, kFlushLogData) &&
            m_dictionary.AddWrittenTo(&record, kFlushLogDictionary) &&
            m_texts.GetDataStore().AddWrittenTo(&record, kFlushLogTextData) &&
            textDictionary.AddWrittenTo(&record, kFlushLogTextDictionary) &&
            // The headers' next identifiers stay above every entry the record makes durable;
            // the files get theirs at the checkpoint.
            m_dictionary.AddHeaderTo(&record, kFlushLogDictionary) &&
            textDictionary.AddHeaderTo(&record, kFlushLogTextDictionary);
  for (int64_t row : m_movedRows)
    ok = ok && m_dictionary.AddEntryLocationTo(row, &record, kFlushLogDictionary);
  for (size_t i = m_nLoggedDeferredBlocks; i < m_deferredBlocks.size(); ++i)
    record.AddReleasedBlock(m_deferredBlocks[i].offset, m_deferredBlocks[i].size);
  if (!ok || record.GetSize() > static_cast<size_t>(kFlushLogLargestRecord) ||
      m_flushLog.GetEnd() + static_cast<int64_t>(record.GetSize()) > kFlushLogLimit) {
    m_flushLog.DropRecord();
    return false;
  }
  if (!m_flushLog.Append()) return false;
  // From here the record's period is the table's, whatever follows.
  m_nMarkerDictSlots = next.dictSlots;
  m_nMarkerTextSlots = next.textSlots;
  m_nMarkerEpoch = next.epoch;
  m_nMarkerFirstNewId = next.firstNewId;
  m_nReservedIdBound = next.idBound;
  m_nReservationStep = kReservedRowIds;
  m_bPeriodOpen = false;
  m_nLoggedDeferredBlocks = m_deferredBlocks.size();
  // Moved rows whose entry could not be written stay listed for the next flush.
  const bool written = WriteMovedEntries();
  ForgetWrittenRanges();
  return written;
}

namespace {

// A mix that is not linear over the bits (a checksum is: the checksums of three counters that
// follow each other combine to that of a fourth, and so did epochs drawn from them).
uint64_t MixBits(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

// Each epoch differs from every earlier one, so that entries of an earlier journal written over
// in part, or whose truncation the disk lost, never count; log generations are drawn the same
// way, and never come out 0.
int64_t CTableManager::NextEpoch() {
  static std::atomic<uint64_t> s_epochs{0};
  uint64_t x = MixBits(static_cast<uint64_t>(m_nMarkerEpoch));
  x = MixBits(x ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)));
  x = MixBits(x ^ ++s_epochs);
  x = MixBits(x ^ static_cast<uint64_t>(Now()));
  return x == 0 ? 1 : static_cast<int64_t>(x);
}

// The marker must be on disk before the first write it covers. It also notes how many entries
// each dictionary held at the flush: what lies after them may be damaged by a power loss.
bool CTableManager::BeginChange() {
  if (m_bUnflushed) {
    if (m_bPeriodOpen) return true;
    // The last flush's record opened this period: only its journal begins.
    if (!m_journal.Begin(m_nMarkerEpoch)) {
      m_nLastError = kEngineErrorWriteFailed;
      return false;
    }
    m_bPeriodOpen = true;
    return true;
  }
  m_nMarkerDictSlots = m_dictionary.GetFileEntryCount();
  m_nMarkerTextSlots = m_texts.GetDictionary().GetFileEntryCount();
  m_nMarkerFirstNewId = m_dictionary.GetNextId();
  m_nMarkerEpoch = NextEpoch();
  if (!m_journal.Begin(m_nMarkerEpoch)) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  m_nReservationStep = kReservedRowIds;
  // The log is opened before the marker that names its generation, so that the marker's folder
  // sync makes the log's name durable too. Without a log the generation flushes by checkpoints.
  const int64_t generation = NextEpoch();
  m_nMarkerGeneration = m_flushLog.Begin(generation) ? generation : 0;
  if (!WriteUnflushedMarker(m_dictionary.GetNextId() + m_nReservationStep)) {
    m_flushLog.End();
    m_nMarkerGeneration = 0;
    return false;
  }
  m_bUnflushed = true;
  m_bPeriodOpen = true;
  return true;
}

// The checksum that the journal keeps of a row's content: its identifier, its record and each
// text (the texts live outside the record), taken as UTF-16 whichever width the string holds.
uint32_t CTableManager::RowChecksum(int64_t row, CTableRowUpdateInfo* info) {
  uint8_t bytes[8];
  PutI64LE(bytes, row);
  uint32_t crc = CalculateCrc32(bytes, 8, 0xFFFFFFFFu, true);
  crc = CalculateCrc32(info->GetBuffer(), info->GetRecordSize(), crc, true);
  for (CTableRowUpdateInfoValue* v : info->GetValues()) {
    if (v->type != kColumnText) continue;
    CKeelString text(v->text);
    const char16_t* units = text.GetWideText();
    int32_t length = 0;
    while (units && units[length] != 0) ++length;
    PutI32LE(bytes, length);
    crc = CalculateCrc32(bytes, 4, crc, true);
    if (length > 0) crc = CalculateCrc32(units, length * 2, crc, true);
  }
  return CalculateCrc32(nullptr, 0, crc, false);
}

bool CTableManager::WriteMarker(const MarkerFields& fields) {
  uint8_t marker[kUnflushedMarkerSize];
  const bool logged = fields.generation != 0;
  PutSignature(marker, "Unflushed", logged ? kUnflushedMarkerVersion : 2);
  PutI64LE(marker + 54, fields.idBound);
  PutI64LE(marker + 62, fields.dictSlots);
  PutI64LE(marker + 70, fields.textSlots);
  PutI64LE(marker + 78, fields.epoch);
  PutI64LE(marker + 86, fields.firstNewId);
  PutI64LE(marker + 94, fields.generation);
  if (!ReplaceFileContents(GetUnflushedMarkerPath(), marker,
                           logged ? kUnflushedMarkerSize : kUnflushedMarkerVersion2Size)) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  return true;
}

bool CTableManager::WriteUnflushedMarker(int64_t idBound) {
  MarkerFields fields;
  fields.idBound = idBound;
  fields.dictSlots = m_nMarkerDictSlots;
  fields.textSlots = m_nMarkerTextSlots;
  fields.epoch = m_nMarkerEpoch;
  fields.firstNewId = m_nMarkerFirstNewId;
  fields.generation = m_nMarkerGeneration;
  if (!WriteMarker(fields)) return false;
  m_nReservedIdBound = idBound;
  return true;
}

// Once the log holds records of the generation, the last one describes the period and the
// marker's fields are only its first period's; the repair takes the highest bound of both.
bool CTableManager::DeclarePeriod(int64_t idBound) {
  if (m_flushLog.IsActive() && m_flushLog.GetRecordCount() > 0) {
    CFlushLogPeriod current;
    current.idBound = idBound;
    current.dictSlots = m_nMarkerDictSlots;
    current.textSlots = m_nMarkerTextSlots;
    current.epoch = m_nMarkerEpoch;
    current.firstNewId = m_nMarkerFirstNewId;
    m_flushLog.StartRecord(current);
    if (m_flushLog.Append()) {
      m_nReservedIdBound = idBound;
      return true;
    }
  }
  return WriteUnflushedMarker(idBound);
}

// A power loss can take the dictionary entries appended since the flush, and with them the
// identifiers they gave out; rows of other tables may already name those identifiers. The
// marker therefore reserves identifiers ahead of use, and recovery continues after them.
bool CTableManager::ReserveRowId() {
  if (m_dictionary.GetNextId() < m_nReservedIdBound) return true;
  m_nReservationStep = std::min(m_nReservationStep * 2, kMaxReservedRowIds);
  return DeclarePeriod(m_dictionary.GetNextId() + m_nReservationStep);
}

bool CTableManager::OpenAllIndexes() {
  CEngineLockScope lock(m_lock);
  LoadIndexesSideBySide(GetIndexedColumns());
  bool ok = true;
  for (CTableColumn* column : m_columns) {
    if (!column->IsIndexed() || column->GetIndex()->GetFileName().GetLength() == 0) continue;
    CIndexManager* index = column->GetIndex();
    if (!index->IsOpen() || index->HasUnloadedMaps()) ok = PrepareIndex(column) && ok;
  }
  return ok;
}

// The indexes of a small table load faster one after the other than a thread starts: most
// tables of a book hold a few hundred rows.
static const int32_t kSideBySideIndexRows = 5000;

void CTableManager::LoadIndexesSideBySide(const std::vector<CTableColumn*>& columns,
                                         bool forAppend) {
  if (GetRowCount() < kSideBySideIndexRows) return;
  std::vector<std::function<bool()>> loads;
  for (CTableColumn* column : columns) {
    if (!column->IsIndexed()) continue;
    CIndexManager* index = column->GetIndex();
    const bool unloaded = !index->IsOpen() || (!forAppend && index->HasUnloadedMaps());
    if (index->GetFileName().GetLength() > 0 && unloaded)
      loads.push_back([index, forAppend] {
        return forAppend ? index->EnsureOpenForAppend() : index->EnsureOpen();
      });
  }
  if (loads.size() > 1) RunSideBySide(loads);
}

bool CTableManager::CloseAllIndexes() {
  CEngineLockScope lock(m_lock);
  bool any = false;
  for (CTableColumn* column : m_columns) {
    CIndexManager* index = column->FindIndex();
    if (index && index->Close()) any = true;
  }
  return any;
}

bool CTableManager::ResetPendingValues() {
  m_pending.SetRowId(-1);
  m_pending.ClearValues(Now());
  return true;
}

CTableRowUpdateInfoValue* CTableManager::SettableValue(const CKeelString& column, int32_t type) {
  if (!m_pending.GetTable() || column.GetLength() == 0) return nullptr;
  CTableRowUpdateInfoValue* v = m_pending.FindValue(GetNameId(column));
  if (!v || v->type != type) return nullptr;
  v->isSet = true;
  return v;
}

bool CTableManager::SetTextValue(const CKeelString& column, const CKeelString& value) {
  CTableRowUpdateInfoValue* v = SettableValue(column, kColumnText);
  if (v) v->text = value;
  return v != nullptr;
}

bool CTableManager::SetBoolValue(const CKeelString& column, bool value) {
  CTableRowUpdateInfoValue* v = SettableValue(column, kColumnBool);
  if (v) v->boolValue = value;
  return v != nullptr;
}

bool CTableManager::SetInt32Value(const CKeelString& column, int32_t value) {
  CTableRowUpdateInfoValue* v = SettableValue(column, kColumnInt32);
  if (v) v->int32Value = value;
  return v != nullptr;
}

bool CTableManager::SetInt64Value(const CKeelString& column, int64_t value) {
  CTableRowUpdateInfoValue* v = SettableValue(column, kColumnInt64);
  if (v) v->int64Value = value;
  return v != nullptr;
}

bool CTableManager::SetDoubleValue(const CKeelString& column, double value) {
  CTableRowUpdateInfoValue* v = SettableValue(column, kColumnDouble);
  if (v) v->doubleValue = value;
  return v != nullptr;
}

bool CTableManager::SetDateTimeValue(const CKeelString& column, int64_t value) {
  CTableRowUpdateInfoValue* v = SettableValue(column, kColumnDateTime);
  if (v) v->dateTimeValue = value;
  return v != nullptr;
}

// An index load reads its file and fills its maps, mostly memory work: a change's first use
// loads the table's indexes side by side, each under its own lock, before each is checked.
// An insert only appends to the indexes, so those that gave their maps up stay without them.
bool CTableManager::PrepareIndexes(bool forAppend) {
  LoadIndexesSideBySide(GetIndexedColumns(), forAppend);
  bool ok = true;
  for (CTableColumn* column : m_columns)
    if (column->IsIndexed()) ok = PrepareIndexFor(column, forAppend) && ok;
  return ok;
}

int64_t CTableManager::InsertRow() {
  CEngineLockScope lock(m_lock);
  int64_t size = m_pending.GetRecordSize();
  if (m_bFatal || !IsOpen() || !m_pending.GetBuffer() || size < 1 || !m_pending.AllSet())
    return -1;
  if (!BeginChange() || !ReserveRowId()) return -1;
  PrepareIndexes(true);
  std::vector<int64_t> added;
  // What a failed insert wrote is given up at the checkpoint, as what rows give up is: a flush
  // may log those bytes, and after a kill the repair writes them back over any row that took
  // their place since.
  auto undoTexts = [&]() {
    for (int64_t id : added) m_deferredTexts.push_back(id);
    for (CTableRowUpdateInfoValue* v : m_pending.GetValues())
      if (v->type == kColumnText) v->textId = -1;
  };
  // The row's texts go to the disk together: one write of their records, one of their entries.
  std::vector<CTableRowUpdateInfoValue*> textValues;
  std::vector<const CKeelString*> texts;
  for (CTableRowUpdateInfoValue* v : m_pending.GetValues()) {
    if (v->type != kColumnText) continue;
    textValues.push_back(v);
    texts.push_back(&v->text);
  }
  std::vector<int64_t> textIds;
  const bool stored = m_texts.AddTexts(texts, &textIds);
  for (size_t i = 0; i < textValues.size() && i < textIds.size(); ++i) {
    textValues[i]->textId = textIds[i];
    if (textIds[i] != -1) added.push_back(textIds[i]);
  }
  if (!stored) {
    undoTexts();
    return -1;
  }
  int64_t offset = 0;
  if (!m_pending.Pack() || !m_data.WriteRecord(m_pending.GetBuffer(), size, &offset)) {
    undoTexts();
    return -1;
  }
  // The dictionary entry is the point from which the row exists.
  int64_t row = m_dictionary.AddEntry(offset, size);
  if (row == -1) {
    m_deferredBlocks.push_back({size, offset});
    undoTexts();
    return -1;
  }
  // Without its journal entry the row would not survive a stop before the flush.
  if (!m_journal.Append(row, offset, RowChecksum(row, &m_pending))) {
    m_dictionary.DeleteEntry(row);
    m_deferredBlocks.push_back({size, offset});
    undoTexts();
    m_nLastError = kEngineErrorWriteFailed;
    return -1;
  }
  for (CTableRowUpdateInfoValue* v : m_pending.GetValues()) {
    CTableColumn* column = v->column;
    if (!column || !column->IsIndexed()) continue;
    if (!column->GetIndex()->Add(row, v->GetIndexKey())) RebuildIndex(column);
  }
  ResetPendingValues();
  return row;
}

bool CTableManager::PrepareRowForUpdate(int64_t row) {
  CEngineLockScope lock(m_lock);
  if (row == -1) return false;
  int64_t now = Now();
  m_pending.ClearValues(now);
  m_old.ClearValues(now);
  m_pending.SetRowId(-1);
  if (!m_pending.GetBuffer()) return false;
  // A deleted row's block may already hold another row: it is not updatable.
  CDictionaryEntry* entry = m_dictionary.Lookup(row);
  if (!entry || entry->deleted) return false;
  if (!ReadRowInto(row, &m_pending)) return false;
  m_pending.SetRowId(row);
  return true;
}

bool CTableManager::CommitRow() {
  CEngineLockScope lock(m_lock);
  int64_t size = m_pending.GetRecordSize();
  int64_t row = m_pending.GetRowId();
  if (m_bFatal || !IsOpen() || !m_pending.GetBuffer() || size < 1 || row == -1) return false;
  CDictionaryEntry* entry = m_dictionary.Lookup(row);
  if (!entry || entry->deleted || entry->recordSize != size) return false;
  int64_t recordOffset = entry->recordOffset;
  if (!BuildOldValues() || !BeginChange()) return false;
  if (!ReadRowInto(row, &m_old)) return false;
  // Only the indexes whose key changes are touched, so only those need to be in memory: an
  // update of one column does not load the table's other indexes. They are made ready before
  // anything of the new version is written, as a rebuild flushes the table's files.
  for (CTableRowUpdateInfoValue* v : m_pending.GetValues()) {
    if (!v->column || !v->column->IsIndexed()) continue;
    CTableRowUpdateInfoValue* ov = m_old.FindValue(v->columnId);
    if ((ov ? ov->GetIndexKey() : 0) != v->GetIndexKey()) PrepareIndex(v->column);
  }

  struct ChangedText {
    CTableRowUpdateInfoValue* value;
    int64_t oldId;
  };
  std::vector<ChangedText> changed;
  auto undoTexts = [&]() {
    for (const ChangedText& c : changed) {
      m_deferredTexts.push_back(c.value->textId);
      c.value->textId = c.oldId;
    }
  };
  for (CTableRowUpdateInfoValue* v : m_pending.GetValues()) {
    if (v->type != kColumnText || (v->text == v->storedText && v->textId != -1)) continue;
    int64_t newId = m_texts.AddText(v->text);
    if (newId == -1) {
      undoTexts();
      return false;
    }
    changed.push_back({v, v->textId});
    v->textId = newId;
  }
  if (!m_pending.Pack()) {
    undoTexts();
    return false;
  }
  struct IndexStep {
    CTableColumn* column;
    CIndexChange change;
  };
  std::vector<IndexStep> steps;
  std::vector<CTableColumn*> stale;
  for (CTableRowUpdateInfoValue* v : m_pending.GetValues()) {
    CTableColumn* column = v->column;
    if (!column || !column->IsIndexed()) continue;
    CTableRowUpdateInfoValue* ov = m_old.FindValue(v->columnId);
    int64_t oldKey = ov ? ov->GetIndexKey() : 0;
    int64_t newKey = v->GetIndexKey();
    if (oldKey == newKey) continue;
    IndexStep step{column, CIndexChange()};
    if (column->GetIndex()->BeginReplace(row, oldKey, newKey, &step.change))
      steps.push_back(step);
    else
      stale.push_back(column);
  }
  // The new version goes to a new place; the flushed one stays whole until the next flush.
  int64_t newOffset = -1;
  bool written = m_data.WriteRecord(m_pending.GetBuffer(), size, &newOffset);
  if (written && !m_journal.Append(row, newOffset, RowChecksum(row, &m_pending))) {
    m_deferredBlocks.push_back({size, newOffset});
    m_nLastError = kEngineErrorWriteFailed;
    written = false;
  }
  for (const IndexStep& step : steps)
    if (!step.column->GetIndex()->EndReplace(step.change, written)) stale.push_back(step.column);
  if (!written) {
    undoTexts();
    for (CTableColumn* column : stale) RebuildIndex(column);
    return false;
  }
  entry = m_dictionary.Lookup(row);
  if (entry) entry->recordOffset = newOffset;
  m_movedRows.insert(row);
  m_deferredBlocks.push_back({size, recordOffset});
  for (const ChangedText& c : changed)
    if (c.oldId != -1) m_deferredTexts.push_back(c.oldId);
  for (CTableColumn* column : stale) RebuildIndex(column);
  ResetPendingValues();
  m_old.ClearValues(Now());
  return true;
}

bool CTableManager::DeleteRow(int64_t row) {
  CEngineLockScope lock(m_lock);
  if (m_bFatal || !IsOpen() || row == -1) return false;
  CDictionaryEntry* entry = m_dictionary.Lookup(row);
  if (!entry || entry->deleted) return false;
  int64_t size = entry->recordSize;
  int64_t offset = entry->recordOffset;
  if (!BeginChange()) return false;
  PrepareIndexes(false);
  m_pending.ClearValues(Now());
  bool read = size == m_pending.GetRecordSize() && ReadRowInto(row, &m_pending);
  // After a kill the repair writes the log's records back, one of which may hold this entry
  // live: the journal deletes it again.
  if (!m_journal.Append(row, kRowJournalDeleted, 0)) {
    m_pending.ClearValues(Now());
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  // Marking the entry deleted is the point from which the row is gone; texts, index entries
  // and the block follow.
  if (!m_dictionary.DeleteEntry(row)) {
    m_pending.ClearValues(Now());
    return false;
  }
  m_deferredBlocks.push_back({size, offset});
  for (CTableRowUpdateInfoValue* v : m_pending.GetValues()) {
    if (read && v->type == kColumnText && v->textId != -1) m_deferredTexts.push_back(v->textId);
    CTableColumn* column = v->column;
    if (!column || !column->IsIndexed()) continue;
    if (!read || !column->GetIndex()->Remove(row, v->GetIndexKey())) RebuildIndex(column);
  }
  m_pending.ClearValues(Now());
  return true;
}

bool CTableManager::ReadRowInto(int64_t row, CTableRowUpdateInfo* info) {
  CEngineLockScope lock(m_lock);
  if (row == -1 || !info || !info->GetBuffer()) return false;
  CDictionaryEntry* entry = m_dictionary.Lookup(row);
  if (!entry || entry->recordSize != info->GetRecordSize()) return false;
  if (!m_recordsPastTheEnd.empty() && m_recordsPastTheEnd.count(row)) return false;
  if (!m_data.ReadRecord(info->GetBuffer(), entry->recordSize, entry->recordOffset)) return false;
  return info->UnpackAll(&m_texts);
}

CTableManager::RecordPlace CTableManager::LocateRecord(int64_t row, int32_t recordSize) {
  RecordPlace place;
  CDictionaryEntry* entry = row == -1 ? nullptr : m_dictionary.Lookup(row);
  if (!entry) return place;
  place.offset = entry->recordOffset;
  if (recordSize < 1 || entry->deleted || entry->recordSize != recordSize) return place;
  if (!m_recordsPastTheEnd.empty() && m_recordsPastTheEnd.count(row)) return place;
  place.size = recordSize;
  return place;
}

bool CTableManager::ReadRecordOf(int64_t row, CTableRowUpdateInfo* info) {
  if (!info->GetBuffer()) return false;
  const RecordPlace place = LocateRecord(row, info->GetRecordSize());
  return place.size > 0 && m_data.ReadRecord(info->GetBuffer(), place.size, place.offset);
}

bool CTableManager::BuildRowValues(CTableRowUpdateInfo* info) {
  CEngineLockScope lock(m_lock);
  info->SetTable(this);
  return info->Build(m_columns, Now());
}

void CTableManager::LocateRecords(const std::vector<int64_t>& rows,
                                  std::vector<RecordPlace>* places) {
  CEngineLockScope entries(m_dictionary.GetLock());
  places->resize(rows.size());
  const int32_t size = m_pending.GetBuffer() ? m_pending.GetRecordSize() : 0;
  for (size_t i = 0; i < rows.size(); ++i) (*places)[i] = LocateRecord(rows[i], size);
}

// A live row that does not read is damage: counted, so that a caller whose query failed can
// tell it from a query that found nothing.
bool CTableManager::NoteRead(int64_t row, bool read) {
  if (!read && row != -1) {
    CDictionaryEntry* entry = m_dictionary.Lookup(row);
    if (entry && !entry->deleted) ++m_nDamagedReads;
  }
  return read;
}

bool CTableManager::ReadRow(int64_t row) {
  CEngineLockScope lock(m_lock);
  return NoteRead(row, ReadRecordOf(row, &m_pending) && m_pending.UnpackAll(&m_texts));
}

bool CTableManager::ReadRowRecord(int64_t row) {
  CEngineLockScope lock(m_lock);
  if (!ReadRecordOf(row, &m_pending)) return false;
  m_pending.UnpackAll(nullptr);
  return true;
}

bool CTableManager::ReadRowColumn(int64_t row, int64_t columnId) {
  CEngineLockScope lock(m_lock);
  CTableRowUpdateInfoValue* v = m_pending.FindValue(columnId);
  if (!v) return false;
  return NoteRead(row, ReadRecordOf(row, &m_pending) && m_pending.Unpack(v, &m_texts));
}

bool CTableManager::ReadRowValues(int64_t row,
                                  const std::vector<CTableRowUpdateInfoValue*>& values) {
  CEngineLockScope lock(m_lock);
  if (values.empty()) return false;
  bool ok = ReadRecordOf(row, &m_pending);
  for (CTableRowUpdateInfoValue* v : values) {
    if (ok) ok = m_pending.Unpack(v, &m_texts, false);
  }
  return NoteRead(row, ok);
}

int64_t CTableManager::GetFirstLiveRow() {
  CEngineLockScope lock(m_lock);
  for (CDictionaryEntry* e = m_dictionary.GetFirstEntry(); e; e = m_dictionary.GetNextEntry())
    if (!e->deleted) return e->id;
  return -1;
}

int64_t CTableManager::GetNextLiveRow() {
  CEngineLockScope lock(m_lock);
  for (CDictionaryEntry* e = m_dictionary.GetNextEntry(); e; e = m_dictionary.GetNextEntry())
    if (!e->deleted) return e->id;
  return -1;
}

void CTableManager::EndRowIteration() { m_dictionary.EndIteration(); }

CTableColumn* CTableManager::GetFirstColumn() {
  m_nColumnCursor = 0;
  return m_columns.empty() ? nullptr : m_columns[0];
}

CTableColumn* CTableManager::GetNextColumn() {
  if (m_nColumnCursor + 1 >= m_columns.size()) {
    m_nColumnCursor = m_columns.size();
    return nullptr;
  }
  return m_columns[++m_nColumnCursor];
}

void CTableManager::EndColumnIteration() { m_nColumnCursor = m_columns.size(); }

bool CTableManager::Compact() {
  CEngineLockScope lock(m_lock);
  Compaction compaction(this);
  if (!compaction.Begin()) return false;
  compaction.Copy();
  return compaction.Finish();
}

bool CTableManager::PrepareIndex(CTableColumn* column) { return PrepareIndexFor(column, false); }

bool CTableManager::PrepareIndexesForLookUps(const std::vector<CKeelString>& lookedUp) {
  CEngineLockScope lock(m_lock);
  std::vector<CTableColumn*> read;
  for (const CKeelString& name : lookedUp) {
    CTableColumn* column = FindColumn(name);
    if (column && column->IsIndexed()) read.push_back(column);
  }
  LoadIndexesSideBySide(read);
  LoadIndexesSideBySide(GetIndexedColumns(), true);
  bool ok = true;
  for (CTableColumn* column : GetIndexedColumns()) {
    const bool looked = std::find(read.begin(), read.end(), column) != read.end();
    ok = PrepareIndexFor(column, !looked) && ok;
  }
  return ok;
}

bool CTableManager::PrepareIndexFor(CTableColumn* column, bool forAppend) {
  CEngineLockScope lock(m_lock);
  if (!column || !column->IsIndexed() || column->GetIndex()->GetFileName().GetLength() == 0)
    return false;
  CIndexManager* index = column->GetIndex();
  CIndexLookupScope hold(index);
  const bool open = forAppend ? index->EnsureOpenForAppend() : index->EnsureOpen();
  if (!open || index->GetRowCount() != m_dictionary.GetLiveCount())
    return RebuildDisagreeingIndex(column);
  return true;
}

// Before an index that disagrees with the rows is rebuilt from them, the indexes are weighed
// against the rows (DamageSide.h): when the rows are the damaged side, the table's files are
// kept aside for the next integrity check to report, and every index is rebuilt at once, so
// that the others do not weigh the same damage again. When they cannot be kept, nothing is
// rebuilt and the index stays unready.
bool CTableManager::RebuildDisagreeingIndex(CTableColumn* column) {
  const SDamageSide side = WeighTableIndexes(this);
  if (!side.ToData()) return RebuildIndex(column);
  CKeptAside aside;
  if (!aside.Keep(this, side.Code(), side.Rows())) return false;
  std::vector<CTableColumn*> indexed = GetIndexedColumns();
  return RebuildIndexesOf(indexed) == static_cast<int32_t>(indexed.size());
}

bool CTableManager::RebuildIndex(CTableColumn* column) {
  return RebuildIndexesOf(std::vector<CTableColumn*>{column}) == 1;
}

bool CTableManager::RebuildIndexes() {
  CEngineLockScope lock(m_lock);
  return RebuildIndexesOf(GetIndexedColumns()) > 0;
}

std::vector<CTableColumn*> CTableManager::GetIndexedColumns() const {
  std::vector<CTableColumn*> indexed;
  for (CTableColumn* column : m_columns)
    if (column->IsIndexed()) indexed.push_back(column);
  return indexed;
}

std::vector<int64_t> CTableManager::GetLiveRowIds() {
  std::vector<int64_t> rows;
  for (CDictionaryEntry* e = m_dictionary.GetFirstEntry(); e; e = m_dictionary.GetNextEntry())
    if (!e->deleted) rows.push_back(e->id);
  m_dictionary.EndIteration();
  return rows;
}

static const size_t kIndexRebuildBlockRows = 20000;  // entries written per index at a time

// Empties the indexes of the given columns and fills them again from one read of each live row,
// in blocks of entries (a rebuild after a stop without flush covers every index of a table).
// Returns how many of them were rebuilt without a failure.
int32_t CTableManager::RebuildIndexesOf(const std::vector<CTableColumn*>& columns) {
  CEngineLockScope lock(m_lock);
  struct Target {
    CIndexManager* index;
    CTableRowUpdateInfoValue* value;
    std::vector<CIndexRowKey> pending;
    bool ok;
  };
  CTableRowUpdateInfo info;
  info.SetTable(this);
  if (!info.Build(m_columns, Now())) return 0;
  std::vector<Target> targets;
  for (CTableColumn* column : columns) {
    if (!column || !column->IsIndexed() || column->GetIndex()->GetFileName().GetLength() == 0)
      continue;
    CTableRowUpdateInfoValue* value = info.FindValue(column->GetId());
    if (value) targets.push_back({column->GetIndex(), value, {}, true});
  }
  if (targets.empty() || !BeginChange()) return 0;
  // Held for the whole rebuild, so that no idle timer unloads an index half filled.
  for (Target& t : targets) t.index->Lock();
  for (Target& t : targets) t.ok = t.index->Reset();
  m_dictionary.Flush();
  m_data.Flush();
  std::vector<int64_t> rows = GetLiveRowIds();
  auto addPending = [](Target* t) {
    if (t->ok && !t->index->AddRows(t->pending)) t->ok = false;
    t->pending.clear();
  };
  for (int64_t row : rows) {
    bool read = ReadRecordOf(row, &info);
    for (Target& t : targets) {
      if (!read) {
        t.ok = false;
        continue;
      }
      // A text that does not read files its row under the empty text; the row's damage is the
      // integrity check's to report, and the row must stay findable.
      info.Unpack(t.value, &m_texts);
      t.pending.push_back({row, t.value->GetIndexKey()});
      if (t.pending.size() >= kIndexRebuildBlockRows) addPending(&t);
    }
  }
  int32_t rebuilt = 0;
  for (Target& t : targets) {
    addPending(&t);
    t.index->Flush();
    if (t.ok) ++rebuilt;
    t.index->Unlock();
  }
  return rebuilt;
}
