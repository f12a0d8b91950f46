#pragma once
// File helpers shared by the engine's stores: names of companion and temporary files, checks of
// file names read from the engine's own files, positioned reads and writes, durable replacement,
// and a sticky-failure writer for whole-file rewrites.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FileInterface.h"
#include "foundation/KeelString.h"

// The 8-bit form of a name or path, as the engine's files store it; empty for an empty text.
std::string NarrowEngineText(const CKeelString& text);

// "<folder>Table_3.dat" with "_dict" gives "<folder>Table_3_dict.dat": every "." of the file name
// becomes suffix + ".". Empty when the path or the suffix is empty or the name has no ".".
CKeelString GetEngineCompanionPath(const CKeelString& ownerPath, const char* suffix);
// The copy that a rewrite fills before it replaces the file: the path with "_tmp" appended.
CKeelString GetEngineTempPath(const CKeelString& path);
// Where the file name starts in an 8-bit path: after its last separator, 0 for a name alone.
size_t EngineFileNameStart(const std::string& path);
CKeelString GetEngineFolder(const CKeelString& path);      // with its trailing separator
CKeelString GetEngineFileName(const CKeelString& path);    // the name alone
CKeelString JoinEnginePath(const CKeelString& folder, const CKeelString& name);

// A name taken from a schema, definition or switch file is used only when it is a plain file
// name: no separator, no drive, no "..", printable ASCII, shorter than the 120-byte field, and of
// the form prefix + text + ".dat".
bool IsEngineFileName(const char* name, const char* prefix);

bool EngineFileExists(const CKeelString& path);
// The same, and the file's size, from the one look-up: no file is opened for it.
bool EngineFileSize(const CKeelString& path, int64_t* size);
// Opens a store's file for reading and writing, shared with nobody, where one is there: one call
// of the system where a look came first. False with *missing where no file is (nothing at the
// path, or a folder), for the caller to create one; false without it for a file that is there
// and does not open (held elsewhere).
bool OpenEngineFile(CFileInterface* file, const CKeelString& path, bool* missing);

// While one lives, EngineFileExists answers "missing" for the files of one folder from a listing
// taken once: an open asks for dozens of companion and temporary files per table, most of which
// do not exist, and asking the system for each was much of the time of opening a book. A name
// the listing holds is still asked of the system, so only absence is taken from it. The engine's
// deletes and moves and the files created on this thread (CFileInterface) keep it current; any
// other change (a file created on another thread or outside the folder, a move that failed, a
// delete or move on another thread) drops it, and every check after that asks the system again. Take it before anything in the folder changes; one made while another
// lives on the thread does nothing.
class CEngineFolderListing {
 public:
  explicit CEngineFolderListing(const CKeelString& folder);  // with its trailing separator
  ~CEngineFolderListing();
  CEngineFolderListing(const CEngineFolderListing&) = delete;
  CEngineFolderListing& operator=(const CEngineFolderListing&) = delete;

  struct Listing;

 private:
  Listing* m_pListing = nullptr;
};
bool EngineDeleteFile(const CKeelString& path);
// Moves source over target in one step (the target is either the old or the new file, never a
// mixture) and makes the move durable before it returns.
bool EngineReplaceFile(const CKeelString& source, const CKeelString& target);
// Each first over its second, in order, with one wait for the disk for them all; stops at the
// first move that fails (OsReplaceFiles). True for none.
bool EngineReplaceFiles(const std::vector<std::pair<CKeelString, CKeelString>>& moves);

// Exactly size bytes at offset; false on a short transfer.
bool ReadFileAt(CFileInterface* file, int64_t offset, void* buffer, int32_t size);
bool WriteFileAt(CFileInterface* file, int64_t offset, const void* buffer, int32_t size);

// Reads count records of recordSize bytes (at most kRunBytes) from start on, a run of them at a
// time, for a reader that takes them in order: one call for many small records instead of one
// each. A run that does not read whole is read again record by record, so that only a record
// that fails is missing.
class CEngineRecordReader {
 public:
  static const int32_t kRunBytes = 4096;
  CEngineRecordReader(CFileInterface* file, int64_t start, int32_t recordSize, int64_t count);
  // Record i's bytes, null when it cannot be read; i counts up from 0, one at a time.
  const uint8_t* Record(int64_t i);

 private:
  CFileInterface* m_pFile;
  int64_t m_nStart;
  int32_t m_nRecordSize;
  int64_t m_nCount;
  int64_t m_nPerRun;
  bool m_bRunRead = false;
  uint8_t m_run[kRunBytes];
};

// Writes a new file from the start; after the first failure every further call does nothing, and
// Finish (flush to disk, close) reports it. Abandon closes and deletes the file. Appends gather
// in memory and go to the file in large writes (a compaction appends one record at a time), so
// a failed write may only show in Finish.
class CEngineFileWriter {
 public:
  CEngineFileWriter() = default;
  virtual ~CEngineFileWriter();
  bool Create(const CKeelString& path);
  void Append(const void* data, int32_t size);
  void WriteAt(int64_t offset, const void* data, int32_t size);
  int64_t GetPosition() const { return m_nPosition; }
  bool Ok() const { return m_bOk; }
  bool Finish();
  void Abandon();

 private:
  void WriteOut(int64_t offset, const void* data, int32_t size);
  void FlushBuffer();

  CFileInterface m_file;
  CKeelString m_path;
  int64_t m_nPosition = 0;
  bool m_bOk = false;
  std::vector<uint8_t> m_buffer;  // appended bytes not yet written, ending at m_nPosition
};

// Copies what an open file holds, read through its own handle (a store shares its files with no
// other reader), into a new file at target, made durable. False, with no copy left, when a read
// or a write failed.
bool CopyOpenEngineFile(CFileInterface* from, const CKeelString& target);

// Writes a whole small file (schema, definition, freed-block list) durably: a temporary copy is
// written and flushed, then moved over the old file, so a kill leaves the old or the new file.
bool ReplaceFileContents(const CKeelString& path, const uint8_t* data, int32_t size);
