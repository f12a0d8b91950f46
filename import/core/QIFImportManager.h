#pragma once
// CQIFImportManager: reads a QIF file (one-letter field lines, records ended by "^", sections
// opened by "!Type:") and enters the records of its bank, cash, credit-card and investment
// sections into one account: date, payee, amount, category and number. Categories are found by
// name or created; the file carries no statement identifiers, so importing it twice enters
// every record twice.
//
// Any "!" line other than a supported "!Type:" line ends the section, so account lists,
// categories, classes and memorized transactions never become transactions. The date order of
// the whole file is chosen first (ChooseDateOrder): month first unless only another order reads
// every date; a file whose dates read both day first and year first is refused.

#include <string>

#include "import/core/StatementImporter.h"

class CQIFImportManager : public CStatementImporter {
 public:
  CQIFImportManager();
  ~CQIFImportManager() override;

  // True when at least one record of a supported section was read and every insert succeeded.
  bool Import();
  bool ImportBytes(std::string bytes);
};
