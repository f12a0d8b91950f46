/*
 * Checks the two stored forms that CPasswordDigest verifies: a bare MD5 digest in lower-case hex,
 * and the salted form that Make writes with a marker and an iteration count. The tests call the
 * class directly, without a database. Digests from Make are verified again, then altered piece by
 * piece to show that Verify rejects them.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/PasswordDigest.h"

namespace {
// MD5 of "secret" (RFC 1321).
const char kSecretMd5[] = "5eb65d433a752f20d1da4eb86c784c8a";
// Keeps the tests quick. The count must lie between 1 and kMaxIterations, because Make refuses 0
// and anything above the maximum.
const uint32_t kFewIterations = 1000;
}  // namespace

TEST(PasswordDigestTest, LegacyMd5VerifiesExactly) {
  const struct {
    const char* password;
    const char* stored;
    bool ok;
  } cases[] = {
      {"secret", kSecretMd5, true},
      {"Secret", kSecretMd5, false},
      {"", kSecretMd5, false},
      {"secret", "", false},
      {"secret", "5EF50BDFAEBA5BE9DABDC9804099A663", false},  // letter case counts
      {"secret", "5e9902a7e619761b439ab0aa8576861", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.ok, CPasswordDigest::Verify(c.password, c.stored)) << c.password << " " << c.stored;
  }
  EXPECT_TRUE(CPasswordDigest::IsLegacyDigest(kSecretMd5));
  EXPECT_FALSE(CPasswordDigest::IsCurrentDigest(kSecretMd5));
}

TEST(PasswordDigestTest, NewFormIsSaltedAndVerifies) {
  CKeelString first;
  CKeelString second;
  ASSERT_TRUE(CPasswordDigest::Make("secret", kFewIterations, &first));
  ASSERT_TRUE(CPasswordDigest::Make("secret", kFewIterations, &second));
  const std::string text = first.GetNarrowText();
  EXPECT_EQ(0u, text.find(CPasswordDigest::kMarker));
  EXPECT_EQ(std::string::npos, text.find("secret"));
  EXPECT_FALSE(first == second);  // a fresh salt each time
  EXPECT_TRUE(CPasswordDigest::IsCurrentDigest(first));
  EXPECT_FALSE(CPasswordDigest::IsLegacyDigest(first));
  EXPECT_TRUE(CPasswordDigest::Verify("secret", first));
  EXPECT_TRUE(CPasswordDigest::Verify("secret", second));
  EXPECT_FALSE(CPasswordDigest::Verify("Secret", first));
  EXPECT_FALSE(CPasswordDigest::Verify("", first));
}

TEST(PasswordDigestTest, MakeRefusesWhatCannotBeStored) {
  // The preset text shows that a refused Make leaves its output unchanged.
  CKeelString digest("old");
  EXPECT_FALSE(CPasswordDigest::Make("", kFewIterations, &digest));
  EXPECT_FALSE(CPasswordDigest::Make("x", 0, &digest));
  EXPECT_FALSE(CPasswordDigest::Make("x", CPasswordDigest::kMaxIterations + 1, &digest));
  EXPECT_STREQ("old", digest.GetNarrowText());
}

TEST(PasswordDigestTest, DamagedNewFormNeverVerifies) {
  CKeelString good;
  ASSERT_TRUE(CPasswordDigest::Make("pw", kFewIterations, &good));
  const std::string text = good.GetNarrowText();
  const std::string marker = CPasswordDigest::kMarker;
  // In order: one character short, the last character changed, an iteration count of 0, a count of
  // 99999999, empty fields, and another algorithm name. The search for '$' starts behind the
  // marker and so finds the end of the iteration count. The replacement digit depends on the old
  // one, so that the text really differs.
  const std::string damaged[] = {
      text.substr(0, text.size() - 1),
      text.substr(0, text.size() - 1) + (text.back() == '0' ? "1" : "0"),
      marker + "0$" + text.substr(text.find('$', marker.size()) + 1),
      marker + "99999999$" + text.substr(text.find('$', marker.size()) + 1),
      marker + "$$",
      "pbkdf2-sha1" + text.substr(marker.size() - 1),
  };
  for (const std::string& d : damaged) {
    EXPECT_FALSE(CPasswordDigest::Verify("pw", d.c_str())) << d;
  }
}
