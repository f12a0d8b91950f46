#pragma once
// Whether a CSV file is laid out as the importer reads it (date, reference, description, memo and
// amount, in this order, separated by commas), and the text that tells the user why a file is
// not: which columns were expected and what the file's first line holds. A file of another
// layout is refused whole; reading it anyway would store one column's values as another's (a
// balance as the amount, a posting date as the payee) or refuse every row for its date.
//
// The first line's column names are matched by words that banks put in their headers; a name
// with no such word tells nothing and is accepted wherever it stands, and the three text columns
// between date and amount are accepted in any order. Columns after the fifth are ignored when the
// first line names a date first and an amount fifth (a running balance beside them, say).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelString.h"

// The columns the importer reads, in their order.
enum CsvColumn {
  kCsvDate = 0,
  kCsvReference = 1,
  kCsvDescription = 2,
  kCsvMemo = 3,
  kCsvAmount = 4,
  kCsvColumnCount = 5,
};

// The column a header name stands for: one of CsvColumn, kCsvUnknownName for a name that
// tells nothing, or kCsvForeignName for a column this layout has no place for (separate debit
// and credit amounts, a running balance, a time of day).
static const int32_t kCsvUnknownName = -1;
static const int32_t kCsvForeignName = -2;
int32_t CsvColumnOfName(const std::string& name);

// The refusal text for a first line whose fields (split and cleaned) do not fit the layout; an
// empty text when they fit. rawLine is the line as the file holds it (its separator is named
// when it is not a comma).
CKeelString CheckCsvHeader(const std::vector<std::string>& names, const std::string& rawLine,
                           int32_t charset);
// The refusal text for a file none of whose rows has a date first and an amount fifth.
CKeelString DescribeCsvRowsMismatch(const std::vector<std::string>& names, int32_t charset);
