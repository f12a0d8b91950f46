/*
 * Turns the backup file's header, table-of-contents entries and chunk headers into bytes and back,
 * and derives the backup identifier and key from a time and a pattern. The encoders zero their
 * whole buffer first, so padding and reserved bytes are written as zero. The decoders check every
 * field they read before they fill the caller's result, which a refusal therefore leaves
 * untouched. Encryption and compression are not done here; only the sizes they lead to are
 * computed or checked.
 */
#include "database/DatabaseBackupFormat.h"

#include <cstring>

#include "database/EngineBytes.h"
#include "foundation/Checksum.h"
#include "foundation/FileInterface.h"

const char kDefaultBackupKeyPattern[] = "Ledgerine:Backup/Key=q7R2%I64d";

namespace {

const char kPlaceholder[] = "%I64d";

// Rounds up to whole 16-byte blocks: 16 stays 16, 17 becomes 32, and zero or less gives 0.
int64_t PadTo16(int64_t size) { return size <= 0 ? 0 : (size + 15) / 16 * 16; }

std::string FormatDecimal(int64_t value) {
  // Negated as unsigned, because -INT64_MIN does not fit in an int64_t.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits;
  // The body runs at least once, so that 0 gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) digits.insert(digits.begin(), '-');
  return digits;
}

}  // namespace

int64_t MakeBackupId(int64_t fileTime) {
  uint8_t bytes[8];
  PutI64LE(bytes, fileTime);
  int64_t id = CalculateCrc64(bytes, 8, -1, false);
  // INT64_MIN has no positive counterpart, so it is mapped before the negation below could
  // overflow.
  if (id == INT64_MIN) return INT64_MAX;
  return id < 0 ? -id : id;
}

bool FormatBackupKey(const CKeelString& pattern, int64_t id, CKeelString* keyText) {
  if (!keyText) return false;
  CKeelString copy = pattern;
  const char* text = copy.GetNarrowText();
  if (!text) return false;
  // The pattern is filled by hand rather than handed to a printf-style formatter, so that a
  // configured pattern can never make the formatter read arguments that are not there.
  std::string source(text);
  size_t at = source.find(kPlaceholder);
  if (at == std::string::npos) return false;
  std::string rest = source.substr(at + strlen(kPlaceholder));
  // A second placeholder is refused here too, since it begins with '%', and so is an escaped "%%".
  if (source.substr(0, at).find('%') != std::string::npos || rest.find('%') != std::string::npos)
    return false;
  std::string key = source.substr(0, at) + FormatDecimal(id) + rest;
  return keyText->Assign(key.c_str());
}

void GetBackupKeyBytes(const CKeelString& keyText, uint8_t key[kBackupKeySize]) {
  memset(key, 0, kBackupKeySize);
  CKeelString copy = keyText;
  const char* text = copy.GetNarrowText();
  if (!text) return;
  size_t n = strlen(text);
  memcpy(key, text, n < static_cast<size_t>(kBackupKeySize) ? n : kBackupKeySize);
}

int64_t GetBackupTocSize(int32_t count) {
  // Widened before the multiplication, which would overflow 32 bits for large counts. One file
  // takes 140 bytes, padded to 144; four take 560, already a multiple of 16.
  return count <= 0 ? 0 : PadTo16(static_cast<int64_t>(count) * kBackupEntrySize);
}

bool ReadBackupBytes(CFileInterface* file, void* buffer, int64_t size) {
  // The file calls take a 32-bit size, so a larger one is refused rather than cut by the cast.
  if (!file || size < 0 || size > INT32_MAX) return false;
  int32_t read = 0;
  return size == 0 || file->Read(buffer, static_cast<int32_t>(size), &read, true);
}

bool ReadBackupBytesAt(CFileInterface* file, int64_t offset, void* buffer, int64_t size) {
  if (!file || size < 0 || size > INT32_MAX) return false;
  int32_t read = 0;
  // A read that succeeds with fewer bytes, as at the end of the file, counts as a failure.
  return size == 0 || (file->ReadAt(offset, buffer, static_cast<int32_t>(size), &read) &&
                       read == static_cast<int32_t>(size));
}

bool WriteBackupBytes(CFileInterface* file, const void* buffer, int64_t size) {
  if (!file || size < 0 || size > INT32_MAX) return false;
  int32_t written = 0;
  return size == 0 || file->Write(buffer, static_cast<int32_t>(size), &written);
}

bool WriteBackupHeader(CFileInterface* file, int64_t id, int64_t tocSize, int32_t count) {
  uint8_t header[kBackupHeaderSize];
  memset(header, 0, sizeof(header));
  // The array's size includes its terminating zero, so 11 bytes are copied, and the reader
  // compares the same 11: a longer signature with this beginning does not match.
  memcpy(header, kBackupSignature, sizeof(kBackupSignature));
  PutI32LE(header + 50, kBackupVersion);
  PutI64LE(header + 54, id);
  PutI64LE(header + 62, tocSize);
  PutI32LE(header + 70, count);
  return file && file->SeekToStart() && WriteBackupBytes(file, header, sizeof(header));
}

bool ReadBackupHeader(CFileInterface* file, int64_t* id, int64_t* tocSize, int32_t* count) {
  uint8_t header[kBackupHeaderSize];
  if (!file || !file->SeekToStart() || !ReadBackupBytes(file, header, sizeof(header))) return false;
  if (memcmp(header, kBackupSignature, sizeof(kBackupSignature)) != 0) return false;
  int32_t version = GetI32LE(header + 50);
  if (version < 1 || version > kBackupVersion) return false;
  int64_t size = GetI64LE(header + 62);
  int32_t n = GetI32LE(header + 70);
  // The size must follow from the count: 3 files need 420 bytes, so only 432 is accepted.
  if (n <= 0 || size != GetBackupTocSize(n)) return false;
  *id = GetI64LE(header + 54);
  *tocSize = size;
  *count = n;
  return true;
}

void EncodeBackupEntry(const CBackupEntry& entry, uint8_t* out) {
  memset(out, 0, kBackupEntrySize);
  // A name is cut to 119 bytes, which leaves at least one zero for the decoder to find.
  size_t n =
      entry.name.size() < kBackupEntryNameSize ? entry.name.size() : kBackupEntryNameSize - 1;
  memcpy(out, entry.name.data(), n);
  PutI64LE(out + 120, entry.offset);
  PutI64LE(out + 128, entry.storedBytes);
  PutI32LE(out + 136, entry.chunkCount);
}

bool DecodeBackupEntry(const uint8_t* in, CBackupEntry* entry) {
  // The terminator must lie within the field, or building the string below would read past it.
  const void* end = memchr(in, 0, kBackupEntryNameSize);
  if (!end) return false;
  std::string name(reinterpret_cast<const char*>(in));
  if (!IsPlainBackupFileName(name.c_str())) return false;
  int64_t offset = GetI64LE(in + 120);
  int64_t stored = GetI64LE(in + 128);
  int32_t chunks = GetI32LE(in + 136);
  if (offset < 0 || stored < 0 || chunks < 0) return false;
  // An empty file has neither chunks nor bytes; one without the other is a contradiction.
  if ((chunks == 0) != (stored == 0)) return false;
  entry->name = name;
  entry->offset = offset;
  entry->storedBytes = stored;
  entry->chunkCount = chunks;
  return true;
}

bool IsPlainBackupFileName(const char* name) {
  if (!name || !*name) return false;
  size_t n = strlen(name);
  if (n >= static_cast<size_t>(kBackupEntryNameSize)) return false;
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  for (const char* p = name; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // c is never zero inside the loop, so strchr cannot match the terminator of its own list.
    if (c < 0x20 || c > 0x7E || strchr("\\/:*?\"<>|", c)) return false;
  }
  return true;
}

void EncodeBackupChunkHeader(const CBackupChunkHeader& header, uint8_t* out) {
  memset(out, 0, kBackupChunkHeaderSize);
  PutI64LE(out, header.uncompressedSize);
  PutI64LE(out + 8, header.storedSize);
  PutI64LE(out + 16, header.encryptedSize);
  out[24] = header.compressed ? 1 : 0;
}

bool DecodeBackupChunkHeader(const uint8_t* in, int64_t maxChunkSize, CBackupChunkHeader* header) {
  int64_t uncompressed = GetI64LE(in);
  int64_t stored = GetI64LE(in + 8);
  int64_t encrypted = GetI64LE(in + 16);
  uint8_t flag = in[24];
  // This bound comes first: with the two checks after it, stored size is at most maxChunkSize by
  // the time it is padded.
  if (uncompressed <= 0 || uncompressed > maxChunkSize || flag > 1) return false;
  if (flag == 0 && stored != uncompressed) return false;
  if (flag == 1 && (stored <= 0 || stored >= uncompressed)) return false;
  // An imploded chunk of 1000 bytes stored as 300 must have an encrypted size of 304.
  if (encrypted != PadTo16(stored)) return false;
  header->uncompressedSize = uncompressed;
  header->storedSize = stored;
  header->encryptedSize = encrypted;
  header->compressed = flag == 1;
  return true;
}
