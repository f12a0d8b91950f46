#pragma once
// Folders whose files live in this process's memory, for tests and fuzz targets (POSIX builds).
//
// Every call of OsFile.h on a memory folder's path or a path below it is served from memory, with
// the results, sharing rules and last errors that the same calls give on the disk; every other
// path goes to the system as before. A fuzz target that opens a whole database for each input
// then spends its time in the code it tests rather than in the kernel's file system.
//
// What differs from files on the disk: a memory folder belongs to its process (another process,
// a forked one included, sees the disk at that path, or its own copy); nothing in it is ever
// durable, and its flushes wait for nothing; the crash test's fault hook sees none of its files;
// removing the folder itself fails (kOsErrorGeneralFailure, as for a busy mount point); a move
// between it and the disk fails with kOsErrorNotSameDevice; and a file cannot grow past
// kOsMemoryFileLimit (kOsErrorDiskFull), where the disk would leave most of a huge file unstored.

#include <cstddef>
#include <cstdint>

constexpr int64_t kOsMemoryFileLimit = int64_t{256} << 20;

// Makes the absolute path an empty memory folder, hiding whatever the disk holds there. False with
// kOsErrorAlreadyExists when path is a memory folder or lies in one or holds one, and with
// kOsErrorInvalidParameter for a relative path.
bool OsMountMemoryFolder(const char* path);
// Drops a memory folder with everything in it; handles still open on its files keep working on
// their own copies until they close. False with kOsErrorPathNotFound when path is none.
bool OsUnmountMemoryFolder(const char* path);

struct OsMemoryFile {
  const char* name;  // a name in the folder, without separators
  const uint8_t* data;
  size_t size;
};
// Makes the memory folder at path hold exactly these files, in one step: everything else in it
// goes, as a deletion would make it go (a file still open stays with its handles only), and each
// file named holds a copy of its bytes (a name given twice, the last). A fuzz target refills its
// folder for every input. False, and nothing changed, when path is no memory folder
// (kOsErrorPathNotFound) or a name is not one (kOsErrorInvalidName).
bool OsRefillMemoryFolder(const char* path, const OsMemoryFile* files, size_t count);
