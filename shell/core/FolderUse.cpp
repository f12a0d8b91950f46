#include "shell/core/FolderUse.h"

#include "foundation/PathUtilities.h"

EFolderUse GetFolderUse(const CKeelString& folder) {
  if (CKeelString(folder).IsEmpty()) return kFolderNotGiven;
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
