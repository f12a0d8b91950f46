#pragma once
// Publishing a table as CSV: 8-bit text, lines ended by CR LF, fields separated by ",".
//   ,,,<title>
//   ,,,<subtitle, or "As of <today>">
//   <empty line>
//   <column titles>
//   <one line per displayed row; two empty lines before each row that starts a group>
// Text fields are quoted as RFC 4180 has it when they hold a comma, a quote or a line break
// (quotes doubled), and a text field that begins with =, +, -, @, tab or CR gets an apostrophe
// in front, so that no spreadsheet runs it as a formula. Amount cells lose "$" and "," and go out
// bare when what is left is a plain number; anything else in them is treated as text.

#include <string>

#include "accounts/core/PublishTable.h"
#include "foundation/KeelString.h"

// Every CR removed; every LF, tab and pair of blanks replaced by one blank. True when anything
// changed.
bool CleanCellText(CKeelString* text);
// A cell's text, cleaned, as one field: the whole text its wrapped lines were broken from when
// the table holds it, else its lines joined without a separator.
CKeelString JoinedCell(const CPublishTable& table, int32_t row, int32_t column);
// Every "," and "$" removed; true when anything was removed.
bool StripAmountPunctuation(CKeelString* text);
// A text field as it goes into the file.
std::string CsvTextField(const CKeelString& text);
// An amount field as it goes into the file.
std::string CsvAmountField(const CKeelString& text);

// The whole file's bytes.
std::string BuildTableCsv(const CPublishTable& table, const PublishTexts& texts);

enum class PublishResult { kPublished, kNothingToPublish, kNoFont, kFailed };

// Writes the file. kNothingToPublish for a table without rows (no file is made); kFailed when the
// file cannot be created or written, with the failure message (the path bounded) in *message.
PublishResult PublishTableToCsv(const CPublishTable& table, const PublishTexts& texts,
                                const CKeelString& path, CKeelString* message);
