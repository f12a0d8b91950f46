/*
 * Reads and writes settings as text values in a profile file whose path is worked out anew for
 * each access. The typed reads and writes go through one string read and one string write, so the
 * rule that an empty value deletes its key holds for numbers, date ranges, selections and window
 * positions alike. Composite values are packed into one string, while account selections are
 * spread over numbered keys that must be cleared before a new list is written. The object itself
 * holds just the optional folder override.
 */
#include "shell/core/Configuration.h"

#include <string>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/FileInterface.h"
#include "foundation/KeelFormat.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/PathUtilities.h"
#include "foundation/ProgramFolders.h"
#include "shell/core/ProfileText.h"

const char CLedgerineConfiguration::kFileName[] = "Ledgerine.cfg";
const char CLedgerineConfiguration::kFileFolderSection[] = "FileFolder";
const char CLedgerineConfiguration::kDatabasePathKey[] = "DatabasePath";
const char CLedgerineConfiguration::kDatabaseBackupPathKey[] = "DatabaseBackupPath";
const char CLedgerineConfiguration::kDatabaseRestoreSourceFilePathKey[] =
    "DatabaseRestoreSourceFilePath";
const char CLedgerineConfiguration::kDatabaseRestorePathKey[] = "DatabaseRestorePath";
const char CLedgerineConfiguration::kLastPositionSection[] = "LastPosition";
const char CLedgerineConfiguration::kMainFrameKey[] = "MainFrame";
const char CLedgerineConfiguration::kDateRangeSection[] = "DateRange";
const char CLedgerineConfiguration::kLastSelectionSection[] = "LastSelection";
const char CLedgerineConfiguration::kColumnWidthsSection[] = "ColumnWidths";
const char CLedgerineConfiguration::kCheckPrintSection[] = "CheckPrint";

namespace {

// MainFrame is read back as left, top, width and height, so this window starts at 227,44 and is
// 1427 wide, not 1200. The number lists carry one width per column, in column order.
const char kDefaultText[] =
    "[CheckPrint]\r\n"
    "DateText=10,2155,230\r\n"
    "PayeeText=10,690,530\r\n"
    "AmountText=10,2910,530\r\n"
    "WrittenAmountText=10,230,700\r\n"
    "MemoText=10,310,1180\r\n"
    "CheckWidth= 6.00\r\n"
    "[LastPosition]\r\n"
    "MainFrame=227,44,1427,879\r\n"
    "[ColumnWidths]\r\n"
    "SavingsAccount=57,72,322,285,234,89,90,120\r\n"
    "InvestmentAccount=57,76,307,315,165,100,154,95\r\n"
    "CreditAccount=90,111,244,228,295,92,83,126\r\n"
    "CheckingAccount=64,85,86,304,222,236,105,76,91\r\n"
    "MemorizedTransactions=107,314,300,174,374\r\n"
    "TransReportCheckingAccount=57,113,96,311,244,259,96,89,187\r\n"
    "TransReportSavingsAccount=57,87,86,478,146,139,222,237\r\n"
    "TransReportCreditAccount=57,93,336,292,320,95,145,97\r\n"
    "CategoryExpenseReport=57,352,132,190,538\r\n"
    "CategoryExpenseReportDrillDown=57,90,172,133,236,149,222,92\r\n"
    "CategoryManagement=1269\r\n"
    "RenamingRulesManagement=295,974\r\n"
    "PayeeExpenseReport=57,346,134,117,615\r\n"
    "PayeeExpenseReportDrillDown=57,72,119,91,150,108,337,100\r\n"
    "NetIncomeReport=57,221,129,108,754\r\n"
    "NetIncomeReportDrillDown=57,97,116,91,251,212,231,96\r\n"
    "AccountPayeeExpenseReport=57,323,132,123,634\r\n"
    "AccountPayeeExpenseDrillDown=57,72,140,91,194,168,113\r\n"
    "NetIncomeDetailReport=57,273,110,197,330,83,106,113\r\n";

// NumberedKey completes these bases: the first element's key is "LastSelectedReturnAccount_0".
// Changing a base would leave lists already saved unread.
const char kReturnAccountBase[] = "LastSelectedReturnAccount";
const char kBalanceAccountBase[] = "LastSelectedBalanceAccount";

// Either kind of slash counts as a separator, so a folder ending in "/" does not get a backslash
// as well.
CKeelString WithSeparator(const CKeelString& folder) {
  CKeelString result(folder);
  const char last = result.GetLastChar();
  if (last != '\\' && last != '/') result.AddTrailingBackslash();
  return result;
}

}  // namespace

CKeelString NumberedKey(const char* base, int32_t index) {
  CKeelString key;
  key.Format("%s_%ld", base, index);
  return key;
}

CLedgerineConfiguration::CLedgerineConfiguration() : m_customFolders(false) {}

CLedgerineConfiguration::~CLedgerineConfiguration() {}

// The flag, not the content of the folders, switches the location rule, so both folders are
// replaced together. Call this before the first read or write that should use them.
void CLedgerineConfiguration::SetFolders(const CKeelString& programFolder,
                                         const CKeelString& userFolder) {
  m_programFolder = programFolder;
  m_userFolder = userFolder;
  m_customFolders = true;
}

// The file beside the program wins merely by existing. The path in the user folder is returned
// without a check, which lets the first write create the file there. As each access asks again, a
// file placed beside the program takes over from the next access on.
CKeelString CLedgerineConfiguration::GetConfigFilePath() const {
  CKeelString program = WithSeparator(m_customFolders ? m_programFolder : GetProgramFolder());
  CreateFolderPath(program);
  CKeelString beside = program + kFileName;
  if (FileExists(beside)) return beside;
  CKeelString user = WithSeparator(m_customFolders ? m_userFolder : GetAppDataFolder());
  CreateFolderPath(user);
  return user + kFileName;
}

bool CLedgerineConfiguration::GetOptionString(const CKeelString& section, const CKeelString& key,
                                              CKeelString* value) const {
  // Read into a local first, so that the caller's value survives a missing key;
  // LoadLastStockQuoteService relies on that.
  CKeelString found;
  if (ReadProfileValue(GetConfigFilePath(), section, key, &found) == 0) return false;
  *value = found;
  return true;
}

bool CLedgerineConfiguration::SetOptionString(const CKeelString& section, const CKeelString& key,
                                              const CKeelString& value) {
  CKeelString copy(value);
  // The null pointer asks for the key's deletion; ClearSelectedAccounts depends on this to remove
  // its keys.
  return WriteProfileValue(GetConfigFilePath(), section, key,
                            copy.IsEmpty() ? nullptr : copy.GetNarrowText());
}

bool CLedgerineConfiguration::GetOptionInt64(const CKeelString& section, const CKeelString& key,
                                             int64_t* value) const {
  *value = 0;
  CKeelString text;
  if (!GetOptionString(section, key, &text)) return false;
  return KeelScan(text.GetNarrowText(), "%I64d", value) == 1;
}

// Zero is stored as the text "0", which is not empty, so it does not delete the key.
bool CLedgerineConfiguration::SetOptionInt64(const CKeelString& section, const CKeelString& key,
                                             int64_t value) {
  CKeelString text;
  text.Format("%I64d", value);
  return SetOptionString(section, key, text);
}

bool CLedgerineConfiguration::GetOptionDouble(const CKeelString& section, const CKeelString& key,
                                              double* value) const {
  *value = 0.0;
  CKeelString text;
  if (!GetOptionString(section, key, &text)) return false;
  return KeelScan(text.GetNarrowText(), "%lf", value) == 1;
}

const char* CLedgerineConfiguration::GetDefaultConfigText() { return kDefaultText; }

bool CLedgerineConfiguration::WriteDefaultConfigFile() {
  const CKeelString path = GetConfigFilePath();
  // An existing file is left alone, whatever it holds, so the user's settings are not replaced by
  // the defaults.
  if (FileExists(path)) return false;
  // Put in place whole: a file cut short by a crash would be kept as it is by every later start.
  return WriteProfileFile(path, std::string(kDefaultText, sizeof kDefaultText - 1));
}

// For callers that need not tell a cleared range from one without readable dates.
bool CLedgerineConfiguration::LoadDateRange(const CKeelString& key, int64_t* from, int64_t* to,
                                            int32_t* preset) const {
  bool cleared = false;
  return LoadDateRange(key, from, to, preset, &cleared);
}

// The outputs get their defaults before the first return, so they are usable even when the result
// is false. The stored "||||0" splits into "", "" and "0": cleared becomes true, both dates stay
// at the current time and the preset becomes 0.
bool CLedgerineConfiguration::LoadDateRange(const CKeelString& key, int64_t* from, int64_t* to,
                                            int32_t* preset, bool* cleared) const {
  *cleared = false;
  *from = GetCurrentFileTime();
  *to = *from;
  *preset = kDefaultDatePreset;
  CKeelString text;
  if (!GetOptionString(kDateRangeSection, key, &text)) return false;
  std::string whole = text.GetNarrowText();
  std::string parts[3];
  int count = 0;
  size_t start = 0;
  while (true) {
    const size_t bar = whole.find("||", start);
    // Pieces after the third are counted but not kept, so that a text with four pieces fails the
    // check below instead of overrunning the array.
    if (count < 3) parts[count] = whole.substr(start, bar == std::string::npos ? bar : bar - start);
    ++count;
    if (bar == std::string::npos) break;
    start = bar + 2;
  }
  if (count != 3) return false;
  *cleared = parts[0].empty() && parts[1].empty();
  // A piece that is no date keeps its default rather than becoming the date 0.
  int64_t date = 0;
  // Each date is parsed into a local and copied only on success, so one bad date does not spoil
  // the other.
  if (!parts[0].empty() && ParseDateTime(CKeelString(parts[0].c_str()), &date)) *from = date;
  if (!parts[1].empty() && ParseDateTime(CKeelString(parts[1].c_str()), &date)) *to = date;
  int32_t number = 0;
  if (!parts[2].empty() && KeelScan(parts[2].c_str(), "%ld", &number) == 1) *preset = number;
  return true;
}

bool CLedgerineConfiguration::SaveDateRange(int64_t from, int64_t to, int32_t preset,
                                            const CKeelString& key) {
  CKeelString fromText = FormatDateIso(from, true, false);
  CKeelString toText = FormatDateIso(to, true, false);
  CKeelString text;
  text.Format("%s%s%s%s%ld", fromText.GetNarrowText(), "||", toText.GetNarrowText(), "||",
              preset);
  if (text.IsEmpty()) return false;
  return SetOptionString(kDateRangeSection, key, text);
}

bool CLedgerineConfiguration::SaveClearedDateRange(const CKeelString& key) {
  // Four bars are two separators with nothing around the first. The preset's 0 completes the three
  // pieces that LoadDateRange demands.
  return SetOptionString(kDateRangeSection, key, "||||0");
}

bool CLedgerineConfiguration::LoadLastSelection(const CKeelString& key, int64_t* id) const {
  // An empty key is refused before the identifier is touched, unlike a key that is merely missing,
  // which sets it to -1.
  if (key.IsEmpty()) return false;
  *id = -1;
  // GetOptionInt64 leaves 0 on failure, which could pass for an identifier, so -1 is put back.
  if (!GetOptionInt64(kLastSelectionSection, key, id)) {
    *id = -1;
    return false;
  }
  return true;
}

bool CLedgerineConfiguration::SaveLastSelection(const CKeelString& key, int64_t id) {
  if (key.IsEmpty()) return false;
  return SetOptionInt64(kLastSelectionSection, key, id);
}

bool CLedgerineConfiguration::LoadLastIndividualReturnAccount(int64_t* id) const {
  return LoadLastSelection("LastIndividualReturnAccount", id);
}

bool CLedgerineConfiguration::LoadLastIndividualBalanceAccount(int64_t* id) const {
  return LoadLastSelection("LastIndividualBalanceAccount", id);
}

bool CLedgerineConfiguration::SaveLastIndividualReturnAccount(int64_t id) {
  return SaveLastSelection("LastIndividualReturnAccount", id);
}

bool CLedgerineConfiguration::SaveLastIndividualBalanceAccount(int64_t id) {
  return SaveLastSelection("LastIndividualBalanceAccount", id);
}

bool CLedgerineConfiguration::LoadLastStockQuoteService(int32_t* service) const {
  CKeelString text;
  // Reads the text itself instead of using GetOptionInt64, which would set the caller's value to 0
  // when the key is missing.
  if (!GetOptionString(kLastSelectionSection, "LastSelectedStockQuoteService", &text)) {
    return false;
  }
  int32_t number = 0;
  const bool read = KeelScan(text.GetNarrowText(), "%ld", &number) == 1;
  *service = read ? number : 0;
  return read;
}

bool CLedgerineConfiguration::SaveLastStockQuoteService(int32_t service) {
  CKeelString text;
  text.Format("%ld", service);
  return SetOptionString(kLastSelectionSection, "LastSelectedStockQuoteService", text);
}

// The set is emptied first, so it holds just what was stored. The list ends at the first index
// that is missing or no number, while -1 and repeated identifiers are passed over without ending
// it: 5, -1, 5, 8 loads 5 and 8.
bool CLedgerineConfiguration::LoadSelectedAccounts(const char* base,
                                                   CKeelOptimizedMap* set) const {
  set->RemoveAndFreeAll();
  bool added = false;
  for (int32_t index = 0;; ++index) {
    CKeelString text;
    if (!GetOptionString(kLastSelectionSection, NumberedKey(base, index), &text)) break;
    int64_t id = 0;
    if (KeelScan(text.GetNarrowText(), "%I64d", &id) != 1) break;
    if (id == -1 || set->Lookup(id) != nullptr) continue;
    // AddCopy stands left of the "or" so that it runs for each identifier, also after one was
    // added.
    added = set->AddCopy(id, &id) || added;
  }
  return added;
}

// Goes on through the whole index range instead of stopping at a gap, so leftovers behind a
// missing number are removed too. It ends early only when a write fails.
bool CLedgerineConfiguration::ClearSelectedAccounts(const char* base) {
  bool any = false;
  for (int32_t index = 0; index <= kMaxClearedIndex; ++index) {
    if (!SetOptionString(kLastSelectionSection, NumberedKey(base, index), CKeelString())) break;
    any = true;
  }
  return any;
}

// The old list has to go first: saving two accounts over five would otherwise leave "_2" to "_4"
// in place, and loading would pick them up again. An empty set thus simply clears the list.
bool CLedgerineConfiguration::SaveSelectedAccounts(const char* base, CKeelOptimizedMap* set) {
  ClearSelectedAccounts(base);
  bool any = false;
  int32_t index = 0;
  for (void* v = set->GetFirst(); v != nullptr; v = set->GetNext()) {
    CKeelString text;
    text.Format("%I64d", *static_cast<int64_t*>(v));
    // The write stands left of the "or" so that it and the index step happen for each element.
    // Indexes must run without gaps, because loading stops at the first one.
    any = SetOptionString(kLastSelectionSection, NumberedKey(base, index++), text) || any;
  }
  // The set keeps the iteration's position itself, so the walk is closed once it is done.
  set->EndIteration();
  return any;
}

bool CLedgerineConfiguration::LoadSelectedReturnAccounts(CKeelOptimizedMap* set) const {
  return LoadSelectedAccounts(kReturnAccountBase, set);
}

bool CLedgerineConfiguration::LoadSelectedBalanceAccounts(CKeelOptimizedMap* set) const {
  return LoadSelectedAccounts(kBalanceAccountBase, set);
}

bool CLedgerineConfiguration::SaveSelectedReturnAccounts(CKeelOptimizedMap* set) {
  return SaveSelectedAccounts(kReturnAccountBase, set);
}

bool CLedgerineConfiguration::SaveSelectedBalanceAccounts(CKeelOptimizedMap* set) {
  return SaveSelectedAccounts(kBalanceAccountBase, set);
}

bool CLedgerineConfiguration::ClearSelectedReturnAccounts() {
  return ClearSelectedAccounts(kReturnAccountBase);
}

bool CLedgerineConfiguration::ClearSelectedBalanceAccounts() {
  return ClearSelectedAccounts(kBalanceAccountBase);
}

// The size is cut before the position is changed, since the moves use the final width and height.
// On an area of 1280 by 1024 at 0,0, the placement 227,44,1427,879 becomes 0,44,1280,879.
SWindowPlacement FitPlacementToWorkArea(const SWindowPlacement& placement, int32_t left, int32_t top,
                                        int32_t right, int32_t bottom) {
  SWindowPlacement fitted = placement;
  const int32_t width = right - left, height = bottom - top;
  // An empty or inverted area gives nothing to fit to, so the placement is returned unchanged.
  if (width <= 0 || height <= 0) return fitted;
  if (fitted.width > width) fitted.width = width;
  if (fitted.height > height) fitted.height = height;
  if (fitted.left + fitted.width > right) fitted.left = right - fitted.width;
  if (fitted.top + fitted.height > bottom) fitted.top = bottom - fitted.height;
  // The left and top edges are checked last and so have the final say.
  if (fitted.left < left) fitted.left = left;
  if (fitted.top < top) fitted.top = top;
  return fitted;
}

bool CLedgerineConfiguration::LoadMainWindowPlacement(SWindowPlacement* placement) const {
  CKeelString text;
  if (!GetOptionString(kLastPositionSection, kMainFrameKey, &text)) return false;
  // Scanned into a local, so that a text with fewer than four numbers leaves the caller's
  // placement as it was.
  SWindowPlacement read = {};
  if (KeelScan(text.GetNarrowText(), "%ld,%ld,%ld,%ld", &read.left, &read.top, &read.width,
               &read.height) != 4) {
    return false;
  }
  *placement = read;
  return true;
}

// Edges are cut off, not moved: a window from -100 to 700 is stored at 0 with a width of 700, not
// 800. FitPlacementToWorkArea, in contrast, moves a window back before giving up any size that
// fits.
bool CLedgerineConfiguration::SaveMainWindowPlacement(int32_t left, int32_t top, int32_t right,
                                                      int32_t bottom, int32_t desktopWidth,
                                                      int32_t desktopHeight) {
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > desktopWidth) right = desktopWidth;
  if (bottom > desktopHeight) bottom = desktopHeight;
  CKeelString text;
  // The edges become width and height here, the form that LoadMainWindowPlacement reads, so the
  // clamping has to come first.
  text.Format("%ld,%ld,%ld,%ld", left, top, right - left, bottom - top);
  return SetOptionString(kLastPositionSection, kMainFrameKey, text);
}
