/*
 * Pins down a string class that holds either 8-bit or UTF-16 text in one object and switches width
 * when a call demands it. Text is read back through helpers that also check the width, so an
 * unwanted conversion fails a test even when the characters match. Width changes stay with the
 * object, so the order of the checks inside a test matters: later ones start from what earlier
 * ones left. Refused calls return false, and the text is often read again to show that it
 * survived. Larger rule sets are written as tables of input and expected result.
 */
#include "foundation/KeelString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "foundation/Checksum.h"

namespace {

// The const parameter selects the read-only GetBuffer, so looking at a shared empty string does
// not give it a block of its own. A freed string has no block and reads as empty.
std::string Narrow(const CKeelString& s) {
  EXPECT_FALSE(s.IsWide());
  return s.GetBuffer() != nullptr ? std::string(s.GetBuffer()) : std::string();
}

// Needs a string that has a block, since the pointer is used without a null check. The buffer is
// typed as char whatever the width, hence the cast.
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
  // The hash covers the terminator, so an empty string still hashes one zero byte, or two when
  // wide. Only a string without a block hashes to 0.
  const char zero = 0;
  EXPECT_EQ(s.GetHash(), CalculateCrc64(&zero, 1));
  const char16_t wideZero = 0;
  EXPECT_EQ(WideString(u"").GetHash(), CalculateCrc64(&wideZero, 2));
  EXPECT_TRUE(s.Free());
  // The first call gave up the block, so there is nothing left to free. The string stays usable as
  // an empty one.
  EXPECT_FALSE(s.Free());
  EXPECT_EQ(s.GetHash(), 0);
  EXPECT_TRUE(s.IsEmpty());
}

// Empty strings made in different ways share their terminator until one is written: each way of
// writing in place must leave every other empty string as it was, and whatever address it hands
// out must belong to the string written.
TEST(KeelString, WritingIntoAnEmptyStringLeavesOtherEmptyStringsAlone) {
  // The lambdas capture nothing, so they convert to plain function pointers and the tables need no
  // std::function.
  struct Maker {
    const char* name;
    CKeelString (*make)();
  };
  const Maker makers[] = {
      {"default", [] { return CKeelString(); }},
      {"empty text", [] { return CKeelString(""); }},
      {"zero character", [] { return CKeelString('\0'); }},
      {"copy of an empty string", [] {
         const CKeelString empty;
         return CKeelString(empty);
       }},
      {"substring past the end", [] { return CKeelString("abc").Substring(5); }},
      {"trimmed blanks", [] {
         CKeelString s(" \t ");
         s.TrimRight();
         return s;
       }},
      {"released zeros", [] {
         CKeelString s("abc");
         // Puts a terminator at the start of the block; ReleaseBuffer then measures the text up to
         // it and finds length 0.
         s.CopyIntoBuffer("");
         s.ReleaseBuffer();
         return s;
       }},
      {"allocated byte", [] {
         CKeelString s("abc");
         // One byte has room for the terminator alone, so the result is an empty string.
         s.Allocate(1);
         return s;
       }},
      {"empty wide text", [] { return WideString(u""); }},
      {"narrowed empty wide text", [] {
         CKeelString s = WideString(u"");
         s.ConvertToNarrow();
         return s;
       }},
  };
  struct Writer {
    const char* name;
    // Writes through the string's own access and returns the address it wrote at.
    const void* (*write)(CKeelString* s);
  };
  const Writer writers[] = {
      {"GetBuffer", [](CKeelString* s) -> const void* {
         char* p = s->GetBuffer();
         p[0] = 0;  // faults if the shared terminator was handed out
         return p;
       }},
      {"GetNarrowText", [](CKeelString* s) -> const void* {
         char* p = s->GetNarrowText();
         p[0] = 0;
         return p;
       }},
      {"GetWideText", [](CKeelString* s) -> const void* {
         char16_t* p = s->GetWideText();
         p[0] = 0;
         return p;
       }},
      {"CopyIntoBuffer", [](CKeelString* s) -> const void* {
         s->CopyIntoBuffer("");
         // The const address: the writable one would take a block of its own by itself.
         return std::as_const(*s).GetBuffer();
       }},
      {"EnsureLength and ReleaseBuffer", [](CKeelString* s) -> const void* {
         // The three bytes are written without a terminator, so the address is taken before
         // ReleaseBuffer measures the text again.
         s->EnsureLength(3);
         memcpy(s->GetBuffer(), "xyz", 3);
         const void* p = s->GetBuffer();
         s->ReleaseBuffer();
         return p;
       }},
      {"SetAt", [](CKeelString* s) -> const void* {
         // Index 0 lies past the end of an empty string, so the write has to grow it first.
         s->SetAt(0, 'q');
         return std::as_const(*s).GetBuffer();
       }},
  };
  // Pairs each maker with each writer, 10 by 6, because a string may come to share the terminator
  // in one way and be written in another.
  for (const Maker& maker : makers) {
    for (const Writer& writer : writers) {
      SCOPED_TRACE(std::string(maker.name) + " / " + writer.name);
      // Created before the string under test, so the shared terminators are already in use when
      // the write happens. Being const, they are read without being given blocks of their own.
      const CKeelString bystander;
      const CKeelString wideBystander = WideString(u"");
      CKeelString s = maker.make();
      ASSERT_TRUE(s.IsEmpty());
      const void* written = writer.write(&s);
      EXPECT_NE(written, bystander.GetBuffer());
      EXPECT_NE(written, wideBystander.GetBuffer());
      EXPECT_EQ(Narrow(bystander), "");
      EXPECT_EQ(Wide(wideBystander), u"");
      const char zero[2] = {0, 0};
      // Hashing reads the terminator bytes themselves, so a stray write into them would show here
      // as well.
      EXPECT_EQ(bystander.GetHash(), CalculateCrc64(zero, 1));
      EXPECT_EQ(wideBystander.GetHash(), CalculateCrc64(zero, 2));
      // A string made after the write must be empty too, as it takes the same shared terminator.
      EXPECT_EQ(CKeelString().GetLength(), 0);
    }
  }
  // A filled copy of an empty string leaves the original empty, and the other way round.
  CKeelString original;
  CKeelString copy(original);
  copy.Append("filled");
  EXPECT_EQ(Narrow(original), "");
  original.Append("own");
  EXPECT_EQ(Narrow(copy), "filled");
  EXPECT_EQ(Narrow(original), "own");
}

TEST(KeelString, HashIsCrc64OfTextAndTerminatorPerWidth) {
  CKeelString narrow("abc");
  // Four bytes are three letters and the terminator; the wide text takes eight, four units of two
  // bytes. The same text therefore hashes differently in the two widths.
  EXPECT_EQ(narrow.GetHash(), CalculateCrc64("abc", 4));
  const char16_t wideText[] = u"abc";
  EXPECT_EQ(WideString(u"abc").GetHash(), CalculateCrc64(wideText, 8));
  EXPECT_NE(narrow.GetHash(), WideString(u"abc").GetHash());
}

TEST(KeelString, ConstructionAndAssignment) {
  EXPECT_EQ(Narrow(CKeelString('x')), "x");
  EXPECT_TRUE(CKeelString('\0').IsEmpty());
  // A null pointer constructs an empty string, whereas assigning null further down is refused and
  // keeps the old text.
  EXPECT_TRUE(CKeelString(static_cast<const char*>(nullptr)).IsEmpty());
  EXPECT_TRUE(CKeelString(static_cast<const CKeelString*>(nullptr)).IsEmpty());
  const CKeelString source("abc");
  EXPECT_EQ(Narrow(CKeelString(&source)), "abc");

  CKeelString s("keep");
  EXPECT_FALSE(s.Assign(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(s.Assign(static_cast<const char16_t*>(nullptr)));
  // Self-assignment reports false because nothing changes.
  EXPECT_FALSE(s.Assign(s));
  EXPECT_EQ(Narrow(s), "keep");
  s = u"wide";
  EXPECT_EQ(Wide(s), u"wide");
  EXPECT_EQ(s.GetLength(), 4);
  // The byte length leaves out the terminator: four units of two bytes give 8.
  EXPECT_EQ(s.GetByteLength(), 8);
  CKeelString copy(s);
  EXPECT_EQ(Wide(copy), u"wide");
  // Bytes of 0x80 and above assigned directly stay as they are.
  s = "\x93x\x94\x96\x99";
  EXPECT_EQ(Narrow(s), "\x93x\x94\x96\x99");
  CKeelString empty;
  empty.Free();
  // Copying from a string without a block yields an ordinary empty string, so the target's buffer
  // is not null.
  s = empty;
  EXPECT_EQ(Narrow(s), "");
  EXPECT_NE(s.GetBuffer(), nullptr);
  // Assigning its own text into a string is safe.
  s = "abcdef";
  // The source lies inside the string's own block, so its text must be copied out before that
  // block is released or overwritten. Skipping two characters leaves "cdef".
  s.Assign(s.GetBuffer() + 2);
  EXPECT_EQ(Narrow(s), "cdef");
}

TEST(KeelString, AppendTakesTheWidthOfTheAppendedString) {
  CKeelString s("ab");
  EXPECT_TRUE(s.Append(WideString(u"c\u00E9")));
  EXPECT_EQ(Wide(s), u"abc\u00E9");
  // An 8-bit argument narrows the wide string first. U+00E9 has no ASCII counterpart and is
  // dropped, so "abc" plus "d" gives "abcd".
  EXPECT_TRUE(s.Append(CKeelString("d")));
  EXPECT_EQ(Narrow(s), "abcd");
  EXPECT_FALSE(s.Append(CKeelString()));
  EXPECT_FALSE(s.Append(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(s.Append(""));
  EXPECT_FALSE(s.Append(u""));
  EXPECT_TRUE(s.IsWide());  // converted even though nothing was appended
  // The appended byte 0x93 is kept as it is; the mapping to plain ASCII touches text that is being
  // narrowed, not the argument.
  EXPECT_TRUE(s.Append("\x93"));
  EXPECT_EQ(Narrow(s), "abcd\x93");
  s += "x";
  // Null is ignored by the operator, so the text continues with "xy".
  s += static_cast<const char*>(nullptr);
  s += CKeelString("y");
  EXPECT_EQ(Narrow(s), "abcd\x93xy");
  // The source grows along with the target here, so the append must work from the original length
  // and text.
  EXPECT_TRUE(s.Append(s));
  EXPECT_EQ(Narrow(s), "abcd\x93xyabcd\x93xy");
  const CKeelString base("base");
  EXPECT_EQ(Narrow(base + "!"), "base!");
  EXPECT_EQ(Narrow(base + CKeelString("?")), "base?");
  EXPECT_EQ(Narrow(base), "base");
  CKeelString none;
  none.Free();
  // A string without a block gets one on its first append.
  EXPECT_TRUE(none.Append("z"));
  EXPECT_EQ(Narrow(none), "z");
}

// A join is the copy of the left string with the right one appended, whatever the widths and
// whether either is empty, holds no block or has zeros inside its length.
TEST(KeelString, JoiningIsACopyWithAnAppend) {
  // Compares width, length, presence of a block and then the raw bytes with their terminator. A
  // string comparison would stop at the first zero and miss a difference behind it. The null test
  // must come before memcmp, which needs valid pointers.
  auto sameString = [](const CKeelString& a, const CKeelString& b) {
    return a.IsWide() == b.IsWide() && a.GetByteLength() == b.GetByteLength() &&
           (a.GetBuffer() == nullptr) == (b.GetBuffer() == nullptr) &&
           (a.GetBuffer() == nullptr ||
            memcmp(a.GetBuffer(), b.GetBuffer(), a.GetByteLength() + (a.IsWide() ? 2 : 1)) == 0);
  };
  CKeelString freed;
  freed.Free();
  CKeelString grown("ab");
  // Length 4 with two letters leaves two zeros that count as part of the text, so a join has to
  // place the right side after them and not after "ab".
  grown.GrowLength(4);
  const CKeelString lefts[] = {CKeelString("left"), WideString(u"l\u00E9ft"), CKeelString(),
                               WideString(u""), freed, grown};
  const CKeelString rights[] = {CKeelString("right"), WideString(u"r\u00EFght"), CKeelString(),
                                WideString(u""), freed, grown};
  const char* const texts[] = {"text", "", nullptr, "\x93"};
  for (const CKeelString& left : lefts) {
    for (const CKeelString& right : rights) {
      CKeelString expected(left);
      expected.Append(right);
      EXPECT_TRUE(sameString(left + right, expected));
    }
    for (const char* text : texts) {
      CKeelString expected(left);
      // Joining with null gives the plain copy with its width kept. Joining with "" differs: on a
      // wide left side it appends nothing but still narrows the text.
      if (text != nullptr) expected.Append(text);
      EXPECT_TRUE(sameString(left + text, expected)) << (text ? text : "(null)");
    }
  }
}

TEST(KeelString, WideTextBecomesPlainAscii) {
  CKeelString s = WideString(
      u"R\u2019n \u2013 \u201Cx\u201D \u2026 caf\u00E9");
  // With true, typographic characters are replaced by ASCII ones: curly quotes become straight,
  // the en dash a hyphen and the ellipsis three dots. U+00E9 has no replacement and disappears, so
  // the text ends in "caf".
  EXPECT_TRUE(s.ConvertToNarrow(true));
  EXPECT_EQ(Narrow(s), "R'n - \"x\" ... caf");
  // The text is already 8-bit, so there is nothing to convert.
  EXPECT_FALSE(s.ConvertToNarrow(true));

  struct Case {
    const char16_t* wide;
    const char* narrow;
  };
  // The literal with the control characters is split after \x01 because a hex escape takes in
  // every hex digit that follows: \x01d would be the single character 0x1D.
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
  // Losing the only character still counts as a conversion. Empty wide text reports false below,
  // yet it ends up 8-bit as well.
  EXPECT_TRUE(gone.ConvertToNarrow(true));
  EXPECT_EQ(Narrow(gone), "");
  CKeelString empty = WideString(u"");
  EXPECT_FALSE(empty.ConvertToNarrow(true));
  EXPECT_EQ(Narrow(empty), "");
}

TEST(KeelString, MakePlainAsciiMapsWindowsPunctuation) {
  CKeelString s("\x93x\x94\x96\x99");
  // Returns whether anything changed, so text that is already plain, empty or wide gives false.
  // Wide text is not handled here; ConvertToNarrow(true) does that.
  EXPECT_TRUE(s.MakePlainAscii());
  EXPECT_EQ(Narrow(s), "\"x\"-'");
  CKeelString plain("plain");
  EXPECT_FALSE(plain.MakePlainAscii());
  CKeelString grave("`a\xB4\xE9");
  // The grave accent and byte 0xB4 both become an apostrophe, while 0xE9 is removed.
  EXPECT_TRUE(grave.MakePlainAscii());
  EXPECT_EQ(Narrow(grave), "'a'");
  EXPECT_FALSE(CKeelString().MakePlainAscii());
  CKeelString wide = WideString(u"x");
  EXPECT_FALSE(wide.MakePlainAscii());
}

TEST(KeelString, ConvertToWideWidensEachByte) {
  CKeelString s("a\x93");
  // Each byte is widened by value: 0x93 becomes U+0093, not the curly quote that byte means in
  // Windows code pages.
  EXPECT_TRUE(s.ConvertToWide());
  EXPECT_EQ(Wide(s), u"a\u0093");
  EXPECT_EQ(s.GetByteLength(), 4);
  EXPECT_FALSE(s.ConvertToWide());
  EXPECT_EQ(std::u16string(s.GetWideText()), u"a\u0093");
  // The way back goes through the ASCII mapping, so U+0093 returns as a straight quote and not as
  // byte 0x93. A round trip through the wide form can therefore change the text.
  EXPECT_STREQ(s.GetNarrowText(), "a\"");
  CKeelString none;
  none.Free();
  // A string without a block yields empty text, not null, so callers can use the pointer directly.
  EXPECT_STREQ(none.GetNarrowText(), "");
}

TEST(KeelString, FormatIsBoundedAndRefusesWhatDoesNotFit) {
  CKeelString s("old");
  // %ld takes 32 bits and %I64d takes 64, as on Windows. The casts matter because variadic
  // arguments are not converted to what the format expects.
  EXPECT_TRUE(s.Format("Table_%ld.dat %I64d %s", static_cast<int32_t>(7), static_cast<int64_t>(-1),
                       "x"));
  EXPECT_EQ(Narrow(s), "Table_7.dat -1 x");
  // An empty result counts as failure, just like a null format or an unknown conversion.
  EXPECT_FALSE(s.Format("%s", ""));
  EXPECT_FALSE(s.Format(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(s.Format("%q"));
  // 4095 characters and the terminator fill 4096 units. One more character is refused outright
  // instead of being cut, and the old text stays.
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
  // In a wide format %s expects wide text, and the string turns wide with the result.
  EXPECT_TRUE(s.Format(WideString(u"%s=%d"), u"n", 5));
  EXPECT_EQ(Wide(s), u"n=5");
  EXPECT_FALSE(s.Format(CKeelString(), 5));
  EXPECT_FALSE(s.Format(WideString(u"%s"), u""));
  EXPECT_EQ(Wide(s), u"n=5");
}

TEST(KeelString, LengthAndDirectWrites) {
  CKeelString s("abc");
  // Asking for the position just past "abc" grows the string to length 4 with a zero there, so
  // even a call meant for reading can change the length. A negative index gives null.
  char* third = s.CharAt(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(*third, 0);
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_EQ(s.CharAt(-1), nullptr);

  CKeelString w;
  // Sets the length to 5 at once, although no text has been written yet. After writing into the
  // buffer, ReleaseBuffer must be called to bring the length back to the text, here from 5 to 2.
  ASSERT_TRUE(w.EnsureLength(5));
  EXPECT_FALSE(w.EnsureLength(0));
  memcpy(w.GetBuffer(), "hi", 2);
  EXPECT_EQ(w.GetLength(), 5);
  EXPECT_TRUE(w.ReleaseBuffer());
  EXPECT_EQ(Narrow(w), "hi");
  // Equal hashes show that the measured length is used and not the five characters reserved
  // before.
  EXPECT_EQ(w.GetHash(), CKeelString("hi").GetHash());

  // Growth works in one direction: from 2 to 4 succeeds, and a second call with 4 has nothing to
  // do.
  EXPECT_TRUE(w.GrowLength(4));
  EXPECT_FALSE(w.GrowLength(4));
  EXPECT_EQ(w.GetLength(), 4);
  EXPECT_TRUE(w.SetAt(1, '\0'));
  EXPECT_EQ(w.GetLength(), 4);  // until the text is measured again
  w.ReleaseBuffer();
  EXPECT_EQ(Narrow(w), "h");
  EXPECT_FALSE(w.SetAt(-1, 'x'));

  // A wide character on 8-bit text widens it first instead of writing past the block.
  CKeelString n("ab");
  // Index 3 is past the end of "ab", so the text is widened, grown to length 4 and padded: a, b,
  // zero, euro sign.
  EXPECT_TRUE(n.SetAt(3, u'\u20AC'));
  EXPECT_TRUE(n.IsWide());
  EXPECT_EQ(n.GetLength(), 4);
  EXPECT_EQ(n.WideCharAt(3)[0], u'\u20AC');
  EXPECT_EQ(n.WideCharAt(2)[0], 0);
  CKeelString m("xyz");
  // Asking for a character in the other width converts the whole string, so the call changes the
  // object and not just the type of the pointer. CharAt turns it back below.
  EXPECT_EQ(*m.WideCharAt(1), u'y');
  EXPECT_TRUE(m.IsWide());
  EXPECT_EQ(*m.CharAt(2), 'z');
  EXPECT_FALSE(m.IsWide());
}

TEST(KeelString, TruncateFixedWidthAndLastChar) {
  CKeelString s("abcdef");
  EXPECT_TRUE(s.Truncate(3));
  EXPECT_EQ(Narrow(s), "abc");
  // Truncate only shortens, so a limit equal to the current length changes nothing and returns
  // false.
  EXPECT_FALSE(s.Truncate(3));
  EXPECT_FALSE(s.Truncate(-1));
  EXPECT_EQ(s.GetLastChar(), 'c');
  EXPECT_EQ(CKeelString().GetLastChar(), 0);

  struct Case {
    const char* text;
    int32_t width;
    bool result;
    const char* want;
  };
  // Width 5 pads "ab" with three blanks and width 1 cuts it to "a". The result tells whether the
  // text changed, so width 2 gives false, as does a negative width, which is refused.
  const Case cases[] = {
      {"ab", 5, true, "ab   "}, {"ab", 1, true, "a"}, {"ab", 2, false, "ab"},
      {"ab", 0, true, ""},      {"", 2, true, "  "},  {"ab", -1, false, "ab"},
  };
  for (const Case& c : cases) {
    CKeelString t(c.text);
    EXPECT_EQ(t.SetFixedWidth(c.width), c.result) << c.text << c.width;
    EXPECT_EQ(Narrow(t), c.want) << c.text << c.width;
  }
  CKeelString wide = WideString(u"ab");
  EXPECT_TRUE(wide.SetFixedWidth(3));
  EXPECT_EQ(Wide(wide), u"ab ");
  EXPECT_TRUE(wide.Truncate(1));
  EXPECT_EQ(Wide(wide), u"a");
  // One unit is left, and it still takes two bytes.
  EXPECT_EQ(wide.GetByteLength(), 2);
}

TEST(KeelString, Search) {
  const CKeelString s("Hello World, hello");
  struct Case {
    int32_t got;
    int32_t want;
  };
  // Positions count from 0 in an 18-character text, with "World" at 6 and the second "hello" at
  // 13. A start of 18 is already past the text, and from 17 just one character remains, too few
  // for "lo". Empty text is found at the start by an exact search but not when case is ignored.
  // Counting skips past each match, so "aaaa" holds "aa" twice and not three times.
  const Case cases[] = {
      {s.Find('o'), 4},
      {s.Find('o', 5), 7},
      {s.Find('z'), -1},
      {s.Find('\0'), -1},  // the terminator is not part of the text
      {s.FindNoCase('h', 1), 13},
      {s.Find("hello"), 13},
      {s.Find("hello", 0, true), 0},
      {s.FindNoCase("WORLD"), 6},
      {s.Find(""), 0},
      {s.Find("", 0, true), -1},
      {s.Find(static_cast<const char*>(nullptr)), -1},
      {s.Find("o", 18), -1},
      {s.Find("o", -1), -1},
      {s.Find("lo", 17), -1},
      {s.Find(u"Hello"), -1},  // an 8-bit string never contains wide text
      {s.Find(u'H'), -1},
      {s.Find(CKeelString("World")), 6},
      {s.FindNoCase(CKeelString("WORLD")), 6},
      {s.Find(WideString(u"World")), -1},
      {CKeelString().Find(""), -1},
      {s.CountOccurrencesNoCase(CKeelString("HELLO")), 2},
      {CKeelString("aaaa").CountOccurrencesNoCase(CKeelString("aa")), 2},
      {s.CountOccurrencesNoCase(CKeelString()), 0},
  };
  // The searches already ran while the table was being built, so the index is what identifies a
  // failing row.
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  }

  const CKeelString w = WideString(u"Caf\u00C9 caf\u00E9 CAFE");
  // U+00C9 matches itself at 0, but from 1 onward the only candidate ends in U+00E9, which is not
  // folded to it. For the same reason "cafe" is first found at 10, since an accented letter does
  // not match a plain one.
  const Case wideCases[] = {
      {w.Find(u"caf"), 5},
      {w.Find(u"CAF\u00C9", 0, true), 0},  // only ASCII letters fold
      {w.Find(u"caf\u00C9", 1, true), -1},
      {w.Find(u'\u00E9'), 8},
      {w.Find(u'\0', 3), -1},
      {w.Find("CAFE"), 10},  // 8-bit text is looked for unit by unit
      {w.FindNoCase("cafe"), 10},
      {w.FindNoCase(WideString(u"CAFE")), 10},
  };
  for (size_t i = 0; i < sizeof(wideCases) / sizeof(wideCases[0]); ++i) {
    EXPECT_EQ(wideCases[i].got, wideCases[i].want) << "wide case " << i;
  }
  EXPECT_TRUE(w.ContainsNonAscii());
  // Byte 0xE9 in 8-bit text does not count; the wide text above does.
  EXPECT_FALSE(CKeelString("\xE9").ContainsNonAscii());
  EXPECT_TRUE(CKeelString("a\rb").ContainsLineBreak());
  EXPECT_TRUE(WideString(u"a\n").ContainsLineBreak());
  EXPECT_FALSE(CKeelString("ab").ContainsLineBreak());
  EXPECT_TRUE(CKeelString("a1").ContainsDigit());
  // U+0661 is a digit in Unicode, but only 0 to 9 are recognised.
  EXPECT_FALSE(WideString(u"ab\u0661").ContainsDigit());
}

TEST(KeelString, Replace) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    bool ignoreCase;
    bool result;
    const char* want;
  };
  // The scan goes on behind the inserted text. Otherwise replacing "a" with "aa" would find its
  // own output again and never end. Matches do not overlap: in "aaa" the first two letters become
  // "b" and the last stays. An empty or null search text and a null replacement are refused, while
  // an empty replacement deletes the matches.
  const Case cases[] = {
      {"banana", "a", "aa", false, true, "baanaanaa"},
      {"banana", "an", "", false, true, "ba"},
      {"banana", "AN", "x", true, true, "bxxa"},
      {"banana", "AN", "x", false, false, "banana"},
      {"banana", "", "x", false, false, "banana"},
      {"banana", nullptr, "x", false, false, "banana"},
      {"banana", "a", nullptr, false, false, "banana"},
      {"aaa", "aa", "b", false, true, "ba"},
      {"", "a", "b", false, false, ""},
  };
  for (const Case& c : cases) {
    CKeelString s(c.text);
    EXPECT_EQ(s.Replace(c.find, c.replacement, c.ignoreCase), c.result) << c.text;
    EXPECT_EQ(Narrow(s), c.want) << c.text;
  }
  CKeelString w = WideString(u"\u00E9t\u00E9 ETE");
  EXPECT_TRUE(w.Replace(u"\u00E9", u"e", false));
  EXPECT_EQ(Wide(w), u"ete ETE");
  // Ignoring case also catches "ETE", so both words change.
  EXPECT_TRUE(w.Replace(u"ete", u"\u00E9t\u00E9", true));
  EXPECT_EQ(Wide(w), u"\u00E9t\u00E9 \u00E9t\u00E9");
  // 8-bit arguments work on wide text, which stays wide. The reverse is refused below: wide
  // arguments find nothing in 8-bit text.
  EXPECT_TRUE(w.Replace("t", "T"));
  EXPECT_EQ(Wide(w), u"\u00E9T\u00E9 \u00E9T\u00E9");
  CKeelString n("abc");
  EXPECT_FALSE(n.Replace(u"a", u"b", false));
  EXPECT_EQ(Narrow(n), "abc");
}

TEST(KeelString, CaseTrimAndSubstring) {
  CKeelString s("Ab\xC9z");
  // Case changes touch ASCII letters only; byte 0xC9 and U+00C9 pass through both directions
  // unchanged.
  EXPECT_TRUE(s.MakeUpper());
  EXPECT_EQ(Narrow(s), "AB\xC9Z");
  EXPECT_TRUE(s.MakeLower());
  EXPECT_EQ(Narrow(s), "ab\xC9z");
  CKeelString w = WideString(u"\u00C9a");
  EXPECT_TRUE(w.MakeUpper());
  EXPECT_EQ(Wide(w), u"\u00C9A");
  EXPECT_FALSE(CKeelString().MakeUpper());
  EXPECT_FALSE(CKeelString().MakeLower());

  struct TrimCase {
    const char* text;
    bool left;
    bool result;
    const char* want;
  };
  // Blanks are space, tab, carriage return and line feed. The vertical tab and byte 0xA0 stay, and
  // the call returns false when nothing was cut.
  const TrimCase trims[] = {
      {"   ", true, true, ""},          {"   ", false, true, ""},
      {"ab\t\r\n", false, true, "ab"}, {"\t\n x", true, true, "x"},
      {"\xA0x\xA0", true, false, "\xA0x\xA0"}, {"\xA0x\xA0", false, false, "\xA0x\xA0"},
      {"", true, false, ""},            {"\vx", true, false, "\vx"},
  };
  for (const TrimCase& t : trims) {
    CKeelString c(t.text);
    EXPECT_EQ(t.left ? c.TrimLeft() : c.TrimRight(), t.result) << t.text;
    EXPECT_EQ(Narrow(c), t.want) << t.text;
  }
  CKeelString wt = WideString(u" \u00E9 ");
  EXPECT_TRUE(wt.TrimLeft());
  EXPECT_TRUE(wt.TrimRight());
  EXPECT_EQ(Wide(wt), u"\u00E9");

  const CKeelString text("abcdefg");
  struct SubCase {
    int32_t first;
    int32_t last;
    const char* want;
  };
  // Both positions are inclusive, so 2 to 4 gives "cde". A last position of -1 means the end of
  // the text, and one beyond the end is clipped. A negative first position, one past the text, or
  // a last position before the first gives an empty string.
  const SubCase subs[] = {{2, 4, "cde"}, {2, -1, "cdefg"}, {7, -1, ""}, {4, 2, ""},
                          {4, 3, ""},    {0, 99, "abcdefg"}, {-1, 3, ""}, {6, 6, "g"}};
  for (const SubCase& c : subs) {
    EXPECT_EQ(Narrow(text.Substring(c.first, c.last)), c.want) << c.first << "," << c.last;
  }
  EXPECT_EQ(Wide(WideString(u"\u00E9abc").Substring(0, 1)), u"\u00E9a");
}

TEST(KeelString, Comparison) {
  const CKeelString abc("abc");
  EXPECT_TRUE(abc == CKeelString("abc"));
  // Equality looks at the characters and not the storage, in either order of operands. That holds
  // for ASCII; U+00E9 and byte 0xE9 are not equal.
  EXPECT_TRUE(abc == WideString(u"abc"));
  EXPECT_TRUE(WideString(u"abc") == abc);
  EXPECT_FALSE(abc == CKeelString("abd"));
  EXPECT_FALSE(abc == CKeelString("ab"));
  EXPECT_TRUE(abc != CKeelString("ABC"));
  EXPECT_TRUE(CKeelString() == WideString(u""));
  EXPECT_FALSE(WideString(u"ab\u00E9") == CKeelString("ab\xE9"));

  EXPECT_TRUE(CKeelString("abc") < CKeelString("abd"));
  EXPECT_TRUE(CKeelString("b") > CKeelString("abc"));
  EXPECT_TRUE(CKeelString("\xE9") > CKeelString("z"));  // unsigned bytes
  EXPECT_TRUE(WideString(u"ab") < WideString(u"ac"));
  EXPECT_TRUE(WideString(u"ab") < CKeelString("ac"));
  // With an empty string on the left or right, neither operator reports an order against "a".
  // CompareNoCase does rank the empty string first, with -1 and 1.
  EXPECT_FALSE(CKeelString() < CKeelString("a"));
  EXPECT_FALSE(CKeelString("a") > CKeelString());
  EXPECT_FALSE(CKeelString("a") < CKeelString());

  EXPECT_EQ(CKeelString().CompareNoCase(CKeelString()), 0);
  EXPECT_EQ(CKeelString().CompareNoCase(CKeelString("a")), -1);
  EXPECT_EQ(CKeelString("a").CompareNoCase(CKeelString()), 1);
  EXPECT_EQ(CKeelString("HeLLo").CompareNoCase(CKeelString("hello")), 0);
  EXPECT_LT(CKeelString("apple").CompareNoCase(CKeelString("BANANA")), 0);
  EXPECT_GT(CKeelString("b").CompareNoCase(CKeelString("A")), 0);
  EXPECT_EQ(CKeelString("x").CompareNoCase(static_cast<const char*>(nullptr)), 0);
  // U+00E9 drops out when the wide text is compared with 8-bit text, which leaves "Name" against
  // "NAME".
  EXPECT_EQ(WideString(u"Name\u00E9").CompareNoCase("NAME"), 0);
  // The argument keeps its width.
  const CKeelString wideArgument = WideString(u"HELLO");
  EXPECT_EQ(CKeelString("hello").CompareNoCase(wideArgument), 0);
  EXPECT_TRUE(wideArgument.IsWide());
  CKeelString narrowArgument("HELLO");
  EXPECT_EQ(WideString(u"hello").CompareNoCase(narrowArgument), 0);
  EXPECT_FALSE(narrowArgument.IsWide());
}

TEST(KeelString, SplitNumber) {
  struct Case {
    const char* text;
    int64_t number;
    const char* rest;
  };
  // In the first row the digits of 1,234 join across the comma into 1234, while 56 after the next
  // word is not added to the number, yet its digits are left out of the rest as well. The minus
  // sign stays in the rest, so the number is not negative. A value too large for 64 bits stops at
  // INT64_MAX.
  const Case cases[] = {
      {"Check 1,234 paid 56", 1234, "Check , paid "},
      {"-12", 12, "-"},
      {"abc", 0, "abc"},
      {"1.5", 15, "."},
      {"99999999999999999999999x", INT64_MAX, "x"},
  };
  for (const Case& c : cases) {
    // The outputs start with values no case expects, so a result that was never written would
    // show.
    int64_t number = -1;
    CKeelString rest("old");
    EXPECT_TRUE(CKeelString(c.text).SplitNumber(&number, &rest)) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
    EXPECT_EQ(Narrow(rest), c.rest) << c.text;
  }
  int64_t number = -1;
  CKeelString rest("old");
  // Empty input reports false but still clears both outputs, to 0 and to empty text.
  EXPECT_FALSE(CKeelString().SplitNumber(&number, &rest));
  EXPECT_EQ(number, 0);
  EXPECT_EQ(Narrow(rest), "");
  EXPECT_FALSE(CKeelString("1").SplitNumber(nullptr, &rest));
  EXPECT_TRUE(WideString(u"No 7 \u00E9").SplitNumber(&number, &rest));
  EXPECT_EQ(number, 7);
  EXPECT_EQ(Wide(rest), u"No  \u00E9");
}

TEST(KeelString, AddTrailingBackslash) {
  CKeelString path("C:\\dir");
  EXPECT_TRUE(path.AddTrailingBackslash());
  EXPECT_EQ(Narrow(path), "C:\\dir\\");
  // The backslash is already there, so nothing is added and the result is false.
  EXPECT_FALSE(path.AddTrailingBackslash());
  CKeelString wide = WideString(u"C:\\dir\\");
  EXPECT_FALSE(wide.AddTrailingBackslash());
  wide = u"C:\\dir";
  // The backslash is appended as 8-bit text, which narrows the wide path. When nothing has to be
  // added, no append takes place.
  EXPECT_TRUE(wide.AddTrailingBackslash());
  EXPECT_EQ(Narrow(wide), "C:\\dir\\");
  CKeelString empty;
  // An empty path becomes a lone backslash.
  EXPECT_TRUE(empty.AddTrailingBackslash());
  EXPECT_EQ(Narrow(empty), "\\");
}

TEST(KeelString, CopyIntoBufferKeepsTheBlock) {
  CKeelString s("abcd");
  const char* block = s.GetBuffer();
  EXPECT_TRUE(s.CopyIntoBuffer("xy"));
  // The text is written into the existing block, so a pointer taken earlier stays valid. The price
  // is a fixed capacity: "abcd" has five bytes, and "12345" would need six with its terminator.
  EXPECT_EQ(s.GetBuffer(), block);
  EXPECT_STREQ(s.GetBuffer(), "xy");
  EXPECT_FALSE(s.CopyIntoBuffer("12345"));
  EXPECT_FALSE(s.CopyIntoBuffer(static_cast<const char*>(nullptr)));
  // Five bytes hold one UTF-16 unit and its terminator; a refused wide copy leaves the
  // string 8-bit and readable.
  s = "abcd";
  EXPECT_FALSE(s.CopyIntoBuffer(u"xyz"));
  EXPECT_FALSE(s.IsWide());
  EXPECT_EQ(Narrow(s), "abcd");
  EXPECT_TRUE(s.CopyIntoBuffer(u"x"));
  EXPECT_TRUE(s.IsWide());
  EXPECT_EQ(Wide(s), u"x");
  CKeelString none;
  none.Free();
  // Without a block there is no room even for a terminator.
  EXPECT_FALSE(none.CopyIntoBuffer(""));
}

TEST(KeelString, LoadStringAssignsTheResourceText) {
  CKeelString s("unchanged");
  EXPECT_FALSE(s.LoadString(0));
#ifdef _WIN32
  EXPECT_FALSE(s.LoadString(0xFFF0));
#else
  static const std::string longText(5000, 'r');
  // The row with a null text ends the table. The table and the long text are static, so they stay
  // alive for as long as the table is registered.
  static const KeelStringResource table[] = {{7, "Seven"}, {8, ""}, {9, longText.c_str()}, {0, nullptr}};
  KeelSetStringResourceTable(table);
  EXPECT_TRUE(s.LoadString(7));
  EXPECT_EQ(Narrow(s), "Seven");
  // An entry with empty text fails just like the missing id 10, and the string keeps "Seven" both
  // times.
  EXPECT_FALSE(s.LoadString(8));
  EXPECT_FALSE(s.LoadString(10));
  EXPECT_EQ(Narrow(s), "Seven");
  EXPECT_TRUE(s.LoadString(9));
  // Longer resource text is cut to 4095 characters and still counts as loaded, unlike Format,
  // which refuses what does not fit.
  EXPECT_EQ(s.GetLength(), 4095);
  // The table is global state, so it is unregistered before the test ends; id 7 is then no longer
  // found.
  KeelSetStringResourceTable(nullptr);
#endif
  EXPECT_FALSE(s.LoadString(7));
}

}  // namespace
