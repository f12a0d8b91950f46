#pragma once
// The window-free part of the three import commands: the kinds with their title, help topic,
// file filter and message strings, the configuration key under which the last file per account
// is remembered, and the message that reports an import's outcome.

#include <cstdint>

#include "foundation/KeelString.h"

class CAccountEntry;
class CStatementImporter;

enum ImportKind {
  kImportCsv = 0,
  kImportQfx = 1,
  kImportQif = 2,
};

struct SImportKindInfo {
  uint32_t command;         // the main frame's command id
  uint32_t titleId;         // dialog title string
  const char* title;
  uint32_t helpTopic;
  const char* filterName;   // null: every file is offered
  const char* filterPattern;
  uint32_t successId;
  const char* successText;  // path, read count, imported count[, categories created]
  uint32_t failureId;
  const char* failureText;  // path
};

const SImportKindInfo& GetImportKindInfo(int32_t kind);
// The kind whose dialog has that title id; -1 for any other id.
int32_t ImportKindOfTitle(uint32_t titleId);

// Section of the configuration file that holds the remembered paths.
extern const char kImportFolderSection[];
// "ImportFilePath_" followed by the account type's prefix (CH_, SA_, IN_, CR_, LN_; none for
// other types) and the account's name; "ImportFilePath" alone without an account.
CKeelString GetImportPathKey(const CAccountEntry* account);

// The import commands are offered for every account that is not an investment account.
bool CanImportIntoAccount(const CAccountEntry* account);

// 6285: the text shown when the typed path names no file. format: the string table's text of
// the message (null or empty: the built-in one, which is the same).
CKeelString FormatMissingImportFileMessage(const CKeelString& path,
                                           const CKeelString* format = nullptr);
// The success or failure text of the kind with the importer's counts. Below it stand why an
// import failed and, one line each, the records that were refused (the first twenty), so the
// user sees what was not entered and where. format as above, for the success or failure text.
CKeelString FormatImportResultMessage(int32_t kind, bool success, const CKeelString& path,
                                      const CStatementImporter& importer,
                                      const CKeelString* format = nullptr);
