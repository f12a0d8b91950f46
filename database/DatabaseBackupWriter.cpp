#include "database/DatabaseBackupWriter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "database/DatabaseRestoreReader.h"
#include "foundation/CompressionManager.h"
#include "foundation/Encrypt.h"
#include "foundation/FileInterface.h"
#include "foundation/PathUtilities.h"
#include "foundation/os/OsFile.h"
#include "foundation/os/OsThread.h"

namespace {

// Workers besides the caller's thread: a book's hundred-odd small files implode one per core,
// while a large file's chunks already implode in parts side by side. A fuzz build starts none.
[[maybe_unused]] const size_t kBackupWorkers = 3;
// A file up to this size is coded ahead of the writing and held whole until written; a larger
// one is coded chunk by chunk by the writer at its turn.
const int64_t kCodeAheadLimit = 4 << 20;
// The bytes of files coded ahead and not yet written; a worker waits before coding more, unless
// its file is the one the writer waits for.
const int64_t kCodeAheadBudget = 16 << 20;

// A file as coded ahead, for the writer to take at its turn.
struct Slot {
  bool ready = false;  // under the guard: the other fields are final
  bool large = false;  // too large to be held: the writer codes it
  int32_t result = kBackupOk;
  std::unique_ptr<uint8_t[]> bytes;  // the chunks as they go into the backup
  int64_t size = 0;
  int32_t chunkCount = 0;
  int64_t held = 0;  // counted against the budget until written
};

}  // namespace

struct CDatabaseBackupWriter::Coder {
  bool ReserveRead(int64_t size) {
    if (size <= readCapacity) return true;
    delete[] read;
    read = new (std::nothrow) uint8_t[size];
    readCapacity = read ? size : 0;
    return read != nullptr;
  }

  ~Coder() { delete[] read; }

  uint8_t* read = nullptr;  // a chunk as read from the database file
  int64_t readCapacity = 0;
  CCompressionManager compressor;
  CEncrypt cipher;
};

// What the writer and the workers share. The workers take files in order; the writer takes the
// slots in order and writes them.
struct CDatabaseBackupWriter::Shared {
  std::vector<std::string> paths;  // narrow, as strings are not shared between threads
  size_t firstRefused = 0;         // the first file whose name is refused
  std::vector<Slot> slots;
  std::atomic<size_t> next{0};      // the next file to be coded
  std::atomic<bool> ended{false};   // the writer is done, or has failed: nothing more is coded
  std::mutex guard;
  std::condition_variable coded;  // a slot became ready
  std::condition_variable room;   // the writer moved on
  size_t turn = 0;                // under the guard: the file the writer waits for
  int64_t held = 0;               // under the guard: the bytes of the slots coded ahead
};

struct CDatabaseBackupWriter::Worker {
  CDatabaseBackupWriter* writer = nullptr;
  Shared* shared = nullptr;
  OsThread* thread = nullptr;
};

CDatabaseBackupWriter::CDatabaseBackupWriter()
    : m_keyPattern(kDefaultBackupKeyPattern), m_nChunkSize(kBackupChunkSize) {
  memset(m_key, 0, sizeof(m_key));
}

CDatabaseBackupWriter::~CDatabaseBackupWriter() { memset(m_key, 0, sizeof(m_key)); }

bool CDatabaseBackupWriter::SetChunkSize(int64_t size) {
  if (size <= 0 || size > kBackupChunkSize) return false;
  m_nChunkSize = size;
  return true;
}

int32_t CDatabaseBackupWriter::WriteBackupFile(const std::vector<CKeelString>& files,
                                               const CKeelString& path, int64_t id) {
  if (path.IsEmpty()) return kBackupNoPath;
  if (files.empty()) return kBackupNoFiles;
  CKeelString keyText;
  if (!FormatBackupKey(m_keyPattern, id, &keyText)) return kBackupFailed;
  GetBackupKeyBytes(keyText, m_key);

  CKeelString target = path;
  target.GetNarrowText();
  CKeelString temporary = target + "_tmp";
  temporary.GetNarrowText();
  CFileInterface out;
  if (!out.Create(temporary)) return kBackupFailed;
  int32_t result = WriteAll(files, &out, id);
  memset(m_key, 0, sizeof(m_key));
  if (result == kBackupOk && !out.Flush()) result = kBackupWriteFailed;
  out.Close();
  // A backup that does not read back as the files it was made from is no backup: it is read
  // back through decryption and explode and compared byte by byte before it takes the name.
  if (result == kBackupOk) {
    CDatabaseRestoreReader check;
    check.SetKeyPattern(m_keyPattern);
    if (check.VerifyBackupFile(temporary, files) != kRestoreOk) result = kBackupWriteFailed;
  }
  if (result == kBackupOk && !OsReplaceFile(temporary.GetBuffer(), target.GetBuffer()))
    result = kBackupWriteFailed;
  if (result != kBackupOk) OsDeleteFile(temporary.GetBuffer());
  return result;
}

int32_t CDatabaseBackupWriter::WriteAll(const std::vector<CKeelString>& files, CFileInterface* out,
                                        int64_t id) {
  if (files.size() > static_cast<size_t>(INT32_MAX / kBackupEntrySize)) return kBackupFailed;
  const int32_t count = static_cast<int32_t>(files.size());
  const int64_t tocSize = GetBackupTocSize(count);
  std::unique_ptr<uint8_t[]> toc(new (std::nothrow) uint8_t[tocSize]);
  if (!toc) return kBackupFailed;
  memset(toc.get(), 0, tocSize);
  if (!WriteBackupHeader(out, id, tocSize, count) || !WriteBackupBytes(out, toc.get(), tocSize))
    return kBackupWriteFailed;

  Shared shared;
  shared.slots.resize(files.size());
  shared.firstRefused = files.size();
  std::vector<CBackupEntry> entries(files.size());
  std::set<std::string> names;
  for (size_t i = 0; i < files.size(); ++i) {
    CKeelString source = files[i];
    shared.paths.push_back(source.GetNarrowText() ? source.GetNarrowText() : "");
    CKeelString name = GetFileNameFromPath(files[i]);
    entries[i].name = name.GetNarrowText() ? name.GetNarrowText() : "";
    // Restore refuses names that are not plain or that repeat, so such a backup would be useless.
    if (shared.firstRefused == files.size() &&
        (!IsPlainBackupFileName(entries[i].name.c_str()) || !names.insert(entries[i].name).second))
      shared.firstRefused = i;
  }

  std::vector<std::unique_ptr<Worker>> workers;
#ifndef LEDGERINE_FUZZ_BUILD
  // A fuzz build runs one input after another: threads would be most of an input's time.
  const size_t extra =
      std::min<size_t>({kBackupWorkers, files.size() - 1, OsGetProcessorCount() - 1});
  for (size_t w = 0; w < extra; ++w) {
    // A worker that cannot start leaves its files to the others and to the writer.
    std::unique_ptr<Worker> worker(new (std::nothrow) Worker);
    if (!worker) break;
    worker->writer = this;
    worker->shared = &shared;
    worker->thread = OsCreateThread(RunWorker, worker.get(), nullptr);
    if (worker->thread) workers.push_back(std::move(worker));
  }
#endif

  int32_t result = kBackupOk;
  Coder coder;
  for (size_t i = 0; i < files.size() && result == kBackupOk; ++i) {
    Slot& slot = shared.slots[i];
    // Until the file is coded the writer codes the next ones itself, while what is held ahead
    // leaves room, instead of waiting for a worker that a busy machine may not run for a while.
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(shared.guard);
        if (slot.ready) break;
        if (shared.held >= kCodeAheadBudget || shared.next >= files.size()) {
          shared.coded.wait(hold, [&slot] { return slot.ready; });
          break;
        }
      }
      const size_t taken = shared.next++;
      if (taken < files.size()) CodeFile(&shared, &coder, taken, false);
    }
    CBackupEntry& entry = entries[i];
    if (slot.result != kBackupOk) {
      result = slot.result;
    } else if (slot.large) {
      result = WriteLargeFile(shared.paths[i], &coder, out, &entry);
    } else {
      entry.offset = out->GetPosition();
      if (!WriteBackupBytes(out, slot.bytes.get(), slot.size)) result = kBackupWriteFailed;
      entry.chunkCount = slot.chunkCount;
      entry.storedBytes = slot.size;
    }
    slot.bytes.reset();
    {
      std::lock_guard<std::mutex> hold(shared.guard);
      shared.held -= slot.held;
      shared.turn = i + 1;
    }
    shared.room.notify_all();
  }
  {
    // Under the guard, so that no worker misses it between its check and its wait.
    std::lock_guard<std::mutex> hold(shared.guard);
    shared.ended = true;
  }
  shared.room.notify_all();
  for (const std::unique_ptr<Worker>& worker : workers) OsJoinThread(worker->thread, nullptr);
  if (result != kBackupOk) return result;

  for (size_t i = 0; i < entries.size(); ++i)
    EncodeBackupEntry(entries[i], toc.get() + static_cast<int64_t>(i) * kBackupEntrySize);
  if (!coder.cipher.EncryptInPlace(toc.get(), tocSize, m_key)) return kBackupReadFailed;
  if (!out->Seek(kBackupHeaderSize, true) || !WriteBackupBytes(out, toc.get(), tocSize))
    return kBackupWriteFailed;
  return kBackupOk;
}

uint32_t CDatabaseBackupWriter::RunWorker(void* argument) {
  Worker* worker = static_cast<Worker*>(argument);
  std::unique_ptr<Coder> coder(new (std::nothrow) Coder);
  if (coder) worker->writer->CodeAhead(worker->shared, coder.get());
  return 0;
}

void CDatabaseBackupWriter::CodeAhead(Shared* shared, Coder* coder) {
  const size_t count = shared->slots.size();
  for (size_t i = shared->next++; i < count && !shared->ended; i = shared->next++)
    CodeFile(shared, coder, i, true);
}

void CDatabaseBackupWriter::CodeFile(Shared* shared, Coder* coder, size_t index,
                                     bool mayWait) {
  Slot& slot = shared->slots[index];
  int32_t result = kBackupOk;
  bool large = false;
  std::unique_ptr<uint8_t[]> bytes;
  int64_t at = 0, held = 0;
  int32_t chunks = 0;
  CFileInterface in;
  if (index >= shared->firstRefused) {
    result = kBackupFailed;
  } else if (!in.OpenForReading(CKeelString(shared->paths[index].c_str()))) {
    result = kBackupReadFailed;
  } else {
    int64_t remaining = in.GetSize();
    large = remaining > kCodeAheadLimit;
    if (!large && remaining > 0) {
      {
        std::unique_lock<std::mutex> hold(shared->guard);
        shared->room.wait(hold, [shared, index, remaining, mayWait] {
          return !mayWait || shared->held == 0 ||
                 shared->held + remaining <= kCodeAheadBudget || shared->turn == index ||
                 shared->ended;
        });
        shared->held += remaining;
        held = remaining;
      }
      // The writer has stopped: what is coded now would never be written.
      if (shared->ended) remaining = 0;
      const int64_t chunkCount = (remaining + m_nChunkSize - 1) / m_nChunkSize;
      const int64_t capacity = remaining + chunkCount * (kBackupChunkHeaderSize + 15);
      bytes.reset(new (std::nothrow) uint8_t[capacity]);
      if (!bytes || !coder->ReserveRead(std::min(remaining, m_nChunkSize))) result = kBackupFailed;
      while (remaining > 0 && result == kBackupOk) {
        const int64_t size = std::min(remaining, m_nChunkSize);
        int64_t written = 0;
        if (!ReadBackupBytes(&in, coder->read, size)) {
          result = kBackupReadFailed;
        } else {
          result = CodeChunk(coder, size, bytes.get() + at, &written);
        }
        at += written;
        ++chunks;
        remaining -= size;
      }
    }
    // A file that grew while it was read would be cut short without a trace.
    uint8_t extra;
    int32_t read = 0;
    if (result == kBackupOk && !large && in.Read(&extra, 1, &read, true))
      result = kBackupReadFailed;
  }
  {
    std::lock_guard<std::mutex> hold(shared->guard);
    slot.result = result;
    slot.large = large;
    slot.bytes = std::move(bytes);
    slot.size = at;
    slot.chunkCount = chunks;
    slot.held = held;
    slot.ready = true;
  }
  shared->coded.notify_one();
}

int32_t CDatabaseBackupWriter::WriteLargeFile(const std::string& path, Coder* coder,
                                              CFileInterface* out, CBackupEntry* entry) {
  CFileInterface in;
  if (!in.OpenForReading(CKeelString(path.c_str()))) return kBackupReadFailed;
  entry->offset = out->GetPosition();
  int64_t remaining = in.GetSize();
  const int64_t largest = std::min(remaining, m_nChunkSize);
  std::unique_ptr<uint8_t[]> stored(
      new (std::nothrow) uint8_t[kBackupChunkHeaderSize + coder->cipher.GetPaddedSize(largest)]);
  if (!stored || !coder->ReserveRead(largest)) return kBackupFailed;
  while (remaining > 0) {
    const int64_t size = std::min(remaining, m_nChunkSize);
    if (!ReadBackupBytes(&in, coder->read, size)) return kBackupReadFailed;
    int64_t written = 0;
    int32_t result = CodeChunk(coder, size, stored.get(), &written);
    if (result != kBackupOk) return result;
    if (!WriteBackupBytes(out, stored.get(), written)) return kBackupWriteFailed;
    entry->chunkCount++;
    entry->storedBytes += written;
    remaining -= size;
  }
  uint8_t extra;
  int32_t read = 0;
  if (in.Read(&extra, 1, &read, true)) return kBackupReadFailed;
  return kBackupOk;
}

int32_t CDatabaseBackupWriter::CodeChunk(Coder* coder, int64_t size, uint8_t* target,
                                         int64_t* written) {
  uint8_t* stored = target + kBackupChunkHeaderSize;
  CBackupChunkHeader header;
  header.uncompressedSize = size;
  int32_t imploded = static_cast<int32_t>(size);
  if (coder->compressor.Compress(coder->read, static_cast<int32_t>(size), stored, &imploded, 2) &&
      imploded < size) {
    header.compressed = true;
    header.storedSize = imploded;
  } else {
    memcpy(stored, coder->read, size);
    header.storedSize = size;
  }
  header.encryptedSize = coder->cipher.GetPaddedSize(header.storedSize);
  memset(stored + header.storedSize, 0, header.encryptedSize - header.storedSize);
  EncodeBackupChunkHeader(header, target);
  if (!coder->cipher.EncryptInPlace(stored, header.encryptedSize, m_key)) return kBackupReadFailed;
  *written = kBackupChunkHeaderSize + header.encryptedSize;
  return kBackupOk;
}
