// Backup files written and read at the file level: round trips, the layout byte for byte, the
// cipher checked by an independent AES implementation, and damaged or foreign backups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "database/DatabaseBackupFormat.h"
#include "database/DatabaseBackupWriter.h"
#include "database/DatabaseRestoreReader.h"
#include "database/tests/BackupTestSupport.h"
#include "foundation/Encrypt.h"
#include "foundation/os/OsFile.h"

#ifndef _WIN32
#include <limits.h>
#include <unistd.h>

#include "foundation/os/posix/OsFileFaults.h"
#endif

namespace fs = std::filesystem;

namespace {

typedef std::vector<uint8_t> Bytes;

// Binary mode keeps each byte as it is on disk. A path that can't be opened yields an empty
// vector, so a comparison with expected non-empty content fails instead of throwing.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Reads eight bytes as little-endian, from the highest address down, so that the byte at the given
// offset is shifted in last and becomes the lowest. The bytes 10 27 followed by six zeros (hex)
// give 10,000. There is no range check: the caller must know that eight bytes follow the offset.
int64_t I64At(const Bytes& b, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + i];
  return static_cast<int64_t>(v);
}

int32_t I32At(const Bytes& b, size_t at) {
  // The top byte is made unsigned before its shift, so a value of 0x80 or more does not shift into
  // the sign bit of an int.
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                              static_cast<uint32_t>(b[at + 3]) << 24);
}

void PutI64At(Bytes* b, size_t at, int64_t value) {
  for (int i = 0; i < 8; ++i)
    (*b)[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// Repeats an 11-character text; the index modulo 11 stays below the literal's terminating zero. A
// long run of it shrinks when compressed, while a run of a few bytes does not.
Bytes Compressible(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>("ledger row "[i % 11]);
  return b;
}

// A fixed seed gives the same bytes on every run, so a failure can be repeated. Random bytes do
// not shrink, which makes the writer store such chunks raw.
Bytes Noise(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes b(size);
  for (uint8_t& c : b) c = static_cast<uint8_t>(random());
  return b;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before tests compare them
  // with a list.
  std::sort(names.begin(), names.end());
  return names;
}

// The key bytes of a backup's table of contents, from its header.
void KeyOf(const Bytes& backup, uint8_t key[kBackupKeySize]) {
  CKeelString text;
  // The identifier at offset 54 of the header goes into the key text, so backups with different
  // identifiers have different keys. ASSERT_TRUE needs a function that returns void, which is why
  // the key is handed back through a parameter.
  ASSERT_TRUE(FormatBackupKey(kDefaultBackupKeyPattern, I64At(backup, 54), &text));
  GetBackupKeyBytes(text, key);
}

// Decrypts a copy, so the backup itself stays unchanged. The table starts right behind the header
// and its length is taken from offset 62; both that field and the identifier must still be intact
// when this is called.
Bytes DecryptToc(const Bytes& backup) {
  uint8_t key[kBackupKeySize];
  KeyOf(backup, key);
  Bytes toc(backup.begin() + kBackupHeaderSize,
            backup.begin() + kBackupHeaderSize + I64At(backup, 62));
  CEncrypt cipher;
  EXPECT_TRUE(cipher.DecryptInPlace(toc.data(), static_cast<int64_t>(toc.size()), key));
  return toc;
}

// Encrypts the edited table with the backup's own key and puts it back over the old one. The table
// must keep its length, as the copy neither moves the chunks behind it nor updates the size in the
// header.
void ReplaceToc(Bytes* backup, Bytes toc) {
  uint8_t key[kBackupKeySize];
  KeyOf(*backup, key);
  CEncrypt cipher;
  ASSERT_TRUE(cipher.EncryptInPlace(toc.data(), static_cast<int64_t>(toc.size()), key));
  std::copy(toc.begin(), toc.end(), backup->begin() + kBackupHeaderSize);
}

class BackupFormatTest : public ::testing::Test {
 protected:
  // Writes the named files into the source folder and backs them up with a 4,096-byte chunk.
  void MakeBackup(const std::vector<std::pair<std::string, Bytes>>& files, int64_t id = 1234567) {
    std::vector<CKeelString> paths;
    for (const auto& file : files) {
      WriteAll(source.Path(file.first), file.second);
      paths.push_back(source.Path(file.first).c_str());
    }
    CDatabaseBackupWriter writer;
    // A small chunk lets files of a few kilobytes span several chunks, which keeps the tests
    // quick.
    ASSERT_TRUE(writer.SetChunkSize(kChunk));
    ASSERT_EQ(kBackupOk, writer.WriteBackupFile(paths, backupPath.c_str(), id));
  }
  // One file for each shape of content: a single compressed chunk, no chunk at all, three full
  // chunks with a 5-byte tail (12,293 bytes), and noise that is stored raw with a 1-byte tail
  // (4,097 bytes).
  std::vector<std::pair<std::string, Bytes>> StandardFiles() {
    return {{"DatabaseSchema.dat", Compressible(300)},
            {"Table_1.dat", Bytes()},
            {"Table_1_data.dat", Compressible(3 * kChunk + 5)},
            {"Table_1_textdata.dat", Noise(kChunk + 1, 7)}};
  }
  // Uses a new reader with its default key pattern, so a backup written under another pattern
  // can't be opened through this helper.
  int32_t Restore(const std::string& folder) {
    CDatabaseRestoreReader reader;
    return reader.ReadBackupFile(backupPath.c_str(), folder.c_str());
  }

  static const int64_t kChunk = 4096;
  // Database files, restored files and the backup live in separate folders, so a listing of the
  // target shows nothing but what a restore or the test itself put there.
  CBackupTestFolder source, target, other;
  // Must stay declared after the folders: members are initialized in order of declaration, and
  // this one calls a method of the last folder.
  std::string backupPath = other.Path("backup.dat");
};

TEST_F(BackupFormatTest, RoundTripGivesBackEveryFileByteForByte) {
  auto files = StandardFiles();
  MakeBackup(files);
  ASSERT_EQ(kRestoreOk, Restore(target.Path("restored")));
  std::vector<std::string> expected;
  for (const auto& file : files) {
    expected.push_back(file.first);
    EXPECT_EQ(file.second, ReadAll(target.Path("restored/" + file.first))) << file.first;
  }
  std::sort(expected.begin(), expected.end());
  // Comparing the whole listing also catches a file that the restore added, which the byte
  // comparisons above would miss.
  EXPECT_EQ(expected, Names(target.Path("restored")));
  EXPECT_FALSE(fs::exists(backupPath + "_tmp"));
}

TEST_F(BackupFormatTest, LayoutOfHeaderTableOfContentsAndChunks) {
  auto files = StandardFiles();
  MakeBackup(files, 987654321);
  Bytes backup = ReadAll(backupPath);
  ASSERT_GT(backup.size(), 74u);
  // Eleven bytes are compared: the ten letters and their terminating zero. The rest of the 50-byte
  // signature field must be zero as well.
  EXPECT_EQ(0, memcmp(backup.data(), "BackupData\0", 11));
  for (size_t i = 11; i < 50; ++i) EXPECT_EQ(0, backup[i]);
  EXPECT_EQ(1, backup[50]);
  // The fields are packed without alignment: identifier at 54, size of the table of contents at
  // 62, file count at 70, and the table itself from 74.
  EXPECT_EQ(987654321, I64At(backup, 54));
  EXPECT_EQ(560, I64At(backup, 62));  // 4 x 140, a multiple of 16 already
  EXPECT_EQ(4, I32At(backup, 70));

  Bytes toc = DecryptToc(backup);
  // The first file's chunks begin right behind the table, at 634. From here the walk computes
  // where each file and chunk must start and compares that with what the backup says.
  int64_t expectedOffset = 74 + 560;
  struct Chunk {
    int64_t size;
    bool compressed;
  };
  // What each standard file must become. The 5-byte and 1-byte tails and the noise are expected
  // raw, since compression does not make them smaller; the empty file has an entry but no chunk.
  const std::vector<std::vector<Chunk>> chunks = {
      {{300, true}},
      {},
      {{kChunk, true}, {kChunk, true}, {kChunk, true}, {5, false}},
      {{kChunk, false}, {1, false}}};
  for (size_t f = 0; f < files.size(); ++f) {
    // An entry takes 140 bytes: the name in the first 120, then the offset of the file's chunks at
    // 120, their stored length at 128 and the chunk count at 136.
    const uint8_t* entry = toc.data() + f * 140;
    EXPECT_STREQ(files[f].first.c_str(), reinterpret_cast<const char*>(entry));
    ASSERT_EQ(expectedOffset, I64At(toc, f * 140 + 120));
    EXPECT_EQ(static_cast<int32_t>(chunks[f].size()), I32At(toc, f * 140 + 136));
    int64_t at = expectedOffset;
    for (const Chunk& chunk : chunks[f]) {
      ASSERT_EQ(chunk.size, I64At(backup, at));
      int64_t stored = I64At(backup, at + 8);
      if (chunk.compressed)
        EXPECT_LT(stored, chunk.size);
      else
        EXPECT_EQ(chunk.size, stored);
      // The cipher works on blocks of 16 bytes, so the encrypted size is the stored size rounded
      // up: 5 becomes 16, while 4,096 stays 4,096. The stored size is kept apart because it tells
      // where the padding begins.
      ASSERT_EQ((stored + 15) / 16 * 16, I64At(backup, at + 16));
      EXPECT_EQ(chunk.compressed ? 1 : 0, backup[at + 24]);
      // The next chunk follows the 32-byte chunk header and the encrypted bytes without a gap; the
      // 5-byte chunk therefore takes 32 + 16 = 48 bytes.
      at += 32 + I64At(backup, at + 16);
    }
    // The length in the entry counts chunk headers and padding too, not just content. For the
    // empty file it is 0, and the next file starts at the same offset.
    EXPECT_EQ(at - expectedOffset, I64At(toc, f * 140 + 128));
    expectedOffset = at;
  }
  for (size_t i = files.size() * 140; i < toc.size(); ++i) EXPECT_EQ(0, toc[i]);
  // The last file's chunks must end exactly at the end of the backup, so nothing trails them.
  EXPECT_EQ(static_cast<int64_t>(backup.size()), expectedOffset);
}

TEST_F(BackupFormatTest, TableOfContentsDecryptsWithStandardAes256Cbc) {
#ifdef _WIN32
  GTEST_SKIP() << "openssl runs only in the native build";
#else
  MakeBackup(StandardFiles());
  Bytes backup = ReadAll(backupPath);
  uint8_t key[kBackupKeySize];
  KeyOf(backup, key);
  std::string hex;
  // Room for two hex digits and the terminating zero that snprintf adds.
  char digits[3];
  for (uint8_t byte : key) {
    snprintf(digits, sizeof(digits), "%02x", byte);
    hex += digits;
  }
  Bytes encrypted(backup.begin() + 74, backup.begin() + 74 + I64At(backup, 62));
  std::string tocPath = other.Path("toc.bin");
  WriteAll(tocPath, encrypted);
  // The table is filled up with zeros rather than with the padding openssl expects, so -nopad
  // keeps openssl from checking and removing bytes at the end. The path is in single quotes so
  // that blanks in it do not split the argument.
  std::string command = "openssl enc -d -aes-256-cbc -nopad -K " + hex +
                        " -iv 00000000000000000000000000000000 -in '" + tocPath + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  Bytes plain;
  // An int, because fgetc returns EOF outside the range of a byte; in a char the byte 0xFF could
  // be taken for the end.
  int c;
  while ((c = fgetc(pipe)) != EOF) plain.push_back(static_cast<uint8_t>(c));
  // pclose returns the exit status of the command, so this also fails where openssl is absent or
  // refuses its input.
  ASSERT_EQ(0, pclose(pipe));
  ASSERT_EQ(encrypted.size(), plain.size());
  EXPECT_STREQ("DatabaseSchema.dat", reinterpret_cast<const char*>(plain.data()));
  EXPECT_STREQ("Table_1_textdata.dat", reinterpret_cast<const char*>(plain.data() + 3 * 140));
  // The tests' own cipher must agree with openssl on the whole table, which backs the other tests
  // that read the table through DecryptToc.
  EXPECT_EQ(DecryptToc(backup), plain);
#endif
}

TEST_F(BackupFormatTest, KeyTextAndIdentifier) {
  EXPECT_EQ(30u, strlen(kDefaultBackupKeyPattern));
  CKeelString text;
  ASSERT_TRUE(FormatBackupKey(kDefaultBackupKeyPattern, 1234567, &text));
  // The five characters of the placeholder give way to seven digits: 30 - 5 + 7 = 32, which fills
  // the key exactly.
  EXPECT_EQ(32, text.GetLength());
  EXPECT_TRUE(FormatBackupKey("a%I64db", -42, &text));
  EXPECT_STREQ("a-42b", text.GetBuffer());
  // A short key text is completed with zero bytes.
  uint8_t key[kBackupKeySize];
  GetBackupKeyBytes(text, key);
  EXPECT_EQ(0, memcmp(key, "a-42b\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32));
  // A pattern passes only with exactly one %I64d and no other conversion. The text serves as a
  // format for one 64-bit number, so a %s or %n in it would read or write through an argument that
  // was never passed.
  for (const char* bad : {"", "no placeholder", "%I64d%I64d", "%s%I64d", "%I64d%n", "%d"})
    EXPECT_FALSE(FormatBackupKey(bad, 1, &text)) << bad;

  EXPECT_GE(MakeBackupId(0), 0);
  // The same input must give the same identifier, and inputs that differ by one must give
  // different ones.
  EXPECT_EQ(MakeBackupId(130000000000000000LL), MakeBackupId(130000000000000000LL));
  EXPECT_NE(MakeBackupId(130000000000000000LL), MakeBackupId(130000000000000001LL));
}

TEST_F(BackupFormatTest, WriterRefusesAndKeepsAnOlderBackup) {
  MakeBackup(StandardFiles());
  const Bytes older = ReadAll(backupPath);
  CDatabaseBackupWriter writer;
  // The first file exists since MakeBackup wrote it; the second never does. The empty backup path
  // is reported ahead of the missing file, as the first call below shows.
  std::vector<CKeelString> files = {source.Path("DatabaseSchema.dat").c_str(),
                                    source.Path("missing.dat").c_str()};
  EXPECT_EQ(kBackupNoPath, writer.WriteBackupFile(files, "", 1));
  EXPECT_EQ(kBackupNoFiles, writer.WriteBackupFile({}, backupPath.c_str(), 1));
  EXPECT_EQ(kBackupReadFailed, writer.WriteBackupFile(files, backupPath.c_str(), 1));
  // The same path twice would put one name into the table twice, which the restore refuses, so the
  // writer must fail already.
  std::vector<CKeelString> twice = {files[0], files[0]};
  EXPECT_EQ(kBackupFailed, writer.WriteBackupFile(twice, backupPath.c_str(), 1));
  writer.SetKeyPattern("no placeholder");
  EXPECT_EQ(kBackupFailed, writer.WriteBackupFile({files[0]}, backupPath.c_str(), 1));
  // Compared after five refused calls, so none of them may have replaced or shortened the older
  // backup.
  EXPECT_EQ(older, ReadAll(backupPath));
  EXPECT_FALSE(fs::exists(backupPath + "_tmp"));
  // The chunk size must lie between 1 and kBackupChunkSize. A refused value leaves the setting as
  // it was, here the default.
  EXPECT_FALSE(writer.SetChunkSize(0));
  EXPECT_FALSE(writer.SetChunkSize(kBackupChunkSize + 1));
  EXPECT_EQ(kBackupChunkSize, writer.GetChunkSize());
}

TEST_F(BackupFormatTest, KeyPatternIsASetting) {
  std::vector<CKeelString> paths;
  WriteAll(source.Path("DatabaseSchema.dat"), Compressible(100));
  CDatabaseBackupWriter writer;
  writer.SetKeyPattern("another pattern %I64d of ours");
  ASSERT_EQ(kBackupOk, writer.WriteBackupFile({source.Path("DatabaseSchema.dat").c_str()},
                                              backupPath.c_str(), 99));
  // The default pattern yields another key. The table then decrypts to meaningless bytes, which
  // the reader can't tell from damage, so the code is the same as for a damaged backup.
  EXPECT_EQ(kRestoreDamaged, Restore(target.Path("default")));
  CDatabaseRestoreReader reader;
  reader.SetKeyPattern("another pattern %I64d of ours");
  EXPECT_EQ(kRestoreOk, reader.ReadBackupFile(backupPath.c_str(), target.Path("same").c_str()));
  EXPECT_EQ(Compressible(100), ReadAll(target.Path("same/DatabaseSchema.dat")));
}

TEST_F(BackupFormatTest, RestoreRefusesMissingBackupAndBusyFolder) {
  MakeBackup(StandardFiles());
  WriteAll(target.Path("busy.txt"), Compressible(3));
  CDatabaseRestoreReader reader;
  EXPECT_EQ(kRestoreNoBackupFile,
            reader.ReadBackupFile(other.Path("none.dat").c_str(), target.Path("new").c_str()));
  // A folder given as the backup path counts as a missing backup file.
  EXPECT_EQ(kRestoreNoBackupFile,
            reader.ReadBackupFile(other.Path().c_str(), target.Path("new").c_str()));
  EXPECT_EQ(kRestoreFolderNotEmpty,
            reader.ReadBackupFile(backupPath.c_str(), target.Path().c_str()));
  // Besides showing that the busy folder is untouched, this shows that the refused calls above did
  // not create the folder \"new\".
  EXPECT_EQ(std::vector<std::string>{"busy.txt"}, Names(target.Path()));
}

// Edits of a valid backup, each of which restore must refuse with the given code.
struct Damage {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*apply)(Bytes* backup);
  int32_t code;
};

// Clears the whole 120-byte name field and copies just the given bytes, adding no terminator. With
// a length of 120 the field has no zero at all, which is what the case of the unterminated name
// needs.
void SetEntryName(Bytes* backup, int entry, const char* name, size_t length) {
  Bytes toc = DecryptToc(*backup);
  memset(toc.data() + entry * 140, 0, 120);
  memcpy(toc.data() + entry * 140, name, length);
  ReplaceToc(backup, toc);
}

void SetEntryField(Bytes* backup, int entry, size_t field, int64_t value) {
  Bytes toc = DecryptToc(*backup);
  // The chunk count is the one field with four bytes. Eight bytes written there would run into the
  // name of the next entry. A value of -1 becomes four bytes of 0xFF.
  if (field == 136) {
    for (int i = 0; i < 4; ++i)
      toc[entry * 140 + 136 + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  } else {
    PutI64At(&toc, entry * 140 + field, value);
  }
  ReplaceToc(backup, toc);
}

// The chunk header of the first chunk of the third file (compressed data file).
size_t DataChunk(const Bytes& backup) {
  // Entry 2 has its chunk offset at 2 x 140 + 120 = 400 in the decrypted table. The table must
  // still be readable, so cases call this before they change anything.
  return static_cast<size_t>(I64At(DecryptToc(backup), 2 * 140 + 120));
}

// Edits to entries go through the table's cipher, so they reach the checks behind decryption;
// edits to the header and to chunks are made directly. 576 is a multiple of 16 but not the 560
// that four files need. The third file has four chunks, so 5 and 3 are both wrong. The repeated
// name differs from the third entry's just in case. Offset 40 of a chunk is the ninth encrypted
// byte, and sizes 200 and 60 cut inside the table and the header.
const Damage kDamages[] = {
    {"foreign signature", [](Bytes* b) { (*b)[0] = 'X'; }, kRestoreDamaged},
    {"newer version", [](Bytes* b) { (*b)[50] = 2; }, kRestoreDamaged},
    {"toc size not the padded count", [](Bytes* b) { PutI64At(b, 62, 576); }, kRestoreDamaged},
    {"toc larger than the file", [](Bytes* b) { PutI64At(b, 62, 1LL << 40); }, kRestoreDamaged},
    {"file count zero", [](Bytes* b) { (*b)[70] = 0; }, kRestoreDamaged},
    {"file count huge", [](Bytes* b) { (*b)[73] = 0x7F; }, kRestoreDamaged},
    {"name dot dot", [](Bytes* b) { SetEntryName(b, 1, "..", 2); }, kRestoreDamaged},
    {"name dot", [](Bytes* b) { SetEntryName(b, 1, ".", 1); }, kRestoreDamaged},
    {"name with folder", [](Bytes* b) { SetEntryName(b, 1, "../evil.dat", 11); }, kRestoreDamaged},
    {"name with backslash", [](Bytes* b) { SetEntryName(b, 1, "..\\evil.dat", 11); },
     kRestoreDamaged},
    {"name with drive", [](Bytes* b) { SetEntryName(b, 1, "c:evil.dat", 10); }, kRestoreDamaged},
    {"name empty", [](Bytes* b) { SetEntryName(b, 1, "", 0); }, kRestoreDamaged},
    {"name not terminated",
     [](Bytes* b) { SetEntryName(b, 1, std::string(120, 'a').c_str(), 120); }, kRestoreDamaged},
    {"name twice", [](Bytes* b) { SetEntryName(b, 1, "TABLE_1_DATA.DAT", 16); }, kRestoreDamaged},
    {"no schema file", [](Bytes* b) { SetEntryName(b, 0, "Other.dat", 9); }, kRestoreDamaged},
    {"offset inside the header", [](Bytes* b) { SetEntryField(b, 2, 120, 10); }, kRestoreDamaged},
    {"offset past the end", [](Bytes* b) { SetEntryField(b, 2, 120, 1LL << 40); }, kRestoreDamaged},
    {"stored bytes disagree",
     [](Bytes* b) { SetEntryField(b, 2, 128, I64At(DecryptToc(*b), 2 * 140 + 128) - 16); },
     kRestoreDamaged},
    {"chunk count too high", [](Bytes* b) { SetEntryField(b, 2, 136, 5); }, kRestoreDamaged},
    {"chunk count too low", [](Bytes* b) { SetEntryField(b, 2, 136, 3); }, kRestoreDamaged},
    {"chunk count negative", [](Bytes* b) { SetEntryField(b, 2, 136, -1); }, kRestoreDamaged},
    {"chunk above the chunk size",
     [](Bytes* b) { PutI64At(b, DataChunk(*b), kBackupChunkSize + 1); }, kRestoreDamaged},
    {"chunk uncompressed size wrong", [](Bytes* b) { PutI64At(b, DataChunk(*b), 4095); },
     kRestoreDamaged},
    {"chunk stored size odd",
     [](Bytes* b) { PutI64At(b, DataChunk(*b) + 8, I64At(*b, DataChunk(*b) + 8) + 16); },
     kRestoreDamaged},
    {"chunk encrypted size huge", [](Bytes* b) { PutI64At(b, DataChunk(*b) + 16, 1LL << 40); },
     kRestoreDamaged},
    {"chunk flag unknown", [](Bytes* b) { (*b)[DataChunk(*b) + 24] = 2; }, kRestoreDamaged},
    {"chunk flag cleared", [](Bytes* b) { (*b)[DataChunk(*b) + 24] = 0; }, kRestoreDamaged},
    {"compressed bytes flipped", [](Bytes* b) { (*b)[DataChunk(*b) + 40] ^= 0x5A; },
     kRestoreDamaged},
    {"truncated in a chunk", [](Bytes* b) { b->resize(b->size() - 20); }, kRestoreDamaged},
    {"truncated in the toc", [](Bytes* b) { b->resize(200); }, kRestoreDamaged},
    {"truncated in the header", [](Bytes* b) { b->resize(60); }, kRestoreDamaged},
    {"toc bytes flipped", [](Bytes* b) { (*b)[80] ^= 1; }, kRestoreDamaged},
    {"empty file", [](Bytes* b) { b->clear(); }, kRestoreDamaged},
    {"foreign file", [](Bytes* b) { *b = Compressible(5000); }, kRestoreDamaged},
};

TEST_F(BackupFormatTest, DamagedBackupsAreRefused) {
  MakeBackup(StandardFiles());
  const Bytes good = ReadAll(backupPath);
  int n = 0;
  for (const Damage& damage : kDamages) {
    // Each case starts from the good backup, so damage does not add up and a failure points to one
    // edit.
    Bytes bad = good;
    damage.apply(&bad);
    WriteAll(backupPath, bad);
    // A folder of its own for each case: one left non-empty by an earlier case would be refused
    // for that reason, hiding the code under test.
    std::string folder = target.Path("case" + std::to_string(++n));
    EXPECT_EQ(damage.code, Restore(folder)) << damage.what;
  }
  // Nothing was written beside the target folders.
  EXPECT_FALSE(fs::exists(target.Path("evil.dat")));
  EXPECT_FALSE(fs::exists(other.Path("evil.dat")));
  for (const auto& entry : fs::directory_iterator(target.Path()))
    EXPECT_TRUE(entry.is_directory()) << entry.path();
}

// Flipping any single byte never crashes the reader and never writes outside the target folder;
// where the cipher cannot notice (raw chunk bytes) the restore may still succeed.
TEST_F(BackupFormatTest, EveryFlippedByteIsSurvived) {
  MakeBackup({{"DatabaseSchema.dat", Compressible(700)}, {"Table_1_data.dat", Noise(300, 3)}});
  const Bytes good = ReadAll(backupPath);
  // Tests each of the first 90 bytes, which are the 74-byte header and the first cipher block of
  // the table, then every 13th byte to keep the run short.
  for (size_t at = 0; at < good.size(); at += at < 90 ? 1 : 13) {
    Bytes bad = good;
    // The mask runs from 1 to 255 and is never 0, so the byte does change: offset 254 gives 255,
    // offset 255 gives 1 again.
    bad[at] ^= static_cast<uint8_t>(1 + at % 255);
    WriteAll(backupPath, bad);
    std::string folder = target.Path("flip");
    int32_t code = Restore(folder);
    EXPECT_TRUE(code == kRestoreOk || code == kRestoreDamaged || code == kRestoreFailed) << at;
    // Signature, version, identifier, sizes, count and the first block of the table must be
    // noticed when changed. Offsets 11 to 49 are the zero fill of the signature, for which no
    // refusal is demanded here.
    if (at < 11 || (at >= 50 && at < 90)) {
      EXPECT_NE(kRestoreOk, code) << at;
    }
    std::error_code ignored;
    // The same folder serves every round, so it must be gone before the next one or the restore
    // would refuse it as not empty. The error code overload does not throw if there is nothing to
    // remove.
    fs::remove_all(folder, ignored);
  }
  for (const auto& entry : fs::directory_iterator(other.Path()))
    EXPECT_EQ("backup.dat", entry.path().filename().string());
}

}  // namespace

namespace {

// The default chunk size: one byte more than a chunk gives a full chunk and a raw one-byte chunk
// padded to one cipher block.
TEST_F(BackupFormatTest, DefaultChunkSize) {
  Bytes big = Compressible(static_cast<size_t>(kBackupChunkSize) + 1);
  WriteAll(source.Path("DatabaseSchema.dat"), big);
  CDatabaseBackupWriter writer;
  ASSERT_EQ(kBackupOk, writer.WriteBackupFile({source.Path("DatabaseSchema.dat").c_str()},
                                              backupPath.c_str(), 5));
  Bytes backup = ReadAll(backupPath);
  // One entry of 140 bytes is padded to 144, the next multiple of 16, so the first chunk starts at
  // 218.
  size_t first = 74 + 144;
  EXPECT_EQ(kBackupChunkSize, I64At(backup, first));
  EXPECT_EQ(1, backup[first + 24]);
  size_t second = first + 32 + static_cast<size_t>(I64At(backup, first + 16));
  EXPECT_EQ(1, I64At(backup, second));
  EXPECT_EQ(1, I64At(backup, second + 8));
  EXPECT_EQ(16, I64At(backup, second + 16));
  EXPECT_EQ(0, backup[second + 24]);
  // The second chunk ends the file: its 32-byte header and one cipher block holding a single byte
  // of content.
  EXPECT_EQ(backup.size(), second + 32 + 16);
  ASSERT_EQ(kRestoreOk, Restore(target.Path("big")));
  EXPECT_TRUE(big == ReadAll(target.Path("big/DatabaseSchema.dat")));
}

// A book's files are coded side by side and written in order: files of every size, more of them
// held ahead of the writing than the writer lets be held at once and one too large to be held,
// come back byte for byte, and of two faults the backup reports the earlier file's, as when the
// files were written one after the other.
TEST_F(BackupFormatTest, FilesBackedUpSideBySideKeepTheirOrder) {
  // Eighteen sizes. The largest, at index 7, stands among five of 3,500,000 bytes, with small and
  // empty files between them that are finished long before their big neighbours.
  const size_t sizes[] = {300,     0,     97,  3500000, 3500000, 4096,  3500000, 4500000, 3500000,
                          3500000, 1,     20000, 0,     777,     65536, 3,       4097,    250000};
  std::vector<std::pair<std::string, Bytes>> files;
  std::vector<CKeelString> paths;
  for (size_t i = 0; i < sizeof(sizes) / sizeof(sizes[0]); ++i) {
    char name[32];
    // The first file needs this name, as a restore refuses a backup without a schema file. That
    // format has no conversion, so the number passed along is ignored.
    snprintf(name, sizeof(name), i == 0 ? "DatabaseSchema.dat" : "Table_%02d.dat",
             static_cast<int>(i));
    // Indexes 1, 4, 7 and so on hold noise, so raw and compressed files alternate among the large
    // ones too.
    files.push_back({name, i % 3 == 1 ? Noise(sizes[i], static_cast<uint32_t>(i))
                                      : Compressible(sizes[i])});
    WriteAll(source.Path(name), files.back().second);
    paths.push_back(source.Path(name).c_str());
  }
  CDatabaseBackupWriter writer;
  ASSERT_EQ(kBackupOk, writer.WriteBackupFile(paths, backupPath.c_str(), 42));
  ASSERT_EQ(kRestoreOk, Restore(target.Path("whole")));
  for (const auto& file : files)
    EXPECT_TRUE(file.second == ReadAll(target.Path("whole/" + file.first))) << file.first;
  const Bytes good = ReadAll(backupPath);

  struct Case {
    size_t missing;   // a file that is not there
    size_t repeated;  // a file named as the one before it
    int32_t code;
  };
  // The missing file gives kBackupReadFailed and the repeated name kBackupFailed; the lower index
  // decides. With file 5 missing and 15 repeated the read error wins, and with the two swapped the
  // repeated name does.
  const Case cases[] = {{5, 15, kBackupReadFailed}, {15, 5, kBackupFailed},
                        {17, 2, kBackupFailed}, {1, 16, kBackupReadFailed}};
  for (const Case& c : cases) {
    std::vector<CKeelString> bad = paths;
    bad[c.missing] = source.Path("missing.dat").c_str();
    // Copies the path in front of it, so the repeated index must be at least 1, and the fault
    // belongs to the later of the two equal names.
    bad[c.repeated] = paths[c.repeated - 1];
    EXPECT_EQ(c.code, writer.WriteBackupFile(bad, backupPath.c_str(), 43))
        << "missing " << c.missing << ", repeated " << c.repeated;
    EXPECT_TRUE(good == ReadAll(backupPath));
    EXPECT_FALSE(fs::exists(backupPath + "_tmp"));
  }

  // The read-back compares the files side by side too, and of two differences reports the
  // earlier file's.
  CDatabaseRestoreReader check;
  // With unchanged files the check must succeed first; otherwise the codes expected below would
  // prove nothing.
  EXPECT_EQ(kRestoreOk, check.VerifyBackupFile(backupPath.c_str(), paths));
  struct Difference {
    size_t changed;  // a file whose last byte changed since the backup
    size_t gone;     // a file deleted since
    int32_t code;
  };
  // A changed file gives kRestoreDamaged and a deleted one kRestoreOpenFailed, and again the lower
  // index decides. The changed indexes must name files with content, since the last byte is
  // edited.
  const Difference differences[] = {{3, 13, kRestoreDamaged}, {13, 3, kRestoreOpenFailed},
                                    {17, 8, kRestoreOpenFailed}, {8, 17, kRestoreDamaged}};
  for (const Difference& d : differences) {
    Bytes changed = files[d.changed].second;
    // The size stays the same, so just a comparison of the content can find the difference.
    changed.back() ^= 1;
    WriteAll(source.Path(files[d.changed].first), changed);
    fs::remove(source.Path(files[d.gone].first));
    EXPECT_EQ(d.code, check.VerifyBackupFile(backupPath.c_str(), paths))
        << "changed " << d.changed << ", gone " << d.gone;
    // Puts both files back, so the next case starts from files that match the backup.
    WriteAll(source.Path(files[d.changed].first), files[d.changed].second);
    WriteAll(source.Path(files[d.gone].first), files[d.gone].second);
  }
}

}  // namespace

#ifndef _WIN32

namespace {

// The path of an open descriptor: the restore's workers write from threads of their own.
std::string PathOf(int fd) {
  char link[64];
  // readlink does not terminate its result. The zeroed buffer and the one byte held back from its
  // size do that.
  char path[PATH_MAX] = {0};
  snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
  if (readlink(link, path, sizeof(path) - 1) < 0) return std::string();
  return path;
}

// Refuses, as a full disk does, every write to the file whose name ends with the given text;
// the restore's workers write from threads of their own, so the file is found by descriptor.
class CRefuseWritesTo : public COsFileFaultHook {
 public:
  explicit CRefuseWritesTo(std::string name) : m_name(std::move(name)) {}
  void BeforeWrite(int, int64_t, const void*, uint32_t) override {}
  void BeforeTruncate(int) override {}
  void AfterFlush(int) override {}
  void BeforeReplace(const char*, const char*) override {}
  void BeforeDelete(const char*) override {}
  bool RefuseWrite(int fd) override {
    // Every path ends with the empty text, so without this line an empty name would refuse all
    // writes instead of none.
    if (m_name.empty()) return false;
    const std::string text = PathOf(fd);
    // The length is compared first, because the subtraction below would wrap around for a path
    // shorter than the name.
    return text.size() >= m_name.size() &&
           text.compare(text.size() - m_name.size(), m_name.size(), m_name) == 0;
  }

 private:
  // Set in the constructor and just read afterwards, so the worker threads need no lock for it.
  std::string m_name;
};

// A book's many files are restored side by side; whatever the workers' timing, every file comes
// back byte for byte, and of two faults the restore reports the one in the earlier entry, as
// when the files were restored one after the other.
TEST_F(BackupFormatTest, FilesRestoredSideBySideReportTheFirstFault) {
  std::vector<std::pair<std::string, Bytes>> files = {{"DatabaseSchema.dat", Compressible(300)}};
  for (int i = 1; i < 24; ++i) {
    char name[32];
    snprintf(name, sizeof(name), "Table_%02d.dat", i);
    // Gives zero to four full chunks and a tail: file 5 has 485 bytes, file 9 has 4 x 4,096 + 873
    // = 17,257.
    files.push_back({name, Compressible(static_cast<size_t>(i % 5) * kChunk + 97 * i)});
  }
  MakeBackup(files);
  const Bytes good = ReadAll(backupPath);
  ASSERT_EQ(kRestoreOk, Restore(target.Path("whole")));
  for (const auto& file : files)
    EXPECT_TRUE(file.second == ReadAll(target.Path("whole/" + file.first))) << file.first;

  struct Case {
    int damaged;  // the entry whose first chunk carries an unknown flag
    int refused;  // the entry whose writes fail as on a full disk
    int32_t code;
  };
  // The lower index decides here too: damage in entry 5 hides the refused write in 17, and the
  // reverse. An index of -1 leaves that fault out, so the last two cases show each fault by itself
  // near the end of the list.
  const Case cases[] = {{5, 17, kRestoreDamaged}, {17, 5, kRestoreWriteFailed},
                        {-1, 22, kRestoreWriteFailed}, {22, -1, kRestoreDamaged}};
  int n = 0;
  for (const Case& c : cases) {
    Bytes bad = good;
    if (c.damaged >= 0) {
      const size_t chunk = static_cast<size_t>(I64At(DecryptToc(good), c.damaged * 140 + 120));
      bad[chunk + 24] = 2;
    }
    WriteAll(backupPath, bad);
    CRefuseWritesTo refuse(c.refused >= 0 ? files[c.refused].first : std::string());
    OsSetFileFaultHook(&refuse);
    const int32_t code = Restore(target.Path("case" + std::to_string(++n)));
    // The hook is a local object passed by address, so it must be uninstalled before the round
    // ends and the object is destroyed.
    OsSetFileFaultHook(nullptr);
    EXPECT_EQ(c.code, code) << "damaged " << c.damaged << ", refused " << c.refused;
  }
}

// Which files reached the disk with every byte written to them, which were written after their
// last flush (or never flushed), and which folders were flushed once they held a name.
class CFlushWatch : public COsFileFaultHook {
 public:
  // Marked before the write happens, so a file counts as unflushed from the moment new bytes are
  // on their way; only a flush after that sets it back.
  void BeforeWrite(int fd, int64_t, const void*, uint32_t) override { Mark(fd, false); }
  void BeforeTruncate(int fd) override { Mark(fd, false); }
  void AfterFlush(int fd) override { Mark(fd, true); }
  void BeforeReplace(const char*, const char*) override {}
  void BeforeDelete(const char*) override {}
  void AfterFlushFolder(const char* path) override {
    std::lock_guard<std::mutex> hold(m_guard);
    // Flushing a folder that is still empty saves no names, so it does not count. The canonical
    // path lets FolderFlushed find the folder however its path was spelled.
    if (!fs::is_empty(path)) m_folders.insert(fs::canonical(path).string());
  }

  bool FolderFlushed(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_guard);
    return m_folders.count(fs::canonical(path).string()) > 0;
  }

  // The file's name once it reached the disk whole, else "not flushed: name".
  std::string State(const std::string& name) {
    std::lock_guard<std::mutex> hold(m_guard);
    // The map is keyed by full path, while the caller gives just the file name, so the last part
    // of each path is compared. A file that no hook call ever saw ends up at the return below.
    for (const auto& file : m_flushed) {
      if (fs::path(file.first).filename() == name) return file.second ? name : "not flushed: " + name;
    }
    return "not flushed: " + name;
  }

 private:
  void Mark(int fd, bool flushed) {
    // The descriptor is resolved before the lock is taken, so workers do not wait for each other's
    // system calls.
    const std::string path = PathOf(fd);
    std::lock_guard<std::mutex> hold(m_guard);
    m_flushed[path] = flushed;
  }

  // Guards both containers, since the hooks run on the restore's worker threads.
  std::mutex m_guard;
  std::map<std::string, bool> m_flushed;  // by path: flushed since its last write
  std::set<std::string> m_folders;
};

// The restore reports success only once every file it wrote reached the disk after its last
// write, however the writes and flushes of many files interleave, and so did the names of the
// files and of the folders it created, in the folders that hold them.
TEST_F(BackupFormatTest, EveryRestoredFileReachesTheDiskBeforeSuccess) {
  std::vector<std::pair<std::string, Bytes>> files = {{"DatabaseSchema.dat", Compressible(300)}};
  for (int i = 1; i < 40; ++i) {
    char name[32];
    snprintf(name, sizeof(name), "Table_%02d.dat", i);
    files.push_back({name, i % 3 ? Compressible(static_cast<size_t>(i % 4) * kChunk + 31 * i)
                                 : Noise(static_cast<size_t>(i) * 211, i)});
  }
  MakeBackup(files);
  CFlushWatch watch;
  OsSetFileFaultHook(&watch);
  // Neither \"new\" nor \"restored\" exists yet, so the restore has to create two levels of
  // folders.
  const int32_t code = Restore(target.Path("new/restored"));
  // Uninstalled before the assertion, which may leave the test and destroy the watch while the
  // hook still pointed to it.
  OsSetFileFaultHook(nullptr);
  ASSERT_EQ(kRestoreOk, code);
  for (const auto& file : files) {
    // State returns the bare name only for a flushed file, so a failure prints which file was not
    // flushed.
    EXPECT_EQ(file.first, watch.State(file.first));
    EXPECT_TRUE(file.second == ReadAll(target.Path("new/restored/" + file.first))) << file.first;
  }
  // Each folder holds the name of something new: \"restored\" the files, \"new\" the folder
  // \"restored\", and the target folder itself the folder \"new\".
  for (const char* folder : {"new/restored", "new", ""})
    EXPECT_TRUE(watch.FolderFlushed(target.Path(folder))) << "folder " << folder;
}

}  // namespace

#endif  // _WIN32
