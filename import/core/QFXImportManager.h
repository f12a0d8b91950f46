#pragma once
// CQFXImportManager: reads a QFX/OFX bank statement, in its older tagged form (elements without
// end tags, SGML 1.x) or its XML form (2.x), one line per tag or all on one line, and enters the
// transactions of its "<STMTTRN>" blocks into one account.
//
// The file is walked tag by tag: an element's value is the text from its start tag to the next
// tag, with entities decoded, CDATA sections read and comments skipped, trimmed, in the
// character set the header names (see ResolveStatementCharset). Eight elements of a block are
// read; a block starts empty at "<STMTTRN>" (values of other aggregates never leak into it) and
// is entered at "</STMTTRN>". A block without a statement identifier gets one from its date,
// amount, name and memo and its occurrence among equal blocks of the file, so importing the
// file again, or after rows were added, inserts only what is new.

#include <string>

#include "import/core/StatementImporter.h"

class CQFXImportManager : public CStatementImporter {
 public:
  CQFXImportManager();
  ~CQFXImportManager() override;

  // True when at least one block was read and every insert succeeded; false when the file
  // cannot be read, holds no "</STMTTRN>" or no readable block, or an insert failed
  // (GetFailureText says why).
  bool Import();
  // The same on bytes already in memory (fuzzing and tests); the path is not read.
  bool ImportBytes(std::string bytes);
};
