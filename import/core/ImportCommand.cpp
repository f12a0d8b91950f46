/*
 * Holds the fixed ids and texts of the three import kinds and builds the user's messages from
 * them. One constant table, indexed by kind, serves both the look-up by kind and the search by
 * title id. The result message reads its counts, failure text and refusals from the importer, so
 * it has to be built after the import has run. No state is kept between calls.
 */
#include "import/core/ImportCommand.h"

#include "import/core/StatementImporter.h"
#include "model/AccountEntry.h"

namespace {

// The rows stand in ImportKind order, because the kind is used directly as the index and a row's
// index is returned as its kind.
const SImportKindInfo kKinds[3] = {
    {4044, 6282, "Import CSV Transaction Data", 1090, nullptr, nullptr, 6207,
     "The CSV data file '%s' was imported successfully.\n\nTotal transactions in file:   "
     "%ld\nTransactions imported:     %ld",
     6206, "An error occurred importing the CSV data file '%s'."},
    {4045, 6283, "Import QFX Transaction Data", 1020, "QFX Files", "*.qfx", 6380,
     "The QFX data file '%s' was imported successfully.\n\nTotal transactions in file:   "
     "%ld\nTransactions imported:     %ld",
     6379, "An error occurred importing the QFX data file '%s'."},
    {4046, 6284, "Import QIF Account Definition", 1019, "QIF Files", "*.qif", 6382,
     "The QIF data file '%s' was imported successfully.\n\nTotal transactions in file:   "
     "%ld\nTransactions imported:     %ld\nCategories created:          %ld",
     6381, "An error occurred importing the QIF data file '%s'."},
};

const int32_t kListedRefusals = 20;

// The path as text for a message; a path too long for the message's work area is cut.
CKeelString MessagePath(const CKeelString& path) {
  CKeelString copy(path);
  if (copy.GetLength() > 1024) copy.Truncate(1024);
  return copy;
}

}  // namespace

const char kImportFolderSection[] = "FileFolder";

// A kind outside 0 to 2 gets the QIF row, so the index stays inside the table.
const SImportKindInfo& GetImportKindInfo(int32_t kind) {
  if (kind < 0 || kind > 2) kind = kImportQif;
  return kKinds[kind];
}

int32_t ImportKindOfTitle(uint32_t titleId) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    if (kKinds[kind].titleId == titleId) return kind;
  }
  return -1;
}

CKeelString GetImportPathKey(const CAccountEntry* account) {
  CKeelString key("ImportFilePath");
  if (account == nullptr) return key;
  static const char* const kPrefixes[5] = {"CH_", "SA_", "IN_", "CR_", "LN_"};
  CKeelString suffix;
  // The range check keeps other types out of the five-element array. Type 1 named "Main" gives
  // "ImportFilePath_SA_Main"; type 7 gives "ImportFilePath_Main".
  if (account->AccountType >= 0 && account->AccountType <= 4) {
    suffix = kPrefixes[account->AccountType];
  }
  suffix += account->Name;
  key += "_";
  key += suffix;
  return key;
}

bool CanImportIntoAccount(const CAccountEntry* account) {
  return account != nullptr && account->AccountType != CAccountEntry::kInvestment;
}

CKeelString FormatMissingImportFileMessage(const CKeelString& path, const CKeelString* format) {
  CKeelString text;
  CKeelString shown = MessagePath(path);
  CKeelString pattern(format != nullptr && !format->IsEmpty()
                          ? *format
                          : CKeelString("The import file '%s' does not exist."));
  text.Format(pattern.GetNarrowText(), shown.IsEmpty() ? "" : shown.GetNarrowText());
  return text;
}

// A format passed in must take its arguments in the built-in text's order: path, read count,
// imported count, categories on success, the path alone on failure.
CKeelString FormatImportResultMessage(int32_t kind, bool success, const CKeelString& path,
                                      const CStatementImporter& importer,
                                      const CKeelString* format) {
  const SImportKindInfo& info = GetImportKindInfo(kind);
  CKeelString shown = MessagePath(path);
  CKeelString pattern(format != nullptr && !format->IsEmpty()
                          ? *format
                          : CKeelString(success ? info.successText : info.failureText));
  CKeelString text;
  if (success) {
    // All three counts are passed for every kind, though only the built-in QIF text has a place
    // for the third.
    text.Format(pattern.GetNarrowText(), shown.GetNarrowText(), importer.GetReadCount(),
                importer.GetImportedCount(), importer.GetCategoriesCreatedCount());
  } else {
    text.Format(pattern.GetNarrowText(), shown.GetNarrowText());
    if (!importer.GetFailureText().IsEmpty()) {
      text += "\n\n";
      text += importer.GetFailureText();
    }
  }
  // Refusals are listed after a success too, since an import can succeed with some records left
  // out.
  const std::vector<SImportRefusal>& refusals = importer.GetRefusals();
  if (!refusals.empty()) {
    CKeelString line;
    line.Format("\n\nRecords not imported:     %ld", static_cast<int32_t>(refusals.size()));
    text += line;
    int32_t listed = 0;
    for (const SImportRefusal& refusal : refusals) {
      // With 20 refusals all are listed and no dots follow; the 21st writes the dots and ends the
      // list, while the count above still says 21.
      if (listed++ == kListedRefusals) {
        text += "\n...";
        break;
      }
      line.Format("\nLine %ld: %s", refusal.line, RefusalReasonText(refusal.reason));
      text += line;
    }
  }
  return text;
}
