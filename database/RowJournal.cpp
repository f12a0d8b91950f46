#include "database/RowJournal.h"

#include "database/EngineBytes.h"
#include "database/EngineFiles.h"
#include "foundation/Checksum.h"

// A journal still open from the period before is written over from its start instead of being
// cut back: entries of an earlier epoch that stay behind the new ones never count, and a
// truncation per flush would cost more than the flush's own writes.
bool CRowJournal::Begin(int64_t epoch) {
  m_nEpoch = epoch;
  m_nEnd = 0;
  if (m_file.IsOpen()) return true;
  return m_path.GetLength() > 0 && m_file.Create(m_path);
}

bool CRowJournal::Append(int64_t row, int64_t recordOffset, uint32_t checksum) {
  if (!m_file.IsOpen()) return false;
  uint8_t entry[kRowJournalEntrySize];
  PutI64LE(entry, m_nEpoch);
  PutI64LE(entry + 8, row);
  PutI64LE(entry + 16, recordOffset);
  PutI32LE(entry + 24, static_cast<int32_t>(checksum));
  PutI32LE(entry + 28, static_cast<int32_t>(CalculateCrc32(entry, 28)));
  if (!WriteFileAt(&m_file, m_nEnd, entry, kRowJournalEntrySize)) return false;
  m_nEnd += kRowJournalEntrySize;
  return true;
}

bool CRowJournal::Flush() { return !m_file.IsOpen() || m_file.Flush(); }

void CRowJournal::Close() {
  if (m_file.IsOpen()) m_file.Close();
}

bool CRowJournal::Discard() {
  Close();
  return !EngineFileExists(m_path) || EngineDeleteFile(m_path);
}

std::vector<CRowJournalEntry> CRowJournal::Read(const CKeelString& path, int64_t epoch) {
  std::vector<CRowJournalEntry> entries;
  CFileInterface file;
  if (!file.OpenForReading(path)) return entries;
  int64_t size = file.GetSize();
  // A journal holds the writes of one flush period, most often a few entries: the buffer is
  // sized for what the file holds, up to the block, not zeroed at the block's size for each.
  const int64_t kBlockEntries = 4096;
  const int64_t held = size > 0 ? size / kRowJournalEntrySize : 0;
  std::vector<uint8_t> block(static_cast<size_t>(kRowJournalEntrySize) *
                             static_cast<size_t>(held < kBlockEntries ? held : kBlockEntries));
  for (int64_t at = 0; at + kRowJournalEntrySize <= size;) {
    int64_t count = (size - at) / kRowJournalEntrySize;
    if (count > kBlockEntries) count = kBlockEntries;
    int32_t bytes = static_cast<int32_t>(count * kRowJournalEntrySize);
    if (!ReadFileAt(&file, at, block.data(), bytes)) break;
    for (int64_t i = 0; i < count; ++i) {
      const uint8_t* e = block.data() + i * kRowJournalEntrySize;
      if (static_cast<uint32_t>(GetI32LE(e + 28)) != CalculateCrc32(e, 28)) continue;
      if (GetI64LE(e) != epoch) continue;
      CRowJournalEntry entry;
      entry.row = GetI64LE(e + 8);
      entry.recordOffset = GetI64LE(e + 16);
      entry.checksum = static_cast<uint32_t>(GetI32LE(e + 24));
      entries.push_back(entry);
    }
    at += bytes;
  }
  file.Close();
  return entries;
}
