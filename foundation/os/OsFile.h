#pragma once
// Files and folders, the same contract over Win32 and POSIX.
//
// Paths are 8-bit text. Windows: the ANSI code page, through the A functions, so that paths
// read from the platform's own 8-bit calls (module path, application-data folder) go back
// unchanged. POSIX: bytes as given (UTF-8), and every backslash is read as a slash, because
// the system's paths use backslashes.
//
// Every call sets the calling thread's last error (OsGetLastError): 0 after success, a Win32
// error number after failure, so both builds report the same codes.
//
// Sharing follows Win32's share modes: an open with data access fails with
// kOsErrorSharingViolation while another open of the file denies that access, or while another
// open already has an access that this one does not share. Deleting or replacing a file that is
// open fails the same way. POSIX emulates this inside the process by a registry of open files
// keyed by device and inode; across processes an open that shares nothing takes a write lock
// and any other open with read access a read lock (open-file-description locks, so closing
// another descriptor of the same file keeps them), which makes exclusive opens exclusive and
// leaves finer share combinations between processes unchecked.

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
  kOsErrorNone = 0,
  kOsErrorInvalidFunction = 1,
  kOsErrorFileNotFound = 2,
  kOsErrorPathNotFound = 3,
  kOsErrorTooManyOpenFiles = 4,
  kOsErrorAccessDenied = 5,
  kOsErrorInvalidHandle = 6,
  kOsErrorNotEnoughMemory = 8,
  kOsErrorNotSameDevice = 17,
  kOsErrorGeneralFailure = 31,
  kOsErrorSharingViolation = 32,
  kOsErrorFileExists = 80,
  kOsErrorInvalidParameter = 87,
  kOsErrorDiskFull = 112,
  kOsErrorInvalidName = 123,
  kOsErrorNegativeSeek = 131,
  kOsErrorFolderNotEmpty = 145,
  kOsErrorAlreadyExists = 183,
  kOsErrorFileNameTooLong = 206,
  kOsErrorNotAFolder = 267,
};

uint32_t OsGetLastError();

// Opaque; null is no file.
struct OsFile;
typedef OsFile* OsFileHandle;

// Access: 0 opens for queries only (size), which takes part in no sharing check.
enum : uint32_t { kOsAccessRead = 1, kOsAccessWrite = 2 };
enum : uint32_t { kOsShareRead = 1, kOsShareWrite = 2 };
// Win32's numbers. Creating over an existing file succeeds with last error kOsErrorAlreadyExists.
enum OsDisposition : uint32_t {
  kOsCreateNew = 1,
  kOsCreateAlways = 2,
  kOsOpenExisting = 3,
  kOsOpenAlways = 4,
};
enum OsSeekOrigin : uint32_t { kOsSeekBegin = 0, kOsSeekCurrent = 1, kOsSeekEnd = 2 };

// Null on failure. A folder cannot be opened (kOsErrorAccessDenied).
OsFileHandle OsOpenFile(const char* path, uint32_t access, uint32_t share,
                        OsDisposition disposition);
bool OsCloseFile(OsFileHandle file);
// Reads until size bytes came or the end of the file; true with *read = 0 at the end.
bool OsReadFile(OsFileHandle file, void* buffer, uint32_t size, uint32_t* read);
// True only when all size bytes were written; *written tells how many were.
bool OsWriteFile(OsFileHandle file, const void* buffer, uint32_t size, uint32_t* written);
// The same at an absolute offset, in one call. Where the file's position is left afterwards is
// not defined: a caller that mixes these with OsReadFile/OsWriteFile seeks first.
bool OsReadFileAt(OsFileHandle file, int64_t offset, void* buffer, uint32_t size, uint32_t* read);
bool OsWriteFileAt(OsFileHandle file, int64_t offset, const void* buffer, uint32_t size,
                   uint32_t* written);
// A resulting position below 0 fails with kOsErrorNegativeSeek and keeps the position.
bool OsSeekFile(OsFileHandle file, int64_t offset, OsSeekOrigin origin, int64_t* position);
bool OsGetFileSize(OsFileHandle file, int64_t* size);
// Returns once the file's data reached the disk. Needs write access (kOsErrorAccessDenied).
// A fuzz build (LEDGERINE_FUZZ_BUILD) leaves the data to the system: it checks results, not
// durability, and forcing every input's files to the disk would be most of its time.
bool OsFlushFile(OsFileHandle file);
// As OsFlushFile, but without what reading the data back does not need (the time of the last
// change), where the system can leave it out: a file written over in place then costs one write
// of its data per flush.
bool OsFlushFileData(OsFileHandle file);
// Starts writing the file's data to the disk and returns without waiting for it, so that the
// flushes of many files made afterwards find their data written and wait for the disk together.
// Where the system offers no such call (Windows) it does nothing; true either way unless the
// handle is not open for writing.
bool OsStartFlushFile(OsFileHandle file);
// Takes the file out of the sharing checks while it stays open: later opens of it, in this
// process or another, are no longer refused because of this handle, which can still flush and
// close the file (and should write to it no more). A restore's flushes then run on while the
// database it restored opens the files. False, and the handle unchanged, where a handle keeps
// the share mode it was opened with (Windows) or where giving up its lock could drop the locks
// of the file's other opens (POSIX without open-file-description locks): kOsErrorInvalidFunction.
bool OsStopSharingChecks(OsFileHandle file);
// Holds back every change to files and folders that any thread of the process asks for from now
// on (writes, truncations, creations, deletions, replacements, attribute changes, folders made or
// removed) until each hold is released; reads, flushes, closes and listings go on. While a
// restore's flushes still run beside the open of the database it restored, nothing may be
// written there before what the restore wrote is on the disk. False where holds are not offered
// (Windows: kOsErrorInvalidFunction), and nothing is held.
bool OsHoldFileChanges();
// Ends one hold; the changes held back go on once no hold is left.
void OsReleaseFileChanges();

bool OsDeleteFile(const char* path);
// Puts source in target's place in one step, replacing target, and returns once the change of
// name reached the disk: after a crash the target holds either its old or its new content. The
// caller flushes source first. Both must be files on one volume.
bool OsReplaceFile(const char* source, const char* target);
// Several replacements that wait for the disk once: each move as OsReplaceFile makes it, in
// order, then the folders that hold the names reach the disk together. Stops at the first move
// that fails (those before it are still made durable); true once every move is made and durable.
bool OsReplaceFiles(const char* const* sources, const char* const* targets, int32_t count);
// Clears read-only (and on Windows hidden and system) so the file can be written and deleted.
bool OsClearFileAttributes(const char* path);

enum OsPathKind { kOsPathMissing = 0, kOsPathFile = 1, kOsPathFolder = 2 };
OsPathKind OsGetPathKind(const char* path);
// The same, and a file's size in *size, from one look-up of the path: no file is opened.
OsPathKind OsGetPathInfo(const char* path, int64_t* size);

// One level; fails with kOsErrorAlreadyExists when anything exists there.
bool OsCreateFolder(const char* path);
// Only an empty folder (kOsErrorFolderNotEmpty otherwise).
bool OsRemoveFolder(const char* path);
// Returns once the names made in the folder (files and folders created in it) reached the disk.
// On Windows the file system logs a new name before the file's own changes, and the flush of the
// file forces the log: only a missing folder fails there.
bool OsFlushFolder(const char* path);

struct OsFolderEntry {
  std::string name;
  bool isFolder;
};
// Every entry of the folder except "." and "..", in no particular order.
bool OsListFolder(const char* folder, std::vector<OsFolderEntry>* entries);

// The full path of the executable or library that holds this code.
bool OsGetModuleFilePath(std::string* path);
// The per-user application-data folder (Windows: CSIDL_APPDATA; POSIX: $XDG_DATA_HOME, else
// ~/.local/share), without a trailing separator; false when it does not exist.
bool OsGetUserDataFolder(std::string* path);
// The folder for temporary files, with a trailing separator.
bool OsGetTempFolder(std::string* path);
// A backslash on Windows, a slash on POSIX: the separator of the paths the platform gives out.
char OsGetPathSeparator();
// The last-resort folder for temporary files: "c:\" on Windows, "/tmp/" on POSIX.
const char* OsGetFallbackFolder();
// Creates a new empty file named by up to three characters of prefix, a hexadecimal number and
// ".tmp" in folder (GetTempFileName's form) and gives its path.
bool OsCreateUniqueFile(const char* folder, const char* prefix, std::string* path);
