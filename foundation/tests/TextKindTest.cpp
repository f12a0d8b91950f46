/*
 * Checks how a buffer is sorted into plain text, text with a byte order mark or anything else from
 * its first 100 bytes, and how the prefix checks treat short or null data.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/TextKind.h"

namespace {

TEST(TextKindTest, ClassifiesTheFirstHundredBytes) {
  struct Case {
    std::string data;
    int kind;
  } cases[] = {
      {"Date,Amount\r\n01/02/2024,\t-3.50\n", kTextKindPlain},
      {"\xEF\xBB\xBFplain", kTextKindByteOrderMark},
      {std::string("\xFF\xFEh\0", 4), kTextKindByteOrderMark},
      {"\xFE\xFF", kTextKindByteOrderMark},
      {std::string("\0\0\xFE\xFF", 4), kTextKindByteOrderMark},
      {"caf\xE9", kTextKindOther},
      {"a\x01" "b", kTextKindOther},
      {std::string("a\0b", 3), kTextKindOther},
      {"a\x7F", kTextKindOther},
      {std::string(100, 'x') + "\xE9", kTextKindPlain},  // past the first 100 bytes
      {std::string(99, 'x') + "\xE9", kTextKindOther},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.kind, GetTextKind(c.data.data(), static_cast<int64_t>(c.data.size()))) << c.data;
  }
  // Null data or a size of zero is plain, whatever the other argument says.
  EXPECT_EQ(kTextKindPlain, GetTextKind(nullptr, 10));
  EXPECT_EQ(kTextKindPlain, GetTextKind("\xE9", 0));
}

TEST(TextKindTest, StartsWithBytesNeedsEnoughData) {
  // Only the three prefix bytes count, so the d against z after them does not matter.
  EXPECT_TRUE(StartsWithBytes("abcd", 4, "abcz", 3));
  EXPECT_FALSE(StartsWithBytes("ab", 2, "abc", 3));
  EXPECT_FALSE(StartsWithBytes(nullptr, 4, "abc", 3));
  EXPECT_FALSE(HasByteOrderMark("\xEF\xBB", 2));
  EXPECT_TRUE(HasByteOrderMark("\xEF\xBB\xBF", 3));
}

}  // namespace
