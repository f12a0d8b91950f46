/*
 * Decides which update replies, versions, installer names and downloads are accepted, and makes
 * the folder a download goes into. ReadUpdateReply ties the rules together: it takes the last
 * version and installer lines of the reply, checks both versions, compares them, and only then
 * looks at the installer name. The host and the certificate list each come from a built-in value
 * unless a test value is set; those test values are static and unlocked, so set them before other
 * threads read them.
 */
#include "shell/core/UpdateRules.h"

#include <string>

#include "foundation/KeelFormat.h"
#include "foundation/PathUtilities.h"
#include "foundation/os/OsFile.h"
#include "foundation/os/OsSecureRandom.h"

const char kUpdateQueryPath[] = "update/latest.txt";

namespace {

const char kBuiltInUpdateHost[] = "updates.ledgerine.com";
// Sizes the part arrays of every caller of SplitVersion, which refuses a ninth part before writing
// it.
const int32_t kMaxVersionParts = 8;
const int32_t kFolderAttempts = 16;

// The digests of the publisher's code-signing certificates. The publisher's certificate is
// issued with the first signed release; until it is listed here no installer is accepted.
const char* const kBuiltInPublisherCertificates[] = {nullptr};

std::vector<std::string>& TestPublisherCertificates() {
  static std::vector<std::string> digests;
  return digests;
}

CKeelString& TestUpdateHost() {
  static CKeelString host;
  return host;
}

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

// The numeric parts of a dotted version; false when it is none.
bool SplitVersion(const CKeelString& version, int64_t parts[kMaxVersionParts], int32_t* count) {
  const std::string text = Narrow(version);
  *count = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string part = text.substr(start, dot == std::string::npos ? dot : dot - start);
    // Nine digits at most keep stoll from overflowing. The empty check refuses "", "2..1" and
    // "2.", whose last part is empty. After a refusal, parts and count may still hold what was
    // read before it.
    if (part.empty() || part.size() > 9 || *count == kMaxVersionParts) return false;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
    }
    parts[(*count)++] = std::stoll(part);
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

bool IsInstallerNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

CKeelString GetUpdateHost() {
  return TestUpdateHost().IsEmpty() ? CKeelString(kBuiltInUpdateHost) : TestUpdateHost();
}

void SetUpdateHostForTests(const CKeelString& host) { TestUpdateHost() = host; }

std::vector<std::string> GetUpdatePublisherCertificates() {
  if (!TestPublisherCertificates().empty()) return TestPublisherCertificates();
  std::vector<std::string> digests;
  // The list ends at its null entry, which must stay last when digests are added.
  for (const char* const* digest = kBuiltInPublisherCertificates; *digest != nullptr; ++digest) digests.push_back(*digest);
  return digests;
}

void SetUpdatePublisherCertificatesForTests(const std::vector<std::string>& digests) {
  TestPublisherCertificates() = digests;
}

bool IsVersionText(const CKeelString& version) {
  int64_t parts[kMaxVersionParts];
  int32_t count = 0;
  return SplitVersion(version, parts, &count);
}

int32_t CompareVersions(const CKeelString& left, const CKeelString& right) {
  int64_t a[kMaxVersionParts] = {};
  int64_t b[kMaxVersionParts] = {};
  int32_t countA = 0, countB = 0;
  // The results are not looked at, so check both texts with IsVersionText first, as
  // ReadUpdateReply does: "2.x" would otherwise compare as "2".
  SplitVersion(left, a, &countA);
  SplitVersion(right, b, &countB);
  for (int32_t i = 0; i < kMaxVersionParts; ++i) {
    // "2.10" beats "2.9" because 10 and 9 are compared as numbers, and "2.1" equals "2.1.0"
    // because the missing part counts as 0.
    const int64_t x = i < countA ? a[i] : 0;
    const int64_t y = i < countB ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

CKeelString GetInstallerFileName(const CKeelString& reported) {
  const std::string text = Narrow(reported);
  const size_t slash = text.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  const std::string extension = ".exe";
  // A bare ".exe" is refused, since something must stand before the extension. The comparison
  // below respects case, so "Setup.EXE" is refused as well.
  if (name.size() <= extension.size()) return CKeelString();
  if (name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
    return CKeelString();
  }
  for (char c : name) {
    if (!IsInstallerNameCharacter(c)) return CKeelString();
  }
  return CKeelString(name.c_str());
}

bool ReadUpdateReply(int32_t httpStatus, const CKeelString& body, const CKeelString& running,
                     SUpdateOffer* offer) {
  // Cleared before the first return, so a reused offer carries nothing over from an earlier reply.
  offer->newestVersion = CKeelString();
  offer->installerName = CKeelString();
  offer->answered = false;
  if (httpStatus != 200) return false;
  std::string version, installer;
  const std::string text = Narrow(body);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed still counts; start then passes the end of the text and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 8, "version=") == 0) version = line.substr(8);
    if (line.compare(0, 10, "installer=") == 0) installer = line.substr(10);
    start = end + 1;
  }
  const CKeelString newest(version.c_str());
  if (!IsVersionText(newest) || !IsVersionText(running)) return false;
  // Set once both versions are readable and before the comparison, so an equal or older version
  // counts as an answer, not as a failed question.
  offer->answered = true;
  if (CompareVersions(newest, running) <= 0) return false;
  // Only a plain name as the service sent it; one with folder parts is refused outright.
  const CKeelString name = GetInstallerFileName(CKeelString(installer.c_str()));
  // "files/setup.exe" is cut to "setup.exe", no longer equals what was sent, and is refused.
  if (name.IsEmpty() || Narrow(name) != installer) return false;
  offer->newestVersion = newest;
  offer->installerName = name;
  return true;
}

bool IsDownloadComplete(int32_t httpStatus, int64_t statedLength, int64_t receivedLength,
                        bool transferEnded) {
  if (httpStatus != 200 || !transferEnded || receivedLength <= 0) return false;
  // A stated length of 5000 with 4096 bytes received fails; a stated -1 accepts any length above
  // zero.
  return statedLength < 0 || statedLength == receivedLength;
}

bool CreateUpdateDownloadFolder(const CKeelString& userFolder, CKeelString* folder) {
  if (userFolder.IsEmpty()) return false;
  const std::string separator = GetPathSeparator();
  std::string base = Narrow(userFolder);
  if (base.back() != '/' && base.back() != '\\') base += separator;
  base += "Updates";
  // The parent may exist already; only the download's own folder must be new.
  OsCreateFolder(base.c_str());
  // Decides in place of the create call's result, which is ignored because the folder may already
  // be there.
  if (OsGetPathKind(base.c_str()) != kOsPathFolder) return false;
  for (int32_t attempt = 0; attempt < kFolderAttempts; ++attempt) {
    uint8_t random[8];
    if (!OsGetSecureRandomBytes(random, sizeof(random))) return false;
    std::string path = base + separator + "download-";
    for (uint8_t byte : random) {
      // Two hex digits and the terminator; the 8 random bytes make a 16-digit name.
      char hex[3];
      KeelFormat(hex, sizeof(hex), "%02x", byte);
      path += hex;
    }
    // Only a successful create hands the path out; otherwise the next attempt draws a new name.
    if (OsCreateFolder(path.c_str())) {
      *folder = CKeelString((path + separator).c_str());
      return true;
    }
  }
  return false;
}
