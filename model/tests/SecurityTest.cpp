/*
 * Checks the password protection of a model database: which passwords verify, which digests may be
 * stored, and what survives a change of password, a switch of protection or a reopen. Each test
 * gets its own fixture, which opens a database before the body runs. CPasswordDigest tells whether
 * a stored text has the current form. StoreRaw writes the column itself, so that a bare MD5 digest
 * can be put in the row and then replaced by a successful check.
 */
#include <gtest/gtest.h>

#include "model/PasswordDigest.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

// MD5 of "secret" (RFC 1321), as databases of earlier versions stored it.
const char kSecretMd5[] = "5eb65d433a752f20d1da4eb86c784c8a";

class SecurityTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(t.OpenCopy()); }
  // Writes a digest text into the security row directly, as an older version did.
  void StoreRaw(const char* digest) {
    // The number ties the three steps together: the row is prepared, one column is set, and
    // CommitRow stores it. SetPasswordHash cannot serve here, because it refuses an MD5 text.
    int32_t number = 0;
    ASSERT_TRUE(t.db.PrepareRowForUpdate("Security", 0, &number));
    t.db.SetTextValue(number, "PasswordHash", digest);
    ASSERT_TRUE(t.db.CommitRow(number));
  }
  ModelTestDatabase t;
};

}  // namespace

TEST_F(SecurityTest, NewDatabaseAsksForAPassword) {
  EXPECT_TRUE(t.db.IsSecurityEnabled());
  EXPECT_TRUE(t.db.GetPasswordHash().IsEmpty());
  // With no digest stored nothing verifies, not even the empty password.
  for (const char* password : {"", "secret", "x"}) EXPECT_FALSE(t.db.VerifyPassword(password));
}

TEST_F(SecurityTest, SetChangeAndVerify) {
  EXPECT_FALSE(t.db.SetPassword(""));
  ASSERT_TRUE(t.db.SetPassword("secret"));
  const CKeelString stored = t.db.GetPasswordHash();
  EXPECT_TRUE(CPasswordDigest::IsCurrentDigest(stored));
  EXPECT_EQ(std::string::npos, Text(stored).find("secret"));
  const struct {
    const char* password;
    bool ok;
  } cases[] = {{"secret", true}, {"Secret", false}, {"", false}, {"secret ", false}};
  for (const auto& c : cases) EXPECT_EQ(c.ok, t.db.VerifyPassword(c.password)) << c.password;

  ASSERT_TRUE(t.db.SetPassword("other"));
  EXPECT_FALSE(t.db.VerifyPassword("secret"));
  EXPECT_TRUE(t.db.VerifyPassword("other"));
  ASSERT_TRUE(t.Reopen());
  EXPECT_TRUE(t.db.VerifyPassword("other"));
}

TEST_F(SecurityTest, OnlySaltedDigestsAreStored) {
  ASSERT_TRUE(t.db.SetPassword("secret"));
  const CKeelString stored = t.db.GetPasswordHash();
  EXPECT_FALSE(t.db.SetPasswordHash(""));
  EXPECT_FALSE(t.db.SetPasswordHash(kSecretMd5));
  EXPECT_FALSE(t.db.SetPasswordHash("plain text"));
  EXPECT_TRUE(t.db.GetPasswordHash() == stored);
  CKeelString digest;
  ASSERT_TRUE(CPasswordDigest::Make("made", 1000, &digest));
  ASSERT_TRUE(t.db.SetPasswordHash(digest));
  EXPECT_TRUE(t.db.VerifyPassword("made"));
}

TEST_F(SecurityTest, OldDigestVerifiesAndIsRewritten) {
  StoreRaw("5EBE2294ECD0E0F08EAB7690D2A6EE69");
  EXPECT_FALSE(t.db.VerifyPassword("secret"));  // letter case of the digest counts
  StoreRaw(kSecretMd5);
  // A failed check must leave the old digest as it was; only the matching password below replaces
  // it.
  EXPECT_FALSE(t.db.VerifyPassword("Secret"));
  EXPECT_EQ(kSecretMd5, Text(t.db.GetPasswordHash()));
  ASSERT_TRUE(t.db.VerifyPassword("secret"));
  const CKeelString rewritten = t.db.GetPasswordHash();
  EXPECT_TRUE(CPasswordDigest::IsCurrentDigest(rewritten));
  // This second check runs against the rewritten digest, not the MD5 text.
  EXPECT_TRUE(t.db.VerifyPassword("secret"));
  EXPECT_FALSE(t.db.VerifyPassword("Secret"));
}

TEST_F(SecurityTest, SwitchingProtection) {
  ASSERT_TRUE(t.db.SetPassword("secret"));
  const CKeelString stored = t.db.GetPasswordHash();
  ASSERT_TRUE(t.db.SetSecurityEnabled(false));
  EXPECT_FALSE(t.db.IsSecurityEnabled());
  EXPECT_TRUE(t.db.GetPasswordHash() == stored);
  ASSERT_TRUE(t.db.SetSecurityEnabled(true));
  EXPECT_TRUE(t.db.IsSecurityEnabled());
  // Protection was on just before, so the false and the empty hash below come from the closed
  // database.
  t.db.Close();
  EXPECT_FALSE(t.db.SetSecurityEnabled(false));
  EXPECT_FALSE(t.db.SetPassword("x"));
  EXPECT_FALSE(t.db.IsSecurityEnabled());
  EXPECT_TRUE(t.db.GetPasswordHash().IsEmpty());
}
