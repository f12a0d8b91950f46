#pragma once
// Whether a folder typed for the database, a backup or a restore can take it, decided before
// anything is closed or stored: a folder that is missing is made, one that is still not there
// afterwards (a drive that does not exist, a path below a file, a place that cannot be written)
// or that is a file is refused with its message, and the dialog stays open.

#include "foundation/KeelString.h"
#include "shell/core/DatabaseCommandRules.h"

enum EFolderUse { kFolderNotGiven, kFolderUsable, kFolderUnusable };

// Whether folder is a folder now; an empty folder is not given.
EFolderUse GetFolderUse(const CKeelString& folder);
// Makes folder, and the levels above it, when it is missing, then says whether it is a folder.
// An empty folder is not given (nothing is made).
EFolderUse PrepareFolderForUse(const CKeelString& folder);

// The refusals: no backup folder given, a backup folder or a database folder that cannot be
// used (each with one %s, the folder as typed).
extern const SResultMessage kBackupNoFolderMessage;
extern const SResultMessage kBackupFolderUnusableMessage;
extern const SResultMessage kDatabaseFolderUnusableMessage;

// Why folder cannot be used, when it is known: its drive does not exist, or a level of it (or
// the folder itself) is a file. The message's %s is value; stringId 0 when nothing is known.
struct SFolderUnusableReason {
  SResultMessage message;
  CKeelString value;
};
SFolderUnusableReason GetFolderUnusableReason(const CKeelString& folder);
extern const SResultMessage kNoSuchDriveMessage;
extern const SResultMessage kFileInFolderPathMessage;
