#include "database/DatabaseBackupWriter.h"

#include <cstring>
#include <new>
#include <set>
#include <string>

#include "database/DatabaseRestoreReader.h"
#include "foundation/FileInterface.h"
#include "foundation/PathUtilities.h"
#include "foundation/os/OsFile.h"

CDatabaseBackupWriter::CDatabaseBackupWriter()
    : m_keyPattern(kDefaultBackupKeyPattern), m_nChunkSize(kBackupChunkSize) {
  memset(m_key, 0, sizeof(m_key));
}

CDatabaseBackupWriter::~CDatabaseBackupWriter() {
  FreeBuffers();
  memset(m_key, 0, sizeof(m_key));
}

bool CDatabaseBackupWriter::SetChunkSize(int64_t size) {
  if (size <= 0 || size > kBackupChunkSize) return false;
  m_nChunkSize = size;
  return true;
}

bool CDatabaseBackupWriter::AllocateBuffers() {
  FreeBuffers();
  m_nBufferSize = m_cipher.GetPaddedSize(m_nChunkSize);
  m_pRead = new (std::nothrow) uint8_t[m_nBufferSize];
  m_pStored = new (std::nothrow) uint8_t[m_nBufferSize];
  return m_pRead && m_pStored;
}

void CDatabaseBackupWriter::FreeBuffers() {
  delete[] m_pRead;
  delete[] m_pStored;
  m_pRead = nullptr;
  m_pStored = nullptr;
  m_nBufferSize = 0;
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
  FreeBuffers();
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
  uint8_t* toc = new (std::nothrow) uint8_t[tocSize];
  if (!toc) return kBackupFailed;
  memset(toc, 0, tocSize);
  int32_t result = kBackupOk;
  if (!WriteBackupHeader(out, id, tocSize, count) || !WriteBackupBytes(out, toc, tocSize))
    result = kBackupWriteFailed;
  else if (!AllocateBuffers())
    result = kBackupFailed;

  std::set<std::string> names;
  for (int32_t i = 0; i < count && result == kBackupOk; ++i) {
    CBackupEntry entry;
    CKeelString name = GetFileNameFromPath(files[i]);
    entry.name = name.GetNarrowText() ? name.GetNarrowText() : "";
    // Restore refuses names that are not plain or that repeat, so such a backup would be useless.
    if (!IsPlainBackupFileName(entry.name.c_str()) || !names.insert(entry.name).second) {
      result = kBackupFailed;
      break;
    }
    entry.offset = out->GetPosition();
    result = WriteFileChunks(files[i], out, &entry);
    EncodeBackupEntry(entry, toc + static_cast<int64_t>(i) * kBackupEntrySize);
  }
  if (result == kBackupOk && !m_cipher.EncryptInPlace(toc, tocSize, m_key))
    result = kBackupReadFailed;
  if (result == kBackupOk &&
      (!out->Seek(kBackupHeaderSize, true) || !WriteBackupBytes(out, toc, tocSize)))
    result = kBackupWriteFailed;
  delete[] toc;
  return result;
}

int32_t CDatabaseBackupWriter::WriteFileChunks(const CKeelString& source, CFileInterface* out,
                                               CBackupEntry* entry) {
  CFileInterface in;
  if (!in.OpenForReading(source)) return kBackupReadFailed;
  int64_t remaining = in.GetSize();
  while (remaining > 0) {
    int64_t size = remaining < m_nChunkSize ? remaining : m_nChunkSize;
    if (!ReadBackupBytes(&in, m_pRead, size)) return kBackupReadFailed;
    int32_t result = WriteChunk(m_pRead, size, out, entry);
    if (result != kBackupOk) return result;
    remaining -= size;
  }
  // A file that grew while it was read would be cut short without a trace.
  uint8_t extra;
  int32_t read = 0;
  if (in.Read(&extra, 1, &read, true)) return kBackupReadFailed;
  return kBackupOk;
}

int32_t CDatabaseBackupWriter::WriteChunk(const uint8_t* data, int64_t size, CFileInterface* out,
                                          CBackupEntry* entry) {
  CBackupChunkHeader header;
  header.uncompressedSize = size;
  int32_t imploded = static_cast<int32_t>(size);
  if (m_compressor.Compress(data, static_cast<int32_t>(size), m_pStored, &imploded, 2) &&
      imploded < size) {
    header.compressed = true;
    header.storedSize = imploded;
  } else {
    memcpy(m_pStored, data, size);
    header.storedSize = size;
  }
  header.encryptedSize = m_cipher.GetPaddedSize(header.storedSize);
  memset(m_pStored + header.storedSize, 0, header.encryptedSize - header.storedSize);
  uint8_t encoded[kBackupChunkHeaderSize];
  EncodeBackupChunkHeader(header, encoded);
  if (!WriteBackupBytes(out, encoded, sizeof(encoded))) return kBackupWriteFailed;
  if (!m_cipher.EncryptInPlace(m_pStored, header.encryptedSize, m_key)) return kBackupReadFailed;
  if (!WriteBackupBytes(out, m_pStored, header.encryptedSize)) return kBackupWriteFailed;
  entry->chunkCount++;
  entry->storedBytes += kBackupChunkHeaderSize + header.encryptedSize;
  return kBackupOk;
}
