#pragma once
// The main frame's small services that need no window: money and date texts, the import date
// reader, word capitals, save-file extensions, the default database folder and the
// single-instance guard.

#include <cstdint>

#include "foundation/KeelString.h"
#include "foundation/NumberFormat.h"  // FormatCurrency


// A statement's date text at 12:00 local time of its day, as UTC. An empty text gives now.
// False, with the date untouched, for text that is no date: an unreadable date is refused
// rather than turned into today.
bool ParseImportDate(int64_t* date, const CKeelString& text);
// The same local day at 02:00 local time, as UTC; the date itself when it cannot be converted.
int64_t NormalizeTransactionDate(int64_t date);
// Lower bound: before the start of the bound's local day. Upper bound: after its end.
bool IsOutsideDateBound(int64_t date, int64_t bound, bool lowerBound);

// Upper-cases the first character and each one after a blank, "$", "&", ",", "-", "[", "]" or
// "|"; false for an empty text, otherwise true when a character was set.
bool CapitalizeWords(CKeelString* text);

// Appends the extension (".pdf") unless the file-name part already holds it in any case.
CKeelString EnsureFileExtension(const CKeelString& path, const char* extension);

// The folder of a new database: the drive of the program, "LedgerineDatabase" and a separator.
CKeelString GetDefaultDatabaseFolder(char driveLetter);

// The folder that the configured database path names. The path is kept in the configuration as
// the user gave it; only its use resolves it: an absolute path stands as it is, a relative one is
// taken from the program's folder (never from the current directory, which depends on how the
// program was started), and one rooted without a drive lies on the program's drive. Empty stays
// empty.
CKeelString ResolveDatabaseFolder(const CKeelString& configured, const CKeelString& programFolder);

// The single-instance guard's answer for a configured database folder.
enum EInstanceGuard {
  kGuardNone,    // no folder configured, or it does not exist: nothing to guard
  kGuardFree,    // the database folder is not in use
  kGuardInUse,   // another program holds the database open
};
// The guard file of the database folder is opened for reading and writing with no sharing and
// closed again; it is never created. A folder without the guard file is not in use (a new or
// damaged folder must not lock the user out); only a sharing refusal means in use.
EInstanceGuard CheckDatabaseInUse(const CKeelString& databaseFolder);
// The guard file's name, the engine's file that stays open while a database is open.
extern const char kInstanceGuardFileName[];
