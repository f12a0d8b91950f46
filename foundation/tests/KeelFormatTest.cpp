/*
 * Pins the results of printf-like formatting and scanf-like scanning for 8-bit and UTF-16 text.
 * Most formatting tests are tables of actual and expected texts, made through the helpers F and W,
 * which pass their arguments to the va_list functions. Tests of buffer limits, bad formats and
 * scanning call the functions directly, because they also check the return value and what is left
 * in the output. Formatting returns the length or -1; scanning returns the number of values
 * stored, or -1 when the text ends before the first conversion.
 */
#include "foundation/KeelFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Formats into a fixed buffer and returns the text, or "<error>" on a negative result. The
// reported length must match the terminated text. Nothing checks the variadic arguments against
// the format, so callers must pass the exact width a conversion reads, which is why the tables
// contain casts.
std::string F(const char* format, ...) {
  char out[512];
  va_list args;
  va_start(args, format);
  const int32_t n = KeelFormatV(out, sizeof(out), format, args);
  va_end(args);
  if (n < 0) return "<error>";
  EXPECT_EQ(static_cast<size_t>(n), strlen(out)) << format;
  return out;
}

// The capacity is counted in char16_t units, not bytes. The result is built from the returned
// length, so it does not depend on the terminator.
std::u16string W(const char16_t* format, ...) {
  char16_t out[256];
  va_list args;
  va_start(args, format);
  const int32_t n = KeelFormatWideV(out, 256, format, args);
  va_end(args);
  if (n < 0) return u"<error>";
  return std::u16string(out, static_cast<size_t>(n));
}

struct FormatCase {
  std::string got;
  const char* want;
};

TEST(KeelFormat, IntegersFollowTheWindowsLengthModifiers) {
  // "%ld" reads 32 bits on every platform, while "%I64d" and "%lld" read 64. The short forms keep
  // only the low bits: 70000 - 65536 = 4464 for "%hd" and 300 - 256 = 44 for "%hhd". A negative
  // "*" width aligns left, and a precision switches off zero padding, so "%08.3d" of 5 is five
  // blanks and 005.
  const FormatCase cases[] = {
      {F("%d|%i", 42, -7), "42|-7"},
      {F("%5d|%-5d|%05d", -42, 7, -42), "  -42|7    |-0042"},
      {F("%+d|% d|%.3d|%.0d|", 5, 5, 7, 0), "+5| 5|007||"},
      {F("%x|%X|%#x|%#X|%#x", 255, 255, 255, 255, 0), "ff|FF|0xff|0XFF|0"},
      {F("%o|%#o|%#o", 8, 8, 0), "10|010|0"},
      {F("%u", static_cast<uint32_t>(-1)), "4294967295"},
      {F("%ld|%lu|%lx", INT32_MIN, UINT32_MAX, static_cast<uint32_t>(0xDEADBEEF)),
       "-2147483648|4294967295|deadbeef"},
      {F("%I64d|%lld", INT64_MIN, static_cast<int64_t>(1) << 40), "-9223372036854775808|1099511627776"},
      {F("%I64u|%I64x|%llX", UINT64_MAX, static_cast<uint64_t>(0xABCDEF0123ull),
         static_cast<uint64_t>(255)),
       "18446744073709551615|abcdef0123|FF"},
      {F("%zu|%hd|%hu|%hhd", static_cast<size_t>(12), 70000, 65537, 300), "12|4464|1|44"},
      {F("%*d|%-*d|%*d|", 5, 42, 4, 1, -4, 1), "   42|1   |1   |"},
      {F("%08.3d", 5), "     005"},
      {F("Table_%ld.dat", static_cast<int32_t>(12)), "Table_12.dat"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(KeelFormat, TextAndCharacters) {
  // A pointer prints at full width without a 0x prefix: with 8-byte pointers that is twelve zeros
  // and then 1234. The string must outlive the table, which keeps only its c_str().
  const std::string pointer = std::string(2 * sizeof(void*) - 4, '0') + "1234";
  // Narrowing keeps a character that fits in one byte, such as U+00E9, and turns the euro sign,
  // U+20AC, into a question mark.
  const FormatCase cases[] = {
      {F("%c|%3c|%-3c|", 'A', 'b', 'c'), "A|  b|c  |"},
      {F("%s|%.2s|%5s|%-5s|", "abc", "abc", "abc", "abc"), "abc|ab|  abc|abc  |"},
      {F("%S|%ls|%hs", u"wide", u"long", "short"), "wide|long|short"},
      {F("%s|%S", static_cast<const char*>(nullptr), static_cast<const char16_t*>(nullptr)),
       "(null)|(null)"},
      {F("%S", u"caf\u00E9 \u20AC"), "caf\xE9 ?"},
      {F("100%%"), "100%"},
      {F("%p", reinterpret_cast<void*>(0x1234)), pointer.c_str()},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.got, c.want);
}

// The digits come from the C99 formatter of each runtime; these cases pin rounding, exponent
// width and the spelling of infinities so that a difference between the builds shows up.
TEST(KeelFormat, DoublesFormatAsC99) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Exact ties round to the even digit, so 0.5 gives 0 and 2.5 gives 2. 2.675 gives 2.67 because
  // the nearest double lies just below it. Infinity is padded with blanks even when zeros are
  // asked for.
  const FormatCase cases[] = {
      {F("%f|%.2f|%.0f|%.0f|%.0f", 1.5, 2.675, 0.5, 1.5, 2.5), "1.500000|2.67|0|2|2"},
      {F("%e|%.3e|%E", 100000.0, 0.0, 1.25e-300), "1.000000e+05|0.000e+00|1.250000E-300"},
      {F("%g|%g|%g|%G|%g", 100000.0, 1e6, 0.0001, 1e-5, 123456789.0),
       "100000|1e+06|0.0001|1E-05|1.23457e+08"},
      {F("%.17g|%.15g", 0.1, 1234567.891), "0.10000000000000001|1234567.891"},
      {F("%08.2f|%+.1f|% .1f|%#.0f|%-7.1f|", -3.5, 2.0, 2.0, 3.0, 1.25), "-0003.50|+2.0| 2.0|3.|1.2    |"},
      {F("%f|%F|%5.1f|%f|%05f", inf, -inf, nan, -nan, inf), "inf|-INF|  nan|-nan|  inf"},
      {F("%.*f", 2, 3.14159), "3.14"},
      {F("%f", -0.0), "-0.000000"},
      {F("%.1f", 1e22), "10000000000000000000000.0"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(KeelFormat, OutputIsBoundedAndAlwaysTerminated) {
  char out[8];
  // Filling the buffer first proves that the terminator is written by the formatter.
  memset(out, 'x', sizeof(out));
  // The size includes the terminator: "abc" fits in 4 but not in 3, where the call fails and
  // leaves the part that fits.
  EXPECT_EQ(KeelFormat(out, 4, "abc"), 3);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(KeelFormat(out, 3, "abc"), -1);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(KeelFormat(out, 1, ""), 0);
  EXPECT_EQ(KeelFormat(out, 1, "a"), -1);
  EXPECT_STREQ(out, "");
  out[0] = 'x';
  // With a size of 0 not even a terminator may be written, so the x must survive.
  EXPECT_EQ(KeelFormat(out, 0, "a"), -1);
  EXPECT_EQ(out[0], 'x');
  // A huge width must not write past the buffer: seven blanks and the terminator fill its 8 bytes.
  EXPECT_EQ(KeelFormat(out, sizeof(out), "%2000000000d", 1), -1);
  EXPECT_STREQ(out, "       ");
  EXPECT_EQ(KeelFormat(out, sizeof(out), "%s", "0123456789"), -1);
  EXPECT_STREQ(out, "0123456");
}

TEST(KeelFormat, MalformedFormatsFail) {
  // Each format breaks at its first conversion, so the text before it, "ab", is all that remains.
  // An oversized precision or width is refused as well, not cut down.
  const char* formats[] = {"ab%q", "ab%", "ab%I6d", "ab%n", "ab%.5000f", "ab%Lf", "ab%99999999999d"};
  for (const char* format : formats) {
    char out[32];
    int32_t ignored = 0;
    EXPECT_EQ(KeelFormat(out, sizeof(out), format, &ignored), -1) << format;
    EXPECT_STREQ(out, "ab") << format;
  }
  char out[4];
  EXPECT_EQ(KeelFormat(out, sizeof(out), nullptr), -1);
  EXPECT_STREQ(out, "");
}

TEST(KeelFormat, WideFormatSwapsTheMeaningOfCapitalS) {
  // In a wide format "%s" takes wide text and "%S" narrow text, the reverse of the 8-bit
  // formatter. "%hs" and "%ls" mean the same in both.
  EXPECT_EQ(W(u"%s|%S|%hs|%ls", u"wide", "narrow", "short", u"long"), u"wide|narrow|short|long");
  EXPECT_EQ(W(u"%d|%c|%.2f|%5.1e", 42, 0x20AC, 1.25, 1500.0), u"42|\u20AC|1.25|1.5e+03");
  // 8-bit text widens byte by byte: Windows-1252 quotes land in the C1 range.
  EXPECT_EQ(W(u"%S", "\x93x\x94"), u"\u0093x\u0094");
  char16_t out[4];
  EXPECT_EQ(KeelFormatWide(out, 4, u"%s", u"abcd"), -1);
  EXPECT_EQ(std::u16string(out), u"abc");
}

TEST(KeelScan, IntegersSaturateInsteadOfWrapping) {
  int32_t a = 0, b = 0, c = 0;
  EXPECT_EQ(KeelScan("10,0,-5", "%ld,%ld,%ld", &a, &b, &c), 3);
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, -5);

  struct Case64 {
    const char* text;
    int64_t want;
  };
  // Values out of range stop at the nearest limit, and the scan still counts them as stored.
  const Case64 cases64[] = {
      {"9223372036854775807", INT64_MAX},
      {"99999999999999999999", INT64_MAX},
      {"-99999999999999999999", INT64_MIN},
      {"-9223372036854775808", INT64_MIN},
      {"  +17", 17},
  };
  for (const Case64& t : cases64) {
    int64_t v = 0;
    EXPECT_EQ(KeelScan(t.text, "%I64d", &v), 1) << t.text;
    EXPECT_EQ(v, t.want) << t.text;
    // Reset so that the second scan cannot pass on the value left by the first.
    v = 0;
    EXPECT_EQ(KeelScan(t.text, "%lld", &v), 1) << t.text;
    EXPECT_EQ(v, t.want) << t.text;
  }
  uint64_t u64 = 0;
  EXPECT_EQ(KeelScan("18446744073709551616", "%I64u", &u64), 1);
  EXPECT_EQ(u64, UINT64_MAX);
  int32_t i32 = 0;
  EXPECT_EQ(KeelScan("99999999999", "%d", &i32), 1);
  EXPECT_EQ(i32, INT32_MAX);
  EXPECT_EQ(KeelScan("-99999999999", "%ld", &i32), 1);
  EXPECT_EQ(i32, INT32_MIN);
  uint32_t u32 = 0;
  // A minus sign is accepted for an unsigned conversion and wraps: -1 becomes 0xFFFFFFFF.
  EXPECT_EQ(KeelScan("-1", "%u", &u32), 1);
  EXPECT_EQ(u32, 0xFFFFFFFFu);
  int16_t i16 = 0;
  EXPECT_EQ(KeelScan("40000", "%hd", &i16), 1);
  EXPECT_EQ(i16, INT16_MAX);
}

TEST(KeelScan, BasesAndFloats) {
  struct Case {
    const char* text;
    const char* format;
    int32_t want;
  };
  // "%i" takes its base from the prefix, so 0x10 is 16 and 010 is 8. "0xg" still stores the 0
  // before the x, and "%3d" reads just 123 of 12345.
  const Case cases[] = {
      {"0x1F", "%x", 31}, {"1f", "%x", 31}, {"0x10", "%i", 16}, {"010", "%i", 8},
      {"-12", "%i", -12}, {"17", "%o", 15}, {"0xg", "%x", 0},   {"12345", "%3d", 123},
  };
  for (const Case& c : cases) {
    // No case expects -99, so a scan that stores nothing is noticed.
    int32_t v = -99;
    EXPECT_EQ(KeelScan(c.text, c.format, &v), 1) << c.text;
    EXPECT_EQ(v, c.want) << c.text;
  }
  float f = 0;
  double d = 0;
  EXPECT_EQ(KeelScan("3.25 -1.5e3", "%f %lf", &f, &d), 2);
  EXPECT_EQ(f, 3.25f);
  EXPECT_EQ(d, -1500.0);
  // All three values go to the same variable, leaving the last. "7e" has no exponent digits and is
  // read as 7.
  EXPECT_EQ(KeelScan("0.1 .5 7e", "%lf %lf %lf", &d, &d, &d), 3);
  EXPECT_EQ(d, 7.0);
  EXPECT_EQ(KeelScan("-inf", "%lf", &d), 1);
  EXPECT_TRUE(std::isinf(d) && d < 0);
  EXPECT_EQ(KeelScan("2.2250738585072014e-308", "%lf", &d), 1);
  EXPECT_EQ(d, std::numeric_limits<double>::min());
}

TEST(KeelScan, TextSetsAndCounts) {
  char word[16] = {};
  char other[16] = {};
  EXPECT_EQ(KeelScan("  hello world", "%s %s", word, other), 2);
  EXPECT_STREQ(word, "hello");
  EXPECT_STREQ(other, "world");
  EXPECT_EQ(KeelScan("abcdef", "%3s", word), 1);
  EXPECT_STREQ(word, "abc");
  char c[4] = {};
  // "%c" does not skip blanks, so the first character is the space. It adds no terminator either;
  // the zeroed array provides it.
  EXPECT_EQ(KeelScan(" xy", "%c%2c", c, c + 1), 2);
  EXPECT_STREQ(c, " xy");
  EXPECT_EQ(KeelScan("abc123", "%[a-z]", word), 1);
  EXPECT_STREQ(word, "abc");
  EXPECT_EQ(KeelScan("one,two", "%[^,],%s", word, other), 2);
  EXPECT_STREQ(word, "one");
  EXPECT_STREQ(other, "two");
  // A bracket right after the opening one belongs to the set, so the set is ] and x, and the scan
  // stops at y.
  EXPECT_EQ(KeelScan("]x]y", "%[]x]", word), 1);
  EXPECT_STREQ(word, "]x]");
  int32_t n = 0, v = 0;
  // "%n" stores how many characters were read so far but does not raise the returned count; "%*d"
  // below reads a number without storing or counting it.
  EXPECT_EQ(KeelScan("123abc", "%d%n", &v, &n), 1);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(KeelScan("1 2", "%*d %d", &v), 1);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(KeelScan("50%", "%d%%", &v), 1);
  char16_t wide[8] = {};
  EXPECT_EQ(KeelScan("ab", "%ls", wide), 1);
  EXPECT_EQ(std::u16string(wide), u"ab");
}

TEST(KeelScan, StopsAtTheFirstFailure) {
  int32_t a = 0, b = 0;
  struct Case {
    const char* text;
    const char* format;
    int32_t want;
  };
  // Text that runs out before the first conversion gives -1, whereas text that does not match
  // gives 0. An unknown conversion stops the scan and keeps the count reached, as in "1 2" with
  // "%d %q".
  const Case cases[] = {
      {"", "%d", -1},      {"   ", "%d", -1},    {"abc", "%d", 0},      {"1", "%d %d", 1},
      {"1+2", "%d-%d", 1}, {"x", "%d", 0},       {"", "abc%d", -1},     {"1 2", "%d %q", 1},
      {"-", "%d", 0},      {"", "", 0},          {"1.5", "%Lf", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeelScan(c.text, c.format, &a, &b), c.want) << c.text;
  EXPECT_EQ(KeelScan(nullptr, "%d", &a), -1);
}

TEST(KeelScan, WideScannerWritesWideText) {
  int32_t n = 0;
  char16_t text[8] = {};
  char narrow[8] = {};
  int64_t big = 0;
  // Here "%s" fills a char16_t buffer and "%hs" a char buffer, where the euro sign becomes a
  // question mark.
  EXPECT_EQ(KeelScanWide(u"12 ab \u20AC 99999999999999999999", u"%d %s %hs %I64d", &n, text,
                         narrow, &big),
            4);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(std::u16string(text), u"ab");
  EXPECT_STREQ(narrow, "?");
  EXPECT_EQ(big, INT64_MAX);
  EXPECT_EQ(KeelWideLength(u"abc"), 3u);
  EXPECT_EQ(KeelWideLength(nullptr), 0u);
}

}  // namespace
