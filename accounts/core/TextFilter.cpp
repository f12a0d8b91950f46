/*
 * Prepares find texts and tests list cells against them as 8-bit strings. The CPreparedTextFilter
 * constructor converts and lowers the text and words once and works out which kinds of cells could
 * match at all; Matches then runs MatchesCell over a row until one cell fits. The remaining
 * functions bound the find text, split it into words and build the message for a search without a
 * match.
 */
#include "accounts/core/TextFilter.h"

#include <algorithm>
#include <cctype>

namespace {

// The conversion runs on a copy, so the caller's string stays as it is; a null result becomes an
// empty string.
std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* p = copy.GetNarrowText();
  return p != nullptr ? std::string(p) : std::string();
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

CKeelString BoundFilterText(const CKeelString& text) {
  if (text.GetLength() <= kMaxFilterTextLength) return text;
  return text.Substring(0, kMaxFilterTextLength - 1);
}

bool SplitFilterWords(const CKeelString& text, std::vector<CKeelString>* words) {
  const std::string all = Narrow(text);
  bool added = false;
  size_t start = 0;
  // Start may equal the size, where substr still gives an empty part. For "a  b" the parts are
  // "a", "" and "b", and the empty one is dropped; start then becomes 5 and ends the loop. Only a
  // space splits, so a tab between two letters stays inside the word.
  while (start <= all.size()) {
    size_t end = all.find(' ', start);
    if (end == std::string::npos) end = all.size();
    const std::string word = Trim(all.substr(start, end - start));
    if (!word.empty()) {
      words->push_back(CKeelString(word.c_str()));
      added = true;
    }
    start = end + 1;
  }
  return added;
}

CPreparedTextFilter::CPreparedTextFilter(const STextFilter& filter)
    : m_bCaseSensitive(filter.caseSensitive),
      m_bExact(filter.exact),
      m_bAllWords(filter.allWords),
      m_text(Narrow(filter.text)) {
  for (const CKeelString& w : filter.words) m_words.push_back(Narrow(w));
  if (!m_bCaseSensitive) {
    m_text = Lower(m_text);
    for (std::string& w : m_words) w = Lower(w);
  }
  // These calls read m_text and m_words, so they must come after both are filled.
  m_bMayMatchFigures = MayMatchCellsOf("0123456789$-,.");
  m_bMayMatchDates = MayMatchCellsOf("0123456789/");
}

bool CPreparedTextFilter::MayMatchCellsOf(const char* characters) const {
  // A text or word with a character such a cell never holds is never found in one; all words
  // must stand in one cell, any word may.
  auto fits = [characters](const std::string& text) {
    // "12.50" fits the figure characters but not the date ones, "1/2" the other way round; an
    // empty text fits neither.
    return !text.empty() && text.find_first_not_of(characters) == std::string::npos;
  };
  if (m_bExact) return fits(m_text);
  if (m_bAllWords) return !m_words.empty() && std::all_of(m_words.begin(), m_words.end(), fits);
  return std::any_of(m_words.begin(), m_words.end(), fits);
}

bool CPreparedTextFilter::Matches(const std::vector<CKeelString>& cells) const {
  if (m_text.empty() || cells.empty()) return false;
  for (const CKeelString& cellText : cells) {
    if (MatchesCell(cellText)) return true;
  }
  return false;
}

bool CPreparedTextFilter::MatchesCell(const CKeelString& cellText) const {
  if (m_text.empty()) return false;
  // Cells are 8-bit text as the rows write them; a wide one is converted on a copy.
  // One buffer for every cell, lowered in place: no text is made per cell.
  std::string& cell = m_cell;
  const char* raw = cellText.IsWide() ? nullptr : cellText.GetBuffer();
  if (raw != nullptr) {
    cell.assign(raw);
  } else {
    cell = Narrow(cellText);
  }
  if (!m_bCaseSensitive) {
    for (char& c : cell) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (m_bExact) return cell.find(m_text) != std::string::npos;
  if (m_words.empty()) return false;
  size_t found = 0;
  for (const std::string& w : m_words) {
    // Words are found anywhere in the cell, so "art" matches "Cartage". An empty word is never
    // counted, and with allWords it therefore keeps every cell from matching.
    if (!w.empty() && cell.find(w) != std::string::npos) ++found;
  }
  return found >= 1 && (!m_bAllWords || found == m_words.size());
}

bool RowContainsText(const std::vector<CKeelString>& cells, const STextFilter& filter) {
  // Prepares the filter anew on each call; for many rows, build one CPreparedTextFilter and reuse
  // it.
  return CPreparedTextFilter(filter).Matches(cells);
}

CKeelString BuildNoMatchMessage(const CKeelString& text, const char* format) {
  std::string quoted = Narrow(text);
  if (quoted.size() > static_cast<size_t>(kMaxQuotedFilterText)) {
    quoted.resize(kMaxQuotedFilterText);
    quoted += "...";
  }
  std::string message = format ? format
                                : "All transactions shown in the display do not contain the text '%s'. Hiding them "
                                  "would result in a blank display.";
  // The placeholder is located before the text goes in, so a "%s" within the quoted text stays as
  // typed. A format without "%s" is returned unchanged.
  const size_t at = message.find("%s");
  if (at != std::string::npos) message.replace(at, 2, quoted);
  return CKeelString(message.c_str());
}
