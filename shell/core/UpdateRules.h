#pragma once
// The software update's window-free rules: where the update service is, how its reply is read,
// which versions count as newer, which installer names and downloads are accepted, and the
// per-user folder an installer is downloaded into.
//
// The service's address is part of the program, never read from the configuration file: a
// value there would let anyone who can write that file redirect updates silently. Tests point
// the program at a local server through SetUpdateHostForTests.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelString.h"

// The host that answers the update question and serves the installers (under string 6255,
// "downloads/%s"), and the question's object path on it.
CKeelString GetUpdateHost();
extern const char kUpdateQueryPath[];       // the update question
// Tests only: an empty host gives the built-in one back.
void SetUpdateHostForTests(const CKeelString& host);

// The publisher's own code-signing certificates, as SHA-256 digests of their encoded bytes in
// hex: an installer is started only when its signer's chain holds one of them, whatever name
// another certificate carries. Part of the program like the host, for the same reason.
std::vector<std::string> GetUpdatePublisherCertificates();
// Tests only: an empty list gives the built-in one back.
void SetUpdatePublisherCertificatesForTests(const std::vector<std::string>& digests);

// Dotted versions ("2.10.3") compared part by part as numbers, missing parts counting 0:
// negative, 0 or positive. A version with a part that is no number, or empty, is no version.
bool IsVersionText(const CKeelString& version);
int32_t CompareVersions(const CKeelString& left, const CKeelString& right);

// The installer's file name from the name the service reports: only the final path component
// is kept, and it must be a plain name of letters, digits, '.', '_' and '-' ending in ".exe";
// empty when it is not.
CKeelString GetInstallerFileName(const CKeelString& reported);

// What the update service answered.
struct SUpdateOffer {
  CKeelString newestVersion;
  CKeelString installerName;  // already a plain file name
  // The service was asked and gave a readable answer (an offer, or a version not newer). False
  // when it could not be asked or its reply could not be read: nothing is known then.
  bool answered = false;
};
// The reply, lines "version=<text>" and "installer=<name>" (CR LF or LF), counts only with HTTP
// status 200. True and the offer when it names a version newer than running and an acceptable
// installer name; false and an empty offer otherwise.
bool ReadUpdateReply(int32_t httpStatus, const CKeelString& body, const CKeelString& running,
                     SUpdateOffer* offer);

// A downloaded installer counts only with HTTP status 200, a body that is not empty, a transfer
// that ended without error, and, when the server stated a length (negative when it did not),
// exactly that many bytes.
bool IsDownloadComplete(int32_t httpStatus, int64_t statedLength, int64_t receivedLength,
                        bool transferEnded);

// Creates a new folder of its own for one download under the per-user folder userFolder
// ("Updates" and a fresh random name), so no other user or earlier download shares it. True
// and the folder (ending in the platform's separator) only when it was created by this call.
bool CreateUpdateDownloadFolder(const CKeelString& userFolder, CKeelString* folder);
