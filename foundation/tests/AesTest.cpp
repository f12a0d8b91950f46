/*
 * Tests the block cipher CAESEncrypt and the in-place buffer encryption CEncrypt. The block cipher
 * is held to published vectors, to its result codes, and to equal output from its processor and
 * portable paths. The buffer encryption is checked for padding sizes, round trips and refusals,
 * and then against the openssl command. Random input comes from generators with fixed seeds, so a
 * failure repeats on the next run.
 */
#include "foundation/AESEncrypt.h"
#include "foundation/Encrypt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Reads two digits per byte, so "2b7e" gives 0x2b and 0x7e; a single digit left at the end is
// dropped.
Bytes Hex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Writes the high four bits first: 0x2b gives digit 2, then digit 11, which is "b". The digits are
// lower case because the results are compared as text with the lower-case table below.
std::string ToHex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// One known answer, with the key, vector and data as hex text. The plain and cipher texts must be
// equally long and made of whole 16-byte blocks, since one buffer size serves both directions.
struct Vector {
  int32_t mode;
  int32_t keySize;
  const char* key;
  const char* iv;  // empty for none
  const char* plain;
  const char* cipher;
};

// FIPS-197 appendices B and C, SP 800-38A F.2.5 (CBC-AES256) and CFB1-AES128 over one block.
const Vector kVectors[] = {
    {CAESEncrypt::kModeEcb, CAESEncrypt::kKey128, "2b7e151628aed2a6abf7158809cf4f3c", "",
     "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
    {CAESEncrypt::kModeEcb, CAESEncrypt::kKey128, "000102030405060708090a0b0c0d0e0f", "",
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {CAESEncrypt::kModeEcb, CAESEncrypt::kKey192,
     "000102030405060708090a0b0c0d0e0f1011121314151617", "",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {CAESEncrypt::kModeEcb, CAESEncrypt::kKey256,
     "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {CAESEncrypt::kModeCbc, CAESEncrypt::kKey256,
     "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
    {CAESEncrypt::kModeCfb1, CAESEncrypt::kKey128, "2b7e151628aed2a6abf7158809cf4f3c",
     "000102030405060708090a0b0c0d0e0f", "6bc1bee22e409f96e93d7e117393172a",
     "68b3a264f838f5f8c3101070d1ab4c2e"},
};

TEST(AESEncrypt, PublishedVectorsBothWays) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.cipher);
    Bytes key = Hex(v.key), iv = Hex(v.iv), plain = Hex(v.plain);
    const uint8_t* ivPointer = iv.empty() ? nullptr : iv.data();
    // The block calls take their length in bits: 128 for one 16-byte block, 256 for the two blocks
    // of the CBC entry.
    const int32_t bits = static_cast<int32_t>(plain.size() * 8);
    CAESEncrypt encrypt, decrypt;
    ASSERT_EQ(encrypt.SetupCipher(v.mode, CAESEncrypt::kEncrypt, key.data(), v.keySize, ivPointer),
              0);
    ASSERT_EQ(decrypt.SetupCipher(v.mode, CAESEncrypt::kDecrypt, key.data(), v.keySize, ivPointer),
              0);
    Bytes out(plain.size());
    ASSERT_EQ(encrypt.EncryptBlocks(plain.data(), bits, out.data()), 0);
    EXPECT_EQ(ToHex(out), v.cipher);
    // In place, as the buffer encryption does not but a caller may.
    ASSERT_EQ(decrypt.DecryptBlocks(out.data(), bits, out.data()), 0);
    EXPECT_EQ(ToHex(out), v.plain);
  }
}

// Walks one object through its states: no set-up yet, a refused set-up, then a key for the wrong
// direction. Calls with a null input, no bits or less than a block return 0, as nothing to do is
// not an error.
TEST(AESEncrypt, ResultCodes) {
  const Bytes key(32, 7);
  uint8_t in[16] = {1}, out[16] = {};
  CAESEncrypt aes;
  EXPECT_EQ(aes.EncryptBlocks(in, 128, out), CAESEncrypt::kNotReady);
  EXPECT_EQ(aes.DecryptBlocks(in, 128, out), CAESEncrypt::kNotReady);
  struct Case {
    int32_t mode, direction, keySize;
    const uint8_t* key;
    int32_t result;
  } cases[] = {{3, 0, 2, key.data(), CAESEncrypt::kBadMode},
               {1, 2, 2, key.data(), CAESEncrypt::kBadDirection},
               {1, 0, 3, key.data(), CAESEncrypt::kBadKeySize},
               {1, 0, 2, nullptr, CAESEncrypt::kNoKey}};
  for (const Case& c : cases) {
    // A good set-up comes first in each round, so the kNotReady below shows that a refused set-up
    // also drops the key that was there before.
    ASSERT_EQ(aes.SetupCipher(CAESEncrypt::kModeCbc, 0, key.data(), 2, nullptr), 0);
    EXPECT_EQ(aes.SetupCipher(c.mode, c.direction, c.key, c.keySize, nullptr), c.result);
    EXPECT_EQ(aes.EncryptBlocks(in, 128, out), CAESEncrypt::kNotReady);  // a failed set-up
  }
  const int32_t k256 = CAESEncrypt::kKey256;
  ASSERT_EQ(aes.SetupCipher(CAESEncrypt::kModeCbc, CAESEncrypt::kDecrypt, key.data(), k256, nullptr),
            0);
  EXPECT_EQ(aes.EncryptBlocks(in, 128, out), CAESEncrypt::kWrongDirection);
  ASSERT_EQ(aes.SetupCipher(CAESEncrypt::kModeCbc, CAESEncrypt::kEncrypt, key.data(), k256, nullptr),
            0);
  EXPECT_EQ(aes.DecryptBlocks(in, 128, out), CAESEncrypt::kWrongDirection);
  EXPECT_EQ(aes.EncryptBlocks(nullptr, 128, out), 0);
  EXPECT_EQ(aes.EncryptBlocks(in, 0, out), 0);
  EXPECT_EQ(aes.EncryptBlocks(in, 127, out), 0);  // no whole block: nothing written
  // The buffer began as zeros, so this shows that the calls above did not write its first byte.
  EXPECT_EQ(out[0], 0);
  // CFB decrypts with the encryption rounds, so a key set up to encrypt may decrypt.
  ASSERT_EQ(aes.SetupCipher(CAESEncrypt::kModeCfb1, CAESEncrypt::kEncrypt, key.data(), k256, nullptr),
            0);
  EXPECT_EQ(aes.DecryptBlocks(in, 128, out), 0);
}

// The processor's instructions and the portable tables give the same bytes for every key size,
// both directions, in place and not, at block counts around the eight-block groups. The
// published vectors above run on whichever the machine uses; this runs both.
TEST(AESEncrypt, ProcessorInstructionsMatchThePortableCipher) {
  CAESEncrypt probe;
  if (!probe.UsesProcessorInstructions()) GTEST_SKIP() << "this processor has no AES instructions";
  // The fixed seed gives the same keys and data on each run.
  std::mt19937 random(23);
  const int32_t blockCounts[] = {1, 7, 8, 9, 16, 17, 63};
  for (int32_t mode : {CAESEncrypt::kModeEcb, CAESEncrypt::kModeCbc}) {
    for (int32_t keySize : {CAESEncrypt::kKey128, CAESEncrypt::kKey192, CAESEncrypt::kKey256}) {
      for (int32_t blocks : blockCounts) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " key " << keySize << " blocks "
                                        << blocks);
        // The key has room for the largest size whichever size is tested. The 3 extra bytes make a
        // partial last block: for 1 block the data is 19 bytes, or 152 bits, of which only 128 are
        // to be coded.
        Bytes key(32), iv(16), plain(16 * blocks + 3);
        for (uint8_t& b : key) b = static_cast<uint8_t>(random());
        for (uint8_t& b : iv) b = static_cast<uint8_t>(random());
        for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
        const int32_t bits = static_cast<int32_t>(plain.size() * 8);
        Bytes cipher[2], back[2];
        // Round 0 uses the portable tables and round 1 the processor's instructions.
        for (int fast = 0; fast < 2; ++fast) {
          CAESEncrypt encrypt, decrypt;
          encrypt.UseProcessorInstructions(fast == 1);
          decrypt.UseProcessorInstructions(fast == 1);
          // Without this check a switch that did nothing would go unseen, as both rounds would
          // take the same path and agree.
          ASSERT_EQ(encrypt.UsesProcessorInstructions(), fast == 1);
          ASSERT_EQ(encrypt.SetupCipher(mode, CAESEncrypt::kEncrypt, key.data(), keySize,
                                        iv.data()), 0);
          ASSERT_EQ(decrypt.SetupCipher(mode, CAESEncrypt::kDecrypt, key.data(), keySize,
                                        iv.data()), 0);
          // Both rounds start from the same filler, so comparing the whole buffers below also
          // covers the 3 tail bytes: a path that wrote there would show up.
          cipher[fast] = Bytes(plain.size(), 0xEE);
          ASSERT_EQ(encrypt.EncryptBlocks(plain.data(), bits, cipher[fast].data()), 0);
          back[fast] = cipher[fast];
          ASSERT_EQ(decrypt.DecryptBlocks(back[fast].data(), bits, back[fast].data()), 0);
          // The same object encrypts again without a new set-up. In CBC the results match only if
          // each call starts from the vector given at set-up, not from where the last call ended.
          // The tails are left out because one holds plain bytes and the other filler.
          Bytes inPlace = plain;
          ASSERT_EQ(encrypt.EncryptBlocks(inPlace.data(), bits, inPlace.data()), 0);
          EXPECT_EQ(Bytes(inPlace.begin(), inPlace.end() - 3),
                    Bytes(cipher[fast].begin(), cipher[fast].end() - 3));
        }
        EXPECT_EQ(cipher[0], cipher[1]);
        // Only the processor's result is compared with the plain text; the next check extends that
        // to the portable one.
        EXPECT_EQ(Bytes(back[1].begin(), back[1].end() - 3),
                  Bytes(plain.begin(), plain.end() - 3));
        EXPECT_EQ(back[0], back[1]);
      }
    }
  }
}

// Sizes round up to a multiple of 16, so 17 gives 32 and 16 stays 16, while zero and negative
// sizes give 0. In the last case 20,480,000 is itself a multiple, so one byte more needs another
// block: 20,480,016.
TEST(Encrypt, PaddedSize) {
  CEncrypt e;
  const int64_t cases[][2] = {{-5, 0}, {0, 0}, {1, 16}, {16, 16}, {17, 32}, {20480001, 20480016}};
  for (const auto& c : cases) EXPECT_EQ(e.GetPaddedSize(c[0]), c[1]) << c[0];
}

TEST(Encrypt, RoundTripWithAZeroVector) {
  std::mt19937 random(5);
  Bytes key(32);
  for (uint8_t& b : key) b = static_cast<uint8_t>(random());
  // 149 bytes in all, nine blocks of 16 and the tail.
  Bytes plain(16 * 9 + 5);  // the 5 bytes past the last whole block stay as they are
  for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
  for (int i = 0; i < 16; ++i) plain[32 + i] = plain[16 + i];  // blocks 1 and 2 are equal
  CEncrypt e;
  Bytes data = plain;
  ASSERT_TRUE(e.EncryptInPlace(data.data(), static_cast<int64_t>(data.size()), key.data()));
  // Equal plain blocks must come out different, which holds when each block is chained to the one
  // before it; coding blocks independently would give the same bytes twice.
  EXPECT_NE(Bytes(data.begin() + 16, data.begin() + 32),
            Bytes(data.begin() + 32, data.begin() + 48));
  EXPECT_EQ(Bytes(data.end() - 5, data.end()), Bytes(plain.end() - 5, plain.end()));
  Bytes other = plain;
  // Byte 20 lies in block 1, so block 0 is the same in both buffers. Its cipher text must then
  // match too, which shows that the starting vector is fixed and not chosen anew for each call.
  other[20] ^= 1;  // differs only after the first block
  ASSERT_TRUE(e.EncryptInPlace(other.data(), static_cast<int64_t>(other.size()), key.data()));
  EXPECT_EQ(Bytes(other.begin(), other.begin() + 16), Bytes(data.begin(), data.begin() + 16));
  ASSERT_TRUE(e.DecryptInPlace(data.data(), static_cast<int64_t>(data.size()), key.data()));
  EXPECT_EQ(data, plain);
}

// Each call breaks one argument: the key, a zero size, a negative size, the buffer, then the upper
// limit. The final comparison shows that no refused call had already changed part of the data.
TEST(Encrypt, RefusalsLeaveTheBufferUnchanged) {
  const Bytes key(32, 1);
  Bytes data(32, 9);
  CEncrypt e;
  EXPECT_FALSE(e.EncryptInPlace(data.data(), 32, nullptr));
  EXPECT_FALSE(e.EncryptInPlace(data.data(), 0, key.data()));
  EXPECT_FALSE(e.DecryptInPlace(data.data(), -16, key.data()));
  EXPECT_FALSE(e.EncryptInPlace(nullptr, 32, key.data()));
  // The size must be refused before the data is touched, since the buffer really holds only 32
  // bytes.
  EXPECT_FALSE(e.EncryptInPlace(data.data(), CEncrypt::kMaxSize + 1, key.data()));
  EXPECT_EQ(data, Bytes(32, 9));
}

// Output identical to another implementation's AES-256-CBC with a zero vector and no padding.
// The native build has openssl; under Wine the test is skipped when no openssl command answers.
TEST(Encrypt, MatchesOpenssl) {
  std::mt19937 random(11);
  // 4,144 bytes are exactly 259 blocks; with -nopad openssl accepts only whole blocks.
  Bytes key(32), plain(4096 + 48);
  for (uint8_t& b : key) b = static_cast<uint8_t>(random());
  for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("ledgerine-aes-" + std::to_string(random()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path input = folder / "plain.bin";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // command reads it.
  std::ofstream(input, std::ios::binary)
      .write(reinterpret_cast<const char*>(plain.data()),
             static_cast<std::streamsize>(plain.size()));
  const std::string command = "openssl enc -aes-256-cbc -nopad -K " + ToHex(key) + " -iv " +
                              std::string(32, '0') + " -in \"" + input.string() + "\"";
#ifdef _WIN32
  // Binary mode keeps Windows from translating line-end bytes inside the cipher text.
  const char* readMode = "rb";
#else
  const char* readMode = "r";
#endif
  Bytes expected;
  if (FILE* pipe = popen(command.c_str(), readMode)) {
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0) {
      expected.insert(expected.end(), chunk, chunk + n);
    }
    pclose(pipe);
  }
  // Removed before the checks, because a skip or a failed ASSERT leaves the test at once.
  std::filesystem::remove_all(folder);
#ifdef _WIN32
  if (expected.empty()) GTEST_SKIP() << "no openssl command here";
#endif
  // Elsewhere a missing command is a failure, and the message shows the command that was run.
  ASSERT_EQ(expected.size(), plain.size()) << command;
  CEncrypt e;
  ASSERT_TRUE(e.EncryptInPlace(plain.data(), static_cast<int64_t>(plain.size()), key.data()));
  EXPECT_EQ(plain, expected);
}

}  // namespace
