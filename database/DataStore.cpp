/*
 * Keeps records back to back behind a fixed header and hands out offsets counted from the end of
 * that header. The file holds no record lengths, so the caller must keep each offset with its
 * size. WriteRecord and ReadRecord go through WriteAt and ReadAt, which share a cached file size
 * and two read blocks that have to mirror the file, while ReadRecords goes to the file directly.
 * Space given to FreeBlock is offered to later writes through m_freed. Records can move only
 * between a successful Open and Close, and Flush is what syncs them to disk.
 */
#include "database/DataStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "database/EngineBytes.h"
#include "database/EngineError.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"

CDataStore::CDataStore() { Initialize(); }

CDataStore::~CDataStore() { Close(); }

void CDataStore::Initialize() {
  m_path = CKeelString();
  m_bReuse = true;
  m_nLastError = 0;
}

// Only names change here: an open file stays open under its old name until the next Open. The
// freed-block list lives beside the data file under the "_del" suffix.
void CDataStore::SetFileName(const CKeelString& path) {
  CEngineLockScope lock(m_lock);
  m_path = path;
  m_freed.SetFileName(GetEngineCompanionPath(path, "_del"));
}

void CDataStore::MakeHeader(uint8_t* header) { PutSignature(header, "Data", kDataVersion); }

void CDataStore::TakeFileSize() { TakeFileSize(m_file.IsOpen() ? m_file.GetSize() : 0); }

// Both read blocks are emptied along with the new size, because whatever changed the size may have
// changed the bytes they hold.
void CDataStore::TakeFileSize(int64_t size) {
  m_nFileSize = size;
  m_scanBlock.length = 0;
  m_loneBlock.length = 0;
}

// Copies only the overlap of the write and the block. With a block over 100 to 149, a write of 20
// bytes at 140 patches 10 bytes at index 40; one at 90 patches 10 bytes at index 0, taken from the
// write's own byte 10. A write that misses the block changes nothing.
void CDataStore::ReadBlock::Patch(int64_t position, const void* data, int32_t size) {
  const int64_t blockEnd = start + length;
  const int64_t from = position > start ? position : start;
  const int64_t to = position + size < blockEnd ? position + size : blockEnd;
  if (from >= to) return;
  memcpy(bytes.data() + (from - start), static_cast<const uint8_t*>(data) + (from - position),
         static_cast<size_t>(to - from));
}

bool CDataStore::WriteAt(int64_t position, const void* data, int32_t size) {
  m_bUnsynced = true;
  // Noted before the write: part of a failed one may have reached the file.
  m_written.Note(position, size);
  if (!m_file.WriteAt(position, data, size)) {
    // Part of it may have reached the file: ask the system again rather than guess.
    TakeFileSize();
    return false;
  }
  // An overwrite inside the file leaves the size alone; only a write that passes the end raises
  // it.
  if (position + size > m_nFileSize) m_nFileSize = position + size;
  // Without these patches a later ReadAt could return the old bytes from memory.
  m_scanBlock.Patch(position, data, size);
  m_loneBlock.Patch(position, data, size);
  return true;
}

// Positions here count from the start of the file, header included. The cached size bounds the
// read, so a range that passes the end fails without touching the file.
bool CDataStore::ReadAt(int64_t position, void* buffer, int32_t size) {
  if (position < 0 || size < 1 || position + size > m_nFileSize) return false;
  for (const ReadBlock* block : {&m_scanBlock, &m_loneBlock}) {
    if (block->Holds(position, size)) {
      memcpy(buffer, block->bytes.data() + (position - block->start), static_cast<size_t>(size));
      return true;
    }
  }
  // A read that carries on from either block is taken for a scan and fills the scan block; any
  // other fills the lone block, so a stray lookup between two steps of a scan does not throw the
  // scan's bytes away.
  const bool scan = m_scanBlock.Continues(position) || m_loneBlock.Continues(position);
  ReadBlock* block = scan ? &m_scanBlock : &m_loneBlock;
  const int64_t want = scan ? kDataReadBlockLarge : kDataReadBlockSmall;
  // A record larger than the block goes straight into the caller's buffer and leaves both blocks
  // as they were.
  if (size > want) {
    int32_t got = 0;
    return m_file.ReadAt(position, buffer, size, &got) && got == size;
  }
  if (!FillBlock(block, position, want, size)) return false;
  memcpy(buffer, block->bytes.data(), static_cast<size_t>(size));
  return true;
}

bool CDataStore::FillBlock(ReadBlock* block, int64_t position, int64_t want, int32_t size) {
  if (want > m_nFileSize - position) want = m_nFileSize - position;
  if (block->bytes.size() < static_cast<size_t>(want))
    block->bytes.resize(static_cast<size_t>(want));
  // Emptied before the read, since a failed one may leave the buffer half overwritten; the block
  // then claims to hold nothing.
  block->length = 0;
  int32_t got = 0;
  // Fewer bytes than wanted are fine as long as the part asked for arrived.
  if (!m_file.ReadAt(position, block->bytes.data(), static_cast<int32_t>(want), &got) ||
      got < size) {
    return false;
  }
  block->start = position;
  block->length = got;
  return true;
}

bool CDataStore::WriteHeader() {
  uint8_t header[kDataHeaderSize];
  MakeHeader(header);
  if (!WriteAt(0, header, kDataHeaderSize)) {
    // After a failed write the header on disk is unknown, so Close must not assume that it is
    // right.
    m_diskHeader.Forget();
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  m_diskHeader.Note(header);
  return true;
}

bool CDataStore::Open() {
  CEngineLockScope lock(m_lock);
  Close();
  m_nLastError = 0;
  // Set although nothing was written yet, so the first Flush after an open writes the header and
  // syncs.
  m_bUnsynced = true;
  m_written.Clear();
  if (m_path.GetLength() == 0) {
    m_nLastError = kEngineErrorNoPath;
    return false;
  }
  if (m_bReuse) m_freed.Load();
  bool missing = false;
  if (OpenEngineFile(&m_file, m_path, &missing)) {
    int64_t fileSize = 0;
    if (!CheckHeader(&fileSize)) {
      m_file.Close();
      m_diskHeader.Forget();
      TakeFileSize();
      // Keeps a more exact code set by CheckHeader or the upgrade; this one covers a rewritten
      // header that fails its final check.
      if (!m_nLastError) m_nLastError = kEngineErrorBadHeader;
      return false;
    }
    TakeFileSize(fileSize);
    return true;
  }
  // Only a missing file is created. One that exists but does not open is left untouched, as Create
  // would put its records at risk.
  if (!missing) {
    m_nLastError = kEngineErrorOpenFailed;
    return false;
  }
  if (!m_file.Create(m_path)) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  TakeFileSize();
  if (!WriteHeader()) {
    m_file.Close();
    TakeFileSize();
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  return true;
}

bool CDataStore::CheckHeader(int64_t* fileSize) {
  uint8_t header[kDataHeaderSize];
  *fileSize = m_file.GetSize();
  m_diskHeader.Forget();
  if (*fileSize < kDataHeaderSize || !ReadFileAt(&m_file, 0, header, kDataHeaderSize) ||
      !CheckSignature(header, "Data", kDataVersion)) {
    m_nLastError = kEngineErrorBadHeader;
    return false;
  }
  m_diskHeader.Note(header);
  // The number after the signature field is the version; 1 means the longer header, which has to
  // be converted before any offset is used.
  if (GetI32LE(header + kSignatureFieldSize) != 1) return true;
  const bool upgraded = UpgradeVersion1();
  *fileSize = m_file.GetSize();
  return upgraded;
}

// Version 1 kept 8 more header bytes. The records are copied behind a version 2 header into a
// temporary file that replaces the data file only once it is complete and flushed; offsets count
// from the end of the header, so the dictionary stays valid.
bool CDataStore::UpgradeVersion1() {
  CKeelString temp = GetEngineTempPath(m_path);
  int64_t size = m_file.GetSize();
  if (size < kDataVersion1HeaderSize) {
    m_nLastError = kEngineErrorBadHeader;
    return false;
  }
  std::vector<uint8_t> buffer;
  int64_t rest = size - kDataVersion1HeaderSize;
  // A file with a header and no records gives a chunk of 0, so the buffer stays unsized and the
  // copy loop does not run.
  int32_t chunk = rest > kDataUpgradeChunk ? kDataUpgradeChunk : static_cast<int32_t>(rest);
  CEngineFileWriter writer;
  if (!writer.Create(temp)) {
    writer.Abandon();
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  uint8_t header[kDataHeaderSize];
  MakeHeader(header);
  writer.Append(header, kDataHeaderSize);
  if (chunk > 0) buffer.resize(chunk);
  int64_t at = kDataVersion1HeaderSize;
  bool readOk = true;
  // A failed append ends the loop early, and Finish below decides whether the copy counts.
  while (at < size && writer.Ok()) {
    int32_t n = size - at > chunk ? chunk : static_cast<int32_t>(size - at);
    if (!ReadFileAt(&m_file, at, buffer.data(), n)) {
      readOk = false;
      break;
    }
    writer.Append(buffer.data(), n);
    at += n;
  }
  if (!readOk) {
    writer.Abandon();
    m_nLastError = kEngineErrorReadFailed;
    return false;
  }
  if (!writer.Finish()) {
    EngineDeleteFile(temp);
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  // The old file is closed first because Windows does not normally let an open file be replaced.
  // From here on a failure returns with the store closed.
  m_file.Close();
  m_diskHeader.Forget();
  if (!EngineReplaceFile(temp, m_path)) {
    EngineDeleteFile(temp);
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  if (!m_file.OpenForReadWrite(m_path)) {
    m_nLastError = kEngineErrorOpenFailed;
    return false;
  }
  uint8_t check[kDataHeaderSize];
  return ReadFileAt(&m_file, 0, check, kDataHeaderSize) &&
         CheckSignature(check, "Data", kDataVersion);
}

// The list is saved only while the file is open, which is when it is the loaded list: a second
// Close (the destructor's) or the Close that begins Open must not overwrite the file with an
// empty one.
bool CDataStore::Close() {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) {
    m_freed.Clear();
    return false;
  }
  // A list saved since its last change is on the disk as it is, and so is a header that the
  // file held at the open or that was written since: the header never changes.
  if (m_bReuse) m_freed.SaveIfChanged();
  m_freed.Clear();
  uint8_t header[kDataHeaderSize];
  MakeHeader(header);
  // The header goes out while the file is still open, and only when the disk is not known to hold
  // it.
  if (!m_diskHeader.Holds(header)) WriteHeader();
  m_file.Close();
  m_diskHeader.Forget();
  TakeFileSize();
  m_written.Clear();
  return true;
}

// Unlike Close, this leaves the freed-block list and the noted writes as they are, writes the
// header each time and returns whether that worked.
bool CDataStore::CloseFile() {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return false;
  bool ok = WriteHeader();
  m_file.Close();
  m_diskHeader.Forget();
  TakeFileSize();
  return ok;
}

// A file that nothing was written to since it was last synced, and a freed-block list that did
// not change since it was saved, are left alone: a table flushed after every change touches
// only what the change touched.
bool CDataStore::CopyFileTo(const CKeelString& target) {
  // Held for the whole copy, so that no record written through this store lands in the middle of
  // it.
  CEngineLockScope lock(m_lock);
  return CopyOpenEngineFile(&m_file, target);
}

bool CDataStore::Flush() {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return false;
  bool ok = true;
  if (m_bUnsynced) {
    ok = WriteHeader();
    if (ok && !m_file.Flush()) {
      m_nLastError = kEngineErrorWriteFailed;
      ok = false;
    }
    // Cleared last, because WriteHeader itself sets the flag through WriteAt. A failure leaves it
    // set, and the next Flush tries again.
    if (ok) m_bUnsynced = false;
  }
  if (m_bReuse && !m_freed.SaveIfChanged()) ok = false;
  return ok;
}

// Does the work of Flush in two locked parts with the sync between them, so that reads, which need
// m_lock, do not wait for the disk.
bool CDataStore::FlushBesideReaders() {
  bool ok = true;
  bool sync = false;
  {
    CEngineLockScope lock(m_lock);
    if (!m_file.IsOpen()) return false;
    if (m_bUnsynced) {
      ok = WriteHeader();
      sync = ok;
    }
  }
  if (sync) {
    const bool synced = m_file.Flush();
    CEngineLockScope lock(m_lock);
    if (synced) {
      m_bUnsynced = false;
    } else {
      m_nLastError = kEngineErrorWriteFailed;
      ok = false;
    }
  }
  // The freed-block list has a lock of its own, which reads do not take.
  if (m_bReuse && !m_freed.SaveIfChanged()) ok = false;
  return ok;
}

bool CDataStore::WriteRecord(const void* data, int64_t size, int64_t* offset) {
  CEngineLockScope lock(m_lock);
  // The upper limit is the largest 32-bit signed count, which is what WriteAt takes.
  if (!data || size < 1 || size > 0x7FFFFFFF || !offset || !m_file.IsOpen()) return false;
  int64_t at = 0;
  bool reused = m_bReuse && m_freed.TakeBlock(size, &at);
  // Without a fitting freed block the record goes to the end of the file, or to m_nAppendFloor
  // when that lies further on.
  if (!reused) at = std::max(m_nFileSize - kDataHeaderSize, m_nAppendFloor);
  if (at < 0) return false;
  if (!WriteAt(kDataHeaderSize + at, data, static_cast<int32_t>(size))) {
    // The block stays free: the record never made it there.
    if (reused) m_freed.AddBlock(at, size);
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  *offset = at;
  return true;
}

// The records lie back to back in data, in the order of sizes. If a write fails partway through
// the one-by-one path, offsets lists the records that were already stored.
bool CDataStore::WriteRecords(const uint8_t* data, const std::vector<int64_t>& sizes,
                              std::vector<int64_t>* offsets) {
  CEngineLockScope lock(m_lock);
  if (!data || !offsets || !m_file.IsOpen()) return false;
  offsets->clear();
  int64_t total = 0;
  for (int64_t size : sizes) {
    // Sizes are checked in full before the first write, so a bad one leaves the file unchanged.
    if (size < 1) return false;
    total += size;
  }
  // With reuse on, each record may land in a different freed block, so they are written singly. So
  // are batches too large for one write.
  if (m_bReuse || sizes.size() < 2 || total > 0x7FFFFFFF) {
    for (int64_t size : sizes) {
      int64_t offset = 0;
      if (!WriteRecord(data, size, &offset)) return false;
      offsets->push_back(offset);
      data += size;
    }
    return true;
  }
  const int64_t at = std::max(m_nFileSize - kDataHeaderSize, m_nAppendFloor);
  if (at < 0) return false;
  if (!WriteAt(kDataHeaderSize + at, data, static_cast<int32_t>(total))) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  // One write at 100 with sizes 10, 20 and 5 gives the offsets 100, 110 and 130.
  int64_t offset = at;
  for (int64_t size : sizes) {
    offsets->push_back(offset);
    offset += size;
  }
  return true;
}

// The size of the record already there is not known here: a longer one runs into its neighbour, so
// the caller must keep within the old space.
bool CDataStore::OverwriteRecord(const void* data, int64_t size, int64_t offset) {
  CEngineLockScope lock(m_lock);
  if (!data || size < 1 || size > 0x7FFFFFFF || offset < 0 || !m_file.IsOpen()) return false;
  if (!WriteAt(kDataHeaderSize + offset, data, static_cast<int32_t>(size))) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  return true;
}

bool CDataStore::ReadRecord(void* buffer, int64_t size, int64_t offset) {
  CEngineLockScope lock(m_lock);
  if (!buffer || size < 1 || size > 0x7FFFFFFF || offset < 0 || !m_file.IsOpen()) return false;
  if (!ReadAt(kDataHeaderSize + offset, buffer, static_cast<int32_t>(size))) {
    m_nLastError = kEngineErrorReadFailed;
    return false;
  }
  return true;
}

// Sorts the caller's list by offset and joins near neighbours into runs, each fetched with one
// file read into scratch. The list comes back reordered, and a failure may leave some targets
// filled.
bool CDataStore::ReadRecords(std::vector<RecordRead>* reads, std::vector<uint8_t>* scratch) {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return false;
  const int64_t stored = m_nFileSize - kDataHeaderSize;
  for (const RecordRead& read : *reads) {
    // Subtracting the size from the stored length avoids the overflow that adding it to a huge
    // offset could cause. All requests are checked before any target is filled.
    if (read.size < 1 || read.offset < 0 || read.offset > stored - read.size) {
      m_nLastError = kEngineErrorReadFailed;
      return false;
    }
  }
  // The integrity check asks for its records in the order they lie already. The order of reads
  // of one offset does not matter: each fills its own target.
  const auto byOffset = [](const RecordRead& a, const RecordRead& b) { return a.offset < b.offset; };
  if (!std::is_sorted(reads->begin(), reads->end(), byOffset))
    std::sort(reads->begin(), reads->end(), byOffset);
  std::vector<uint8_t>& run = *scratch;
  for (size_t first = 0; first < reads->size();) {
    const int64_t from = (*reads)[first].offset;
    int64_t to = from + (*reads)[first].size;
    size_t last = first + 1;
    for (; last < reads->size(); ++last) {
      const RecordRead& next = (*reads)[last];
      // The maximum matters when a record lies inside an earlier one: after 0 to 100, a read of 20
      // to 50 must not pull the end back to 50.
      const int64_t end = std::max(to, next.offset + next.size);
      // Reads of 100 bytes at 0 and 50 at 120 leave a gap of 20 and span 170; they join only if
      // both numbers are within the limits. A single record over the run size still forms a run by
      // itself.
      if (next.offset - to > kDataReadRunGap || end - from > kDataReadRunSize) break;
      to = end;
    }
    if (run.size() < static_cast<size_t>(to - from)) run.resize(static_cast<size_t>(to - from));
    int32_t got = 0;
    if (!m_file.ReadAt(kDataHeaderSize + from, run.data(), static_cast<int32_t>(to - from), &got) ||
        got != to - from) {
      m_nLastError = kEngineErrorReadFailed;
      return false;
    }
    for (size_t i = first; i < last; ++i) {
      const RecordRead& read = (*reads)[i];
      memcpy(read.target, run.data() + (read.offset - from), static_cast<size_t>(read.size));
    }
    first = last;
  }
  return true;
}

// The record's bytes stay in the file. With reuse off the call still succeeds, but the space is
// not offered again.
bool CDataStore::FreeBlock(int64_t size, int64_t offset) {
  CEngineLockScope lock(m_lock);
  if (size < 1 || offset < 0 || !m_file.IsOpen()) return false;
  if (m_bReuse) m_freed.AddBlock(offset, size);
  return true;
}

bool CDataStore::ClearFreedBlocks() {
  CEngineLockScope lock(m_lock);
  return m_freed.ClearAndSave();
}

bool CDataStore::Reset() {
  CEngineLockScope lock(m_lock);
  // The freed blocks point into records that are about to go, so the list is emptied first. On a
  // closed store that is all that happens.
  m_freed.ClearAndSave();
  if (!m_file.IsOpen()) return true;
  uint8_t header[kDataHeaderSize];
  MakeHeader(header);
  m_file.Close();
  m_diskHeader.Forget();
  m_written.Clear();
  bool ok = ReplaceFileContents(m_path, header, kDataHeaderSize);
  if (!ok) m_nLastError = kEngineErrorWriteFailed;
  // The reopen comes first in the expression so that it is tried even when the replacement failed;
  // the store then goes on with whatever file is there.
  ok = m_file.OpenForReadWrite(m_path) && ok;
  TakeFileSize();
  return ok;
}

bool CDataStore::DeleteFiles() {
  CEngineLockScope lock(m_lock);
  // The file has to be closed before it can be deleted, and this also drops the cached size and
  // blocks.
  Close();
  bool ok = true;
  // A data file that is already missing counts as success; the result says nothing of the
  // freed-block file.
  if (EngineFileExists(m_path)) ok = EngineDeleteFile(m_path) && ok;
  m_freed.ClearAndSave();
  return ok;
}

int64_t CDataStore::GetFileSize() {
  CEngineLockScope lock(m_lock);
  return m_file.IsOpen() ? m_nFileSize : 0;
}

int64_t CDataStore::GetTotalSize() {
  CEngineLockScope lock(m_lock);
  if (!m_file.IsOpen()) return 0;
  int64_t total = m_nFileSize;
  CKeelString del = m_freed.GetFileName();
  // Measured on disk, so changes to the list that are not saved yet are not counted.
  if (EngineFileExists(del)) {
    CFileInterface f;
    if (f.OpenForQuery(del)) total += f.GetSize();
  }
  return total;
}

void CDataStore::TrackWrites(bool on) {
  CEngineLockScope lock(m_lock);
  m_written.SetTracking(on);
}

bool CDataStore::HasWritten() {
  CEngineLockScope lock(m_lock);
  return !m_written.IsEmpty();
}

bool CDataStore::AddWrittenTo(CFlushLogRecord* record, uint8_t code) {
  CEngineLockScope lock(m_lock);
  // With nothing noted the record is left as it is and the call succeeds, even on a closed store.
  if (m_written.IsEmpty()) return true;
  return m_file.IsOpen() && AddWrittenPieces(&m_file, m_nFileSize, m_written, code, record);
}

// Drops the noted ranges without touching the file, so a later AddWrittenTo covers only writes
// made after this call.
void CDataStore::ForgetWritten() {
  CEngineLockScope lock(m_lock);
  m_written.Clear();
}
