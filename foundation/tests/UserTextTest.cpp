#include "foundation/UserText.h"

#include <gtest/gtest.h>

namespace {

CKeelString WideText(const char16_t* units) {
  CKeelString text;
  text.Assign(units);
  return text;
}

// A name quoted in a message keeps every character, and a message of plain ASCII stays 8-bit
// text as the rest of the program compares it.
TEST(UserText, FormatKeepsTheTextsWhole) {
  const struct {
    const char* format;
    CKeelString first;
    CKeelString second;
    std::u16string expected;
    bool wide;
  } cases[] = {
      {"The account '%s' is new.", "Checking", CKeelString(), u"The account 'Checking' is new.", false},
      {"The account '%s' is new.", WideText(u"\u00c9pargne"), CKeelString(), u"The account '\u00c9pargne' is new.", true},
      {"'%s' and '%s'", WideText(u"\u0141\u00f3d\u017a"), WideText(u"\u6771\u4eac \U0001F355"),
       u"'\u0141\u00f3d\u017a' and '\u6771\u4eac \U0001F355'", true},
      {"100%% of '%s'", WideText(u"\u041c\u043e\u0441\u043a\u0432\u0430"), CKeelString(),
       u"100% of '\u041c\u043e\u0441\u043a\u0432\u0430'", true},
  };
  for (const auto& c : cases) {
    const CKeelString result = FormatWithTexts(c.format, c.first, c.second);
    EXPECT_EQ(result.IsWide(), c.wide) << c.format;
    EXPECT_TRUE(WideUnitsOf(result) == c.expected) << c.format;
  }
}

TEST(UserText, ShortenedTextNeverCutsACharacterInTwo) {
  EXPECT_TRUE(WideUnitsOf(ShortenedText("abcdef", 3)) == u"abc...");
  EXPECT_TRUE(WideUnitsOf(ShortenedText("abc", 3)) == u"abc");
  EXPECT_TRUE(WideUnitsOf(ShortenedText(WideText(u"\u00e9t\u00e9 d\u00e9j\u00e0"), 4)) == u"\u00e9t\u00e9 ...");
  // The pair of an emoji that would be cut is left out whole.
  EXPECT_TRUE(WideUnitsOf(ShortenedText(WideText(u"ab\U0001F355cd"), 3)) == u"ab...");
}

}  // namespace
