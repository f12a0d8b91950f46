#include "foundation/WildcardParser.h"

#include <gtest/gtest.h>

TEST(WildcardParser, MatchesNamesAgainstPatterns) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"Statement.QFX", "*.qfx", true},
      {"Statement.QFX", "s*.q?x", true},
      {"Statement.QFX", "*.qif", false},
      {"abc", "a*c", true},
      {"abc", "a*", true},
      {"abc", "*", true},
      {"abc", "a?c", true},
      {"abc", "ABC", true},
      {"abcbc", "*bc", false},  // the literal after * binds to its first occurrence
      {"abc", "ab", false},     // name left over
      {"ab", "abc", false},     // pattern left over
      {"abc", "a?", false},
      {"a/b:c", "abc", true},  // separators in the name are skipped after each step
      {"a\\b", "a?", true},    // ... before ? takes the next character
      {"/ab", "ab", false},    // but not before the first step
      {"", "*", false},
      {"abc", "", false},
      {"abc", "a**", false},  // invalid patterns
      {"axb", "a*?b", false},
      {"axb", "a?*", false},
      {"a,b", "a,b", false},
  };
  CWildcardParser parser;
  for (const Case& c : cases) {
    EXPECT_EQ(parser.Match(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

TEST(WildcardParser, RejectsEmptyPatternsForbiddenCharactersAndAdjacentWildcards) {
  for (const char* bad : {"", "\"", "'", ",", "/", ":", ";", "[", "\\", "]", "{", "|", "}",
                          "a**", "*?", "x?*"}) {
    EXPECT_FALSE(CWildcardParser::IsValidPattern(bad)) << bad;
  }
  for (const char* good : {"a", "*", "?", "??", "?a*", "*.qfx", "a*b*c"}) {
    EXPECT_TRUE(CWildcardParser::IsValidPattern(good)) << good;
  }
}

TEST(WildcardParser, WideTextMatchesLikeNarrowText) {
  CKeelString name;
  name.Assign(u"Report.PDF");
  CKeelString pattern;
  pattern.Assign(u"r*.pdf");
  CWildcardParser parser;
  EXPECT_TRUE(parser.Match(name, pattern));
}
