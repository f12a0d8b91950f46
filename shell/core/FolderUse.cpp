/*
 * Sorts a typed folder path into not given, usable or unusable by what is on the disk, and looks
 * for a closer reason when it is unusable. PrepareFolderForUse tries to create the path first and
 * then gives GetFolderUse's answer, so the state afterwards counts. GetFolderUnusableReason only
 * looks and creates nothing.
 */
#include "shell/core/FolderUse.h"

#include "foundation/PathUtilities.h"

#include <string>

EFolderUse GetFolderUse(const CKeelString& folder) {
  if (CKeelString(folder).IsEmpty()) return kFolderNotGiven;
  // A path that exists can still be a file, so both tests are needed.
  return PathExists(folder) && !FileExists(folder) ? kFolderUsable : kFolderUnusable;
}

EFolderUse PrepareFolderForUse(const CKeelString& folder) {
  if (!CKeelString(folder).IsEmpty()) CreateFolderPath(folder);
  return GetFolderUse(folder);
}

const SResultMessage kBackupNoFolderMessage = {6511, "Please enter the folder that the backup goes to.", kIconStop};
const SResultMessage kBackupFolderUnusableMessage = {
    6512, "The folder '%s' cannot be used for the backup: it is no folder and cannot be made one.", kIconStop};
const SResultMessage kDatabaseFolderUnusableMessage = {
    6517, "The folder '%s' cannot be used for the database: it is no folder and cannot be made one.", kIconStop};
const SResultMessage kNoSuchDriveMessage = {6518, "The drive %s does not exist.", kIconStop};
const SResultMessage kFileInFolderPathMessage = {6519, "'%s' is a file.", kIconStop};

SFolderUnusableReason GetFolderUnusableReason(const CKeelString& folder) {
  CKeelString copy(folder);
  const std::string path = copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
  const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  size_t start = 0;
#ifdef _WIN32
  // Drive letters are drives only where the system has them.
  if (path.size() >= 2 && path[1] == ':') {
    const std::string drive = path.substr(0, 2);
    // The backslash asks for the drive's root; "C:" alone means the current directory on that
    // drive.
    if (!PathExists((drive + "\\").c_str())) return {kNoSuchDriveMessage, CKeelString(drive.c_str())};
    start = 2;
  }
#endif
  // The first level that is a file, the folder itself included.
  for (size_t i = start + 1; i <= path.size(); ++i) {
    // For "C:\a\b" the levels tried are "C:\a" and "C:\a\b", the last when i reaches the size.
    if (i < path.size() && !isSeparator(path[i])) continue;
    const std::string level = path.substr(0, i);
    if (FileExists(level.c_str())) return {kFileInFolderPathMessage, CKeelString(level.c_str())};
  }
  return {{0, "", kIconStop}, CKeelString()};
}
