/*
 * Free functions that keep no state between calls and fall into three groups: dates, texts, and
 * the database folder. The date functions go from UTC to local fields and back, so that a day
 * means the user's local day. For the database, a configured path is first resolved to a folder,
 * and that folder can then be probed for use by another program.
 */
#include "shell/core/ShellServices.h"

#include <cstring>
#include <string>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/FileInterface.h"
#include "foundation/NumberFormat.h"
#include "foundation/PathUtilities.h"
#include "foundation/os/OsFile.h"
#include "foundation/os/OsTime.h"

// A constant at namespace scope is private to its source file by default; the extern declaration
// in the included header is what makes this one visible elsewhere.
const char kInstanceGuardFileName[] = "DatabaseSchema_blobdict.dat";


namespace {

// The local day of fields at hour:00, as UTC; false when the fields are no date.
bool LocalDayAt(OsSystemTime local, uint16_t hour, int64_t* date) {
  // The fields come in by value, so setting the time here leaves the caller's copy alone.
  local.wHour = hour;
  local.wMinute = 0;
  local.wSecond = 0;
  local.wMilliseconds = 0;
  return LocalSystemTimeToFileTime(local, date);
}

}  // namespace

// Whatever time the text carries is replaced by noon, so entries of one day get the same value.
// Only an empty text keeps a time of day, that of the call.
bool ParseImportDate(int64_t* date, const CKeelString& text) {
  if (text.IsEmpty()) {
    *date = GetCurrentFileTime();
    return true;
  }
  CKeelString copy(text);
  OsSystemTime local = {};
  // The fields start at zero, so a year of 0 shows that the text was accepted without giving a
  // year.
  if (!ParseDateTimeText(&copy, &local) || local.wYear == 0) return false;
  int64_t result = 0;
  if (!LocalDayAt(local, 12, &result)) return false;
  *date = result;
  return true;
}

// 23:40 becomes 02:00 of the same local day, not of the next one. Setting the hour in local fields
// keeps the day right even when a clock change makes it 23 or 25 hours long.
int64_t NormalizeTransactionDate(int64_t date) {
  OsSystemTime local = {};
  if (!FileTimeToLocalSystemTime(date, &local)) return date;
  int64_t result = 0;
  return LocalDayAt(local, 2, &result) ? result : date;
}

bool IsOutsideDateBound(int64_t date, int64_t bound, bool lowerBound) {
  // Both comparisons are strict, so a date exactly on the start or end of the bound's day is still
  // inside.
  return lowerBound ? date < GetStartOfDay(bound) : date > GetEndOfDay(bound);
}

// Changes only a to z at the start of a word and leaves the other letters as they are: "joe's
// bar-b" becomes "Joe's Bar-B", with the s after the apostrophe untouched.
bool CapitalizeWords(CKeelString* text) {
  if (text->IsEmpty()) return false;
  static const char kSeparators[] = " $&,-[]|";
  bool changed = false;
  bool wordStart = true;
  // Wide text is worked on in its own width: read as 8-bit text it would lose every character
  // outside ASCII.
  const bool wide = text->IsWide();
  for (int32_t i = 0; i < text->GetLength(); ++i) {
    char16_t unit = 0;
    if (wide) {
      char16_t* w = text->WideCharAt(i);
      if (w == nullptr) break;
      if (wordStart && *w >= u'a' && *w <= u'z') {
        *w = static_cast<char16_t>(*w - u'a' + u'A');
        changed = true;
      }
      unit = *w;
    } else {
      char* c = text->CharAt(i);
      if (c == nullptr) break;
      if (wordStart && *c >= 'a' && *c <= 'z') {
        *c = static_cast<char>(*c - 'a' + 'A');
        changed = true;
      }
      unit = static_cast<unsigned char>(*c);
    }
    // strchr also matches the terminating zero, so a zero unit is ruled out first. The limit of
    // 128 keeps a wide character from being cut down to a separator: 0x0120 would otherwise turn
    // into 0x20, a blank.
    wordStart = unit != 0 && unit < 128 && std::strchr(kSeparators, static_cast<char>(unit)) != nullptr;
  }
  return changed;
}

CKeelString EnsureFileExtension(const CKeelString& path, const char* extension) {
  if (path.IsEmpty()) return path;
  // Only the file name is searched, so a folder called "old.pdf" does not keep the extension from
  // being added.
  CKeelString name = GetFileNameFromPath(path);
  if (name.FindNoCase(extension) >= 0) return path;
  return path + extension;
}

// Drive letter D gives "D:\LedgerineDatabase\"; the folder is only named here, not created.
CKeelString GetDefaultDatabaseFolder(char driveLetter) {
  CKeelString folder;
  folder.Format("%c:\\%s\\", driveLetter, "LedgerineDatabase");
  return folder;
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

CKeelString ResolveDatabaseFolder(const CKeelString& configured, const CKeelString& programFolder) {
  CKeelString path(configured);
  if (path.IsEmpty()) return path;
  const std::string text = path.GetNarrowText();
  CKeelString program(programFolder);
  const std::string base = program.IsEmpty() ? std::string() : std::string(program.GetNarrowText());
  const bool baseHasDrive = base.size() >= 2 && IsLetter(base[0]) && base[1] == ':';
  if (text.size() >= 2 && IsLetter(text[0]) && text[1] == ':') {
    // "C:\folder" is absolute; "C:folder" would be relative to a current folder of that drive.
    if (text.size() >= 3 && IsSeparator(text[2])) return path;
    // Inserts the missing separator, so "C:data" becomes "C:\data".
    return CKeelString(text.substr(0, 2).c_str()) + "\\" + text.substr(2).c_str();
  }
  if (IsSeparator(text[0])) {
    // A network path, or a root: on the program's drive when the program has one.
    if (text.size() >= 2 && IsSeparator(text[1])) return path;
    // With the program in "D:\App", "\data" becomes "D:\data".
    return baseHasDrive ? CKeelString(base.substr(0, 2).c_str()) + text.c_str() : path;
  }
  if (base.empty()) return path;
  std::string folder = base;
  // "data" with the program in "D:\App" becomes "D:\App\data"; a program folder without a drive
  // letter is joined with a forward slash.
  if (!IsSeparator(folder.back())) folder += baseHasDrive ? '\\' : '/';
  return CKeelString((folder + text).c_str());
}

EInstanceGuard CheckDatabaseInUse(const CKeelString& databaseFolder) {
  if (databaseFolder.IsEmpty() || !PathExists(databaseFolder)) return kGuardNone;
  CKeelString guard(databaseFolder);
  const char last = guard.GetLastChar();
  if (last != '\\' && last != '/') guard.AddTrailingBackslash();
  guard += kInstanceGuardFileName;
  CFileInterface file;
  if (file.OpenForReadWrite(guard)) {
    // Closed at once, because holding the guard file would itself keep others from opening it. The
    // answer therefore describes only the moment of the call.
    file.Close();
    return kGuardFree;
  }
  return file.GetLastErrorCode() == kOsErrorSharingViolation ? kGuardInUse : kGuardFree;
}
