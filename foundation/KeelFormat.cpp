/*
 * Formats and scans text in the printf and scanf manner for char and char16_t alike, with one
 * template body for both. For output, FormatImpl copies literal text to a sink and turns each
 * directive into a FieldSpec, from which FormatOne picks the argument type and the writer; the
 * sink keeps count and guards the buffer end. For input, CScanner walks format and text together
 * and stores through pointer arguments. Both sides take arguments strictly in format order, so a
 * type that does not match its directive can upset that argument and those after it.
 */
#include "foundation/KeelFormat.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Both the formatter and the scanner are written once over the code unit type (char or
// char16_t). Format directives are plain ASCII, so a unit of either width compares against them
// directly.

namespace {

// A va_list travels inside a struct passed by reference, so that nested helpers that take
// arguments leave the caller's position advanced on every ABI (on Win64 va_list is a plain pointer
// and would be copied by value otherwise).
struct ArgList {
  va_list ap;
};

// ---------------------------------------------------------------------------------------------
// Formatting

enum class LengthModifier { kNone, kChar, kShort, kLong32, kLong64, kSize };

// One parsed directive. A precision of -1 means none was given, which differs from 0: the value 0
// prints as "0" under %d and as nothing under %.0d. ParseFieldSpec leaves width at 0 or more and
// turns a negative precision into -1.
struct FieldSpec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  int32_t width = 0;
  int32_t precision = -1;
  LengthModifier length = LengthModifier::kNone;
  uint32_t conversion = 0;
};

// Bounded output that counts each unit offered to Put, written or not. One place is kept for the
// terminator, so a capacity of 4 holds 3 units and the fourth sets m_overflow. That flag stays set
// and makes Finish return -1, so a null buffer cannot be used to measure a length as with
// snprintf.
template <typename CharT>
class CFormatSink {
 public:
  CFormatSink(CharT* out, size_t capacity) : m_out(out), m_capacity(capacity) {}

  // Units that do not fit an 8-bit output (UTF-16 units above 0xFF) become '?'.
  void Put(uint32_t unit) {
    if (sizeof(CharT) == 1 && unit > 0xFF) unit = '?';
    if (m_out != nullptr && m_count + 1 < m_capacity) {
      m_out[m_count] = static_cast<CharT>(unit);
    } else {
      m_overflow = true;
    }
    ++m_count;
  }

  void Repeat(uint32_t unit, int64_t times) {
    // Once full, nothing more is written; a huge width must not loop for long.
    for (int64_t i = 0; i < times && !m_overflow; ++i) Put(unit);
  }

  void PutAscii(const char* text, size_t length) {
    for (size_t i = 0; i < length && !m_overflow; ++i) Put(static_cast<unsigned char>(text[i]));
  }

  int32_t Finish(bool malformed) {
    if (m_out != nullptr && m_capacity > 0) {
      // Text is terminated on failure too: after an overflow the terminator takes the last place,
      // behind the units that fitted.
      m_out[m_count < m_capacity ? m_count : m_capacity - 1] = 0;
    }
    if (malformed || m_overflow || m_capacity == 0 || m_count > INT32_MAX) return -1;
    return static_cast<int32_t>(m_count);
  }

 private:
  CharT* m_out;
  size_t m_capacity;
  size_t m_count = 0;
  bool m_overflow = false;
};

// Writes prefix (sign or "0x"), zeros, body with the field's padding: spaces on the left unless
// left-justified, zeros between prefix and body when zero-padding applies.
template <typename CharT>
void EmitPadded(CFormatSink<CharT>& sink, const FieldSpec& conv, const char* prefix,
                size_t prefixLength, const char* body, size_t bodyLength, int64_t zeros,
                bool zeroPad) {
  // For %+06d and 42 the prefix is "+", the body "42" and used is 3; the padding of 3 turns into
  // zeros and gives "+00042". Left-justifying wins over zero-padding, since zeros after the number
  // would change its value.
  const int64_t used = static_cast<int64_t>(prefixLength + bodyLength) + zeros;
  int64_t padding = conv.width > used ? conv.width - used : 0;
  if (zeroPad && !conv.left) {
    zeros += padding;
    padding = 0;
  }
  if (!conv.left) sink.Repeat(' ', padding);
  sink.PutAscii(prefix, prefixLength);
  sink.Repeat('0', zeros);
  sink.PutAscii(body, bodyLength);
  if (conv.left) sink.Repeat(' ', padding);
}

template <typename CharT>
void FormatInteger(CFormatSink<CharT>& sink, const FieldSpec& conv, uint64_t magnitude,
                   bool negative, bool isSigned) {
  uint32_t base = 10;
  const char* digitSet = "0123456789abcdef";
  if (conv.conversion == 'x') base = 16;
  if (conv.conversion == 'X') {
    base = 16;
    digitSet = "0123456789ABCDEF";
  }
  if (conv.conversion == 'o') base = 8;

  char digits[32];
  size_t count = 0;
  for (uint64_t v = magnitude; v != 0; v /= base) digits[count++] = digitSet[v % base];
  if (magnitude == 0 && conv.precision != 0) digits[count++] = '0';
  char body[32];
  for (size_t i = 0; i < count; ++i) body[i] = digits[count - 1 - i];

  char prefix[3];
  size_t prefixLength = 0;
  if (isSigned) {
    if (negative) {
      prefix[prefixLength++] = '-';
    } else if (conv.plus) {
      prefix[prefixLength++] = '+';
    } else if (conv.space) {
      prefix[prefixLength++] = ' ';
    }
  }
  if (conv.alternate && base == 16 && magnitude != 0) {
    prefix[prefixLength++] = '0';
    prefix[prefixLength++] = static_cast<char>(conv.conversion);
  }
  // Precision is the least number of digits: %.5d with -42 has two, so three zeros follow the sign
  // and give "-00042".
  int64_t zeros = static_cast<int64_t>(conv.precision) - static_cast<int64_t>(count);
  if (zeros < 0) zeros = 0;
  // Octal marks itself by a leading zero, added when none is there yet: 8 under %#o gives "010",
  // while 0 stays "0".
  if (conv.alternate && base == 8 && zeros == 0 && (count == 0 || body[0] != '0')) zeros = 1;
  EmitPadded(sink, conv, prefix, prefixLength, body, count, zeros,
             conv.zero && conv.precision < 0);
}

// Small types arrive promoted to int and are cut back here, so %hhd with 300 prints 44. The l
// modifier falls to the default and reads 32 bits, as long does on Windows; a 64-bit value needs
// ll, I64 or, in a 64-bit build, z.
template <typename CharT>
void FormatSignedArgument(CFormatSink<CharT>& sink, const FieldSpec& conv, ArgList& args) {
  int64_t value = 0;
  switch (conv.length) {
    case LengthModifier::kChar: value = static_cast<signed char>(va_arg(args.ap, int)); break;
    case LengthModifier::kShort: value = static_cast<int16_t>(va_arg(args.ap, int)); break;
    case LengthModifier::kLong64: value = va_arg(args.ap, long long); break;
    case LengthModifier::kSize: value = va_arg(args.ap, ptrdiff_t); break;
    default: value = va_arg(args.ap, int32_t); break;
  }
  // Negating in unsigned arithmetic keeps INT64_MIN defined: its magnitude 2^63 has no signed
  // 64-bit form.
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  FormatInteger(sink, conv, magnitude, value < 0, true);
}

template <typename CharT>
void FormatUnsignedArgument(CFormatSink<CharT>& sink, const FieldSpec& conv, ArgList& args) {
  uint64_t value = 0;
  switch (conv.length) {
    case LengthModifier::kChar: value = static_cast<unsigned char>(va_arg(args.ap, unsigned)); break;
    case LengthModifier::kShort: value = static_cast<uint16_t>(va_arg(args.ap, unsigned)); break;
    case LengthModifier::kLong64: value = va_arg(args.ap, unsigned long long); break;
    case LengthModifier::kSize: value = va_arg(args.ap, size_t); break;
    default: value = va_arg(args.ap, uint32_t); break;
  }
  FormatInteger(sink, conv, value, false, false);
}

// Writes the address at full width in capital hex digits without 0x: 0x1A2B in a 64-bit build is
// twelve zeros and 1A2B. Precision and the 0 flag have no effect, and null prints as zeros.
template <typename CharT>
void FormatPointer(CFormatSink<CharT>& sink, const FieldSpec& conv, ArgList& args) {
  uintptr_t value = reinterpret_cast<uintptr_t>(va_arg(args.ap, void*));
  char body[2 * sizeof(void*)];
  for (size_t i = 0; i < sizeof(body); ++i) {
    body[sizeof(body) - 1 - i] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  }
  EmitPadded(sink, conv, "", 0, body, sizeof(body), 0, false);
}

// The sign is split off and the runtime formats the magnitude alone, without the width; EmitPadded
// can then put padding zeros between sign and digits.
template <typename CharT>
void FormatDouble(CFormatSink<CharT>& sink, const FieldSpec& conv, double value) {
  const uint32_t conversion = conv.conversion;
  const bool upper = conversion == 'F' || conversion == 'E' || conversion == 'G';
  char sign[2] = {0, 0};
  // signbit also sees the sign of -0.0 and of a NaN, which a comparison with 0 would miss.
  if (std::signbit(value)) {
    sign[0] = '-';
  } else if (conv.plus) {
    sign[0] = '+';
  } else if (conv.space) {
    sign[0] = ' ';
  }
  const size_t signLength = sign[0] != 0 ? 1 : 0;
  if (!std::isfinite(value)) {
    // Written here rather than by the runtime so both builds agree on the spelling of "-nan".
    const char* body = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    EmitPadded(sink, conv, sign, signLength, body, 3, 0, false);
    return;
  }
  char directive[16];
  snprintf(directive, sizeof(directive), "%%%s.*%c", conv.alternate ? "#" : "",
           static_cast<char>(conversion));
  const int precision = conv.precision < 0 ? 6 : conv.precision;
  const double magnitude = std::fabs(value);
  char small[128];
  std::string large;
  const char* body = small;
  int length = snprintf(small, sizeof(small), directive, precision, magnitude);
  if (length < 0) return;
  // snprintf returns the length it needed even when cut short. 1e300 under %f needs 308
  // characters, so it is formatted again into large.
  if (static_cast<size_t>(length) >= sizeof(small)) {
    large.resize(static_cast<size_t>(length) + 1);
    snprintf(&large[0], large.size(), directive, precision, magnitude);
    body = large.c_str();
  }
  // The runtime writes the decimal point of the current locale; it is put back to '.', so a comma
  // locale gives "3.50" too.
  const char point = *std::localeconv()->decimal_point;
  if (point != '.') {
    char* found = const_cast<char*>(strchr(body, point));
    if (found != nullptr) *found = '.';
  }
  // Unlike for integers, a precision leaves the 0 flag in force: %08.2f with 3.5 gives "00003.50".
  EmitPadded(sink, conv, sign, signLength, body, static_cast<size_t>(length), 0, conv.zero);
}

// Writes text of either width; precision (when not negative) limits the number of units.
template <typename CharT, typename TextT>
void FormatText(CFormatSink<CharT>& sink, const FieldSpec& conv, const TextT* text) {
  // Spelled out unit by unit so that one definition serves both text widths. Precision applies to
  // it as well, so %.3s with null prints "(nu".
  static const TextT kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  if (text == nullptr) text = kNull;
  size_t length = 0;
  while (text[length] != 0 && (conv.precision < 0 || length < static_cast<size_t>(conv.precision))) {
    ++length;
  }
  const int64_t padding = conv.width > static_cast<int64_t>(length) ? conv.width - length : 0;
  if (!conv.left) sink.Repeat(' ', padding);
  for (size_t i = 0; i < length; ++i) {
    if (sizeof(TextT) == 1) {
      sink.Put(static_cast<unsigned char>(text[i]));
    } else {
      sink.Put(static_cast<uint16_t>(text[i]));
    }
  }
  if (conv.left) sink.Repeat(' ', padding);
}

// Decides whether %s/%c names 8-bit text: the format's own width unless h, l or the capital
// letter says otherwise (the Windows rule).
template <typename CharT>
bool NamesNarrowText(const FieldSpec& conv) {
  if (conv.length == LengthModifier::kShort) return true;
  if (conv.length == LengthModifier::kLong32) return false;
  // Capitals swap the width: %s in a char format names char text and %S names char16_t text, and
  // in a char16_t format it is the other way round.
  const bool capital = conv.conversion == 'S' || conv.conversion == 'C';
  return (sizeof(CharT) == 1) != capital;
}

// Takes the argument that the conversion letter and length name and hands it to the matching
// writer. False makes FormatImpl give up on the rest of the format. The letter n falls to the
// default, so formatting never stores through an argument.
template <typename CharT>
bool FormatOne(CFormatSink<CharT>& sink, const FieldSpec& conv, ArgList& args) {
  switch (conv.conversion) {
    case 'd':
    case 'i':
      FormatSignedArgument(sink, conv, args);
      return true;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      FormatUnsignedArgument(sink, conv, args);
      return true;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      if (conv.length == LengthModifier::kChar || conv.length == LengthModifier::kShort) return false;
      // No double has more than about 1,100 significant decimals; a larger precision is a fault
      // in the format, not a request for a megabyte of zeros.
      if (conv.precision > 1100) return false;
      FormatDouble(sink, conv, va_arg(args.ap, double));
      return true;
    case 'p':
      FormatPointer(sink, conv, args);
      return true;
    case 's':
    case 'S':
      if (NamesNarrowText<CharT>(conv)) {
        FormatText(sink, conv, va_arg(args.ap, const char*));
      } else {
        FormatText(sink, conv, va_arg(args.ap, const char16_t*));
      }
      return true;
    case 'c':
    case 'C': {
      const int value = va_arg(args.ap, int);
      const uint32_t unit = NamesNarrowText<CharT>(conv) ? static_cast<unsigned char>(value)
                                                         : static_cast<uint16_t>(value);
      const int64_t padding = conv.width > 1 ? conv.width - 1 : 0;
      if (!conv.left) sink.Repeat(' ', padding);
      sink.Put(unit);
      if (conv.left) sink.Repeat(' ', padding);
      return true;
    }
    default:
      return false;
  }
}

template <typename CharT>
bool IsDigit(CharT c) {
  return c >= '0' && c <= '9';
}

// Reads a width or precision: digits, or '*' taking an int argument. Returns false on a number too
// large to be meant.
template <typename CharT>
bool ParseCount(const CharT*& p, ArgList& args, int32_t* value, bool* fromArgument) {
  *fromArgument = false;
  if (*p == '*') {
    ++p;
    *value = va_arg(args.ap, int);
    *fromArgument = true;
    return true;
  }
  // No digits at all leave 0, so "%.f" asks for precision 0. Checking after each digit stops v
  // long before 64 bits could overflow.
  int64_t v = 0;
  while (IsDigit(*p)) {
    v = v * 10 + (*p - '0');
    if (v > INT32_MAX) return false;
    ++p;
  }
  *value = static_cast<int32_t>(v);
  return true;
}

template <typename CharT>
bool ParseLength(const CharT*& p, LengthModifier* length) {
  switch (*p) {
    case 'h':
      ++p;
      *length = LengthModifier::kShort;
      if (*p == 'h') {
        ++p;
        *length = LengthModifier::kChar;
      }
      return true;
    case 'l':
      ++p;
      *length = LengthModifier::kLong32;
      if (*p == 'l') {
        ++p;
        *length = LengthModifier::kLong64;
      }
      return true;
    case 'z':
      ++p;
      *length = LengthModifier::kSize;
      return true;
    case 'I':
      if (p[1] == '6' && p[2] == '4') {
        p += 3;
        *length = LengthModifier::kLong64;
        return true;
      }
      if (p[1] == '3' && p[2] == '2') {
        p += 3;
        *length = LengthModifier::kLong32;
        return true;
      }
      return false;
    default:
      return true;
  }
}

// Parses one directive after its '%'; p is left after the conversion letter.
template <typename CharT>
bool ParseFieldSpec(const CharT*& p, ArgList& args, FieldSpec* conv) {
  // Flags come in any order and may repeat. A leading 0 is taken here as a flag, so in %08d
  // ParseCount sees just the 8.
  for (;; ++p) {
    if (*p == '-') {
      conv->left = true;
    } else if (*p == '+') {
      conv->plus = true;
    } else if (*p == ' ') {
      conv->space = true;
    } else if (*p == '#') {
      conv->alternate = true;
    } else if (*p == '0') {
      conv->zero = true;
    } else {
      break;
    }
  }
  bool fromArgument = false;
  if (!ParseCount(p, args, &conv->width, &fromArgument)) return false;
  // A negative width from '*' means left-justified at its absolute value, so -5 acts as %-5.
  // INT32_MIN has no positive counterpart and becomes INT32_MAX.
  if (conv->width < 0) {
    conv->left = true;
    conv->width = conv->width == INT32_MIN ? INT32_MAX : -conv->width;
  }
  if (*p == '.') {
    ++p;
    if (!ParseCount(p, args, &conv->precision, &fromArgument)) return false;
    if (conv->precision < 0) conv->precision = -1;
  }
  if (!ParseLength(p, &conv->length)) return false;
  // Tested before p moves on, so a format such as "%5" does not carry the reader past its
  // terminator.
  if (*p == 0) return false;
  conv->conversion = static_cast<uint32_t>(*p++);
  return true;
}

// Works on its own copy of the caller's list, which therefore stays where it was. A malformed
// directive ends the loop, with the output so far kept and terminated but -1 returned.
template <typename CharT>
int32_t FormatImpl(CharT* out, size_t capacity, const CharT* format, va_list source) {
  CFormatSink<CharT> sink(out, capacity);
  if (format == nullptr) return sink.Finish(true);
  ArgList args;
  va_copy(args.ap, source);
  bool malformed = false;
  for (const CharT* p = format; *p != 0 && !malformed;) {
    if (*p != '%') {
      sink.Put(static_cast<uint32_t>(*p++));
      continue;
    }
    ++p;
    if (*p == '%') {
      sink.Put('%');
      ++p;
      continue;
    }
    FieldSpec conv;
    // The order matters: '*' arguments for width and precision precede the value in the list, so
    // parsing has to finish before FormatOne takes it.
    malformed = !ParseFieldSpec(p, args, &conv) || !FormatOne(sink, conv, args);
  }
  va_end(args.ap);
  return sink.Finish(malformed);
}

// ---------------------------------------------------------------------------------------------
// Scanning

template <typename CharT>
bool IsSpace(CharT c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// 99 lies above each base in use, so a test against the base also rejects units that are no digit;
// 'x' gives 33, which ends a hex number.
template <typename CharT>
int32_t DigitValue(CharT c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Why the scan stopped. Input failure means the text ran out, matching failure that it did not
// fit. The first, when no conversion has finished yet, turns Run's result into -1; the others
// leave the count of stored arguments.
enum class ScanStop { kNone, kInputFailure, kMatchingFailure, kMalformed };

// Reads ahead by offsets from m_pos and moves it once an item has matched, so a failed number or
// word is left unread. m_args is a reference to the list in ScanImpl, which has to outlive the
// scanner.
template <typename CharT>
class CScanner {
 public:
  CScanner(const CharT* text, ArgList& args) : m_text(text), m_args(args) {}

  int32_t Run(const CharT* format) {
    ScanStop stop = ScanStop::kNone;
    for (const CharT* p = format; *p != 0 && stop == ScanStop::kNone;) {
      if (IsSpace(*p)) {
        while (IsSpace(*p)) ++p;
        SkipSpace();
      } else if (*p != '%') {
        stop = MatchLiteral(*p++);
      } else if (p[1] == '%') {
        p += 2;
        SkipSpace();
        stop = MatchLiteral('%');
      } else {
        ++p;
        stop = Directive(p);
      }
    }
    // m_conversions counts suppressed items too. "%*d %d" on "5" converts one and then meets the
    // end, so the result is 0 and not -1.
    if (stop == ScanStop::kInputFailure && m_conversions == 0) return -1;
    return m_assigned;
  }

 private:
  struct ScanDirective {
    bool suppress = false;
    size_t width = 0;  // 0: no limit
    LengthModifier length = LengthModifier::kNone;
    uint32_t conversion = 0;
  };

  CharT Peek(size_t ahead = 0) const {
    for (size_t i = 0; i < ahead; ++i) {
      if (m_text[m_pos + i] == 0) return 0;
    }
    return m_text[m_pos + ahead];
  }

  void SkipSpace() {
    while (IsSpace(m_text[m_pos])) ++m_pos;
  }

  ScanStop MatchLiteral(CharT c) {
    if (m_text[m_pos] == 0) return ScanStop::kInputFailure;
    if (m_text[m_pos] != c) return ScanStop::kMatchingFailure;
    ++m_pos;
    return ScanStop::kNone;
  }

  ScanStop Directive(const CharT*& p) {
    ScanDirective d;
    if (*p == '*') {
      d.suppress = true;
      ++p;
    }
    while (IsDigit(*p)) {
      d.width = d.width * 10 + static_cast<size_t>(*p - '0');
      if (d.width > 0x7FFFFFFF) return ScanStop::kMalformed;
      ++p;
    }
    // No "L": long double differs between the builds, and nothing here reads one.
    if (!ParseLength(p, &d.length)) return ScanStop::kMalformed;
    if (*p == 0) return ScanStop::kMalformed;
    d.conversion = static_cast<uint32_t>(*p++);
    // n, c and [ are dealt with first because they do not skip leading white space. The n
    // directive stores the offset reached and counts neither as a conversion nor as an assignment.
    switch (d.conversion) {
      case 'n':
        if (!d.suppress) *va_arg(m_args.ap, int32_t*) = static_cast<int32_t>(m_pos);
        return ScanStop::kNone;
      case 'c':
        return ScanCharacters(d);
      case '[':
        return ScanSet(d, p);
      default:
        break;
    }
    SkipSpace();
    if (m_text[m_pos] == 0) return ScanStop::kInputFailure;
    switch (d.conversion) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        return ScanInteger(d);
      case 'f':
      case 'e':
      case 'g':
      case 'E':
      case 'G':
      case 'F':
        return ScanFloat(d);
      case 's':
      case 'S':
        return ScanString(d);
      default:
        return ScanStop::kMalformed;
    }
  }

  bool InLimit(size_t used, const ScanDirective& d) const { return d.width == 0 || used < d.width; }

  ScanStop ScanInteger(const ScanDirective& d) {
    size_t used = 0;
    bool negative = false;
    if (Peek() == '+' || Peek() == '-') {
      negative = Peek() == '-';
      ++used;
    }
    int32_t base = 10;
    if (d.conversion == 'x' || d.conversion == 'X') base = 16;
    if (d.conversion == 'o') base = 8;
    if (d.conversion == 'i') base = 0;
    // The prefix counts when a hex digit follows it within the width. %2x on "0x1F" cannot reach
    // that digit, so it reads 0 and leaves "x1F" in the text.
    const bool zeroAhead = InLimit(used, d) && Peek(used) == '0';
    const bool hexPrefix = zeroAhead && InLimit(used + 2, d) &&
                           (Peek(used + 1) == 'x' || Peek(used + 1) == 'X') &&
                           DigitValue(Peek(used + 2)) < 16;
    if ((base == 16 || base == 0) && hexPrefix) {
      base = 16;
      used += 2;
    } else if (base == 0) {
      // For %i the text picks the base: "0x10" gives 16, "010" gives 8 and "10" gives 10.
      base = zeroAhead ? 8 : 10;
    }
    uint64_t magnitude = 0;
    bool overflow = false;
    size_t digits = 0;
    while (InLimit(used, d) && DigitValue(Peek(used)) < base) {
      const uint64_t digit = static_cast<uint64_t>(DigitValue(Peek(used)));
      if (magnitude > (UINT64_MAX - digit) / static_cast<uint64_t>(base)) overflow = true;
      magnitude = magnitude * static_cast<uint64_t>(base) + digit;
      ++used;
      ++digits;
    }
    if (digits == 0) return ScanStop::kMatchingFailure;
    m_pos += used;
    ++m_conversions;
    if (overflow) magnitude = UINT64_MAX;
    if (!d.suppress) StoreInteger(d, magnitude, negative);
    return ScanStop::kNone;
  }

  // Saturates to the destination's range; unsigned destinations take a negated value modulo
  // their size, as strtoul does.
  void StoreInteger(const ScanDirective& d, uint64_t magnitude, bool negative) {
    // Examples for 16 bits: 70000 stores 32767 under %hd and 65535 under %hu, and -2 stores 65534
    // under %hu.
    const bool isSigned = d.conversion == 'd' || d.conversion == 'i';
    int64_t signedValue = 0;
    if (negative) {
      // A magnitude of exactly 2^63 lands here too and gives INT64_MIN without a negation that
      // would overflow.
      signedValue = magnitude > static_cast<uint64_t>(INT64_MAX) ? INT64_MIN
                                                                 : -static_cast<int64_t>(magnitude);
    } else {
      signedValue = magnitude > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                                 : static_cast<int64_t>(magnitude);
    }
    const uint64_t unsignedValue =
        negative && magnitude != UINT64_MAX ? 0 - magnitude : magnitude;
    switch (d.length) {
      case LengthModifier::kLong64:
        if (isSigned) {
          *va_arg(m_args.ap, int64_t*) = signedValue;
        } else {
          *va_arg(m_args.ap, uint64_t*) = unsignedValue;
        }
        break;
      case LengthModifier::kShort:
        if (isSigned) {
          *va_arg(m_args.ap, int16_t*) = static_cast<int16_t>(Clamp(signedValue, INT16_MIN, INT16_MAX));
        } else {
          *va_arg(m_args.ap, uint16_t*) = static_cast<uint16_t>(
              negative ? unsignedValue : (unsignedValue > UINT16_MAX ? UINT16_MAX : unsignedValue));
        }
        break;
      case LengthModifier::kChar:
        if (isSigned) {
          *va_arg(m_args.ap, int8_t*) = static_cast<int8_t>(Clamp(signedValue, INT8_MIN, INT8_MAX));
        } else {
          *va_arg(m_args.ap, uint8_t*) = static_cast<uint8_t>(
              negative ? unsignedValue : (unsignedValue > UINT8_MAX ? UINT8_MAX : unsignedValue));
        }
        break;
      case LengthModifier::kSize:
        *va_arg(m_args.ap, size_t*) = static_cast<size_t>(unsignedValue);
        break;
      default:
        if (isSigned) {
          *va_arg(m_args.ap, int32_t*) = static_cast<int32_t>(Clamp(signedValue, INT32_MIN, INT32_MAX));
        } else {
          *va_arg(m_args.ap, uint32_t*) = static_cast<uint32_t>(
              negative ? unsignedValue : (unsignedValue > UINT32_MAX ? UINT32_MAX : unsignedValue));
        }
        break;
    }
    ++m_assigned;
  }

  static int64_t Clamp(int64_t v, int64_t low, int64_t high) {
    return v < low ? low : (v > high ? high : v);
  }

  // Matches a word (case-insensitive ASCII) at offset used; returns its length or 0.
  size_t MatchWord(size_t used, const char* word, const ScanDirective& d) const {
    size_t i = 0;
    for (; word[i] != 0; ++i) {
      const CharT c = Peek(used + i);
      // word has to be lower case, since 0x20 is set in the text unit before comparing. The whole
      // word must fit the width.
      if (!InLimit(used + i, d) || c == 0 || (c | 0x20) != word[i]) return 0;
    }
    return i;
  }

  ScanStop ScanFloat(const ScanDirective& d) {
    std::string number;
    size_t used = 0;
    if (Peek() == '+' || Peek() == '-') {
      number += static_cast<char>(Peek());
      ++used;
    }
    // The long word goes first; otherwise "infinity" would match "inf" and leave "inity". With %3f
    // the long one does not fit and "inf" is taken.
    size_t word = MatchWord(used, "infinity", d);
    if (word == 0) word = MatchWord(used, "inf", d);
    if (word == 0) word = MatchWord(used, "nan", d);
    if (word != 0) {
      for (size_t i = 0; i < word; ++i) number += static_cast<char>(Peek(used + i));
      used += word;
    } else {
      size_t digits = 0;
      bool point = false;
      while (InLimit(used, d)) {
        const CharT c = Peek(used);
        if (IsDigit(c)) {
          ++digits;
        } else if (c == '.' && !point) {
          point = true;
        } else {
          break;
        }
        number += static_cast<char>(c);
        ++used;
      }
      if (digits == 0) return ScanStop::kMatchingFailure;
      // The exponent is taken with its digits or not at all: "1e+" gives 1 and leaves "e+" in the
      // text, because exponent looks ahead without moving used.
      if (InLimit(used, d) && (Peek(used) == 'e' || Peek(used) == 'E')) {
        size_t exponent = used + 1;
        if (InLimit(exponent, d) && (Peek(exponent) == '+' || Peek(exponent) == '-')) ++exponent;
        if (InLimit(exponent, d) && IsDigit(Peek(exponent))) {
          while (used < exponent) number += static_cast<char>(Peek(used++));
          while (InLimit(used, d) && IsDigit(Peek(used))) number += static_cast<char>(Peek(used++));
        }
      }
    }
    m_pos += used;
    ++m_conversions;
    if (d.suppress) return ScanStop::kNone;
    // strtod and strtof expect the current locale's decimal point, while the text is read with '.'
    // whatever the locale.
    const char point = *std::localeconv()->decimal_point;
    for (char& c : number) {
      if (c == '.') c = point;
    }
    // Plain %f stores a float and %lf a double, so the modifier has to match the pointer passed.
    if (d.length == LengthModifier::kLong32 || d.length == LengthModifier::kLong64) {
      *va_arg(m_args.ap, double*) = strtod(number.c_str(), nullptr);
    } else {
      *va_arg(m_args.ap, float*) = strtof(number.c_str(), nullptr);
    }
    ++m_assigned;
    return ScanStop::kNone;
  }

  bool StoresNarrow(const ScanDirective& d) const {
    if (d.length == LengthModifier::kShort) return true;
    if (d.length == LengthModifier::kLong32) return false;
    const bool capital = d.conversion == 'S' || d.conversion == 'C';
    return (sizeof(CharT) == 1) != capital;
  }

  // Copies count units starting at m_pos into the next argument, terminated when asked.
  void StoreUnits(const ScanDirective& d, size_t count, bool terminate) {
    // The destination has to hold count units and one more when terminate is set: %15s needs room
    // for 16. m_pos is moved by the caller afterwards.
    if (StoresNarrow(d)) {
      char* out = va_arg(m_args.ap, char*);
      for (size_t i = 0; i < count; ++i) {
        const uint32_t unit = static_cast<uint32_t>(m_text[m_pos + i]);
        out[i] = static_cast<char>(unit > 0xFF ? '?' : unit);
      }
      if (terminate) out[count] = 0;
    } else {
      char16_t* out = va_arg(m_args.ap, char16_t*);
      for (size_t i = 0; i < count; ++i) {
        out[i] = sizeof(CharT) == 1 ? static_cast<char16_t>(static_cast<unsigned char>(m_text[m_pos + i]))
                                    : static_cast<char16_t>(m_text[m_pos + i]);
      }
      if (terminate) out[count] = 0;
    }
    ++m_assigned;
  }

  ScanStop ScanCharacters(const ScanDirective& d) {
    const size_t want = d.width == 0 ? 1 : d.width;
    // The whole run must be there before anything is stored; blanks count as characters, and no
    // terminator is added.
    for (size_t i = 0; i < want; ++i) {
      if (m_text[m_pos + i] == 0) return ScanStop::kInputFailure;
    }
    if (!d.suppress) StoreUnits(d, want, false);
    m_pos += want;
    ++m_conversions;
    return ScanStop::kNone;
  }

  ScanStop ScanString(const ScanDirective& d) {
    size_t count = 0;
    while (InLimit(count, d) && m_text[m_pos + count] != 0 && !IsSpace(m_text[m_pos + count])) {
      ++count;
    }
    if (!d.suppress) StoreUnits(d, count, true);
    m_pos += count;
    ++m_conversions;
    return ScanStop::kNone;
  }

  static bool InSet(const CharT* begin, const CharT* end, CharT c) {
    for (const CharT* s = begin; s < end; ++s) {
      // A '-' makes a range when a unit stands on both sides of it. In "a-z_" the step over three
      // units leads on to '_', while in "a-" both units stand for themselves.
      if (s + 2 < end && s[1] == '-') {
        if (c >= s[0] && c <= s[2]) return true;
        s += 2;
        continue;
      }
      if (*s == c) return true;
    }
    return false;
  }

  // p comes in just after '[' and, on a well-formed set, is left after the closing ']'. A ']'
  // right after '^' is a member too, so %[^]] reads up to the next ']' in the text. Leading white
  // space is not skipped.
  ScanStop ScanSet(const ScanDirective& d, const CharT*& p) {
    bool negate = false;
    if (*p == '^') {
      negate = true;
      ++p;
    }
    const CharT* begin = p;
    if (*p == ']') ++p;  // a leading ']' is a member
    while (*p != 0 && *p != ']') ++p;
    if (*p != ']') return ScanStop::kMalformed;
    const CharT* end = p++;
    if (m_text[m_pos] == 0) return ScanStop::kInputFailure;
    size_t count = 0;
    while (InLimit(count, d) && m_text[m_pos + count] != 0 &&
           InSet(begin, end, m_text[m_pos + count]) != negate) {
      ++count;
    }
    if (count == 0) return ScanStop::kMatchingFailure;
    if (!d.suppress) StoreUnits(d, count, true);
    m_pos += count;
    ++m_conversions;
    return ScanStop::kNone;
  }

  const CharT* m_text;
  ArgList& m_args;
  size_t m_pos = 0;
  int32_t m_assigned = 0;
  int32_t m_conversions = 0;
};

template <typename CharT>
int32_t ScanImpl(const CharT* text, const CharT* format, va_list source) {
  // Null text or format gives -1, the same result as text that ends before the first conversion.
  if (text == nullptr || format == nullptr) return -1;
  ArgList args;
  va_copy(args.ap, source);
  CScanner<CharT> scanner(text, args);
  const int32_t result = scanner.Run(format);
  va_end(args.ap);
  return result;
}

}  // namespace

// The caller's list is copied inside, so it can be used again afterwards, and va_end stays the
// caller's duty.
int32_t KeelFormatV(char* out, size_t capacity, const char* format, va_list args) {
  return FormatImpl(out, capacity, format, args);
}

int32_t KeelFormat(char* out, size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t result = FormatImpl(out, capacity, format, args);
  va_end(args);
  return result;
}

// capacity counts char16_t units with the terminator, not bytes.
int32_t KeelFormatWideV(char16_t* out, size_t capacity, const char16_t* format, va_list args) {
  return FormatImpl(out, capacity, format, args);
}

int32_t KeelFormatWide(char16_t* out, size_t capacity, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t result = FormatImpl(out, capacity, format, args);
  va_end(args);
  return result;
}

int32_t KeelScanV(const char* text, const char* format, va_list args) {
  return ScanImpl(text, format, args);
}

// Both strings are char16_t, yet a directive can still fill a char buffer: %hs and %S do so here.
int32_t KeelScanWideV(const char16_t* text, const char16_t* format, va_list args) {
  return ScanImpl(text, format, args);
}

int32_t KeelScan(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t result = ScanImpl(text, format, args);
  va_end(args);
  return result;
}

int32_t KeelScanWide(const char16_t* text, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t result = ScanImpl(text, format, args);
  va_end(args);
  return result;
}

// Counts 16-bit units up to the terminator, so a character made of a surrogate pair counts as two;
// null gives 0.
size_t KeelWideLength(const char16_t* text) {
  if (text == nullptr) return 0;
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}
