/*
 * Turns a password into a self-describing salted PBKDF2 text and checks a password against either
 * that form or a bare MD5 digest. Verify tells the forms apart by shape: exactly 32 hex digits
 * take the MD5 path, and anything else must parse as marker, iteration count, salt and key. The
 * count and salt found in the stored text are used to derive the key again, so digests made with
 * different counts can all be verified.
 */
#include "model/PasswordDigest.h"

#include <string>

#include "foundation/HmacSha256.h"
#include "foundation/KeelFormat.h"
#include "foundation/MD5Checksum.h"
#include "foundation/os/OsSecureRandom.h"

const char CPasswordDigest::kMarker[] = "pbkdf2-sha256$";

namespace {

// A null from GetNarrowText becomes the empty string, which Make and Verify then refuse as an
// empty password.
std::string Bytes(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  return narrow != nullptr ? std::string(narrow) : std::string();
}

std::string ToHex(const uint8_t* data, int32_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (int32_t i = 0; i < size; ++i) {
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 15];
  }
  return hex;
}

// Takes lower-case letters only, as ToHex writes them; 'A' gives -1, so a salt or key in upper
// case does not parse.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The length must match exactly before any digit is indexed. The pair "1f" gives 1 * 16 + 15 = 31.
// On a bad digit, out may already be partly written.
bool FromHex(const std::string& hex, uint8_t* out, int32_t size) {
  if (hex.size() != static_cast<size_t>(size) * 2) return false;
  for (int32_t i = 0; i < size; ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return true;
}

// Accepts both letter cases, unlike HexValue, so a 32-digit text in upper case still counts as the
// MD5 form.
bool IsAllHex(const std::string& text) {
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit && !letter) return false;
  }
  return true;
}

// Splits "<iterations>$<salt>$<key>" after the marker; false for any other shape.
bool ParseCurrent(const std::string& stored, uint32_t* iterations, uint8_t* salt, uint8_t* key) {
  const std::string marker = CPasswordDigest::kMarker;
  if (stored.compare(0, marker.size(), marker) != 0) return false;
  const std::string rest = stored.substr(marker.size());
  const size_t first = rest.find('$');
  // At most 8 digits, so the count stays at or below 99,999,999 and cannot overflow uint32_t
  // before the range check.
  if (first == std::string::npos || first == 0 || first > 8) return false;
  const size_t second = rest.find('$', first + 1);
  if (second == std::string::npos) return false;
  uint32_t count = 0;
  for (size_t i = 0; i < first; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return false;
    count = count * 10 + static_cast<uint32_t>(rest[i] - '0');
  }
  if (count == 0 || count > CPasswordDigest::kMaxIterations) return false;
  *iterations = count;
  // A further '$' would end up in the key part, where FromHex refuses it.
  return FromHex(rest.substr(first + 1, second - first - 1), salt, CPasswordDigest::kSaltSize) &&
         FromHex(rest.substr(second + 1), key, CPasswordDigest::kKeySize);
}

bool VerifyLegacy(const std::string& password, const CKeelString& stored) {
  CMD5ChecksumCalculator md5;
  if (!md5.Calculate(password.data(), static_cast<int32_t>(password.size()), false)) return false;
  const CKeelString& digest = md5.GetDigestText();
  // The lengths must agree because the comparison below reads expected.size() bytes from both
  // texts.
  if (digest.IsEmpty() || digest.GetLength() != stored.GetLength()) return false;
  const std::string expected = Bytes(stored);
  return ConstantTimeEqual(Bytes(digest).data(), expected.data(), expected.size());
}

}  // namespace

bool CPasswordDigest::Make(const CKeelString& password, uint32_t iterations, CKeelString* digest) {
  if (digest == nullptr || iterations == 0 || iterations > kMaxIterations) return false;
  const std::string bytes = Bytes(password);
  if (bytes.empty()) return false;
  uint8_t salt[kSaltSize];
  uint8_t key[kKeySize];
  // A new salt for each call, so the same password gives a different text each time.
  if (!OsGetSecureRandomBytes(salt, kSaltSize)) return false;
  if (!Pbkdf2HmacSha256(bytes.data(), bytes.size(), salt, kSaltSize, iterations, key, kKeySize)) {
    return false;
  }
  const std::string text = std::string(kMarker) + std::to_string(iterations) + "$" +
                           ToHex(salt, kSaltSize) + "$" + ToHex(key, kKeySize);
  *digest = text.c_str();
  return true;
}

bool CPasswordDigest::Verify(const CKeelString& password, const CKeelString& stored) {
  const std::string bytes = Bytes(password);
  if (bytes.empty() || stored.IsEmpty()) return false;
  if (IsLegacyDigest(stored)) return VerifyLegacy(bytes, stored);
  uint32_t iterations = 0;
  uint8_t salt[kSaltSize];
  uint8_t expected[kKeySize];
  if (!ParseCurrent(Bytes(stored), &iterations, salt, expected)) return false;
  uint8_t key[kKeySize];
  if (!Pbkdf2HmacSha256(bytes.data(), bytes.size(), salt, kSaltSize, iterations, key, kKeySize)) {
    return false;
  }
  return ConstantTimeEqual(key, expected, kKeySize);
}

bool CPasswordDigest::IsLegacyDigest(const CKeelString& stored) {
  const std::string text = Bytes(stored);
  return text.size() == 32 && IsAllHex(text);
}

// Runs the whole parse, so the marker alone is not enough: a count of 0 or a short salt gives
// false.
bool CPasswordDigest::IsCurrentDigest(const CKeelString& stored) {
  uint32_t iterations = 0;
  uint8_t salt[kSaltSize];
  uint8_t key[kKeySize];
  return ParseCurrent(Bytes(stored), &iterations, salt, key);
}
