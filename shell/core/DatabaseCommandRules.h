#pragma once
// The database commands' decisions without windows: where a database, backup or restore may
// go, the backup file's name, and the message of each engine result.

#include <cstdint>
#include <functional>
#include <string>

#include "database/KeptAside.h"
#include "foundation/KeelString.h"

// A folder reduced for comparison: either separator becomes '\', repeated separators collapse,
// "." levels vanish, ".." removes the level before it, letters are lower-cased and the result
// ends with '\'. A relative folder is taken relative to base (itself normalised the same way).
CKeelString NormalizeFolderForComparison(const CKeelString& folder, const CKeelString& base);
// True when folder, normalised, is home or lies inside it, however either is spelled. An empty
// folder or home is never inside.
bool IsFolderInsideFolder(const CKeelString& folder, const CKeelString& home, const CKeelString& base);

// folder with a trailing separator, then "LedgerineDatabase_<stamp>.dat".
CKeelString BuildBackupFilePath(const CKeelString& folder, const CKeelString& timeStamp);

enum EMessageIcon { kIconInformation, kIconStop };

struct SResultMessage {
  int32_t stringId;
  const char* text;  // may hold one %s
  EMessageIcon icon;
};

// The messages of the backup's and the integrity check's result codes; an unknown code gets the
// general error.
SResultMessage GetBackupResultMessage(int32_t result);
SResultMessage GetIntegrityResultMessage(int32_t result);
// The message after a check: a check that answers 0 after it rebuilt an index that disagreed
// with its rows (repaired, the code it found) still tells of the repair, since the ledger may
// have been shown wrong until then.
SResultMessage GetIntegrityCheckMessage(int32_t result, int32_t repaired);
// The message of a check (or of a backup that its check refused) followed by what the check
// found of damage to a table's data, or what an earlier check or load kept aside (nothing when
// damage.code is 0): how many rows of which table, where the table's files as they were are
// kept, and what the user can do about it. text may hold no placeholder.
// textOf gives each part's text (the window layer's reads the string table under the part's
// number); without it the part's own text is used.
CKeelString AppendDataDamage(const char* text, const SDataDamage& damage,
                             const std::function<std::string(const SResultMessage&)>& textOf = nullptr);
// The parts of that addition: rows lost or changed, rows set aside, damage kept aside earlier,
// files that could not be kept (nothing repaired), and what to do.
extern const SResultMessage kDataDamageMessage;
extern const SResultMessage kRowsSetAsideMessage;
extern const SResultMessage kEarlierDamageMessage;
extern const SResultMessage kDamageNotKeptMessage;
extern const SResultMessage kDamageAdviceMessage;

// Told when a load of transactions could not read some of them (their record or a text is
// damaged): what is shown is not the whole, and nothing worked out from it was stored. Each
// holds one %s, the count; UnreadTransactionsMessage fills it in.
extern const SResultMessage kUnreadLedgerMessage;  // an account's ledger: its balance kept
extern const SResultMessage kUnreadBudgetMessage;  // the budget's months: no item written
CKeelString UnreadTransactionsMessage(const SResultMessage& message, int64_t unread);

// The restore's message: success or failure, both naming the backup file. A failure carries the
// error icon: an information icon on a failed restore reads as success at a glance.
SResultMessage GetRestoreResultMessage(int32_t result);
// Why a restore failed, said after its message so the user knows what to try next; stringId 0
// (no text) for success and for codes with nothing more to say.
SResultMessage GetRestoreFailureReason(int32_t result);
// Said after a failed restore that left the database in use open.
extern const SResultMessage kRestoreKeptDatabaseMessage;

// The folder refused because it is in the installation folder, the restore folder not empty or
// no folder that can be made (a missing drive, a path below a file), the backup file missing.
extern const SResultMessage kFolderInInstallationMessage;
extern const SResultMessage kRestoreFolderNotEmptyMessage;
extern const SResultMessage kRestoreFolderUnusableMessage;
extern const SResultMessage kBackupFileMissingMessage;

// The restore dialog's checks on OK, in order; the dialog stays open unless the answer is
// accept. refusedInstall and notEmpty may both be reported; a folder that is not there (and
// could not be made) is unusable, never "not empty".
struct SRestoreCheck {
  bool inInstallationFolder = false;
  bool folderUnusable = false;
  bool folderNotEmpty = false;
  bool fileMissing = false;
  bool accept = false;
};
SRestoreCheck CheckRestoreChoice(bool inInstallationFolder, bool folderUsable, bool folderEmpty, bool fileExists);
