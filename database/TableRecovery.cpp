// Repair of a table that was not checkpointed before the process or the machine stopped (it
// opened with its "_unflushed" marker). Once the flush log's records are written back
// (ReplayFlushLog, before the stores open), its files hold the last flushed state plus any mix
// of the writes made since: a dictionary entry whose record never reached the data file, a
// record that names a text whose entry was lost, a hole of zeros where a lost append lay before
// a kept one. Everything flushed is intact (releases wait for the checkpoint, TableManager.h),
// so the repair only has to make the rows written since consistent again:
//   - a row whose record cannot be read, or is not of the table's record size, goes;
//   - a text cell gets a text of its own when its text is lost or unreadable (an empty one), or
//     marked deleted or shared with another row (a copy), so that no later release of one row's
//     text takes another row's;
//   - the text store's next identifier rises above every identifier a row names;
//   - texts that no row names go (their release was waiting for the flush that did not come);
//   - every index is rebuilt from the rows;
//   - row identifiers continue after the bound that the marker reserved.
// A checkpoint then makes the repair durable and removes the marker.

#include <algorithm>
#include <climits>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/EngineBytes.h"
#include "database/EngineError.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"
#include "database/IntegrityCheck.h"
#include "database/KeptAside.h"
#include "database/RecordStore.h"
#include "database/TableManager.h"
#include "foundation/KeelFormat.h"

bool CTableManager::RecoverUnflushed() {
  CEngineLockScope lock(m_lock);
  MarkerFields marker = ReadMarker();
  if (marker.idBound > m_dictionary.GetNextId()) m_dictionary.SetNextId(marker.idBound);
  // Entries appended since the flush may be holes or torn; damage before them stays reported.
  m_dictionary.ForgiveDamageFrom(marker.dictSlots);
  m_texts.GetDictionary().ForgiveDamageFrom(marker.textSlots);
  if (m_columns.empty()) return FinishRecovery();
  if (marker.firstNewId != -1) {
    ApplyJournal(marker);
    // The freed-block list on disk is the last checkpoint's: blocks taken since may hold the
    // rows' records now.
    DropFreedBlocksInUse(&m_dictionary, &m_data);
    for (const std::pair<int64_t, int64_t>& block : m_replayedBlocks)
      m_deferredBlocks.push_back({block.second, block.first});
    KeepSoundDeferredBlocks();
  }
  m_replayedBlocks.clear();
  // One read of every record: rows that cannot be read go; the others keep their text
  // identifiers (textIds holds textColumns of them per row, in column order).
  size_t textColumns = 0;
  for (CTableRowUpdateInfoValue* v : m_pending.GetValues())
    if (v->type == kColumnText) ++textColumns;
  std::vector<int64_t> readable;
  std::vector<int64_t> textIds;
  int64_t nextText = m_texts.GetDictionary().GetNextId();
  for (int64_t row : GetLiveRowIds()) {
    if (!ReadRecordOf(row, &m_pending)) {
      if (!m_dictionary.DeleteEntry(row)) return false;
      continue;
    }
    readable.push_back(row);
    for (CTableRowUpdateInfoValue* v : m_pending.GetValues()) {
      if (v->type != kColumnText) continue;
      m_pending.Unpack(v, nullptr);
      textIds.push_back(v->textId);
      if (v->textId >= nextText) nextText = v->textId + 1;
    }
  }
  // Before any text is added, so that none takes an identifier a row names.
  if (nextText > m_texts.GetDictionary().GetNextId()) m_texts.GetDictionary().SetNextId(nextText);
  std::unordered_set<int64_t> owned;
  for (size_t i = 0; i < readable.size(); ++i) {
    if (!GiveTextCellsOwnTexts(readable[i], textIds.data() + i * textColumns, textColumns,
                               &owned))
      return false;
  }
  DeleteUnreferencedTexts(owned);
  m_pending.ClearValues(Now());
  std::vector<CTableColumn*> indexed = GetIndexedColumns();
  if (RebuildIndexesOf(indexed) != static_cast<int32_t>(indexed.size())) return false;
  return FinishRecovery();
}

// The repair is durable and the marker gone: a log left beside the table names nothing now.
bool CTableManager::FinishRecovery() {
  if (!Checkpoint()) return false;
  m_flushLog.DeleteFile();
  return true;
}

// A marker that cannot be read reserved nothing more than the dictionary shows, and dates no
// entry: all of them count as written since the flush. So does every entry under a version 1
// marker, which names neither the slots nor a journal.
CTableManager::MarkerFields CTableManager::ReadMarker() {
  MarkerFields fields;
  CFileInterface file;
  uint8_t bytes[kUnflushedMarkerSize] = {0};
  if (!file.OpenForReading(GetUnflushedMarkerPath())) return fields;
  const int64_t size = file.GetSize();
  const int32_t wanted = static_cast<int32_t>(std::min<int64_t>(size, kUnflushedMarkerSize));
  bool read = size >= kUnflushedMarkerVersion1Size && ReadFileAt(&file, 0, bytes, wanted);
  file.Close();
  if (!read || !CheckSignature(bytes, "Unflushed", kUnflushedMarkerVersion)) return fields;
  const int32_t version = GetI32LE(bytes + 50);
  fields.idBound = GetI64LE(bytes + 54);
  if (version >= 2 && size >= kUnflushedMarkerVersion2Size) {
    fields.dictSlots = GetI64LE(bytes + 62);
    fields.textSlots = GetI64LE(bytes + 70);
    fields.epoch = GetI64LE(bytes + 78);
    fields.firstNewId = GetI64LE(bytes + 86);
  }
  if (version >= 3 && size >= kUnflushedMarkerSize) fields.generation = GetI64LE(bytes + 94);
  return fields;
}

// The records of the marker's generation hold bytes that flushes made durable through the log
// and that the files may have lost: they are written back in the order they were logged, so
// that each byte ends as the last flush left it, and synced. The marker is then rewritten for
// the period the last record opened, naming no log, before anything else is written: a second
// stop repairs from that marker instead of writing the records again over the repair's work.
// Writing them again over files that already hold them changes nothing, so a stop before the
// new marker is durable is repaired the same way again.
bool CTableManager::ReplayFlushLog() {
  MarkerFields marker = ReadMarker();
  if (marker.generation == 0) return true;
  CFlushLogContents contents;
  CFlushLog::Read(m_flushLog.GetFileName(), marker.generation, &contents);
  if (contents.records == 0) return true;
  const CKeelString paths[] = {GetCompanionFilePath("_data"), GetCompanionFilePath("_dict"),
                               GetCompanionFilePath("_textdata"),
                               GetCompanionFilePath("_textdict")};
  // A piece may lie past the end of a file that lost its last appends, but never further than
  // the log holds bytes: a damaged offset must not grow a file without bound.
  const int64_t reach = static_cast<int64_t>(contents.bytes.size());
  CFileInterface files[4];
  int64_t sizes[4] = {0, 0, 0, 0};
  bool ok = true;
  for (const CFlushLogContents::Piece& piece : contents.pieces) {
    const int k = piece.file - kFlushLogData;
    if (!files[k].IsOpen()) {
      if (!EngineFileExists(paths[k]) || !files[k].OpenForReadWrite(paths[k])) {
        ok = false;
        break;
      }
      sizes[k] = files[k].GetSize();
    }
    if (piece.length == 0) continue;
    if (piece.offset > sizes[k] + reach ||
        !WriteFileAt(&files[k], piece.offset, contents.bytes.data() + piece.at, piece.length)) {
      ok = false;
      break;
    }
  }
  for (CFileInterface& file : files) {
    if (!file.IsOpen()) continue;
    if (ok && !file.Flush()) ok = false;
    file.Close();
  }
  if (!ok) return false;
  MarkerFields period;
  period.idBound = std::max(marker.idBound, contents.highestIdBound);
  period.dictSlots = contents.last.dictSlots;
  period.textSlots = contents.last.textSlots;
  period.epoch = contents.last.epoch;
  period.firstNewId = contents.last.firstNewId;
  if (!WriteMarker(period)) return false;
  m_replayedBlocks = contents.releasedBlocks;
  return true;
}

// Each row takes the newest journaled version whose record and texts give its checksum, or goes
// when that newest entry is a deletion; a row without one keeps the record its entry names on
// disk, which is the flushed one (a flush makes the journal, or the log record holding the
// entry, durable before it writes the entry of any row that moved), unless it was inserted
// since the flush (its entry may be torn): then it goes, as an insert the disk lost. The
// flushed records of rows that moved are released by the checkpoint that ends the repair, those
// that KeepSoundDeferredBlocks finds sound.
void CTableManager::ApplyJournal(const MarkerFields& marker) {
  std::vector<CRowJournalEntry> entries = CRowJournal::Read(m_journal.GetFileName(), marker.epoch);
  std::unordered_map<int64_t, std::vector<size_t>> byRow;
  for (size_t i = 0; i < entries.size(); ++i) byRow[entries[i].row].push_back(i);
  const int64_t size = m_pending.GetRecordSize();
  const int64_t dataEnd = m_data.GetFileSize() - kDataHeaderSize;
  std::vector<int64_t> gone;
  for (int64_t row : GetLiveRowIds()) {
    CDictionaryEntry* entry = m_dictionary.Lookup(row);
    bool placed = false;
    bool deleted = false;
    auto it = byRow.find(row);
    if (it != byRow.end()) {
      for (auto k = it->second.rbegin(); k != it->second.rend() && !placed; ++k) {
        const CRowJournalEntry& e = entries[*k];
        if (e.recordOffset == kRowJournalDeleted) {
          placed = deleted = true;
          break;
        }
        if (e.recordOffset < 0 || e.recordOffset > dataEnd - size ||
            !m_data.ReadRecord(m_pending.GetBuffer(), size, e.recordOffset) ||
            !m_pending.UnpackAll(&m_texts) || RowChecksum(row, &m_pending) != e.checksum)
          continue;
        placed = true;
        m_recordsPastTheEnd.erase(row);
        if (entry->recordOffset == e.recordOffset && entry->recordSize == size) continue;
        if (row < marker.firstNewId && entry->recordSize == size)
          m_deferredBlocks.push_back({size, entry->recordOffset});
        entry->recordOffset = e.recordOffset;
        entry->recordSize = static_cast<int32_t>(size);  // a row's size, far below INT32_MAX
        m_movedRows.insert(row);
      }
    }
    if (deleted) {
      // Its entry names the flushed record or one of this period, which may be torn.
      if (row < marker.firstNewId && entry->recordSize == size)
        m_deferredBlocks.push_back({size, entry->recordOffset});
      gone.push_back(row);
    } else if (!placed && row >= marker.firstNewId) {
      gone.push_back(row);
    }
  }
  for (int64_t row : gone) m_dictionary.DeleteEntry(row);
  m_pending.ClearValues(Now());
}

namespace {

typedef std::pair<int64_t, int64_t> ByteRange;  // [start, end)

// Sorted, with touching and overlapping ranges joined; empty ranges left out.
std::vector<ByteRange> JoinRanges(std::vector<ByteRange> ranges) {
  std::sort(ranges.begin(), ranges.end());
  std::vector<ByteRange> joined;
  for (const ByteRange& r : ranges) {
    if (r.second <= r.first) continue;
    if (!joined.empty() && r.first <= joined.back().second)
      joined.back().second = std::max(joined.back().second, r.second);
    else
      joined.push_back(r);
  }
  return joined;
}

bool OverlapsAny(const std::vector<ByteRange>& joined, int64_t start, int64_t end) {
  auto next = std::upper_bound(joined.begin(), joined.end(), ByteRange(start, INT64_MAX));
  if (next != joined.begin() && std::prev(next)->second > start) return true;
  return next != joined.end() && next->first < end;
}

}  // namespace

// A row that moved since the flush names its flushed record only through its dictionary entry
// on disk, and a stop while a flush was writing that entry can leave it naming a mix of the old
// and the new place. So the repair releases such a block only when it lies within the file and
// clear of every live record, every freed block and every block released before it; any other
// stays unused until a compaction. Releasing space that nothing uses is harmless; releasing a
// live row's bytes hands them to the next insert.
void CTableManager::KeepSoundDeferredBlocks() {
  if (m_deferredBlocks.empty()) return;
  std::vector<ByteRange> taken;
  m_dictionary.GetLiveRanges(&taken);
  std::vector<std::pair<int64_t, int64_t>> freed;
  m_data.GetFreedBlocks().GetBlocks(&freed);
  for (const std::pair<int64_t, int64_t>& block : freed)
    taken.push_back({block.first, block.first + block.second});
  const std::vector<ByteRange> joined = JoinRanges(std::move(taken));
  const int64_t dataEnd = m_data.GetFileSize() - kDataHeaderSize;
  std::vector<DeferredBlock> sound;
  for (const DeferredBlock& block : m_deferredBlocks) {
    if (block.offset < 0 || block.size < 1 || block.offset > dataEnd - block.size) continue;
    const int64_t end = block.offset + block.size;
    if (OverlapsAny(joined, block.offset, end)) continue;
    bool clash = false;
    for (const DeferredBlock& kept : sound)
      clash = clash || (kept.offset < end && block.offset < kept.offset + kept.size);
    if (!clash) sound.push_back(block);
  }
  m_deferredBlocks.swap(sound);
}

// ids: the row's text identifiers in column order, replaced where the row gets a new text; the
// record is written again only then.
bool CTableManager::GiveTextCellsOwnTexts(int64_t row, int64_t* ids, size_t count,
                                          std::unordered_set<int64_t>* owned) {
  bool changed = false;
  for (size_t k = 0; k < count; ++k) {
    CKeelString text;
    bool read = ids[k] != -1 && m_texts.ReadText(ids[k], &text);
    if (read && m_texts.TextExists(ids[k]) && owned->insert(ids[k]).second) continue;
    int64_t id = m_texts.AddText(read ? text : CKeelString());
    if (id == -1) return false;
    owned->insert(id);
    ids[k] = id;
    changed = true;
  }
  if (!changed) return true;
  CDictionaryEntry* entry = m_dictionary.Lookup(row);
  if (!entry || !ReadRecordOf(row, &m_pending)) return false;
  size_t k = 0;
  for (CTableRowUpdateInfoValue* v : m_pending.GetValues()) {
    m_pending.Unpack(v, nullptr);
    if (v->type == kColumnText) v->textId = ids[k++];
  }
  return m_pending.Pack() &&
         m_data.OverwriteRecord(m_pending.GetBuffer(), entry->recordSize, entry->recordOffset);
}

void CTableManager::DeleteUnreferencedTexts(const std::unordered_set<int64_t>& owned) {
  CDictionaryManager& texts = m_texts.GetDictionary();
  std::vector<int64_t> unreferenced;
  for (CDictionaryEntry* e = texts.GetFirstEntry(); e; e = texts.GetNextEntry())
    if (!e->deleted && owned.count(e->id) == 0) unreferenced.push_back(e->id);
  texts.EndIteration();
  for (int64_t id : unreferenced) m_texts.DeleteText(id);
}

// The repair of records that cannot be read (integrity check): the table's files are kept aside
// as they are (KeptAside.h), each such record's bytes that the data file holds beside them, made
// durable, and only then are the rows removed. Their blocks are not freed: their places in the
// file are not to be trusted. When the files cannot be kept, no row is removed.
bool CTableManager::SetRowsAside(const std::vector<int64_t>& rows, int32_t code, int64_t told,
                                 CKeelString* folder) {
  CEngineLockScope lock(m_lock);
  if (m_bFatal || !IsOpen() || rows.empty()) return false;
  static const int64_t kLargestSetAside = 16 * 1024 * 1024;
  CKeptAside aside;
  if (!aside.Begin(this)) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  if (folder) *folder = aside.GetFolder();
  const int64_t dataEnd = m_data.GetFileSize() - kDataHeaderSize;
  bool ok = true;
  std::vector<int64_t> kept;
  for (int64_t row : rows) {
    CDictionaryEntry* entry = m_dictionary.Lookup(row);
    if (!entry || entry->deleted) continue;
    std::vector<uint8_t> bytes;
    int64_t from = entry->recordOffset;
    if (from >= 0 && from < dataEnd && entry->recordSize > 0) {
      int64_t length = dataEnd - from;
      if (entry->recordSize < length) length = entry->recordSize;
      if (length > kLargestSetAside) length = kLargestSetAside;
      bytes.resize(static_cast<size_t>(length));
      if (!m_data.ReadRecord(bytes.data(), length, from)) bytes.clear();
    }
    if (aside.AddRow(row, bytes.data(), static_cast<int32_t>(bytes.size())))
      kept.push_back(row);
    else
      ok = false;
  }
  // The report counts the rows kept here and any others the same check found changed.
  const int64_t reported = told - static_cast<int64_t>(rows.size() - kept.size());
  if (!aside.Finish(code, reported)) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  if (!BeginChange()) return false;
  for (int64_t row : kept) {
    m_recordsPastTheEnd.erase(row);
    if (!m_dictionary.DeleteEntry(row)) {
      ok = false;
      m_nLastError = kEngineErrorWriteFailed;
    }
  }
  std::vector<CTableColumn*> indexed = GetIndexedColumns();
  if (RebuildIndexesOf(indexed) != static_cast<int32_t>(indexed.size())) ok = false;
  return Flush() && ok;
}
