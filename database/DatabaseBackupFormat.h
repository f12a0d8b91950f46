#pragma once
// The backup file: every file of a database folder in one file, its table of contents and its
// contents encrypted with AES-256-CBC (zero vector) under a key derived from the backup's
// identifier, the contents cut into chunks that are imploded when that makes them smaller.
//
// Backup file, little-endian:
//   OFFSET  SIZE  FIELD
//        0    50  signature "BackupData", zero-padded
//       50     4  int32 version = 1
//       54     8  int64 backup identifier
//       62     8  int64 T: size of the encrypted table of contents
//       70     4  int32 file count n
//       74     T  table of contents: n entries of 140 bytes, zero-padded to a multiple of 16,
//                 encrypted as a whole
//   74 + T   ...  each file's chunks, in table-of-contents order
// Entry (140 bytes): file name without folder (120, 8-bit, zero-terminated, zero-padded); int64
// offset of the file's first chunk header at 120; int64 bytes the file takes in the backup (the
// sum of 32 + encrypted size over its chunks) at 128; int32 chunk count at 136.
// Chunk: a 32-byte plain header, then the encrypted bytes. Header: int64 uncompressed size (at
// most the chunk size, 20,480,000) at 0; int64 stored size (imploded size, or the uncompressed
// size when raw) at 8; int64 encrypted size = stored size rounded up to 16 at 16; compressed flag
// at 24 (1 imploded, 0 raw); 7 reserved bytes, written zero.
//
// The key text is a printf-style pattern with one "%I64d" placeholder filled with the backup
// identifier; its first 32 bytes are the key, zero-filled when the text is shorter. The pattern is
// a setting: backups are readable only with the pattern they were written with.

#include <cstdint>
#include <string>

#include "foundation/KeelString.h"

class CFileInterface;

static const char kBackupSignature[] = "BackupData";
static const int32_t kBackupVersion = 1;
static const int32_t kBackupHeaderSize = 74;
static const int32_t kBackupEntrySize = 140;
static const int32_t kBackupEntryNameSize = 120;
static const int32_t kBackupChunkHeaderSize = 32;
static const int64_t kBackupChunkSize = 20480000;
static const int32_t kBackupKeySize = 32;
// The key pattern that backups are written with unless the configuration names another one.
extern const char kDefaultBackupKeyPattern[];

struct CBackupEntry {
  std::string name;
  int64_t offset = 0;
  int64_t storedBytes = 0;
  int32_t chunkCount = 0;
};

struct CBackupChunkHeader {
  int64_t uncompressedSize = 0;
  int64_t storedSize = 0;
  int64_t encryptedSize = 0;
  bool compressed = false;
};

// The CRC-64 of the 8 little-endian bytes of the FILETIME, made non-negative.
int64_t MakeBackupId(int64_t fileTime);
// False when the pattern does not hold exactly one "%I64d" and no other "%".
bool FormatBackupKey(const CKeelString& pattern, int64_t id, CKeelString* keyText);
// The 32 key bytes of a key text.
void GetBackupKeyBytes(const CKeelString& keyText, uint8_t key[kBackupKeySize]);
// The size of the table of contents for count files: count x 140 rounded up to 16.
int64_t GetBackupTocSize(int32_t count);

// Exactly size bytes (0 to INT32_MAX) at the file's position; false otherwise.
bool ReadBackupBytes(CFileInterface* file, void* buffer, int64_t size);
// The same at offset, in one call that leaves the position undefined.
bool ReadBackupBytesAt(CFileInterface* file, int64_t offset, void* buffer, int64_t size);
bool WriteBackupBytes(CFileInterface* file, const void* buffer, int64_t size);

// Writes the 74-byte header at offset 0.
bool WriteBackupHeader(CFileInterface* file, int64_t id, int64_t tocSize, int32_t count);
// Reads the header at offset 0; false for a short file, another signature, a version above 1,
// or a table-of-contents size that is not the padded size of the file count.
bool ReadBackupHeader(CFileInterface* file, int64_t* id, int64_t* tocSize, int32_t* count);

void EncodeBackupEntry(const CBackupEntry& entry, uint8_t* out);
// False when the name is not a plain file name (see IsPlainBackupFileName) or a number is
// negative.
bool DecodeBackupEntry(const uint8_t* in, CBackupEntry* entry);
// A name that can only name a file inside the target folder: not empty, shorter than the name
// field, printable ASCII without path separators, drive colons or wildcards, not "." or "..".
bool IsPlainBackupFileName(const char* name);

void EncodeBackupChunkHeader(const CBackupChunkHeader& header, uint8_t* out);
// False unless 0 < uncompressed size <= maxChunkSize, the flag is 0 or 1, a raw chunk stores its
// uncompressed size, an imploded one stores fewer bytes, and the encrypted size is the padded
// stored size.
bool DecodeBackupChunkHeader(const uint8_t* in, int64_t maxChunkSize, CBackupChunkHeader* header);
