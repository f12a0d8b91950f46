#pragma once
// Result codes that the engine's stores keep after a failed operation (GetLastErrorCode), so the
// caller can tell a damaged file from a full disk. 0 means no error.

#include <cstdint>

enum EEngineError : int32_t {
  kEngineErrorNone = 0,
  kEngineErrorNoPath = 1,          // no file name was given
  kEngineErrorOpenFailed = 2,      // exists but cannot be opened (held elsewhere, access)
  kEngineErrorBadHeader = 3,       // signature or version does not match
  kEngineErrorReadFailed = 4,
  kEngineErrorWriteFailed = 5,     // includes a failed flush or create
  kEngineErrorMissingCompanion = 6,// a store file is missing while the table's other files exist
  kEngineErrorBadFileName = 7,     // a file name read from a file is not one of the engine's own
  kEngineErrorNotNewFolder = 8,    // no schema file, but the folder holds database files
  kEngineErrorDamaged = 9,         // a count, offset or size that the file cannot hold
  kEngineErrorSwitchFailed = 10,   // replacing files failed half-way; repaired by the next open
  kEngineErrorFatal = 11,          // an earlier failure left the disk state unknown; reopen first
  kEngineErrorInvalidArgument = 12,
  kEngineErrorNoMemory = 13,
};
