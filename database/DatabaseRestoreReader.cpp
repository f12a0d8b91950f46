#include "database/DatabaseRestoreReader.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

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

// Restored files flushed and closed on threads of their own, at most kInFlight at a time; each
// flush only waits for the disk, and many in flight let the file system commit them together
// (a book has over a hundred small files, and one sync after another waited for each).
class CBackgroundFlushes {
 public:
  ~CBackgroundFlushes() { WaitForAll(); }

  // Takes the open file over; false when an earlier flush failed (this one is still done).
  bool Add(std::unique_ptr<CFileInterface> file) {
    if (m_pending.size() >= kInFlight) WaitForOldest();
    std::unique_ptr<Pending> pending(new (std::nothrow) Pending);
    if (!pending) {
      Finish(file.get(), &m_ok);
    } else {
      pending->file = std::move(file);
      pending->thread = OsCreateThread(Run, pending.get(), nullptr);
      if (pending->thread == nullptr) {
        Finish(pending->file.get(), &m_ok);  // no thread to be had: flushed here instead
      } else {
        m_pending.push_back(std::move(pending));
      }
    }
    return m_ok;
  }

  // True when every file was flushed and closed.
  bool WaitForAll() {
    while (!m_pending.empty()) WaitForOldest();
    return m_ok;
  }

 private:
  static const size_t kInFlight = 16;
  struct Pending {
    std::unique_ptr<CFileInterface> file;
    OsThread* thread = nullptr;
    bool ok = true;
  };

  static void Finish(CFileInterface* file, bool* ok) {
    const bool flushed = file->Flush();
    if (!file->Close() || !flushed) *ok = false;
  }

  static uint32_t Run(void* argument) {
    Pending* pending = static_cast<Pending*>(argument);
    Finish(pending->file.get(), &pending->ok);
    return 0;
  }

  void WaitForOldest() {
    OsJoinThread(m_pending.front()->thread, nullptr);
    if (!m_pending.front()->ok) m_ok = false;
    m_pending.erase(m_pending.begin());
  }

  std::vector<std::unique_ptr<Pending>> m_pending;
  bool m_ok = true;
};

}  // namespace

CKeelString EndWithSeparator(const CKeelString& folder) {
  CKeelString result = folder;
  char last = result.GetLastChar();
  if (last != '\\' && last != '/') result.AddTrailingBackslash();
  return result;
}

CDatabaseRestoreReader::CDatabaseRestoreReader() : m_keyPattern(kDefaultBackupKeyPattern) {
  memset(m_key, 0, sizeof(m_key));
}

CDatabaseRestoreReader::~CDatabaseRestoreReader() {
  FreeBuffers();
  memset(m_key, 0, sizeof(m_key));
}

bool CDatabaseRestoreReader::Reserve(uint8_t** buffer, int64_t* capacity, int64_t size) {
  if (size <= *capacity) return true;
  delete[] * buffer;
  *buffer = new (std::nothrow) uint8_t[size];
  *capacity = *buffer ? size : 0;
  return *buffer != nullptr;
}

void CDatabaseRestoreReader::FreeBuffers() {
  delete[] m_pStored;
  delete[] m_pPlain;
  m_pStored = nullptr;
  m_pPlain = nullptr;
  m_nStoredCapacity = 0;
  m_nPlainCapacity = 0;
}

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
  CBackgroundFlushes flushes;
  for (size_t i = 0; i < entries.size() && result == kRestoreOk; ++i) {
    std::unique_ptr<CFileInterface> out(new (std::nothrow) CFileInterface);
    if (!out) {
      result = kRestoreFailed;
      break;
    }
    result = RestoreFile(&in, entries[i], target, out.get());
    if (result == kRestoreOk && !flushes.Add(std::move(out))) result = kRestoreWriteFailed;
  }
  if (!flushes.WaitForAll() && result == kRestoreOk) result = kRestoreWriteFailed;
  FreeBuffers();
  memset(m_key, 0, sizeof(m_key));
  return result;
}

int32_t CDatabaseRestoreReader::VerifyBackupFile(const CKeelString& backupPath,
                                                 const std::vector<CKeelString>& files) {
  CFileInterface in;
  if (!in.OpenForReading(backupPath)) return kRestoreOpenFailed;
  m_nFileSize = in.GetSize();
  std::vector<CBackupEntry> entries;
  int32_t result = ReadContents(&in, &entries, false);
  if (result == kRestoreOk && entries.size() != files.size()) result = kRestoreDamaged;
  for (size_t i = 0; i < entries.size() && result == kRestoreOk; ++i)
    result = VerifyFile(&in, entries[i], files[i]);
  FreeBuffers();
  m_original = std::vector<uint8_t>();
  memset(m_key, 0, sizeof(m_key));
  return result;
}

int32_t CDatabaseRestoreReader::VerifyFile(CFileInterface* in, const CBackupEntry& entry,
                                           const CKeelString& source) {
  CKeelString name = GetFileNameFromPath(source);
  if (entry.name != (name.GetNarrowText() ? name.GetNarrowText() : "")) return kRestoreDamaged;
  CFileInterface original;
  if (!original.OpenForReading(source)) return kRestoreOpenFailed;
  int64_t position = entry.offset;
  for (int32_t i = 0; i < entry.chunkCount; ++i) {
    int32_t result = RestoreChunk(in, &position, nullptr, &original);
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
  if (!ReadBackupBytes(in, toc, tocSize) || !m_cipher.DecryptInPlace(toc, tocSize, m_key))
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

int32_t CDatabaseRestoreReader::RestoreFile(CFileInterface* in, const CBackupEntry& entry,
                                            const CKeelString& folder, CFileInterface* written) {
  if (!written->Create(folder + entry.name.c_str())) return kRestoreWriteFailed;
  int64_t position = entry.offset;
  for (int32_t i = 0; i < entry.chunkCount; ++i) {
    int32_t result = RestoreChunk(in, &position, written);
    if (result != kRestoreOk) return result;
  }
  if (position - entry.offset != entry.storedBytes) return kRestoreDamaged;
  return kRestoreOk;
}

int32_t CDatabaseRestoreReader::RestoreChunk(CFileInterface* in, int64_t* position,
                                             CFileInterface* out, CFileInterface* compare) {
  uint8_t encoded[kBackupChunkHeaderSize];
  CBackupChunkHeader header;
  if (*position > m_nFileSize - kBackupChunkHeaderSize || !in->Seek(*position, true) ||
      !ReadBackupBytes(in, encoded, sizeof(encoded)) ||
      !DecodeBackupChunkHeader(encoded, kBackupChunkSize, &header))
    return kRestoreDamaged;
  *position += kBackupChunkHeaderSize;
  if (header.encryptedSize > m_nFileSize - *position) return kRestoreDamaged;
  if (!Reserve(&m_pStored, &m_nStoredCapacity, header.encryptedSize)) return kRestoreFailed;
  if (!ReadBackupBytes(in, m_pStored, header.encryptedSize) ||
      !m_cipher.DecryptInPlace(m_pStored, header.encryptedSize, m_key))
    return kRestoreDamaged;
  *position += header.encryptedSize;

  const uint8_t* plain = m_pStored;
  if (header.compressed) {
    if (!Reserve(&m_pPlain, &m_nPlainCapacity, header.uncompressedSize)) return kRestoreFailed;
    int32_t exploded = static_cast<int32_t>(header.uncompressedSize);
    if (!m_compressor.Decompress(m_pStored, static_cast<int32_t>(header.storedSize), m_pPlain,
                                 &exploded) ||
        exploded != header.uncompressedSize)
      return kRestoreDamaged;
    plain = m_pPlain;
  }
  if (compare) {
    m_original.resize(static_cast<size_t>(header.uncompressedSize));
    if (header.uncompressedSize > 0 &&
        (!ReadBackupBytes(compare, m_original.data(), header.uncompressedSize) ||
         memcmp(m_original.data(), plain, static_cast<size_t>(header.uncompressedSize)) != 0))
      return kRestoreDamaged;
    return kRestoreOk;
  }
  if (!WriteBackupBytes(out, plain, header.uncompressedSize)) return kRestoreWriteFailed;
  return kRestoreOk;
}
