/*
 * Decides which folders and backup files are acceptable and which message a result code gets,
 * without opening a window or reading the disk itself. Paths go through Normalize, which turns
 * different spellings of a folder into one string, so that containment becomes a plain prefix
 * test. Result codes select an SResultMessage from a table or a switch. Most placeholders are left
 * for the caller to fill, but AppendDataDamage and UnreadTransactionsMessage fill in theirs here.
 * Each function works only from its arguments and constant tables, so there is no order of calls
 * to keep.
 */
#include "shell/core/DatabaseCommandRules.h"

#include "database/DatabaseRestoreReader.h"
#include "database/IntegrityCheck.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// A null text pointer becomes an empty string, because constructing std::string from null is
// undefined. The path functions can then treat null and empty alike.
std::string Narrow(const CKeelString& text) {
  CKeelString copy = text;
  const char* chars = copy.GetNarrowText();
  return chars != nullptr ? std::string(chars) : std::string();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "c:", "\\server\share" or "\" (the current drive's root) start an absolute path.
bool IsAbsolute(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return true;
  return !path.empty() && IsSeparator(path[0]);
}

// Splits into the root ("c:", "\\server\share" as "\\server\share" or "") and levels.
void Split(const std::string& path, std::string* root, std::vector<std::string>* levels) {
  size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    *root = path.substr(0, 2);
    start = 2;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    *root = "\\\\";
    // Only the two separators form the root here; server and share follow as the first two levels.
    start = 2;
  }
  std::string level;
  // Runs one step past the last character so that a final level without a trailing separator is
  // stored too.
  for (size_t i = start; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (level == "..") {
        // At the root there is nothing left to remove, so a surplus ".." is dropped: "c:\..\a"
        // gives the single level "a".
        if (!levels->empty()) levels->pop_back();
      } else if (!level.empty() && level != ".") {
        // An empty level comes from a doubled, leading or trailing separator; skipping it is what
        // collapses repeated separators.
        levels->push_back(level);
      }
      level.clear();
    } else {
      // The cast to unsigned char is needed because tolower is undefined for negative values,
      // which accented characters have where char is signed.
      level += static_cast<char>(tolower(static_cast<unsigned char>(path[i])));
    }
  }
}

// Returns an empty string for an empty path, otherwise root and levels joined with '\' and closed
// by one. With base "c:\data\", the path "..\Old/x" becomes "c:\data\\..\Old/x", splits into "c:"
// and the levels "old" and "x", and comes back as "c:\old\x\".
std::string Normalize(std::string path, const std::string& base) {
  if (path.empty()) return std::string();
  if (!IsAbsolute(path) && !base.empty()) {
    // A normalised base already ends with '\'; the doubled separator does no harm, since Split
    // skips the empty level.
    path = base + "\\" + path;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && !IsSeparator(path[1]) && base.size() >= 2 &&
             base[1] == ':') {
    path = base.substr(0, 2) + path;  // "\folder" on the base's drive
  }
  std::string root;
  std::vector<std::string> levels;
  Split(path, &root, &levels);
  // Split lower-cases the levels but copies a drive root as written, so "C:" still has to be
  // lowered here.
  for (char& c : root) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  std::string result = root;
  // The network root already ends in a separator; a drive or empty root needs one before the first
  // level.
  if (root != "\\\\") result += "\\";
  for (const std::string& level : levels) result += level + "\\";
  return result;
}

}  // namespace

CKeelString NormalizeFolderForComparison(const CKeelString& folder, const CKeelString& base) {
  // The base is normalised against an empty base first, so a relative folder is joined to a text
  // already in comparison form.
  return CKeelString(Normalize(Narrow(folder), Normalize(Narrow(base), std::string())).c_str());
}

bool IsFolderInsideFolder(const CKeelString& folder, const CKeelString& home, const CKeelString& base) {
  const std::string baseText = Normalize(Narrow(base), std::string());
  const std::string candidate = Normalize(Narrow(folder), baseText);
  const std::string root = Normalize(Narrow(home), baseText);
  if (candidate.empty() || root.empty()) return false;
  // Both texts end with '\', so the prefix can only match at a level boundary: "c:\app\data\" lies
  // in "c:\app\", while "c:\app2\" does not. Equal folders match as well.
  return candidate.compare(0, root.size(), root) == 0;
}

CKeelString BuildBackupFilePath(const CKeelString& folder, const CKeelString& timeStamp) {
  std::string path = Narrow(folder);
  // The empty test has to come first, as back() on an empty string is undefined.
  if (path.empty() || !IsSeparator(path.back())) path += '\\';
  path += "LedgerineDatabase_" + Narrow(timeStamp) + ".dat";
  return CKeelString(path.c_str());
}

// The result code is the index into the table, so the rows must stay in the order of the codes;
// the string numbers play no part in the choice. Code 0 is the success row, and its %s is left for
// the caller to fill with the backup's path.
SResultMessage GetBackupResultMessage(int32_t result) {
  static const SResultMessage messages[] = {
      {6063, "The backup of the database to '%s' completed successfully.", kIconInformation},
      {6216, "No output file was given for the backup.", kIconStop},
      {6215, "There are no files in the database.", kIconStop},
      {6214, "The database integrity check failed. No backup was produced.", kIconStop},
      {6212, "An error occurred writing to the backup file.", kIconStop},
      {6211, "An error occurred processing the backup data.", kIconStop},
  };
  // The bound must follow the number of rows in the table. Negative codes and those from 6 up get
  // the general error.
  if (result >= 0 && result < 6) return messages[result];
  return {6213, "An error occurred performing the backup. ", kIconStop};
}

// Codes 0 to 12 index the first table directly, and the four row layout codes index the second by
// their distance from kIntegrityRepeatedId. The string numbers are not in sequence, so sorting the
// rows by them would attach wrong texts to codes.
SResultMessage GetIntegrityResultMessage(int32_t result) {
  static const SResultMessage messages[] = {
      {6227, "The database integrity check succeeded and found no errors.", kIconInformation},
      {6229, "The database integrity check found an invalid text entry ID.", kIconStop},
      {6228, "The database integrity check found a text ID that does not exist.", kIconStop},
      {6232, "The database integrity check was unable to read a text value.", kIconStop},
      {6230, "The database integrity check found a text value that does not match.", kIconStop},
      {6219, "The database integrity check found a column data type that does not match the data in the column.",
       kIconStop},
      {6231, "The database integrity check was unable to read a record from a table.", kIconStop},
      {6220, "The database integrity check found that deleted entries still exist after processing.", kIconStop},
      {6226, "The database integrity check found not all entries were in an index.", kIconStop},
      {6222, "The database integrity check found an index entry that does not exist.", kIconStop},
      {6225, "The database integrity check was unable to read an index record.", kIconStop},
      {6223, "The database integrity check found an index record column type was incorrect.", kIconStop},
      {6224, "The database integrity check found an index record value container mismatch.", kIconStop},
  };
  if (result >= 0 && result < 13) return messages[result];
  // Damage to a table's row dictionary is never repaired by the check: the user is told to keep
  // a copy of the folder before doing anything else with the book.
  static const SResultMessage layout[] = {
      {6540,
       "The database integrity check found two records with the same row ID in a table. "
       "Nothing was changed; keep a copy of the database folder and restore a backup.",
       kIconStop},
      {6541,
       "The database integrity check found a row ID in a table that was never given out. "
       "Nothing was changed; keep a copy of the database folder and restore a backup.",
       kIconStop},
      {6542,
       "The database integrity check found records of a table that overlap each other. "
       "Nothing was changed; keep a copy of the database folder and restore a backup.",
       kIconStop},
      {6543,
       "The database integrity check found a record stored in space marked as free. "
       "Nothing was changed; keep a copy of the database folder and restore a backup.",
       kIconStop},
  };
  // Relies on the codes from kIntegrityRepeatedId to kIntegrityFreedBlockInUse being consecutive
  // and in the order of the rows above. A code added inside this range needs its own row, or the
  // index runs past the table.
  if (result >= kIntegrityRepeatedId && result <= kIntegrityFreedBlockInUse)
    return layout[result - kIntegrityRepeatedId];
  if (result == kIntegrityNotOpen)
    return {6544, "The database integrity check could not run because no database is open.", kIconStop};
  return {6221, "The database integrity check encountered a general error.", kIconStop};
}

// The repair is told only when the check ended with 0. With result 3 and a repair, the user sees
// the message for code 3 and nothing of the rebuilt index.
SResultMessage GetIntegrityCheckMessage(int32_t result, int32_t repaired) {
  if (result != 0 || repaired == 0) return GetIntegrityResultMessage(result);
  return {6545,
          "The database integrity check found an index that did not match its table and rebuilt it. "
          "No further errors were found.",
          kIconInformation};
}

// These constants have external linkage only because the header declares them extern; a const at
// namespace scope is otherwise private to its file. Their placeholders are filled by position, so
// a reworded text must keep the order rows, table, folder.
const SResultMessage kDataDamageMessage = {
    6546, "The damage is to the data: %s rows of the table '%s' were lost or changed. The table's files as they were are kept in '%s'.",
    kIconStop};
const SResultMessage kRowsSetAsideMessage = {
    6547, "%s rows of the table '%s' could not be read and were set aside in '%s', with the table's files as they were.",
    kIconStop};
const SResultMessage kEarlierDamageMessage = {
    6548, "Damage to the data was found earlier: %s rows of the table '%s' were lost, changed or set aside, and are kept in '%s'.",
    kIconStop};
// Has two placeholders, since there is no folder to name; FillDamage then leaves its third value
// unused.
const SResultMessage kDamageNotKeptMessage = {
    6549, "The damage is to the data: %s rows of the table '%s' were lost or changed. Their files could not be kept aside, so nothing was repaired: free some disk space and run the check again.",
    kIconStop};
const SResultMessage kDamageAdviceMessage = {
    6550, "Restore a backup made before the damage, or move that folder out of the database folder to go on with the book as it is.",
    kIconStop};

// The string number is 0 here and below because UnreadTransactionsMessage works from the text
// itself and does not use the number.
const SResultMessage kUnreadLedgerMessage = {
    0, "%s of this account's transactions could not be read: the ledger shows the others, and the account's balance was left as it was. Run the database integrity check (Database, Database Integrity Check...) to set the damaged rows aside.",
    kIconStop};
const SResultMessage kUnreadBudgetMessage = {
    0, "%s transactions could not be read, so the budget was not worked out from the others. Run the database integrity check (Database, Database Integrity Check...) to set the damaged rows aside.",
    kIconStop};

namespace {

// format holds three %s: the rows, the table and the folder, in that order.
std::string FillDamage(const char* format, const SDataDamage& damage) {
  const std::string values[3] = {std::to_string(damage.rows), Narrow(damage.table),
                                 Narrow(damage.folder)};
  // Builds the text by hand in one pass over the format. Inserted values are not scanned again, so
  // a '%' in a table or folder name stays as it is.
  std::string text;
  int next = 0;
  for (const char* c = format; *c; ++c) {
    // The count guards the array: a fourth "%s" is copied as plain text. Reading c[1] is valid at
    // the last character too, where it is the terminating null.
    if (c[0] == '%' && c[1] == 's' && next < 3) {
      text += values[next++];
      ++c;
    } else {
      text += *c;
    }
  }
  return text;
}

}  // namespace

// A null text counts as empty, and with damage code 0 the text comes back unchanged. Otherwise a
// blank line, one filled-in part and, if a folder was kept, the advice are added.
CKeelString AppendDataDamage(const char* text, const SDataDamage& damage,
                             const std::function<std::string(const SResultMessage&)>& textOf) {
  std::string whole = text ? text : "";
  if (damage.code == 0) return CKeelString(whole.c_str());
  const bool kept = !damage.folder.IsEmpty();
  // The order of the tests matters. Earlier damage wins whatever its code, then a missing folder,
  // because the two remaining texts both name one. Only after that does the code separate
  // unreadable rows from lost or changed ones.
  const SResultMessage& part = damage.earlier ? kEarlierDamageMessage
                               : !kept        ? kDamageNotKeptMessage
                               : damage.code >= kIntegrityTextIdNone &&
                                         damage.code <= kIntegrityRecordUnreadable
                                   ? kRowsSetAsideMessage
                                   : kDataDamageMessage;
  auto textOfPart = [&textOf](const SResultMessage& message) {
    return textOf ? textOf(message) : std::string(message.text);
  };
  // The temporary string from textOfPart lives until the end of this statement, so the pointer
  // stays valid while FillDamage reads it.
  whole += "\n\n" + FillDamage(textOfPart(part).c_str(), damage);
  // The advice speaks of "that folder", which makes sense only when the part before it named one.
  if (kept) whole += " " + textOfPart(kDamageAdviceMessage);
  return CKeelString(whole.c_str());
}

// Replaces the first "%s" only and returns a text without one unchanged. The text must not be
// null. With unread 3 the budget message begins "3 transactions could not be read".
CKeelString UnreadTransactionsMessage(const SResultMessage& message, int64_t unread) {
  const std::string format = message.text;
  const size_t at = format.find("%s");
  if (at == std::string::npos) return CKeelString(format.c_str());
  const std::string text = format.substr(0, at) + std::to_string(unread) + format.substr(at + 2);
  return CKeelString(text.c_str());
}

SResultMessage GetRestoreResultMessage(int32_t result) {
  if (result == 0) return {6396, "The backup file '%s' was restored successfully.", kIconInformation};
  return {6394, "An error occurred restoring the backup file '%s'.", kIconStop};
}

// Callers should test stringId before showing the reason: the default answer has an empty text but
// still carries the stop icon, even for result 0.
SResultMessage GetRestoreFailureReason(int32_t result) {
  switch (result) {
    case kRestoreOpenFailed: return {6530, "The backup file could not be opened.", kIconStop};
    case kRestoreDamaged: return {6531, "The file is not a Ledgerine backup, or it is damaged.", kIconStop};
    case kRestoreWriteFailed:
      return {6532, "A restored file could not be written into the folder: the disk may be full or the folder read-only.",
              kIconStop};
    case kRestoreIntegrityFailed:
    case kRestoreDatabaseOpenFailed:
      return {6533, "The restored database did not open or did not pass the integrity check.", kIconStop};
    default: return {0, "", kIconStop};
  }
}

const SResultMessage kRestoreKeptDatabaseMessage = {6534, "The database in use stays open.", kIconStop};

const SResultMessage kFolderInInstallationMessage = {6276, "The folder '%s' is in the installation folder.",
                                                     kIconStop};
const SResultMessage kRestoreFolderNotEmptyMessage = {6395, "The database restore folder '%s' is not empty.",
                                                      kIconStop};
const SResultMessage kRestoreFolderUnusableMessage = {
    6535, "The database restore folder '%s' cannot be used: it is no folder and cannot be made one.", kIconStop};
const SResultMessage kBackupFileMissingMessage = {6393, "The backup file '%s' does not exist.", kIconStop};

// Accept is true exactly when none of the four refusals is set. A usable, empty folder outside the
// installation with no backup file gives only fileMissing; a full folder inside the installation
// gives inInstallationFolder and folderNotEmpty together.
SRestoreCheck CheckRestoreChoice(bool inInstallationFolder, bool folderUsable, bool folderEmpty, bool fileExists) {
  SRestoreCheck check;
  check.inInstallationFolder = inInstallationFolder;
  // A folder in the installation folder is not made, so only one that is there can be full.
  check.folderUnusable = !inInstallationFolder && !folderUsable;
  check.folderNotEmpty = folderUsable && !folderEmpty;
  // The file is looked at only once the folder has passed every check.
  const bool folderTaken = !inInstallationFolder && folderUsable && folderEmpty;
  check.fileMissing = folderTaken && !fileExists;
  check.accept = folderTaken && fileExists;
  return check;
}
