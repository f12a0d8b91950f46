#pragma once
// The data file of a table, a text store or the BLOB store: records behind a 54-byte header,
// located only by the dictionary (no count, no record header). A new record goes into the
// best-fitting freed block before it is appended.
//
// Data file ("_data", "_textdata" or "_blobdata"), little-endian:
//   OFFSET  SIZE  FIELD
//        0    50  signature "Data", zero-padded
//       50     4  int32 version = 2
//       54   ...  records, each at 54 + its record offset
// A version 1 file has a 62-byte header; it is upgraded on open (records keep their offsets).

#include <cstdint>
#include <vector>

#include "database/HeaderOnDisk.h"
#include "database/DeletedBlockManager.h"
#include "database/FlushLog.h"
#include "foundation/FileInterface.h"
#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"

static const int32_t kDataHeaderSize = 54;
static const int32_t kDataVersion = 2;
static const int32_t kDataVersion1HeaderSize = 62;
static const int32_t kDataUpgradeChunk = 10240000;
// A read that misses the read blocks fills one: the small block for a lone read (a look-up reads
// a record, or a row's texts, which lie one after the other), the large one for a read that
// continues where either block ended (a scan). A lone read leaves the scan's block as it is, so
// that a scan past records that lie elsewhere (rows that took freed blocks) goes on from it.
static const int32_t kDataReadBlockSmall = 256;
static const int32_t kDataReadBlockLarge = 65536;
// ReadRecords joins records into one read while the bytes between them are no more than the
// gap, up to the run's size.
static const int32_t kDataReadRunGap = 4096;
static const int32_t kDataReadRunSize = 262144;

class CDataStore {
 public:
  CDataStore();
  virtual ~CDataStore();  // Close
  virtual void Initialize();

  // The freed-block list's file is the data file's companion "_del".
  void SetFileName(const CKeelString& path);
  const CKeelString& GetFileName() const { return m_path; }
  // Off for text stores: their freed blocks are never reused and they keep no "_del" file.
  void SetReuse(bool reuse) { m_bReuse = reuse; }
  bool GetReuse() const { return m_bReuse; }

  bool Open();
  bool Close();
  // A copy of the data file as it stands on disk, through the store's own handle (KeptAside.h).
  bool CopyFileTo(const CKeelString& target);
  // Header rewritten, buffers flushed to disk, freed-block list saved.
  bool Flush();
  // Flush for a caller that keeps every writer and every other flush of this store away
  // meanwhile: the waits for the disk are outside the lock, so that reads on other threads go
  // on during them.
  bool FlushBesideReaders();
  bool WriteRecord(const void* data, int64_t size, int64_t* offset);
  // Records that lie one after another in data, each of its size: one write at the end of the
  // file where no freed block is reused, else one write each. False when a write failed; the
  // records written before it keep their offsets.
  bool WriteRecords(const uint8_t* data, const std::vector<int64_t>& sizes,
                    std::vector<int64_t>* offsets);
  // Appends start no lower than this record offset: past a damaged record that reaches beyond
  // the end of the file, so that the file growing never makes it read as whole.
  void SetAppendFloor(int64_t offset) { m_nAppendFloor = offset; }
  bool OverwriteRecord(const void* data, int64_t size, int64_t offset);
  bool ReadRecord(void* buffer, int64_t size, int64_t offset);
  // Many records at once, in any order: they are read in the order they lie in the file, the
  // neighbours among them with one read, bypassing the read blocks (a compaction's copy, whose
  // order is the dictionary's, not the file's). False when any lies outside the file or cannot
  // be read; the targets are then undefined.
  struct RecordRead {
    int64_t offset;
    int32_t size;
    uint8_t* target;
  };
  // scratch holds each run's bytes; it is kept by the caller from one call to the next.
  bool ReadRecords(std::vector<RecordRead>* reads, std::vector<uint8_t>* scratch);
  bool FreeBlock(int64_t size, int64_t offset);
  bool ClearFreedBlocks();
  bool Reset();
  bool DeleteFiles();
  int64_t GetTotalSize();
  int64_t GetFileSize();
  bool IsOpen() const { return m_file.IsOpen(); }
  int32_t GetLastErrorCode() const { return m_nLastError; }
  CDeletedBlockManager& GetFreedBlocks() { return m_freed; }
  CKeelString GetFreedBlockFileName() const { return m_freed.GetFileName(); }

  // Writes the header and releases the handle, keeping the freed-block list (before a switch).
  bool CloseFile();
  // Writes a fresh header into a new file (the start of a compacted or converted copy).
  static void MakeHeader(uint8_t* header);

  // The byte ranges written since the owner last logged them (FlushLog.h), for a table's store;
  // an open starts them afresh.
  void TrackWrites(bool on);
  bool HasWritten();
  // The bytes of those ranges as the file holds them now, as pieces of the given file code.
  bool AddWrittenTo(CFlushLogRecord* record, uint8_t code);
  void ForgetWritten();

 private:
  // *fileSize: the open file's size, once upgraded where it was.
  bool CheckHeader(int64_t* fileSize);
  bool UpgradeVersion1();
  bool WriteHeader();
  // Every read and write of the open file goes through these two: they keep the size and the
  // read block in step with what was written.
  bool ReadAt(int64_t position, void* buffer, int32_t size);
  bool WriteAt(int64_t position, const void* data, int32_t size);
  void TakeFileSize();
  void TakeFileSize(int64_t size);  // the size the caller took of the open file

  struct ReadBlock {
    std::vector<uint8_t> bytes;
    int64_t start = 0;
    int32_t length = 0;
    bool Holds(int64_t position, int32_t size) const {
      return position >= start && position + size <= start + length;
    }
    // A read that starts in the block or at most a large block past its end.
    bool Continues(int64_t position) const {
      return length > 0 && position >= start && position <= start + length + kDataReadBlockLarge;
    }
    void Patch(int64_t position, const void* data, int32_t size);
  };
  // Fills block with up to want bytes from position; false when fewer than size came.
  bool FillBlock(ReadBlock* block, int64_t position, int64_t want, int32_t size);

  CKeelString m_path;
  CFileInterface m_file;
  CRecursiveLock m_lock;  // also guards the freed-block list
  CDeletedBlockManager m_freed;
  CWrittenRanges m_written;
  bool m_bReuse = true;
  int64_t m_nAppendFloor = 0;
  int32_t m_nLastError = 0;
  // The file's size while it is open: this object is the file's only writer (it holds it without
  // sharing), so the size is known without asking the system on every append and read.
  int64_t m_nFileSize = 0;
  // Written since the last sync; set from the open on, so that the first flush syncs.
  bool m_bUnsynced = true;
  CHeaderOnDisk<kDataHeaderSize> m_diskHeader;
  // The last blocks read from the file, of a scan and of a lone read. Rows and texts are mostly
  // read in the order they were written, so one read of a block serves the records that follow;
  // writes patch them.
  ReadBlock m_scanBlock;
  ReadBlock m_loneBlock;

  CDataStore(const CDataStore&) = delete;
  CDataStore& operator=(const CDataStore&) = delete;
};
