#include "foundation/KeelString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/Checksum.h"

namespace {

std::string Narrow(const CKeelString& s) {
  EXPECT_FALSE(s.IsWide());
  return s.GetBuffer() != nullptr ? std::string(s.GetBuffer()) : std::string();
}

std::u16string Wide(const CKeelString& s) {
  EXPECT_TRUE(s.IsWide());
  return std::u16string(reinterpret_cast<const char16_t*>(s.GetBuffer()));
}

CKeelString WideString(const char16_t* text) {
  CKeelString s;
  s.Assign(text);
  return s;
}

TEST(KeelString, DefaultStringHoldsItsTerminatorAndHashesIt) {
  CKeelString s;
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetByteLength(), 0);
  EXPECT_FALSE(s.IsWide());
  ASSERT_NE(s.GetBuffer(), nullptr);
  const char zero = 0;
  EXPECT_EQ(s.GetHash(), CalculateCrc64(&zero, 1));
  const char16_t wideZero = 0;
  EXPECT_EQ(WideString(u"").GetHash(), CalculateCrc64(&wideZero, 2));
  EXPECT_TRUE(s.Free());
  EXPECT_FALSE(s.Free());
  EXPECT_EQ(s.GetHash(), 0);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(KeelString, HashIsCrc64OfTextAndTerminatorPerWidth) {
  CKeelString narrow("abc");
  EXPECT_EQ(narrow.GetHash(), CalculateCrc64("abc", 4));
  const char16_t wideText[] = u"abc";
  EXPECT_EQ(WideString(u"abc").GetHash(), CalculateCrc64(wideText, 8));
  EXPECT_NE(narrow.GetHash(), WideString(u"abc").GetHash());
}

TEST(KeelString, ConstructionAndAssignment) {
  EXPECT_EQ(Narrow(CKeelString('x')), "x");
  EXPECT_TRUE(CKeelString('\0').IsEmpty());
  EXPECT_TRUE(CKeelString(static_cast<const char*>(nullptr)).IsEmpty());
  EXPECT_TRUE(CKeelString(static_cast<const CKeelString*>(nullptr)).IsEmpty());
  const CKeelString source("abc");
  EXPECT_EQ(Narrow(CKeelString(&source)), "abc");

  CKeelString s("keep");
  EXPECT_FALSE(s.Assign(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(s.Assign(static_cast<const char16_t*>(nullptr)));
  EXPECT_FALSE(s.Assign(s));
  EXPECT_EQ(Narrow(s), "keep");
  s = u"wide";
  EXPECT_EQ(Wide(s), u"wide");
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_EQ(s.GetByteLength(), 8);
  CKeelString copy(s);
  EXPECT_EQ(Wide(copy), u"wide");
  // Bytes of 0x80 and above assigned directly stay as they are.
  s = "\x93x\x94\x96\x99";
  EXPECT_EQ(Narrow(s), "\x93x\x94\x96\x99");
  CKeelString empty;
  empty.Free();
  s = empty;
  EXPECT_EQ(Narrow(s), "");
  EXPECT_NE(s.GetBuffer(), nullptr);
  // Assigning its own text into a string is safe.
  s = "abcdef";
  s.Assign(s.GetBuffer() + 2);
  EXPECT_EQ(Narrow(s), "cdef");
}

TEST(KeelString, AppendTakesTheWidthOfTheAppendedString) {
  CKeelString s("ab");
  EXPECT_TRUE(s.Append(WideString(u"c\u00E9")));
  EXPECT_EQ(Wide(s), u"abc\u00E9");
  EXPECT_TRUE(s.Append(CKeelString("d")));
  EXPECT_EQ(Narrow(s), "abcd");
  EXPECT_FALSE(s.Append(CKeelString()));
  EXPECT_FALSE(s.Append(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(s.Append(""));
  EXPECT_FALSE(s.Append(u""));
  EXPECT_TRUE(s.IsWide());  // converted even though nothing was appended
  EXPECT_TRUE(s.Append("\x93"));
  EXPECT_EQ(Narrow(s), "abcd\x93");
  s += "x";
  s += static_cast<const char*>(nullptr);
  s += CKeelString("y");
  EXPECT_EQ(Narrow(s), "abcd\x93xy");
  EXPECT_TRUE(s.Append(s));
  EXPECT_EQ(Narrow(s), "abcd\x93xyabcd\x93xy");
  const CKeelString base("base");
  EXPECT_EQ(Narrow(base + "!"), "base!");
  EXPECT_EQ(Narrow(base + CKeelString("?")), "base?");
  EXPECT_EQ(Narrow(base), "base");
  CKeelString none;
  none.Free();
  EXPECT_TRUE(none.Append("z"));
  EXPECT_EQ(Narrow(none), "z");
}

TEST(KeelString, WideTextBecomesPlainAscii) {
  CKeelString s = WideString(
      u"R\u2019n \u2013 \u201Cx\u201D \u2026 caf\u00E9");
  EXPECT_TRUE(s.ConvertToNarrow(true));
  EXPECT_EQ(Narrow(s), "R'n - \"x\" ... caf");
  EXPECT_FALSE(s.ConvertToNarrow(true));

  struct Case {
    const char16_t* wide;
    const char* narrow;
  };
  const Case cases[] = {
      {u"\u2022 \uF0A7 \u2014 \u2018q\u2019", "O \" \" q'"},
      {u"\u0093x\u0094", "\"x\""},            // bytes widened one by one come back as quotes
      {u"a\tb\nc\x01" u"d\x7F", "a\tb\nc d "},  // controls but TAB, LF, CR are blanked
      {u"\U0001F600z\xD800", "z"},            // surrogates: a pair and a lone one
  };
  for (const Case& c : cases) {
    CKeelString t = WideString(c.wide);
    t.ConvertToNarrow(true);
    EXPECT_EQ(Narrow(t), c.narrow);
  }
  CKeelString gone = WideString(u"\u00E9");
  EXPECT_TRUE(gone.ConvertToNarrow(true));
  EXPECT_EQ(Narrow(gone), "");
  CKeelString empty = WideString(u"");
  EXPECT_FALSE(empty.ConvertToNarrow(true));
  EXPECT_EQ(Narrow(empty), "");
}

TEST(KeelString, MakePlainAsciiMapsWindowsPunctuation) {
  CKeelString s("\x93x\x94\x96\x99");
  EXPECT_TRUE(s.MakePlainAscii());
  EXPECT_EQ(Narrow(s), "\"x\"-'");
  CKeelString plain("plain");
  EXPECT_FALSE(plain.MakePlainAscii());
  CKeelString grave("`a\xB4\xE9");
  EXPECT_TRUE(grave.MakePlainAscii());
  EXPECT_EQ(Narrow(grave), "'a'");
  EXPECT_FALSE(CKeelString().MakePlainAscii());
  CKeelString wide = WideString(u"x");
  EXPECT_FALSE(wide.MakePlainAscii());
}

TEST(KeelString, ConvertToWideWidensEachByte) {
  CKeelString s("a\x93");
  EXPECT_TRUE(s.ConvertToWide());
  EXPECT_EQ(Wide(s), u"a\u0093");
  EXPECT_EQ(s.GetByteLength(), 4);
  EXPECT_FALSE(s.ConvertToWide());
  EXPECT_EQ(std::u16string(s.GetWideText()), u"a\u0093");
  EXPECT_STREQ(s.GetNarrowText(), "a\"");
  CKeelString none;
  none.Free();
  EXPECT_STREQ(none.GetNarrowText(), "");
}

TEST(KeelString, FormatIsBoundedAndRefusesWhatDoesNotFit) {
  CKeelString s("old");
  EXPECT_TRUE(s.Format("Table_%ld.dat %I64d %s", static_cast<int32_t>(7), static_cast<int64_t>(-1),
                       "x"));
  EXPECT_EQ(Narrow(s), "Table_7.dat -1 x");
  EXPECT_FALSE(s.Format("%s", ""));
  EXPECT_FALSE(s.Format(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(s.Format("%q"));
  const std::string long4095(4095, 'a');
  EXPECT_TRUE(s.Format("%s", long4095.c_str()));
  EXPECT_EQ(s.GetLength(), 4095);
  s = "old";
  EXPECT_FALSE(s.Format("%s!", long4095.c_str()));
  EXPECT_EQ(Narrow(s), "old");

  // A CKeelString format: 8-bit text gets the larger work area, wide text a wide result.
  const std::string long8191(8191, 'b');
  EXPECT_TRUE(s.Format(CKeelString("%s"), long8191.c_str()));
  EXPECT_EQ(s.GetLength(), 8191);
  EXPECT_FALSE(s.Format(CKeelString("%s!"), long8191.c_str()));
  EXPECT_EQ(s.GetLength(), 8191);
  EXPECT_TRUE(s.Format(WideString(u"%s=%d"), u"n", 5));
  EXPECT_EQ(Wide(s), u"n=5");
  EXPECT_FALSE(s.Format(CKeelString(), 5));
  EXPECT_FALSE(s.Format(WideString(u"%s"), u""));
  EXPECT_EQ(Wide(s), u"n=5");
}

}  // namespace
