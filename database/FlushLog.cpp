/*
 * Gathers the byte ranges written to a table's files, packs their present contents into one
 * checksummed record, and appends that to a log that is synced once. Noted ranges go through
 * AddWrittenPieces into the record that StartRecord hands out; Append then finishes, writes and
 * syncs it, or DropRecord gives it up. Begin must succeed before Append can, and a failed Append
 * turns the log off until the next Begin. Read walks the same layout from the start and stops at
 * the first record that does not fit, keeping what came before.
 */
#include "database/FlushLog.h"

#include <algorithm>
#include <cstring>

#include "database/EngineBytes.h"
#include "database/EngineFiles.h"
#include "foundation/Checksum.h"

void CWrittenRanges::SetTracking(bool on) {
  m_bTracking = on;
  Clear();
}

// Once overflowed, calls return at once and the state stays so until Clear or SetTracking.
void CWrittenRanges::Note(int64_t offset, int64_t size) {
  if (!m_bTracking || m_bOverflow || size <= 0 || offset < 0) return;
  // A run of changes that no record could take is synced instead: nothing more is kept of it.
  m_nBytes += size;
  if (m_nBytes > kFlushLogLargestRecord) {
    m_ranges.clear();
    m_ranges.shrink_to_fit();
    m_bOverflow = true;
    return;
  }
  const int64_t end = offset + size;
  // Appends continue the last range: a run of inserts keeps one range per file.
  if (!m_ranges.empty()) {
    Range& last = m_ranges.back();
    // Only the last range is compared, and touching counts as overlap: after [100, 200), a write
    // of 50 bytes at 200 gives [100, 250), and one of 60 bytes at 40 gives [40, 200). Overlaps
    // with earlier ranges wait for Join.
    if (offset <= last.second && end >= last.first) {
      last.first = std::min(last.first, offset);
      last.second = std::max(last.second, end);
      return;
    }
  }
  m_ranges.push_back({offset, end});
  if (m_ranges.size() > kMaxWrittenRanges) {
    Join();
    // Joining must at least halve the list, or it counts as overflow. With 8192 or fewer left, at
    // least 8193 more ranges have to be added before the next sort, so scattered writes do not
    // sort the list on each call.
    if (m_ranges.size() > kMaxWrittenRanges / 2) {
      m_ranges.clear();
      m_ranges.shrink_to_fit();
      m_bOverflow = true;
    }
  }
}

void CWrittenRanges::Join() {
  // Pairs sort by start, so a range can only meet the last joined one. The larger end is kept
  // because a range may lie wholly inside the one before it.
  std::sort(m_ranges.begin(), m_ranges.end());
  std::vector<Range> joined;
  for (const Range& r : m_ranges) {
    if (!joined.empty() && r.first <= joined.back().second)
      joined.back().second = std::max(joined.back().second, r.second);
    else
      joined.push_back(r);
  }
  m_ranges.swap(joined);
}

std::vector<CWrittenRanges::Range> CWrittenRanges::GetJoined() const {
  CWrittenRanges copy;
  copy.m_ranges = m_ranges;
  copy.Join();
  return copy.m_ranges;
}

// Tracking stays as it was; only what was noted goes.
void CWrittenRanges::Clear() {
  m_ranges.clear();
  m_nBytes = 0;
  m_bOverflow = false;
}

void CFlushLogRecord::Start(int64_t generation, int64_t sequence, const CFlushLogPeriod& period) {
  // Bytes 16 to 27, the size and the two counts, stay zero here: Finish fills them once they are
  // known.
  m_bytes.assign(kFlushLogRecordFixedSize, 0);
  m_blocks.clear();
  m_nPieces = 0;
  m_nBlocks = 0;
  uint8_t* p = m_bytes.data();
  PutI64LE(p, generation);
  PutI64LE(p + 8, sequence);
  PutI64LE(p + 28, period.idBound);
  PutI64LE(p + 36, period.dictSlots);
  PutI64LE(p + 44, period.textSlots);
  PutI64LE(p + 52, period.epoch);
  PutI64LE(p + 60, period.firstNewId);
}

// The pointer returned is good only until the next AddPiece or Finish, since either may move the
// buffer. GetSize already counts the checksum and the released blocks held aside, so a record with
// nothing else in it takes a piece of at most 1048576 - 68 - 4 - 13 = 1048491 bytes.
uint8_t* CFlushLogRecord::AddPiece(uint8_t file, int64_t offset, int32_t length) {
  if (length < 0 ||
      GetSize() + kFlushLogPieceHeaderSize + static_cast<size_t>(length) >
          static_cast<size_t>(kFlushLogLargestRecord))
    return nullptr;
  const size_t at = m_bytes.size();
  m_bytes.resize(at + kFlushLogPieceHeaderSize + static_cast<size_t>(length));
  uint8_t* p = m_bytes.data() + at;
  p[0] = file;
  PutI64LE(p + 1, offset);
  PutI32LE(p + 9, length);
  ++m_nPieces;
  return p + kFlushLogPieceHeaderSize;
}

void CFlushLogRecord::AddReleasedBlock(int64_t offset, int64_t size) {
  uint8_t block[16];
  PutI64LE(block, offset);
  PutI64LE(block + 8, size);
  // Kept apart from the pieces because blocks come after all pieces in the record, while callers
  // may add the two in any order.
  m_blocks.insert(m_blocks.end(), block, block + 16);
  ++m_nBlocks;
}

// Call once per Start: a second call would add another checksum behind the first.
const std::vector<uint8_t>& CFlushLogRecord::Finish() {
  m_bytes.insert(m_bytes.end(), m_blocks.begin(), m_blocks.end());
  m_blocks.clear();
  // The 4 is the checksum, not yet appended: a record with no pieces or blocks gives 68 + 4 = 72.
  // Size and counts go in before the CRC is taken, so it covers them too.
  PutI32LE(m_bytes.data() + 16, static_cast<int32_t>(m_bytes.size() + 4));
  PutI32LE(m_bytes.data() + 20, m_nPieces);
  PutI32LE(m_bytes.data() + 24, m_nBlocks);
  uint8_t crc[4];
  PutI32LE(crc, static_cast<int32_t>(
                    CalculateCrc32(m_bytes.data(), static_cast<int32_t>(m_bytes.size()))));
  m_bytes.insert(m_bytes.end(), crc, crc + 4);
  return m_bytes;
}

bool AddWrittenPieces(CFileInterface* file, int64_t fileSize, const CWrittenRanges& ranges,
                      uint8_t code, CFlushLogRecord* record) {
  if (ranges.Overflowed()) return false;
  for (const CWrittenRanges::Range& range : ranges.GetJoined()) {
    // A write that failed part way may have noted more than the file holds.
    const int64_t end = std::min(range.second, fileSize);
    if (end <= range.first) continue;
    // Checked before the cast, so the length fits an int32.
    if (end - range.first > kFlushLogLargestRecord) return false;
    const int32_t length = static_cast<int32_t>(end - range.first);
    // The file is read straight into the record. After a false return the record may hold a piece
    // whose bytes were never filled, so it must not be appended.
    uint8_t* bytes = record->AddPiece(code, range.first, length);
    if (!bytes || !ReadFileAt(file, range.first, bytes, length)) return false;
  }
  return true;
}

bool CFlushLog::Begin(int64_t generation) {
  // Cleared first, so that each early return leaves the log inactive.
  m_bActive = false;
  if (m_path.GetLength() == 0) return false;
  if (!m_file.IsOpen()) {
    bool opened = EngineFileExists(m_path) ? m_file.OpenForReadWrite(m_path)
                                           : m_file.Create(m_path);
    if (!opened) return false;
  }
  uint8_t header[kFlushLogHeaderSize];
  PutSignature(header, "FlushLog", kFlushLogVersion);
  if (!WriteFileAt(&m_file, 0, header, kFlushLogHeaderSize)) return false;
  // The old length of a reused file is kept, so its space is written over before the file grows
  // again.
  m_nFileSize = std::max<int64_t>(m_file.GetSize(), kFlushLogHeaderSize);
  m_nGeneration = generation;
  m_nSequence = 0;
  m_nEnd = kFlushLogHeaderSize;
  m_bActive = true;
  return true;
}

CFlushLogRecord& CFlushLog::StartRecord(const CFlushLogPeriod& period) {
  // The number is only taken up when Append succeeds; a dropped record leaves no gap in the
  // sequence, at which Read would stop.
  m_record.Start(m_nGeneration, m_nSequence + 1, period);
  return m_record;
}

namespace {

// What the log is grown with, a piece at a time.
const int32_t kZeroBlock = 64 * 1024;
const uint8_t kZeros[kZeroBlock] = {};

// The size a log of size bytes grows to next: a step as large as the log, from the first
// growth's up to kFlushLogGrowth, and the size a whole number of steps. A log that a table
// flushes once or twice holds a few kilobytes, and a full step of zeros for each was most of
// the writing of its flushes.
int64_t NextGrowth(int64_t size) {
  const int64_t step = std::min(std::max(size, kFlushLogFirstGrowth), kFlushLogGrowth);
  // From the bare header, 54 bytes, the step is 65536 and the size becomes 65536; then 131072,
  // 262144, 524288 and 1048576, and from there one step of 1048576 at a time.
  return (size / step + 1) * step;
}

}  // namespace

// Zeros never read as a record: no generation is 0.
bool CFlushLog::GrowTo(int64_t end) {
  if (end <= m_nFileSize) return true;
  int64_t target = m_nFileSize;
  while (target < end) target = NextGrowth(target);
  for (int64_t at = m_nFileSize; at < target; at += kZeroBlock) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(kZeroBlock, target - at));
    if (!WriteFileAt(&m_file, at, kZeros, n)) return false;
  }
  // Moved only after every block is written, so a failed growth is not counted as space the file
  // has.
  m_nFileSize = target;
  return true;
}

bool CFlushLog::Append() {
  if (!m_bActive) return false;
  const std::vector<uint8_t>& bytes = m_record.Finish();
  const int64_t end = m_nEnd + static_cast<int64_t>(bytes.size());
  if (!GrowTo(end) ||
      !WriteFileAt(&m_file, m_nEnd, bytes.data(), static_cast<int32_t>(bytes.size())) ||
      !m_file.FlushData()) {
    m_bActive = false;
    return false;
  }
  // End and sequence move only after the sync, so they never count a record that is not yet
  // durable.
  m_nEnd = end;
  ++m_nSequence;
  return true;
}

void CFlushLog::DropRecord() {
  if (m_record.GetCapacity() > 64 * 1024) m_record = CFlushLogRecord();
}

// The file stays open, so the next Begin can reuse it.
void CFlushLog::End() {
  m_bActive = false;
  m_nSequence = 0;
  m_nEnd = kFlushLogHeaderSize;
}

void CFlushLog::Close() {
  End();
  if (m_file.IsOpen()) m_file.Close();
}

bool CFlushLog::DeleteFile() {
  Close();
  return !EngineFileExists(m_path) || EngineDeleteFile(m_path);
}

namespace {

// The pieces and blocks of one record whose checksum held; false for any field that does not
// fit the record.
bool ParseRecord(const uint8_t* record, int32_t size, CFlushLogContents* out) {
  const int32_t pieces = GetI32LE(record + 20);
  const int32_t blocks = GetI32LE(record + 24);
  if (pieces < 0 || blocks < 0) return false;
  const int64_t end = size - 4;
  int64_t at = kFlushLogRecordFixedSize;
  const size_t piecesBefore = out->pieces.size();
  const size_t bytesBefore = out->bytes.size();
  bool ok = true;
  for (int32_t i = 0; i < pieces && ok; ++i) {
    if (at + kFlushLogPieceHeaderSize > end) {
      ok = false;
      break;
    }
    const uint8_t* p = record + at;
    CFlushLogContents::Piece piece;
    piece.file = p[0];
    piece.offset = GetI64LE(p + 1);
    piece.length = GetI32LE(p + 9);
    at += kFlushLogPieceHeaderSize;
    if (piece.file < kFlushLogData || piece.file > kFlushLogTextDictionary || piece.offset < 0 ||
        piece.length < 0 || piece.length > end - at) {
      ok = false;
      break;
    }
    // An index rather than a pointer, since bytes may move as later pieces are added.
    piece.at = out->bytes.size();
    out->bytes.insert(out->bytes.end(), record + at, record + at + piece.length);
    out->pieces.push_back(piece);
    at += piece.length;
  }
  // The blocks must fill the rest exactly: with 2 blocks, 32 bytes have to remain before the
  // checksum.
  if (ok && at + static_cast<int64_t>(blocks) * 16 != end) ok = false;
  if (!ok) {
    // Takes back this record's pieces only; those of earlier records stay. Released blocks need no
    // undoing, as they are added after the last check.
    out->pieces.resize(piecesBefore);
    out->bytes.resize(bytesBefore);
    return false;
  }
  for (int32_t i = 0; i < blocks; ++i, at += 16)
    out->releasedBlocks.push_back({GetI64LE(record + at), GetI64LE(record + at + 8)});
  return true;
}

}  // namespace

void CFlushLog::Read(const CKeelString& path, int64_t generation, CFlushLogContents* out) {
  *out = CFlushLogContents();
  CFileInterface file;
  if (path.GetLength() == 0 || !EngineFileExists(path) || !file.OpenForReading(path)) return;
  const int64_t size = file.GetSize();
  uint8_t header[kFlushLogHeaderSize];
  if (size < kFlushLogHeaderSize || !ReadFileAt(&file, 0, header, kFlushLogHeaderSize) ||
      !CheckSignature(header, "FlushLog", kFlushLogVersion))
    return;
  std::vector<uint8_t> record;
  int64_t at = kFlushLogHeaderSize;
  for (int64_t sequence = 1; at + kFlushLogRecordFixedSize + 4 <= size; ++sequence) {
    uint8_t fixed[kFlushLogRecordFixedSize];
    if (!ReadFileAt(&file, at, fixed, kFlushLogRecordFixedSize)) break;
    const int32_t recordSize = GetI32LE(fixed + 16);
    // The size is checked before it is used to allocate or read. The zeros the file was grown with
    // end the loop here, as does a record left from another generation.
    if (GetI64LE(fixed) != generation || GetI64LE(fixed + 8) != sequence ||
        recordSize < kFlushLogRecordFixedSize + 4 || recordSize > kFlushLogLargestRecord ||
        recordSize > size - at)
      break;
    record.resize(static_cast<size_t>(recordSize));
    if (!ReadFileAt(&file, at, record.data(), recordSize)) break;
    const uint32_t crc = static_cast<uint32_t>(GetI32LE(record.data() + recordSize - 4));
    if (crc != CalculateCrc32(record.data(), recordSize - 4)) break;
    if (!ParseRecord(record.data(), recordSize, out)) break;
    const uint8_t* p = record.data();
    // Set only after the whole record parsed, so last belongs to the last record that counts.
    out->last.idBound = GetI64LE(p + 28);
    out->last.dictSlots = GetI64LE(p + 36);
    out->last.textSlots = GetI64LE(p + 44);
    out->last.epoch = GetI64LE(p + 52);
    out->last.firstNewId = GetI64LE(p + 60);
    out->highestIdBound = std::max(out->highestIdBound, out->last.idBound);
    ++out->records;
    at += recordSize;
  }
  file.Close();
}
