#pragma once
// Where the program lives and where it may write: its own folder, the per-user data folder and
// fresh temporary file names. Folder paths end with the platform's separator.

#include "foundation/KeelString.h"

// The folder of the executable or library that holds this code (never a module named by the
// command line). Empty when the platform cannot say.
CKeelString GetProgramFolder();
// The first character of GetProgramFolder (the drive letter on Windows); 0 when it is empty.
char GetProgramDriveLetter();
// True when folder is the program folder or lies inside it; both compare lower-cased, with
// either separator. False for an empty folder.
bool IsProgramInFolder(const CKeelString& folder);
// The per-user application-data folder followed by "Ledgerine" and a separator; empty when the
// platform's folder does not exist.
CKeelString GetAppDataFolder();
// A path in GetAppDataFolder, else in the platform's fallback folder ("c:\" on Windows), whose
// name is a fresh unique name from prefix with its extension replaced by extension (".ini").
// Proven writable by creating and deleting the file; empty when neither folder worked.
CKeelString GetUniqueTempFilePath(const CKeelString& prefix, const CKeelString& extension);
