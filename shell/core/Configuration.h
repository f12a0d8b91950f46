#pragma once
// CLedgerineConfiguration: the program's settings file "Ledgerine.cfg" (private-profile text)
// and its typed reads and writes. Nothing is cached: every read sees the file as it is now.
//
// Location, recomputed on every access: "Ledgerine.cfg" in the program's folder when a file of
// that name sits there, otherwise in the per-user folder (created when missing), whether or not
// the file exists there yet.
//
// An empty value is never stored: writing one deletes the key.

#include <cstdint>

#include "foundation/KeelString.h"

class CKeelOptimizedMap;

// A window rectangle as stored: left, top, width, height in screen pixels.
struct SWindowPlacement {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};

// The stored rectangle brought onto a work area (left, top, right, bottom): a window larger than
// the area shrinks to it, and one that sticks out past an edge moves back in, so that its whole
// frame, caption and sizing edges included, can be reached on a smaller screen than it was saved
// on. A rectangle that fits stays as it is.
SWindowPlacement FitPlacementToWorkArea(const SWindowPlacement& placement, int32_t left, int32_t top,
                                        int32_t right, int32_t bottom);

class CLedgerineConfiguration {
 public:
  static const char kFileName[];
  // The sections and keys that the shell itself reads and writes.
  static const char kFileFolderSection[];
  static const char kDatabasePathKey[];
  static const char kDatabaseBackupPathKey[];
  static const char kDatabaseRestoreSourceFilePathKey[];
  static const char kDatabaseRestorePathKey[];
  static const char kLastPositionSection[];
  static const char kMainFrameKey[];
  static const char kDateRangeSection[];
  static const char kLastSelectionSection[];
  static const char kColumnWidthsSection[];
  static const char kCheckPrintSection[];
  // Deleting a numbered list stops after this index.
  static const int32_t kMaxClearedIndex = 256;
  // The preset a date range has when none is stored.
  static const int32_t kDefaultDatePreset = 7;

  // Uses the program's folder and the per-user folder of the running program.
  CLedgerineConfiguration();
  virtual ~CLedgerineConfiguration();

  // Replaces the two folders of the location rule (both with or without a trailing separator).
  void SetFolders(const CKeelString& programFolder, const CKeelString& userFolder);

  // The full path by the location rule; missing folders on the way are created.
  CKeelString GetConfigFilePath() const;

  // True and the value when the key exists with a non-empty value; false with the out value
  // untouched otherwise.
  bool GetOptionString(const CKeelString& section, const CKeelString& key,
                       CKeelString* value) const;
  // An empty value deletes the key. True when the file was written.
  bool SetOptionString(const CKeelString& section, const CKeelString& key,
                       const CKeelString& value);
  // Sets the value to 0, then reads it; true only when exactly one number was read.
  bool GetOptionInt64(const CKeelString& section, const CKeelString& key, int64_t* value) const;
  bool SetOptionInt64(const CKeelString& section, const CKeelString& key, int64_t value);
  bool GetOptionDouble(const CKeelString& section, const CKeelString& key, double* value) const;

  // Writes the default text when no file exists at the configuration path; true when it did.
  bool WriteDefaultConfigFile();
  // The default text, each line ended by CR LF.
  static const char* GetDefaultConfigText();

  // Date ranges of section "DateRange": from and to (UTC) and the preset number. Loading starts
  // from now, now and 7 and is false when the key is missing or not three "||"-parted pieces;
  // a piece that is no date or number keeps its default.
  bool LoadDateRange(const CKeelString& key, int64_t* from, int64_t* to, int32_t* preset) const;
  bool SaveDateRange(int64_t from, int64_t to, int32_t preset, const CKeelString& key);
  // A range the user cleared is stored with both dates empty ("||||0"), so that it reloads as
  // cleared rather than as a zero-length range at the time of the clearing.
  bool SaveClearedDateRange(const CKeelString& key);
  // As LoadDateRange; cleared tells whether the stored range has neither date.
  bool LoadDateRange(const CKeelString& key, int64_t* from, int64_t* to, int32_t* preset,
                     bool* cleared) const;

  // Record identifiers of section "LastSelection"; -1 when missing or unreadable.
  bool LoadLastSelection(const CKeelString& key, int64_t* id) const;
  bool SaveLastSelection(const CKeelString& key, int64_t id);
  bool LoadLastIndividualReturnAccount(int64_t* id) const;
  bool LoadLastIndividualBalanceAccount(int64_t* id) const;
  bool SaveLastIndividualReturnAccount(int64_t id);
  bool SaveLastIndividualBalanceAccount(int64_t id);
  // Keeps the caller's value when the key is missing; 0 when the stored text is no number.
  bool LoadLastStockQuoteService(int32_t* service) const;
  bool SaveLastStockQuoteService(int32_t service);

  // Numbered lists of identifiers ("base_0", "base_1", ...) in section "LastSelection"; the
  // set is a CKeelOptimizedMap keyed by the identifier holding copies of it (AddCopy).
  bool LoadSelectedAccounts(const char* base, CKeelOptimizedMap* set) const;
  bool SaveSelectedAccounts(const char* base, CKeelOptimizedMap* set);
  bool ClearSelectedAccounts(const char* base);
  bool LoadSelectedReturnAccounts(CKeelOptimizedMap* set) const;
  bool LoadSelectedBalanceAccounts(CKeelOptimizedMap* set) const;
  bool SaveSelectedReturnAccounts(CKeelOptimizedMap* set);
  bool SaveSelectedBalanceAccounts(CKeelOptimizedMap* set);
  bool ClearSelectedReturnAccounts();
  bool ClearSelectedBalanceAccounts();

  // The main window's rectangle of "LastPosition"/"MainFrame": true when it reads as four
  // numbers.
  bool LoadMainWindowPlacement(SWindowPlacement* placement) const;
  // Screen rectangle (left, top, right, bottom), clamped to a desktop of that size first.
  bool SaveMainWindowPlacement(int32_t left, int32_t top, int32_t right, int32_t bottom,
                               int32_t desktopWidth, int32_t desktopHeight);

 private:
  CKeelString m_programFolder;
  CKeelString m_userFolder;
  bool m_customFolders;
};

// "base_index", the key of a numbered list's element.
CKeelString NumberedKey(const char* base, int32_t index);
