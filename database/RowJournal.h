#pragma once
// The journal of a table's row writes since its last flush ("_journal" beside the definition).
// Between two flushes a record is written to a new place and its dictionary entry keeps naming
// the last flushed one until the next flush (TableManager.h, "Power loss"); the journal says
// where each row written since lies and what it must read as:
//   entry (32 bytes, little-endian): int64 epoch; int64 row identifier; int64 record offset;
//   uint32 checksum of the row's content (RowChecksum); uint32 CRC-32 of the 28 bytes before.
//   A record offset of -1 (kRowJournalDeleted, checksum 0) says the row was deleted.
// Entries are appended without flushing. After a stop without flush, only entries of the
// unflushed marker's epoch whose CRC holds count, and a row takes the newest of them whose
// record and texts still give its checksum: a write the disk kept only in part is never read.
// A row whose newest such entry is a deletion goes: the flush log's records (FlushLog.h) may
// bring back the live entry of a row deleted since the flush, and this entry deletes it again.

#include <cstdint>
#include <vector>

#include "foundation/FileInterface.h"
#include "foundation/KeelString.h"

static const int32_t kRowJournalEntrySize = 32;
static const int64_t kRowJournalDeleted = -1;

struct CRowJournalEntry {
  int64_t row = -1;
  int64_t recordOffset = 0;
  uint32_t checksum = 0;
};

class CRowJournal {
 public:
  CRowJournal() = default;
  ~CRowJournal() { Close(); }
  void SetFileName(const CKeelString& path) { m_path = path; }
  const CKeelString& GetFileName() const { return m_path; }
  // Starts an empty journal of the epoch: the file created anew, or the open one written over
  // from its start.
  bool Begin(int64_t epoch);
  bool Append(int64_t row, int64_t recordOffset, uint32_t checksum);
  // Makes the entries durable (true when no journal is open).
  bool Flush();
  // Closes and deletes the file (after a flush made every journaled write durable).
  bool Discard();
  void Close();
  // The sound entries of the epoch, in the order they were written.
  static std::vector<CRowJournalEntry> Read(const CKeelString& path, int64_t epoch);

 private:
  CKeelString m_path;
  CFileInterface m_file;
  int64_t m_nEpoch = 0;
  int64_t m_nEnd = 0;

  CRowJournal(const CRowJournal&) = delete;
  CRowJournal& operator=(const CRowJournal&) = delete;
};
