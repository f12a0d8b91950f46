/*
 * Walks a name and a pattern side by side, each with its own position. Match makes narrow,
 * lower-case copies, checks the pattern, then takes one pattern step at a time; MatchStar handles
 * a * by searching the name for the literal run that GetLiteralRun returns. The positions are
 * members, so an object can run only one match at a time.
 */
#include "foundation/WildcardParser.h"

#include <cstring>

namespace {

const char kForbiddenPatternChars[] = "\"',/:;[\\]{|}";

bool IsNameSeparator(char c) { return c == '/' || c == ':' || c == '\\'; }

}  // namespace

CWildcardParser::CWildcardParser() : m_namePos(0), m_patternPos(0) {}

CWildcardParser::~CWildcardParser() {}

void CWildcardParser::Reset() {
  m_name = "";
  m_pattern = "";
  m_namePos = 0;
  m_patternPos = 0;
}

bool CWildcardParser::IsValidPattern(const CKeelString& pattern) {
  CKeelString text(pattern);
  const int32_t length = text.GetLength();
  if (length == 0) return false;
  const char* chars = text.GetNarrowText();
  for (int32_t i = 0; i < length; ++i) {
    const char c = chars[i];
    // strchr also finds the list's own terminator, so a zero character would be refused too.
    if (strchr(kForbiddenPatternChars, c) != nullptr) return false;
    if (i == 0) continue;
    const char before = chars[i - 1];
    if (c == '*' && (before == '*' || before == '?')) return false;
    if (c == '?' && before == '*') return false;
  }
  return true;
}

CKeelString CWildcardParser::GetLiteralRun() const {
  const int32_t length = m_pattern.GetLength();
  const char* chars = m_pattern.GetBuffer();
  int32_t end = m_patternPos;
  while (end < length && chars[end] != '*' && chars[end] != '?') ++end;
  if (end <= m_patternPos) return CKeelString();
  return m_pattern.Substring(m_patternPos, end - 1);
}

void CWildcardParser::SkipSeparators() {
  const int32_t length = m_name.GetLength();
  const char* chars = m_name.GetBuffer();
  while (m_namePos < length && IsNameSeparator(chars[m_namePos])) ++m_namePos;
}

bool CWildcardParser::MatchStar() {
  ++m_patternPos;
  if (m_patternPos >= m_pattern.GetLength()) {
    m_namePos = m_name.GetLength();  // a trailing * takes the rest of the name
    return true;
  }
  const CKeelString run = GetLiteralRun();
  const int32_t runLength = run.GetLength();
  if (runLength == 0) return false;
  // For "report.txt" and "r*.txt" the search starts at 1, finds ".txt" at 6 and moves the name
  // position to 10, its end.
  const int32_t found = m_name.Find(run, m_namePos);
  if (found < 0) return false;
  m_namePos = found + runLength;
  m_patternPos += runLength;
  return true;
}

bool CWildcardParser::Match(const CKeelString& name, const CKeelString& pattern) {
  Reset();
  m_name = name;
  m_pattern = pattern;
  // Both are compared as 8-bit text, so that Find and the walk see one width.
  m_name.ConvertToNarrow(true);
  m_pattern.ConvertToNarrow(true);
  m_name.MakeLower();
  m_pattern.MakeLower();
  if (m_name.GetLength() == 0 || !IsValidPattern(m_pattern)) return false;

  const int32_t nameLength = m_name.GetLength();
  const int32_t patternLength = m_pattern.GetLength();
  while (m_namePos < nameLength && m_patternPos < patternLength) {
    const char p = m_pattern.GetBuffer()[m_patternPos];
    if (p == '*') {
      if (!MatchStar()) return false;
    } else if (p == '?' || p == m_name.GetBuffer()[m_namePos]) {
      ++m_namePos;
      ++m_patternPos;
    } else {
      return false;
    }
    // Runs only after a step, so a separator at the very start of the name is not skipped: "/ab"
    // does not match "ab".
    SkipSeparators();
  }
  // The loop stops as soon as either text runs out, so a trailing * needs at least one character
  // left: "ab" does not match "ab*".
  return m_namePos == nameLength && m_patternPos == patternLength;
}
