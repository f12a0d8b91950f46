/*
 * Checks the MD5 calculator against known digests, read both as text and as sixteen raw bytes. The
 * third argument of Calculate tells whether more pieces follow, and the digest text stays empty
 * until a call passes false there. Refused input leaves the calculator usable, while a finished
 * one takes no more input and keeps its digest.
 */
#include "foundation/MD5Checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Case {
  const char* message;
  const char* digest;
};

// RFC 1321's test suite, less the empty message, which Calculate refuses.
const Case kSuite[] = {
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890123456789012345678901234567890"
     "1234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Each snprintf writes two digits and a terminator that the next one overwrites. The last
// terminator lands in text[32], hence 33 characters for 16 bytes.
std::string DigestBytesAsHex(const uint8_t* digest) {
  char text[33];
  for (int i = 0; i < 16; ++i) snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return text;
}

TEST(MD5Checksum, Rfc1321Suite) {
  for (const Case& c : kSuite) {
    CMD5ChecksumCalculator md5;
    ASSERT_TRUE(md5.Calculate(c.message, static_cast<int32_t>(strlen(c.message)), false));
    CKeelString text = md5.GetDigestText();
    EXPECT_STREQ(text.GetNarrowText(), c.digest);
    EXPECT_EQ(DigestBytesAsHex(md5.GetDigest()), c.digest);
  }
}

TEST(MD5Checksum, PiecesGiveTheSameDigest) {
  const Case& c = kSuite[5];
  const int32_t n = static_cast<int32_t>(strlen(c.message));
  // The message has 80 bytes. MD5 works in 64-byte blocks, and a last block has room for 55
  // message bytes beside the padding byte and the length, so the cuts lie on both sides of these
  // limits and one byte from either end.
  for (int32_t cut : {1, 55, 56, 63, 64, 65, n - 1}) {
    CMD5ChecksumCalculator md5;
    ASSERT_TRUE(md5.Calculate(c.message, cut, true));
    EXPECT_TRUE(md5.GetDigestText().IsEmpty());  // not finished yet
    ASSERT_TRUE(md5.Calculate(c.message + cut, n - cut, false));
    CKeelString text = md5.GetDigestText();
    EXPECT_STREQ(text.GetNarrowText(), c.digest) << "cut " << cut;
  }
}

TEST(MD5Checksum, RefusesEmptyInputAndReuse) {
  CMD5ChecksumCalculator md5;
  EXPECT_FALSE(md5.Calculate("abc", 0, false));
  EXPECT_FALSE(md5.Calculate(nullptr, 3, false));
  EXPECT_TRUE(md5.GetDigestText().IsEmpty());
  ASSERT_TRUE(md5.Calculate("abc", 3, false));
  // A finished digest stays as it is rather than turning into the digest of nothing.
  EXPECT_FALSE(md5.Calculate("abc", 3, false));
  CKeelString text = md5.GetDigestText();
  EXPECT_STREQ(text.GetNarrowText(), kSuite[1].digest);
}

}  // namespace
