/*
 * Maps the outcome of an update step to its message and clears out earlier download folders. The
 * clean-up looks only in "Updates" under the given folder and touches only folders with the prefix
 * that CreateUpdateDownloadFolder uses, so the two names must stay the same in both places.
 */
#include "shell/core/UpdateDownloads.h"

#include <string>
#include <vector>

#include "foundation/PathUtilities.h"
#include "foundation/os/OsFile.h"

namespace {

// The name CreateUpdateDownloadFolder gives each download's folder.
const char kDownloadFolderPrefix[] = "download-";

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

}  // namespace

CKeelString GetUpdateResultText(EUpdateResult result) {
  switch (result) {
    case kUpdateDone:
    case kUpdateCancelled:
      return CKeelString();
    case kUpdateNothingOffered:
      return "No update is available for download.";
    case kUpdateNoFolder:
      return "The update could not be downloaded: no folder could be created for it.";
    case kUpdateDownloadFailed:
      return "The update could not be downloaded completely. Please try again later.";
    case kUpdateNotSigned:
    case kUpdateSignatureInvalid:
    case kUpdateWrongPublisher:
      return "The downloaded update could not be verified as coming from Ledgerine and has been "
             "deleted.";
    case kUpdateNotVerified:
    case kUpdateStartFailed:
      return "The update could not be started.";
  }
  // Reached only by a value outside the enumeration; with no default label, a compiler can warn
  // about a result that has no case.
  return CKeelString();
}

int32_t RemoveUpdateDownloads(const CKeelString& userFolder) {
  if (userFolder.IsEmpty()) return 0;
  const std::string separator = GetPathSeparator();
  std::string base = Narrow(userFolder);
  // The early return for an empty folder matters here, since back() needs at least one character.
  if (base.back() != '/' && base.back() != '\\') base += separator;
  base += "Updates";
  std::vector<OsFolderEntry> downloads;
  if (!OsListFolder(base.c_str(), &downloads)) return 0;
  int32_t removed = 0;
  for (const OsFolderEntry& download : downloads) {
    // sizeof counts the terminating zero, so one is taken off to compare just the 9 characters of
    // "download-".
    if (!download.isFolder || download.name.compare(0, sizeof kDownloadFolderPrefix - 1,
                                                    kDownloadFolderPrefix) != 0) {
      continue;
    }
    const std::string folder = base + separator + download.name;
    std::vector<OsFolderEntry> files;
    OsListFolder(folder.c_str(), &files);
    for (const OsFolderEntry& file : files) {
      // Files go first, and a failed delete is passed over: whether the folder itself can be
      // removed decides the count.
      if (!file.isFolder) OsDeleteFile((folder + separator + file.name).c_str());
    }
    if (OsRemoveFolder(folder.c_str())) ++removed;
  }
  return removed;
}
