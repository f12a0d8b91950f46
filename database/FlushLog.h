#pragma once
// A table's flush log ("_flushlog" beside the definition): how a flush makes the table's changes
// durable with one sync. Instead of syncing the data file, the dictionary and the two text files
// one by one, a flush appends one record holding every byte written to them since they were last
// durable, and syncs the log alone; the files themselves are synced only by a checkpoint (a full
// flush, see TableManager.h), after which the log's records no longer count.
//
// Log file, little-endian:
//   OFFSET  SIZE  FIELD
//        0    50  signature "FlushLog", zero-padded
//       50     4  int32 version = 1
//       54   ...  records, one after the other
// Record:
//        0     8  int64 generation: the one the table's "_unflushed" marker names
//        8     8  int64 sequence number within the generation, from 1
//       16     4  int32 size of the whole record in bytes, checksum included
//       20     4  int32 piece count
//       24     4  int32 released block count
//       28    40  the period that follows the record: int64 identifier bound, int64 row
//                 dictionary slots, int64 text dictionary slots, int64 journal epoch, int64
//                 first new row identifier (the fields of the marker, TableManager.h)
//       68   ...  pieces: uint8 file (1 data, 2 row dictionary, 3 text data, 4 text
//                 dictionary), int64 offset in the file, int32 length, the bytes
//      ...   ...  released blocks: int64 offset, int64 size: records that rows gave up since the
//                 record before (the checkpoint releases them; a repair, those nothing uses)
//    end-4     4  uint32 CRC-32 of the bytes before it
// A record without pieces only raises the identifier bound of the period it names.
// A generation's records count from the first one on while each is whole, of the generation
// and next in sequence; a record is appended only once the one before it is durable, so only the
// last can be cut short. Records of an earlier generation left further on in a reused file never
// count: their generation differs. The file is grown ahead of the records with zeros, so that a
// flush writes over bytes the disk already holds and its sync has only data to write.

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/FileInterface.h"
#include "foundation/KeelString.h"

static const int32_t kFlushLogHeaderSize = 54;
static const int32_t kFlushLogVersion = 1;
static const int32_t kFlushLogRecordFixedSize = 68;
static const int32_t kFlushLogPieceHeaderSize = 13;
// A flush with more to log than this syncs the files instead (a long run of changes writes
// them anyway, and once is cheaper than twice).
static const int32_t kFlushLogLargestRecord = 1024 * 1024;
// A log that reaches this size ends its generation with a checkpoint at the next flush.
static const int64_t kFlushLogLimit = 4 * 1024 * 1024;
// The file grows ahead of the records: by this much at first, then by its own size each time,
// up to kFlushLogGrowth at a time.
static const int64_t kFlushLogFirstGrowth = 64 * 1024;
static const int64_t kFlushLogGrowth = 1024 * 1024;
// Ranges noted beyond this many are not worth logging one by one either.
static const size_t kMaxWrittenRanges = 16384;

enum EFlushLogFile : uint8_t {
  kFlushLogData = 1,
  kFlushLogDictionary = 2,
  kFlushLogTextData = 3,
  kFlushLogTextDictionary = 4,
};

// The period that a record opens: what the table's marker says of it (TableManager.h).
struct CFlushLogPeriod {
  int64_t idBound = -1;
  int64_t dictSlots = 0;
  int64_t textSlots = 0;
  int64_t epoch = 0;
  int64_t firstNewId = -1;
};

// The byte ranges of one file written since its owner last logged or synced them. A store of a
// table notes every write here; the table logs the bytes these ranges hold now.
class CWrittenRanges {
 public:
  typedef std::pair<int64_t, int64_t> Range;  // [start, end)

  // Off (the default) notes nothing: stores outside a table keep no ranges.
  void SetTracking(bool on);
  bool IsTracking() const { return m_bTracking; }
  void Note(int64_t offset, int64_t size);
  bool IsEmpty() const { return m_ranges.empty() && !m_bOverflow; }
  // More than a record takes was noted (ranges or bytes): the owner must sync the file instead.
  bool Overflowed() const { return m_bOverflow; }
  // Sorted, touching and overlapping ranges joined.
  std::vector<Range> GetJoined() const;
  void Clear();

 private:
  void Join();

  std::vector<Range> m_ranges;
  int64_t m_nBytes = 0;  // every size noted, overlaps counted again
  bool m_bTracking = false;
  bool m_bOverflow = false;
};

// One record being built.
class CFlushLogRecord {
 public:
  void Start(int64_t generation, int64_t sequence, const CFlushLogPeriod& period);
  // Room for length bytes of the file at offset, for the caller to fill; null when the record
  // would grow past the largest one worth logging.
  uint8_t* AddPiece(uint8_t file, int64_t offset, int32_t length);
  void AddReleasedBlock(int64_t offset, int64_t size);
  // The finished record: counts, released blocks and checksum in place.
  const std::vector<uint8_t>& Finish();
  size_t GetSize() const { return m_bytes.size() + m_blocks.size() + 4; }
  size_t GetCapacity() const { return m_bytes.capacity() + m_blocks.capacity(); }

 private:
  std::vector<uint8_t> m_bytes;
  std::vector<uint8_t> m_blocks;
  int32_t m_nPieces = 0;
  int32_t m_nBlocks = 0;
};

// Appends the ranges' bytes as file now holds them (up to its size) to the record; false when
// a read failed or the record would grow too large.
bool AddWrittenPieces(CFileInterface* file, int64_t fileSize, const CWrittenRanges& ranges,
                      uint8_t code, CFlushLogRecord* record);

// What the records of one generation hold, in the order they were written.
struct CFlushLogContents {
  struct Piece {
    uint8_t file;
    int64_t offset;
    size_t at;  // where its bytes start in bytes
    int32_t length;
  };
  int64_t records = 0;
  CFlushLogPeriod last;     // the period the last record opened
  int64_t highestIdBound = -1;  // the highest bound any record declared
  std::vector<Piece> pieces;
  std::vector<uint8_t> bytes;
  std::vector<std::pair<int64_t, int64_t>> releasedBlocks;  // {offset, size}
};

class CFlushLog {
 public:
  CFlushLog() = default;
  ~CFlushLog() { Close(); }
  void SetFileName(const CKeelString& path) { m_path = path; }
  const CKeelString& GetFileName() const { return m_path; }

  // Starts a generation: opens the file (created when missing) and writes its header; the
  // generation's records start right after it. False when the file cannot be had: the
  // generation then has no log.
  bool Begin(int64_t generation);
  bool IsActive() const { return m_bActive; }
  bool HasFile() const { return m_file.IsOpen(); }
  int64_t GetGeneration() const { return m_nGeneration; }
  int64_t GetRecordCount() const { return m_nSequence; }
  int64_t GetEnd() const { return m_nEnd; }
  // The builder of the generation's next record.
  CFlushLogRecord& StartRecord(const CFlushLogPeriod& period);
  // Writes the record built and makes it durable. On false the generation logs nothing more
  // (its end may hold a partial record, which never counts).
  bool Append();
  // The record built is not appended: a large one's memory goes.
  void DropRecord();
  // The generation is over: nothing names it any more.
  void End();
  void Close();
  // Closes the file and deletes it.
  bool DeleteFile();

  // The records of the generation in the file at path (none when it cannot be read).
  static void Read(const CKeelString& path, int64_t generation, CFlushLogContents* out);

 private:
  CKeelString m_path;
  CFileInterface m_file;
  CFlushLogRecord m_record;
  bool m_bActive = false;
  int64_t m_nGeneration = 0;
  int64_t m_nSequence = 0;
  int64_t m_nEnd = 0;
  int64_t m_nFileSize = 0;

  bool GrowTo(int64_t end);

  CFlushLog(const CFlushLog&) = delete;
  CFlushLog& operator=(const CFlushLog&) = delete;
};
