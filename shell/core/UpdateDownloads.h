#pragma once
// What happens to downloaded installers: the outcome of each step of an update and its text for
// the user, and the removal of earlier downloads.
//
// An installer that was started cannot be deleted while it runs (and the program closes right
// after starting it), so each later update removes the download folders that earlier ones left
// behind; a folder whose installer is still in use stays until the next time.

#include <cstdint>

#include "foundation/KeelString.h"

enum EUpdateResult {
  kUpdateDone = 0,
  kUpdateNothingOffered = 1,    // no installer name, or one that is not a plain file name
  kUpdateNoFolder = 2,          // no per-user download folder could be made
  kUpdateDownloadFailed = 3,    // not status 200, not the whole body, or not written whole
  kUpdateNotSigned = 4,
  kUpdateSignatureInvalid = 5,  // changed after signing, damaged, or not from a trusted root
  kUpdateWrongPublisher = 6,
  kUpdateNotVerified = 7,       // start asked for before a verification passed
  kUpdateStartFailed = 8,
  kUpdateCancelled = 9,         // the user said no; the installer was deleted
};

// The message for a failed step, empty for kUpdateDone and kUpdateCancelled.
CKeelString GetUpdateResultText(EUpdateResult result);

// Removes every download folder under userFolder's "Updates" folder with the files in it; a
// file that cannot be deleted (an installer still running) keeps its folder. The number of
// folders removed.
int32_t RemoveUpdateDownloads(const CKeelString& userFolder);
