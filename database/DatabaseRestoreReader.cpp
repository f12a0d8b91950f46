#include "database/DatabaseRestoreReader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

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

// Restored files flushed and closed by threads of their own, up to kFlushThreads of them; each
// flush only waits for the disk, and many in flight let the file system commit them together
// (a book has over a hundred small files, and one sync after another waited for each). The
// threads start as the files come and serve until Finish: a thread per file cost more in its
// start and end than many small files take to write.
class CBackgroundFlushes {
 public:
  ~CBackgroundFlushes() { Finish(); }

  // Takes the open file over, from any thread; false once a flush has failed (this one is still
  // done).
  bool Add(std::unique_ptr<CFileInterface> file) {
    std::unique_lock<std::mutex> hold(m_guard);
#ifndef LEDGERINE_FUZZ_BUILD
    // A fuzz build forces nothing to the disk (OsFile.h): a thread would wait on nothing.
    if (m_idle == 0 && m_threads.size() < kFlushThreads) {
      OsThread* thread = OsCreateThread(Serve, this, nullptr);
      if (thread) m_threads.push_back(thread);
    }
#endif
    if (m_threads.empty()) {  // no thread to be had: flushed here instead
      hold.unlock();
      const bool flushed = Finish(file.get());
      hold.lock();
      if (!flushed) m_ok = false;
      return m_ok;
    }
    m_files.push_back(std::move(file));
    m_ready.notify_one();
    return m_ok;
  }

  // Waits until every file was flushed and closed; true when all were.
  bool Finish() {
    std::vector<OsThread*> threads;
    {
      std::lock_guard<std::mutex> hold(m_guard);
      m_closing = true;
      threads.swap(m_threads);
    }
    m_ready.notify_all();
    for (OsThread* thread : threads) OsJoinThread(thread, nullptr);
    std::lock_guard<std::mutex> hold(m_guard);
    return m_ok;
  }

 private:
  static const size_t kFlushThreads = 16;

  static bool Finish(CFileInterface* file) {
    const bool flushed = file->Flush();
    return file->Close() && flushed;
  }

  static uint32_t Serve(void* argument) {
    CBackgroundFlushes* flushes = static_cast<CBackgroundFlushes*>(argument);
    std::unique_lock<std::mutex> hold(flushes->m_guard);
    for (;;) {
      ++flushes->m_idle;
      flushes->m_ready.wait(hold, [flushes] {
        return !flushes->m_files.empty() || flushes->m_closing;
      });
      --flushes->m_idle;
      if (flushes->m_files.empty()) return 0;  // closing, and nothing left
      std::unique_ptr<CFileInterface> file = std::move(flushes->m_files.front());
      flushes->m_files.pop_front();
      hold.unlock();
      const bool flushed = Finish(file.get());
      file.reset();
      hold.lock();
      if (!flushed) flushes->m_ok = false;
    }
  }

  std::mutex m_guard;
  std::condition_variable m_ready;  // a file came, or Finish began
  std::deque<std::unique_ptr<CFileInterface>> m_files;
  std::vector<OsThread*> m_threads;
  size_t m_idle = 0;  // threads waiting for a file
  bool m_closing = false;
  bool m_ok = true;
};

// Workers that restore files side by side besides the caller; explode runs at several hundred
// MB/s, and more would mostly queue at the disk.
const size_t kRestoreWorkers = 4;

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
  CBackgroundFlushes flushes;
};

// A worker thread's own: strings are not shared between threads (KeelString.h).
struct CDatabaseRestoreReader::Worker {
  CDatabaseRestoreReader* reader = nullptr;
  Workers* work = nullptr;
  CKeelString backupPath;
  CKeelString target;
  OsThread* thread = nullptr;
};

namespace {
const int32_t kEntryNotTaken = -1;
}  // namespace

CDatabaseRestoreReader::CDatabaseRestoreReader() : m_keyPattern(kDefaultBackupKeyPattern) {
  memset(m_key, 0, sizeof(m_key));
}

CDatabaseRestoreReader::~CDatabaseRestoreReader() { memset(m_key, 0, sizeof(m_key)); }

int32_t CDatabaseRestoreReader::ReadBackupFile(const CKeelString& backupPath,
                                               const CKeelString& folder) {
  if (!FileExists(backupPath)) return kRestoreNoBackupFile;
  CKeelString target = EndWithSeparator(folder);
  if (folder.IsEmpty() || (PathExists(target) && !IsFolderEmpty(target)))
    return kRestoreFolderNotEmpty;
  CFileInterface in;
  if (!in.OpenForReading(backupPath)) return kRestoreOpenFailed;
  m_nFileSize = in.GetSize();

  std::vector<CBackupEntry> entries;
  int32_t result = ReadContents(&in, &entries, true);
  if (result == kRestoreOk && !PathExists(target) && !CreateFolderPath(target))
    result = kRestoreWriteFailed;
  if (result == kRestoreOk) {
    Workers work;
    work.entries = &entries;
    work.results.assign(entries.size(), kEntryNotTaken);
    std::vector<std::unique_ptr<Worker>> workers;
#ifndef LEDGERINE_FUZZ_BUILD
    // A fuzz build runs one input after another: threads would be most of an input's time.
    const size_t extra = std::min<size_t>(
        {kRestoreWorkers - 1, entries.size() - 1, OsGetProcessorCount() - 1});
    CKeelString narrowBackup = backupPath;
    narrowBackup.GetNarrowText();
    target.GetNarrowText();
    for (size_t w = 0; w < extra; ++w) {
      // A worker that cannot start leaves its entries to the others.
      std::unique_ptr<Worker> worker(new (std::nothrow) Worker);
      if (!worker) break;
      worker->reader = this;
      worker->work = &work;
      worker->backupPath = narrowBackup;
      worker->target = target;
      worker->thread = OsCreateThread(RunWorker, worker.get(), nullptr);
      if (worker->thread) workers.push_back(std::move(worker));
    }
#endif
    ChunkBuffers buffers;
    RestoreEntries(&work, &in, &buffers, target);
    for (const std::unique_ptr<Worker>& worker : workers) OsJoinThread(worker->thread, nullptr);
    for (int32_t entryResult : work.results) {
      if (entryResult != kRestoreOk) {
        result = entryResult == kEntryNotTaken ? kRestoreFailed : entryResult;
        break;
      }
    }
    if (!work.flushes.Finish() && result == kRestoreOk) result = kRestoreWriteFailed;
  }
  memset(m_key, 0, sizeof(m_key));
  return result;
}

uint32_t CDatabaseRestoreReader::RunWorker(void* argument) {
  Worker* worker = static_cast<Worker*>(argument);
  CFileInterface in;
  if (!in.OpenForReading(worker->backupPath)) return 0;
  std::unique_ptr<ChunkBuffers> buffers(new (std::nothrow) ChunkBuffers);
  if (buffers) worker->reader->RestoreEntries(worker->work, &in, buffers.get(), worker->target);
  return 0;
}

void CDatabaseRestoreReader::RestoreEntries(Workers* work, CFileInterface* in,
                                            ChunkBuffers* buffers, const CKeelString& target) {
  const std::vector<CBackupEntry>& entries = *work->entries;
  for (size_t i = work->next++; i < entries.size() && !work->failed; i = work->next++) {
    std::unique_ptr<CFileInterface> out(new (std::nothrow) CFileInterface);
    int32_t result = out ? RestoreFile(buffers, in, entries[i], target, out.get()) : kRestoreFailed;
    if (result == kRestoreOk && !work->flushes.Add(std::move(out))) result = kRestoreWriteFailed;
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
  ChunkBuffers buffers;
  for (size_t i = 0; i < entries.size() && result == kRestoreOk; ++i)
    result = VerifyFile(&buffers, &in, entries[i], files[i]);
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
  if (*position > m_nFileSize - kBackupChunkHeaderSize || !in->Seek(*position, true) ||
      !ReadBackupBytes(in, encoded, sizeof(encoded)) ||
      !DecodeBackupChunkHeader(encoded, kBackupChunkSize, &header))
    return kRestoreDamaged;
  *position += kBackupChunkHeaderSize;
  if (header.encryptedSize > m_nFileSize - *position) return kRestoreDamaged;
  if (!buffers->Reserve(&buffers->stored, &buffers->storedCapacity, header.encryptedSize))
    return kRestoreFailed;
  if (!ReadBackupBytes(in, buffers->stored, header.encryptedSize) ||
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
