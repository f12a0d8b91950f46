#include "database/DatabaseRestoreReader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "database/SideBySide.h"
#include "foundation/CompressionManager.h"
#include "foundation/Encrypt.h"
#include "foundation/FileInterface.h"
#include "foundation/PathUtilities.h"
#include "foundation/os/OsThread.h"

const char kBackupSchemaFileName[] = "DatabaseSchema.dat";

namespace {

// Names compare as Windows compares file names, so two entries can never land in one file.
std::string FoldCase(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace

// The restored files, kept open until the last of them is written and then flushed and closed
// together by up to kFlushWorkers kept worker threads, the data of each already on its way to the
// disk since its last byte was written. A flush issued while other files were still being written
// waited for the file system's records of its own (a commit, or the folder's and the inodes'
// blocks that the next files' creation changed again) and held up the writes behind it: a book's
// hundred and forty files at 10,000 transactions took 20-40 ms to write and flush that way, where
// flushes issued together find most of those records written already (5-10 ms after the writes).
//
// Where a file that is still open here can be opened again (OsStopSharingChecks), the flushes
// run on those workers while the caller goes on, and Finish waits for them: a restore closes the
// old database and opens the new one meanwhile, with every change to files held back
// (HoldChanges) until the flushes end, so that nothing is written to a restored file, or beside
// it, before what the restore wrote is on the disk.
class CDatabaseRestoreReader::RestoredFiles {
 public:
  ~RestoredFiles() { Finish(); }

  // A place for each entry's file.
  void SetEntryCount(size_t count) { m_files.resize(count); }
  // The folders that hold the names of the files and of the folders the restore creates.
  void SetFolders(std::vector<std::string> folders) { m_folders = std::move(folders); }

  // Takes over the entry's file once its last byte is written; each entry's place is set by one
  // thread only.
  void Add(size_t entry, std::unique_ptr<CFileInterface> file) {
    file->StartFlush();  // a hint only: the flush reports a fault
    if (!file->StopSharingChecks()) m_shared = false;
    m_files[entry] = std::move(file);
  }

  // Starts flushing and closing every file and flushing the folders, once no more files come.
  // Where the files cannot be opened again before they are closed, or no worker takes the
  // flushes, they are flushed before it returns. False once a flush has failed.
  bool Start() {
#ifndef LEDGERINE_FUZZ_BUILD
    // A fuzz build forces nothing to the disk (OsFile.h): a worker would wait on nothing.
    const size_t count = m_folders.size() + m_files.size();
    {
      // Without the caller, which goes on, when the files can be opened again before they are
      // closed; otherwise the caller flushes beside the workers.
      std::lock_guard<std::mutex> guard(m_guard);
      m_workers = std::min(kFlushWorkers, count) - (m_shared || count == 0 ? 0 : 1);
    }
    const bool started = StartWorker();
    if (m_shared && started) return true;
#endif
    Serve();
    return Finish();
  }

  // Holds back every change to files (OsHoldFileChanges) until the flushes end, if they still run.
  void HoldChanges() {
    std::lock_guard<std::mutex> guard(m_guard);
    if (m_running > 0 && !m_held) m_held = OsHoldFileChanges();
  }

  // Waits for the flushes; true when every file and folder reached the disk.
  bool Finish() {
    {
      std::unique_lock<std::mutex> guard(m_guard);
      m_ended.wait(guard, [this] { return m_running == 0; });
    }
    m_files.clear();
    return !m_failed;
  }

 private:
  [[maybe_unused]] static constexpr size_t kFlushWorkers = 16;  // none in a fuzz build

  // Starts one more flushing worker while fewer than m_workers did. Each starts the next before
  // it flushes: waking all of them took the caller up to a millisecond before it went on. False
  // when none started.
  bool StartWorker() {
    {
      std::lock_guard<std::mutex> guard(m_guard);
      if (m_begun >= m_workers) return false;
      ++m_begun;
      ++m_running;  // before it can end, so that the count reaches 0 only after the last
    }
    // Started at once or not at all: the caller may hold every change to files back until these
    // flushes end, so none may wait to run until the caller waits for it.
    if (StartAside([this] {
          StartWorker();
          Serve();
          Served();
        }))
      return true;
    std::lock_guard<std::mutex> guard(m_guard);
    --m_running;
    m_begun = m_workers;  // the workers that started share the files
    return false;
  }

  // The folders go first: their syncs then wait for the same commit as the first files'.
  void Serve() {
    const size_t folders = m_folders.size();
    for (size_t i = m_next++; i < folders + m_files.size(); i = m_next++) {
      if (i < folders) {
        if (!OsFlushFolder(m_folders[i].c_str())) m_failed = true;
        continue;
      }
      CFileInterface* file = m_files[i - folders].get();
      if (!file) continue;
      const bool flushed = file->Flush();
      if (!file->Close() || !flushed) m_failed = true;
    }
  }

  // The last flushing worker to finish lets the held changes go, and Finish return.
  void Served() {
    std::lock_guard<std::mutex> guard(m_guard);
    if (m_running == 0 || --m_running > 0) return;
    if (m_held) OsReleaseFileChanges();
    m_held = false;
    m_ended.notify_all();
  }

  std::vector<std::string> m_folders;
  std::vector<std::unique_ptr<CFileInterface>> m_files;  // by entry
  std::atomic<size_t> m_next{0};
  std::atomic<bool> m_failed{false};
  std::atomic<bool> m_shared{true};  // every file can be opened again before it is closed
  std::mutex m_guard;
  std::condition_variable m_ended;  // m_running reached 0
  size_t m_running = 0;             // workers still flushing; guarded by m_guard
  bool m_held = false;              // guarded by m_guard
  size_t m_workers = 0;             // flushing workers to start; guarded by m_guard
  size_t m_begun = 0;               // of them started, or tried; guarded by m_guard
};

namespace {

// The target folder, which will hold the restored files' names, and the parent of each folder
// that is still to be created, up to the first that exists (a relative path's current folder
// aside).
std::vector<std::string> FoldersOfNewNames(const CKeelString& target) {
  std::vector<std::string> folders;
  CKeelString folder = target;
  for (;;) {
    CKeelString narrow = folder;
    folders.push_back(narrow.GetNarrowText() ? narrow.GetNarrowText() : "");
    if (PathExists(folder)) break;
    CKeelString parent = GetFolderFromPath(folder);
    if (parent.IsEmpty() || parent == folder) break;
    folder = parent;
  }
  return folders;
}

// Workers that restore files side by side besides the caller. Explode runs at several hundred
// MB/s, but most of a book's files are a few hundred bytes, whose time is the system's creating,
// writing and starting each: at 10,000 transactions six wrote the files in 8-10 ms where four
// took 11-12, for about the same processor time. A fuzz build starts none.
[[maybe_unused]] const size_t kRestoreWorkers = 6;

}  // namespace

CKeelString EndWithSeparator(const CKeelString& folder) {
  CKeelString result = folder;
  char last = result.GetLastChar();
  if (last != '\\' && last != '/') result.AddTrailingBackslash();
  return result;
}

struct CDatabaseRestoreReader::ChunkBuffers {
  ~ChunkBuffers() {
    delete[] stored;
    delete[] plain;
  }

  static bool Reserve(uint8_t** buffer, int64_t* capacity, int64_t size) {
    if (size <= *capacity) return true;
    delete[] * buffer;
    *buffer = new (std::nothrow) uint8_t[size];
    *capacity = *buffer ? size : 0;
    return *buffer != nullptr;
  }

  uint8_t* stored = nullptr;  // a chunk as read and decrypted
  int64_t storedCapacity = 0;
  uint8_t* plain = nullptr;  // an imploded chunk exploded
  int64_t plainCapacity = 0;
  std::vector<uint8_t> original;  // the bytes a chunk is compared with
  CCompressionManager compressor;
  CEncrypt cipher;
};

// What the workers of one restore share. Each entry's result is written by the worker that took
// it and read once they have all been joined.
struct CDatabaseRestoreReader::Workers {
  const std::vector<CBackupEntry>* entries = nullptr;
  std::vector<int32_t> results;  // kEntryNotTaken for the entries no worker began
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  RestoredFiles* written = nullptr;
  // Set when the entries are compared with these files instead of restored (narrow, as strings
  // are not shared between threads).
  const std::vector<std::string>* sources = nullptr;
};

// A worker thread's own: strings are not shared between threads (KeelString.h).
struct CDatabaseRestoreReader::Worker {
  CDatabaseRestoreReader* reader = nullptr;
  Workers* work = nullptr;
  CKeelString backupPath;
  CKeelString target;
};

namespace {
const int32_t kEntryNotTaken = -1;
}  // namespace

CDatabaseRestoreReader::CDatabaseRestoreReader() : m_keyPattern(kDefaultBackupKeyPattern) {
  memset(m_key, 0, sizeof(m_key));
}

CDatabaseRestoreReader::~CDatabaseRestoreReader() {
  FinishFlushes();
  memset(m_key, 0, sizeof(m_key));
}

int32_t CDatabaseRestoreReader::ReadBackupFile(const CKeelString& backupPath,
                                               const CKeelString& folder) {
  const int32_t result = WriteBackupFiles(backupPath, folder);
  const int32_t flushed = FinishFlushes();
  return result == kRestoreOk ? flushed : result;
}

void CDatabaseRestoreReader::HoldChangesUntilFlushed() {
  if (m_flushes) m_flushes->HoldChanges();
}

int32_t CDatabaseRestoreReader::FinishFlushes() {
  if (!m_flushes) return kRestoreOk;
  const bool flushed = m_flushes->Finish();
  m_flushes.reset();
  return flushed ? kRestoreOk : kRestoreWriteFailed;
}

int32_t CDatabaseRestoreReader::WriteBackupFiles(const CKeelString& backupPath,
                                                 const CKeelString& folder,
                                                 const std::function<void()>& meanwhile) {
  FinishFlushes();
  if (!FileExists(backupPath)) return kRestoreNoBackupFile;
  CKeelString target = EndWithSeparator(folder);
  if (folder.IsEmpty() || (PathExists(target) && !IsFolderEmpty(target)))
    return kRestoreFolderNotEmpty;
  CFileInterface in;
  if (!in.OpenForReading(backupPath)) return kRestoreOpenFailed;
  m_nFileSize = in.GetSize();

  std::vector<CBackupEntry> entries;
  int32_t result = ReadContents(&in, &entries, true);
  const std::vector<std::string> folders = FoldersOfNewNames(target);
  if (result == kRestoreOk && !PathExists(target) && !CreateFolderPath(target))
    result = kRestoreWriteFailed;
  std::unique_ptr<RestoredFiles> written;
  if (result == kRestoreOk) {
    written.reset(new (std::nothrow) RestoredFiles);
    if (!written) result = kRestoreFailed;
  }
  if (result == kRestoreOk) {
    Workers work;
    work.entries = &entries;
    work.results.assign(entries.size(), kEntryNotTaken);
    work.written = written.get();
    written->SetEntryCount(entries.size());
    written->SetFolders(folders);
    result = RunEntries(&work, &in, backupPath, target, meanwhile);
  }
  // Files written before a fault are closed unflushed: the restore has failed.
  if (result == kRestoreOk && !written->Start()) result = kRestoreWriteFailed;
  if (result == kRestoreOk) m_flushes = std::move(written);
  memset(m_key, 0, sizeof(m_key));
  return result;
}

int32_t CDatabaseRestoreReader::RunEntries(Workers* work, CFileInterface* in,
                                           const CKeelString& backupPath,
                                           const CKeelString& target,
                                           const std::function<void()>& meanwhile) {
  std::vector<std::unique_ptr<Worker>> workers;
  std::vector<std::unique_ptr<CStepAside>> steps;
#ifndef LEDGERINE_FUZZ_BUILD
  // A fuzz build runs one input after another: threads would be most of an input's time.
  const size_t extra = std::min<size_t>(
      {kRestoreWorkers - 1, work->entries->size() - 1, OsGetProcessorCount() - 1});
  CKeelString narrowBackup = backupPath;
  narrowBackup.GetNarrowText();
  CKeelString narrowTarget = target;
  narrowTarget.GetNarrowText();
  for (size_t w = 0; w < extra; ++w) {
    // A worker that cannot start leaves its entries to the others.
    std::unique_ptr<Worker> worker(new (std::nothrow) Worker);
    if (!worker) break;
    worker->reader = this;
    worker->work = work;
    worker->backupPath = narrowBackup;
    worker->target = narrowTarget;
    Worker* taken = worker.get();
    workers.push_back(std::move(worker));
    // One that no worker thread takes runs in Wait, once the entries are all taken: it then
    // finds none left.
    std::unique_ptr<CStepAside> step(new (std::nothrow) CStepAside([taken] { RunWorker(taken); }));
    if (!step) break;
    steps.push_back(std::move(step));
  }
#endif
  if (meanwhile) meanwhile();
  ChunkBuffers buffers;
  RestoreEntries(work, in, &buffers, target);
  for (const std::unique_ptr<CStepAside>& step : steps) step->Wait();
  for (int32_t entryResult : work->results) {
    if (entryResult != kRestoreOk)
      return entryResult == kEntryNotTaken ? kRestoreFailed : entryResult;
  }
  return kRestoreOk;
}

void CDatabaseRestoreReader::RunWorker(Worker* worker) {
  Workers* work = worker->work;
  if (work->failed || work->next >= work->entries->size()) return;
  CFileInterface in;
  if (!in.OpenForReading(worker->backupPath)) return;
  std::unique_ptr<ChunkBuffers> buffers(new (std::nothrow) ChunkBuffers);
  if (buffers) worker->reader->RestoreEntries(work, &in, buffers.get(), worker->target);
}

void CDatabaseRestoreReader::RestoreEntries(Workers* work, CFileInterface* in,
                                            ChunkBuffers* buffers, const CKeelString& target) {
  const std::vector<CBackupEntry>& entries = *work->entries;
  for (size_t i = work->next++; i < entries.size() && !work->failed; i = work->next++) {
    int32_t result = kRestoreOk;
    if (work->sources) {
      result = VerifyFile(buffers, in, entries[i], CKeelString((*work->sources)[i].c_str()));
    } else {
      std::unique_ptr<CFileInterface> out(new (std::nothrow) CFileInterface);
      result = out ? RestoreFile(buffers, in, entries[i], target, out.get()) : kRestoreFailed;
      if (result == kRestoreOk) work->written->Add(i, std::move(out));
    }
    work->results[i] = result;
    if (result != kRestoreOk) work->failed = true;
  }
}

int32_t CDatabaseRestoreReader::VerifyBackupFile(const CKeelString& backupPath,
                                                 const std::vector<CKeelString>& files) {
  CFileInterface in;
  if (!in.OpenForReading(backupPath)) return kRestoreOpenFailed;
  m_nFileSize = in.GetSize();
  std::vector<CBackupEntry> entries;
  int32_t result = ReadContents(&in, &entries, false);
  if (result == kRestoreOk && entries.size() != files.size()) result = kRestoreDamaged;
  if (result == kRestoreOk) {
    std::vector<std::string> sources;
    for (const CKeelString& file : files) {
      CKeelString narrow = file;
      sources.push_back(narrow.GetNarrowText() ? narrow.GetNarrowText() : "");
    }
    Workers work;
    work.entries = &entries;
    work.results.assign(entries.size(), kEntryNotTaken);
    work.sources = &sources;
    result = RunEntries(&work, &in, backupPath, CKeelString());
  }
  memset(m_key, 0, sizeof(m_key));
  return result;
}

int32_t CDatabaseRestoreReader::VerifyFile(ChunkBuffers* buffers, CFileInterface* in,
                                           const CBackupEntry& entry, const CKeelString& source) {
  CKeelString name = GetFileNameFromPath(source);
  if (entry.name != (name.GetNarrowText() ? name.GetNarrowText() : "")) return kRestoreDamaged;
  CFileInterface original;
  if (!original.OpenForReading(source)) return kRestoreOpenFailed;
  int64_t position = entry.offset;
  for (int32_t i = 0; i < entry.chunkCount; ++i) {
    int32_t result = RestoreChunk(buffers, in, &position, nullptr, &original);
    if (result != kRestoreOk) return result;
  }
  if (position - entry.offset != entry.storedBytes) return kRestoreDamaged;
  if (original.GetPosition() != original.GetSize()) return kRestoreDamaged;
  return kRestoreOk;
}

int32_t CDatabaseRestoreReader::ReadContents(CFileInterface* in,
                                             std::vector<CBackupEntry>* entries,
                                             bool requireSchema) {
  int64_t id = 0, tocSize = 0;
  int32_t count = 0;
  if (!ReadBackupHeader(in, &id, &tocSize, &count)) return kRestoreDamaged;
  if (tocSize > m_nFileSize - kBackupHeaderSize) return kRestoreDamaged;
  CKeelString keyText;
  if (!FormatBackupKey(m_keyPattern, id, &keyText)) return kRestoreFailed;
  GetBackupKeyBytes(keyText, m_key);

  uint8_t* toc = new (std::nothrow) uint8_t[tocSize];
  if (!toc) return kRestoreFailed;
  int32_t result = kRestoreOk;
  CEncrypt cipher;
  if (!ReadBackupBytes(in, toc, tocSize) || !cipher.DecryptInPlace(toc, tocSize, m_key))
    result = kRestoreFailed;
  std::set<std::string> names;
  const int64_t firstChunk = kBackupHeaderSize + tocSize;
  for (int32_t i = 0; i < count && result == kRestoreOk; ++i) {
    CBackupEntry entry;
    if (!DecodeBackupEntry(toc + static_cast<int64_t>(i) * kBackupEntrySize, &entry) ||
        !names.insert(FoldCase(entry.name)).second || entry.offset < firstChunk ||
        entry.offset > m_nFileSize || entry.storedBytes > m_nFileSize - entry.offset) {
      result = kRestoreDamaged;
      break;
    }
    entries->push_back(entry);
  }
  delete[] toc;
  if (result == kRestoreOk && requireSchema && !names.count(FoldCase(kBackupSchemaFileName)))
    result = kRestoreDamaged;
  return result;
}

int32_t CDatabaseRestoreReader::RestoreFile(ChunkBuffers* buffers, CFileInterface* in,
                                            const CBackupEntry& entry, const CKeelString& folder,
                                            CFileInterface* written) {
  if (!written->Create(folder + entry.name.c_str())) return kRestoreWriteFailed;
  int64_t position = entry.offset;
  for (int32_t i = 0; i < entry.chunkCount; ++i) {
    int32_t result = RestoreChunk(buffers, in, &position, written);
    if (result != kRestoreOk) return result;
  }
  if (position - entry.offset != entry.storedBytes) return kRestoreDamaged;
  return kRestoreOk;
}

int32_t CDatabaseRestoreReader::RestoreChunk(ChunkBuffers* buffers, CFileInterface* in,
                                             int64_t* position, CFileInterface* out,
                                             CFileInterface* compare) {
  uint8_t encoded[kBackupChunkHeaderSize];
  CBackupChunkHeader header;
  if (*position > m_nFileSize - kBackupChunkHeaderSize ||
      !ReadBackupBytesAt(in, *position, encoded, sizeof(encoded)) ||
      !DecodeBackupChunkHeader(encoded, kBackupChunkSize, &header))
    return kRestoreDamaged;
  *position += kBackupChunkHeaderSize;
  if (header.encryptedSize > m_nFileSize - *position) return kRestoreDamaged;
  if (!buffers->Reserve(&buffers->stored, &buffers->storedCapacity, header.encryptedSize))
    return kRestoreFailed;
  if (!ReadBackupBytesAt(in, *position, buffers->stored, header.encryptedSize) ||
      !buffers->cipher.DecryptInPlace(buffers->stored, header.encryptedSize, m_key))
    return kRestoreDamaged;
  *position += header.encryptedSize;

  const uint8_t* plain = buffers->stored;
  if (header.compressed) {
    if (!buffers->Reserve(&buffers->plain, &buffers->plainCapacity, header.uncompressedSize))
      return kRestoreFailed;
    int32_t exploded = static_cast<int32_t>(header.uncompressedSize);
    if (!buffers->compressor.Decompress(buffers->stored, static_cast<int32_t>(header.storedSize),
                                        buffers->plain, &exploded) ||
        exploded != header.uncompressedSize)
      return kRestoreDamaged;
    plain = buffers->plain;
  }
  if (compare) {
    buffers->original.resize(static_cast<size_t>(header.uncompressedSize));
    if (header.uncompressedSize > 0 &&
        (!ReadBackupBytes(compare, buffers->original.data(), header.uncompressedSize) ||
         memcmp(buffers->original.data(), plain, static_cast<size_t>(header.uncompressedSize)) != 0))
      return kRestoreDamaged;
    return kRestoreOk;
  }
  if (!WriteBackupBytes(out, plain, header.uncompressedSize)) return kRestoreWriteFailed;
  return kRestoreOk;
}
