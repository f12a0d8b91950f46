#pragma once
// Matches a name against a pattern with the wildcards * (any run of characters) and ? (one
// character), ignoring case. Used by the wildcard text operator of queries.
//
// A * binds to the first occurrence of the literal that follows it and is never retried at a
// later one, so "abcbc" does not match "*bc". After each step the name's separators (slash,
// colon, backslash) are skipped, so "a/b:c" matches "abc".

#include <cstdint>

#include "foundation/KeelString.h"

class CWildcardParser {
 public:
  CWildcardParser();
  virtual ~CWildcardParser();

  // Empties both texts and sets both positions to 0.
  void Reset();
  // True when the whole name and the whole pattern are consumed by the walk. An empty name, an
  // empty pattern or one that IsValidPattern rejects gives false.
  bool Match(const CKeelString& name, const CKeelString& pattern);
  // False for an empty pattern, for one that holds any of  " ' , / : ; [ \ ] { | }  and for one
  // where a * follows a * or a ?, or a ? follows a *.
  static bool IsValidPattern(const CKeelString& pattern);
  // The pattern from its current position up to, not including, the next * or ? (or its end).
  CKeelString GetLiteralRun() const;

 private:
  // Handles the * at the pattern position; false when the match fails there.
  bool MatchStar();
  void SkipSeparators();

  CKeelString m_name;     // lower-cased 8-bit copy
  CKeelString m_pattern;  // lower-cased 8-bit copy
  int32_t m_namePos;
  int32_t m_patternPos;
};
