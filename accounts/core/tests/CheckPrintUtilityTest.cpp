/*
 * Tests how an amount's text becomes the words on a check. GetAmountInWords is run on whole
 * amounts, with and without separators and up to the largest scale name, while GroupInWords, which
 * words a number below one thousand, is run on every value from 1 to 999.
 */
#include "accounts/core/CheckPrintUtility.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckPrintUtility, WritesTheAmountLineOfACheck) {
  struct Case {
    const char* amount;
    // A group of zeros loses its scale name too, so 2,000,015 has no "Thousand". Zero dollars give
    // no word at all, leaving "and 45/100". A single cents digit counts as tens (7.5 is 50/100),
    // and missing cents become 00/100.
    const char* words;
  } cases[] = {
      {"$1,234.56", "One Thousand Two Hundred Thirty Four and 56/100"},
      {"$2,000,015.00", "Two Million Fifteen and 00/100"},
      {"$100.07", "One Hundred and 07/100"},
      {"$0.45", "and 45/100"},
      {"$19.00", "Nineteen and 00/100"},
      {"$20.00", "Twenty and 00/100"},
      {"$21.00", "Twenty One and 00/100"},
      {"$105.00", "One Hundred Five and 00/100"},
      {"$999.99", "Nine Hundred Ninety Nine and 99/100"},
      {" $ 7.5 ", "Seven and 50/100"},
      {"$12", "Twelve and 00/100"},
      {"123.45", "One Hundred Twenty Three and 45/100"},
      // Amounts of a billion and more keep every group.
      {"$1,000,000,000.00", "One Billion and 00/100"},
      {"$12,345,678,901.23",
       "Twelve Billion Three Hundred Forty Five Million Six Hundred Seventy Eight Thousand Nine "
       "Hundred One and 23/100"},
      {"$9,223,372,036,854,775,807.00",
       "Nine Quintillion Two Hundred Twenty Three Quadrillion Three Hundred Seventy Two Trillion "
       "Thirty Six Billion Eight Hundred Fifty Four Million Seven Hundred Seventy Five Thousand "
       "Eight Hundred Seven and 00/100"},
      {"$1,000,000,000,000,000,000,000,000,000,000,000.00", "One Decillion and 00/100"},
      // Digits without separators are grouped, not dropped.
      {"1500.00", "One Thousand Five Hundred and 00/100"},
      {"1000000000", "One Billion and 00/100"},
      {"000,001.00", "One and 00/100"},
      {"", ""},
      // More digits than any scale names: no words rather than wrong ones.
      {"$1,000,000,000,000,000,000,000,000,000,000,000,000.00", ""},
  };
  CCheckPrintUtility utility;
  for (const Case& c : cases) {
    CKeelString words = utility.GetAmountInWords(c.amount);
    // Empty words are compared as "", so the check does not depend on what GetNarrowText returns
    // for an empty string.
    EXPECT_STREQ(words.IsEmpty() ? "" : words.GetNarrowText(), c.words) << c.amount;
  }
}

TEST(CheckPrintUtility, EveryGroupHasItsWords) {
  // 0 and 1000 lie just outside the range that has words.
  EXPECT_TRUE(CCheckPrintUtility::GroupInWords(0).IsEmpty());
  EXPECT_TRUE(CCheckPrintUtility::GroupInWords(1000).IsEmpty());
  for (int32_t g = 1; g <= 999; ++g) {
    CKeelString words = CCheckPrintUtility::GroupInWords(g);
    std::string text = words.GetNarrowText();
    // Must stop the test here, because text.back() below is undefined on an empty string.
    ASSERT_FALSE(text.empty()) << g;
    EXPECT_EQ(text.find("  "), std::string::npos) << g;
    EXPECT_NE(text.back(), ' ') << g;
    EXPECT_EQ(text.find('-'), std::string::npos) << g;
    // Holds in both directions: "Hundred" appears from 100 on and in no smaller number.
    EXPECT_EQ(g >= 100, text.find("Hundred") != std::string::npos) << g;
  }
  EXPECT_STREQ(CCheckPrintUtility::GroupInWords(340).GetNarrowText(), "Three Hundred Forty");
  EXPECT_STREQ(CCheckPrintUtility::GroupInWords(13).GetNarrowText(), "Thirteen");
}

}  // namespace
