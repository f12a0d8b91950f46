#pragma once
// Paths and folders. Paths are 8-bit text; a folder path ends with a separator. Both '\' and '/'
// separate (the Windows C runtime reads both too); new separators are the platform's own.

#include "foundation/KeelList.h"
#include "foundation/KeelString.h"

// The platform's separator, as text.
const char* GetPathSeparator();

// folder (with a separator added when it has none) followed by fileName; empty for an empty
// folder.
CKeelString CombinePath(const CKeelString& folder, const CKeelString& fileName);
// The name and extension, after dropping a trailing separator: C:\a\b\ gives b.
CKeelString GetFileNameFromPath(const CKeelString& path);
// Drive and folder with their trailing separator, after dropping a trailing separator:
// C:\a\b\file.txt gives C:\a\b\ and C:\a\b\ gives C:\a\ (the parent of a folder).
CKeelString GetFolderFromPath(const CKeelString& path);

// False for an empty path.
bool PathExists(const CKeelString& path);
bool FileExists(const CKeelString& path);
// Only when the path does not exist: creates every missing level from the shortest. True when
// at least one folder was created.
bool CreateFolderPath(const CKeelString& path);
// Clears read-only (and on Windows hidden and system); false for an empty path or on failure.
bool ClearReadOnlyAttribute(const CKeelString& path);

bool FolderHasSubfolders(const CKeelString& folder);
bool FolderHasFiles(const CKeelString& folder);
// False for an empty path or a folder that cannot be listed.
bool IsFolderEmpty(const CKeelString& folder);

// For each pattern of the list (PopPatternToken; wildcards * and ?, case ignored, "*.*" matches
// every name) adds every file, not folder, of the folder that matches to results as a string
// (AddTailTyped): its name with namesOnly, else its full path. Names come in case-insensitive
// order within each pattern, the same in both builds. Subfolders are not searched. True when
// anything was added.
bool FindFilesInFolder(const CKeelString& folder, const CKeelString& patterns,
                       CKeelList* results, bool namesOnly);
