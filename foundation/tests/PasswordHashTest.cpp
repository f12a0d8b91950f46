/*
 * Checks SHA-256, HMAC-SHA256 and PBKDF2 against published vectors, then the byte comparison and
 * the random source by their basic properties. Expected values are kept as lowercase hex and
 * computed bytes are turned into the same form, so a failure prints both readably. The three
 * algorithms build on each other, so when several tests fail the SHA-256 one is the place to
 * start.
 */
#include "foundation/HmacSha256.h"
#include "foundation/Sha256.h"
#include "foundation/os/OsSecureRandom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Reads two digits per byte; the bound i + 1 drops an odd digit at the end and copes with an empty
// string. std::stoi throws if a pair does not start with a hex digit.
Bytes Hex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

std::string ToHex(const uint8_t* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    // The high half goes first, so 0xe3 becomes "e3". The digits are lowercase because the results
    // are compared with the expected text exactly.
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Sha256, PublishedDigests) {
  struct Case {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    uint8_t digest[32];
    CSha256::Digest(c.message.data(), c.message.size(), digest);
    EXPECT_EQ(ToHex(digest, 32), c.digest);
    // Fed in uneven pieces that straddle the 64-byte blocks.
    CSha256 sha;
    // The pieces run 1, 4, 13, 40, 24, 73 and so on, between 1 and 97 bytes, so the loop always
    // advances. The fifth covers bytes 58 to 81 and crosses the first block boundary. For the
    // empty message Update is not called at all, and Finish alone must give the digest.
    for (size_t at = 0, piece = 1; at < c.message.size(); at += piece, piece = piece * 3 % 97 + 1) {
      sha.Update(c.message.data() + at, std::min(piece, c.message.size() - at));
    }
    sha.Finish(digest);
    EXPECT_EQ(ToHex(digest, 32), c.digest);
  }
}

// RFC 4231 test cases 1 to 7 (case 5 compares the truncated 128 bits).
TEST(HmacSha256, Rfc4231) {
  const std::string longKeyText = "Test Using Larger Than Block-Size Key - Hash Key First";
  const std::string longDataText =
      "This is a test using a larger than block-size key and a larger than block-size data. The "
      "key needs to be hashed before being used by the HMAC algorithm.";
  struct Case {
    // The 131-byte keys exceed the 64-byte block and take the path where the key is hashed first;
    // the other keys fit in a block.
    Bytes key, data;
    const char* mac;
  } cases[] = {
      {Bytes(20, 0x0b), Text("Hi There"),
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {Text("Jefe"), Text("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Bytes(20, 0xaa), Bytes(50, 0xdd),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {Hex("0102030405060708090a0b0c0d0e0f10111213141516171819"), Bytes(50, 0xcd),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {Bytes(20, 0x0c), Text("Test With Truncation"), "a3b6167473100ee06e0c796c2955552b"},
      {Bytes(131, 0xaa), Text(longKeyText),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {Bytes(131, 0xaa), Text(longDataText),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const Case& c : cases) {
    uint8_t mac[32];
    CHmacSha256::Mac(c.key.data(), c.key.size(), c.data.data(), c.data.size(), mac);
    // The length comes from the expected text: 32 hex digits in the truncated case compare 16
    // bytes, 64 digits compare all 32.
    EXPECT_EQ(ToHex(mac, strlen(c.mac) / 2), c.mac);
  }
  // The object is ready for the next message under the same key.
  CHmacSha256 hmac(cases[1].key.data(), cases[1].key.size());
  uint8_t first[32], second[32];
  hmac.Update(cases[0].data.data(), cases[0].data.size());
  hmac.Finish(first);
  hmac.Update(cases[1].data.data(), cases[1].data.size());
  hmac.Finish(second);
  // Only the second result is checked. It matches the published value only if Finish left nothing
  // of the first message behind and kept the key.
  EXPECT_EQ(ToHex(second, 32), cases[1].mac);
}

// RFC 7914 section 11, and the PBKDF2-HMAC-SHA256 counterparts of the RFC 6070 cases.
TEST(Pbkdf2HmacSha256, PublishedVectors) {
  // The hex text also sets how many bytes are derived. SHA-256 yields 32 bytes at a time, so the
  // 64-byte keys need two output blocks and the 40-byte key uses just 8 bytes of its second.
  struct Case {
    std::string password, salt;
    uint32_t iterations;
    const char* key;
  } cases[] = {
      {"passwd", "salt", 1,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
       "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
      {"Password", "NaCl", 80000,
       "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
       "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
      {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
  };
  for (const Case& c : cases) {
    Bytes key(strlen(c.key) / 2);
    ASSERT_TRUE(Pbkdf2HmacSha256(c.password.data(), c.password.size(), c.salt.data(),
                                 c.salt.size(), c.iterations, key.data(), key.size()));
    EXPECT_EQ(ToHex(key.data(), key.size()), c.key);
  }
  // Zero iterations, a zero output length and a null output are each refused. The known contents
  // show that a refused call writes nothing to the buffer.
  uint8_t out[4] = {1, 2, 3, 4};
  EXPECT_FALSE(Pbkdf2HmacSha256("p", 1, "s", 1, 0, out, sizeof(out)));
  EXPECT_FALSE(Pbkdf2HmacSha256("p", 1, "s", 1, 1, out, 0));
  EXPECT_FALSE(Pbkdf2HmacSha256("p", 1, "s", 1, 1, nullptr, 4));
  EXPECT_EQ(ToHex(out, 4), "01020304");
}

TEST(ConstantTimeEqual, ComparesEveryByte) {
  // The arrays differ in the last byte alone, so a comparison that stopped early would miss it;
  // over three bytes they are equal.
  const uint8_t a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 5};
  EXPECT_TRUE(ConstantTimeEqual(a, a, 4));
  EXPECT_FALSE(ConstantTimeEqual(a, b, 4));
  EXPECT_TRUE(ConstantTimeEqual(a, b, 3));
}

TEST(OsSecureRandom, FillsAndRefuses) {
  uint8_t a[64] = {}, b[64] = {};
  ASSERT_TRUE(OsGetSecureRandomBytes(a, sizeof(a)));
  ASSERT_TRUE(OsGetSecureRandomBytes(b, sizeof(b)));
  // Two 512-bit draws are equal, or all zero, with negligible probability.
  EXPECT_NE(memcmp(a, b, sizeof(a)), 0);
  EXPECT_NE(memcmp(a, Bytes(64, 0).data(), sizeof(a)), 0);
  // A null buffer is fine as long as nothing is to be written. The size is signed, and a negative
  // one is refused instead of being taken as a huge count.
  EXPECT_TRUE(OsGetSecureRandomBytes(nullptr, 0));
  EXPECT_FALSE(OsGetSecureRandomBytes(nullptr, 8));
  EXPECT_FALSE(OsGetSecureRandomBytes(a, -1));
}

}  // namespace
