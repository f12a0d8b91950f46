#pragma once
// The text filter of the ledger and of the scheduled-transactions list: splitting the find text
// into words and testing a row's cells against it. Find texts come from an edit that accepts
// 30,000 characters; anything longer is cut there, and a message that quotes the text quotes
// at most kMaxQuotedFilterText characters of it, so a pasted novel cannot build a message box
// the screen cannot show.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelString.h"

static const int32_t kMaxFilterTextLength = 30000;
static const int32_t kMaxQuotedFilterText = 200;

struct STextFilter {
  CKeelString text;
  std::vector<CKeelString> words;
  bool caseSensitive = false;
  bool exact = true;
  bool anyWord = false;
  bool allWords = false;
};

// The find text cut to kMaxFilterTextLength characters.
CKeelString BoundFilterText(const CKeelString& text);
// Appends the blank-separated parts of the text, each trimmed, leaving out the empty ones; true
// when at least one word was added.
bool SplitFilterWords(const CKeelString& text, std::vector<CKeelString>* words);
// Exact: a cell that contains the whole text matches. Otherwise the filter's words that occur in
// a cell are counted, each once; the cell matches with a count of at least 1 and, with allWords,
// a count equal to the number of words (all words in one cell). An empty text, an empty word
// list (outside exact) and a row without cells match nothing.
bool RowContainsText(const std::vector<CKeelString>& cells, const STextFilter& filter);
// The filter with its text and words in the form the matching compares (lower-cased unless
// case-sensitive), built once for a whole list.
class CPreparedTextFilter {
 public:
  explicit CPreparedTextFilter(const STextFilter& filter);
  bool Matches(const std::vector<CKeelString>& cells) const;
  // One cell of a row: the row matches when any of its cells does.
  bool MatchesCell(const CKeelString& cellText) const;
  // False when no cell written only with digits, "$", "-", "," and "." (an index, an amount, a
  // balance, a check number) can match: such cells need not be written to be tested.
  bool MayMatchFigures() const { return m_bMayMatchFigures; }
  // The same for a date cell, written only with digits and "/".
  bool MayMatchDates() const { return m_bMayMatchDates; }

 private:
  // Whether a cell written only with these characters can match.
  bool MayMatchCellsOf(const char* characters) const;

  bool m_bCaseSensitive;
  bool m_bExact;
  bool m_bAllWords;
  bool m_bMayMatchFigures = true;
  bool m_bMayMatchDates = true;
  std::string m_text;
  std::vector<std::string> m_words;
  mutable std::string m_cell;  // one buffer for every cell, lowered in place
};

// "All transactions shown in the display do not contain the text '%s'. Hiding them would
// result in a blank display." with the text quoted up to kMaxQuotedFilterText characters
// ("..." marks a cut). format, when given, is the message with one %s for the quoted text (the
// window layer passes the string table's); the filter text is never read as a format.
CKeelString BuildNoMatchMessage(const CKeelString& text, const char* format = nullptr);
