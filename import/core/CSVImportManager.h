#pragma once
// CSVImportManager: reads a bank statement of comma-separated values, five columns per row
// (date, reference, description, memo, amount) after one header line, and enters its rows into
// one account, skipping rows whose statement identifier the account already holds.
//
// The file is read as it stands: a "<" in a row is text, never a tag. Commas inside double
// quotes stay in their field (a decimal comma, a name's comma); fields lose their quotes, runs of
// blanks and "&amp;", and are trimmed. Amounts may carry "$", thousands separators, a decimal
// comma or parentheses. The date order of the whole file is chosen first (ChooseDateOrder). A
// file of another layout (CheckCsvHeader, or no row with a date first and an amount fifth) is
// refused whole, saying what was expected and what was found. Rows without a readable
// date or amount, or without a description, are refused and reported by line; a row with an
// empty reference gets an identifier from its date, amount, description, memo and its
// occurrence among equal rows, so later imports still tell new rows from old ones.

#include <string>

#include "foundation/KeelString.h"
#include "import/core/StatementImporter.h"

class CSVImportManager : public CStatementImporter {
 public:
  CSVImportManager();
  ~CSVImportManager() override;

  // True when at least one row qualified (read, inserted or a duplicate) and every insert
  // succeeded.
  bool Import();
  bool ImportBytes(std::string bytes);

  // Removes every double quote, makes each run of blanks one blank and each "&amp;" an "&";
  // true when anything changed. Not trimmed.
  static bool CleanField(CKeelString* field);
};
