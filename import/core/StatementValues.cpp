/*
 * Turns the text fields of statements into amounts, check numbers, identifiers, dates and
 * transaction types, refusing what it cannot read. One amount or date can be ambiguous by itself,
 * so ChooseDecimalMark and ChooseDateOrder first go through a whole file's texts with the same
 * readers that later convert each one. Their answer is then passed to ReadStatementAmount or
 * ReadStatementDate as decimalMark or order. Each reader first scans the shape of the text, then
 * checks the meaning of what it found. Nothing is kept between calls, so the caller has to carry
 * the chosen mark and order along.
 */
#include "import/core/StatementValues.h"

#include <cstdint>

#include "foundation/KeelFormat.h"
#include "model/AmountBounds.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t DaysInMonth(int32_t year, int32_t month) {
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

bool IsCalendarDate(const SDateFields& f) {
  // The month is tested before DaysInMonth runs, because that function indexes a table of twelve
  // with month - 1. The lower year bound also refuses four-digit years such as "0024", which
  // WindowYear passes through as 24.
  return f.year >= 1601 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
         f.day <= DaysInMonth(f.year, f.month);
}

// The count of digits matters as well as the value: "24" becomes 2024 and "51" becomes 1951, while
// "123" counts from 1900 and gives 2023.
int32_t WindowYear(int32_t year, int32_t digits) {
  if (digits >= 4) return year;
  if (digits == 3) return 1900 + year;
  return year <= 50 ? 2000 + year : 1900 + year;
}

// The digit counts are kept beside the values because ReadStatementDate needs them to recognise a
// four-digit year and to refuse a three-digit day or month.
struct SDateNumbers {
  int32_t value[3];
  int32_t digits[3];
};

// The three numbers and what follows them; false when the text is not of that shape.
bool ScanDateNumbers(const char* text, size_t length, SDateNumbers* numbers) {
  size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  for (int32_t n = 0; n < 3; ++n) {
    if (n > 0) {
      while (i < length && text[i] == ' ') ++i;
      if (i >= length) return false;
      // The two separators need not be the same character, so "12/25'19" scans as 12, 25 and 19.
      const char separator = text[i];
      if (separator != '-' && separator != '/' && separator != '.' && separator != '\'') {
        return false;
      }
      ++i;
      while (i < length && text[i] == ' ') ++i;
    }
    int32_t value = 0, digits = 0;
    while (i < length && IsDigit(text[i])) {
      // Digits past the ninth are counted but not added, which keeps value within 32 bits; the
      // count then refuses any number longer than four digits.
      if (digits < 9) value = value * 10 + (text[i] - '0');
      ++digits;
      ++i;
    }
    if (digits == 0 || digits > 4) return false;
    numbers->value[n] = value;
    numbers->digits[n] = digits;
  }
  if (i == length) return true;
  // A time of day may follow after a blank or "T"; it is not part of the date.
  return text[i] == ' ' || text[i] == 'T' || text[i] == 't';
}

}  // namespace

bool ParseStatementAmount(const char* text, size_t length, double* amount) {
  return ReadStatementAmount(text, length, amount) == kAmountRead;
}

namespace {

// The sign and the digits with their separators as they stand; false for any other text.
bool ScanAmount(const char* text, size_t length, bool* negative, std::string* digits) {
  *negative = false;
  digits->clear();
  bool parenthesis = false, sawSign = false;
  size_t i = 0;
  // A blank between digits is a thousands separator ("1 234,56") and must stand where one may;
  // blanks elsewhere are spacing.
  bool blankAfterDigits = false;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      // The blank is only remembered here. It enters digits as one ' ' if another digit or
      // separator follows, so "1  234" gives "1 234", while the blanks in "- 12" and "12 -" leave
      // no trace.
      blankAfterDigits = !digits->empty();
      continue;
    }
    if (c == '$') continue;
    const bool numberPart = IsDigit(c) || c == ',' || c == '.' || c == '\'';
    if (numberPart && blankAfterDigits) digits->push_back(' ');
    blankAfterDigits = false;
    if (c == '(' && !parenthesis && digits->empty()) {
      parenthesis = true;
    } else if (c == ')' && parenthesis) {
      parenthesis = false;
      *negative = true;
      ++i;
      break;
    } else if ((c == '-' || c == '+') && !sawSign) {
      // A sign before the first digit is noted and scanning goes on; after a digit it closes the
      // number. A second sign, as in "-12-", matches no branch and refuses the text.
      if (!digits->empty()) {
        // A trailing sign ends the number.
        *negative = c == '-';
        ++i;
        break;
      }
      sawSign = true;
      *negative = c == '-';
    } else if (numberPart) {
      digits->push_back(c);
    } else {
      return false;
    }
  }
  // Only blanks may follow a trailing sign or a closing parenthesis, so "12- 5" is refused. After
  // a scan that ran to the end of the text this loop does nothing.
  for (; i < length; ++i) {
    if (text[i] != ' ' && text[i] != '\t') return false;
  }
  // A parenthesis still open here, as in "(12", makes the text unreadable.
  return !parenthesis && !digits->empty();
}

// Where the decimal separator stands in digits (npos: none), by the file's mark when it has one.
size_t DecimalPosition(const std::string& digits, char decimalMark) {
  // With a mark for the whole file, a text that lacks it is a whole number: under ',' the text
  // "4.255" has no decimal separator and reads as 4255.
  if (decimalMark == ',' || decimalMark == '.') return digits.rfind(decimalMark);
  const size_t lastComma = digits.rfind(',');
  const size_t lastPeriod = digits.rfind('.');
  if (lastComma != std::string::npos && lastPeriod != std::string::npos) {
    return lastComma > lastPeriod ? lastComma : lastPeriod;
  }
  if (lastComma != std::string::npos) {
    const bool single = digits.find(',') == lastComma;
    // Comma and period are treated differently when they stand alone: "1,234" has no decimal part,
    // but "1.234" does, by the period rule below. A repeated separator can only be grouping
    // thousands.
    return single && digits.size() - lastComma - 1 != 3 ? lastComma : std::string::npos;
  }
  if (lastPeriod != std::string::npos && digits.find('.') == lastPeriod) return lastPeriod;
  return std::string::npos;
}

// The decimal separator that digits can only be read with: the last of both kinds, a lone one
// not followed by exactly three digits, or the other kind when one kind appears twice; 0 when
// the text does not tell ("4,255" may be either).
char DecimalMarkShown(const std::string& digits) {
  const size_t lastComma = digits.rfind(',');
  const size_t lastPeriod = digits.rfind('.');
  if (lastComma != std::string::npos && lastPeriod != std::string::npos) {
    return lastComma > lastPeriod ? ',' : '.';
  }
  const size_t last = lastComma != std::string::npos ? lastComma : lastPeriod;
  if (last == std::string::npos) return 0;
  const char mark = digits[last];
  // "1,234,567" can use its commas only for thousands, so it is evidence for '.' although it holds
  // none. "4.255" is no evidence either way, even though DecimalPosition reads it as a decimal
  // when no mark is given.
  if (digits.find(mark) != last) return mark == ',' ? '.' : ',';
  return digits.size() - last - 1 != 3 ? mark : 0;
}

}  // namespace

char ChooseDecimalMark(const std::vector<std::string>& texts) {
  bool comma = false, period = false;
  for (const std::string& text : texts) {
    double amount = 0.0;
    // Only texts that read as amounts may vote, so a stray word or a badly grouped number in the
    // column cannot sway the choice. Success here also means that the ScanAmount call below
    // succeeds.
    if (ReadStatementAmount(text.data(), text.size(), &amount) != kAmountRead) continue;
    bool negative = false;
    std::string digits;
    ScanAmount(text.data(), text.size(), &negative, &digits);
    const char mark = DecimalMarkShown(digits);
    comma = comma || mark == ',';
    period = period || mark == '.';
  }
  // Equal flags mean either no evidence at all or evidence for both marks; neither case allows one
  // mark for the whole file.
  if (comma == period) return 0;
  return comma ? ',' : '.';
}

// Works in stages: ScanAmount isolates sign and digits, DecimalPosition picks the decimal
// separator, the loop rebuilds the number with '.' and without thousands separators, and the
// grouping is checked before conversion. "(1.234,56)" becomes "-1234.56".
int32_t ReadStatementAmount(const char* text, size_t length, double* amount, char decimalMark) {
  *amount = 0.0;
  bool negative = false;
  std::string digits;
  if (!ScanAmount(text, length, &negative, &digits)) return kAmountUnreadable;
  const size_t decimal = DecimalPosition(digits, decimalMark);
  std::string number = negative ? "-" : "";
  bool anyDigit = false;
  for (size_t k = 0; k < digits.size(); ++k) {
    const char c = digits[k];
    if (IsDigit(c)) {
      number.push_back(c);
      anyDigit = true;
    } else if (k == decimal) {
      number.push_back('.');
    } else if (decimal != std::string::npos && (k > decimal || c == digits[decimal])) {
      // A separator after the decimal one, or the decimal character used for thousands too.
      return kAmountUnreadable;
    }
  }
  // Separators alone, such as ".", pass ScanAmount and are stopped here.
  if (!anyDigit) return kAmountUnreadable;
  // Thousands separators stand between groups of three digits.
  const size_t integerEnd = decimal == std::string::npos ? digits.size() : decimal;
  int32_t group = 0;
  bool separated = false;
  for (size_t k = 0; k < integerEnd; ++k) {
    if (IsDigit(digits[k])) {
      ++group;
      continue;
    }
    // The first group may have one to three digits and each later one exactly three. "12,345,678"
    // passes; "12,34,567" fails at its second comma, where group is 2. The last group has no
    // separator after it and is checked behind the loop.
    if ((separated && group != 3) || (!separated && (group == 0 || group > 3))) return kAmountUnreadable;
    separated = true;
    group = 0;
  }
  if (separated && group != 3) return kAmountUnreadable;
  double value = 0.0;
  if (KeelScan(number.c_str(), "%lf", &value) != 1) return kAmountUnreadable;
  // A column of digits reads as infinity or as a number no account holds; neither is stored.
  if (!IsPlausibleAmount(value)) return kAmountImplausible;
  // This also turns the negative zero that "-0.00" gives into plain 0.0.
  if (value > -kZeroAmount && value < kZeroAmount) value = 0.0;
  *amount = value;
  return kAmountRead;
}

bool ReadCheckNumber(const char* text, size_t length, int32_t* check) {
  *check = 0;
  int64_t value = 0;
  // The bytes are copied into a string because the range need not end in a zero byte. Scanning
  // into 64 bits lets the next line see a number that does not fit in 32 bits instead of storing a
  // cut-off one.
  if (KeelScan(std::string(text, length).c_str(), "%I64d", &value) != 1) return false;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *check = static_cast<int32_t>(value);
  return true;
}

bool ParseStatementAmount(const CKeelString& text, double* amount) {
  CKeelString copy(text);
  const char* chars = copy.GetNarrowText();
  // On this path amount keeps its earlier value; a text that is scanned and refused sets it to
  // 0.0.
  if (chars == nullptr) return false;
  return ParseStatementAmount(chars, static_cast<size_t>(copy.GetLength()), amount);
}

namespace {

// Whether the 8-bit text is a number that stands for itself in the 64-bit column.
bool IsPlainNumber(const char* chars, int32_t length, bool leadingZeroAllowed) {
  // Eighteen digits are at most 10^18 - 1, which fits a signed 64-bit integer, so NumberOf cannot
  // overflow on a text accepted here.
  if (length == 0 || length > 18) return false;
  for (int32_t i = 0; i < length; ++i) {
    if (!IsDigit(chars[i])) return false;
  }
  return leadingZeroAllowed || length == 1 || chars[0] != '0';
}

// Call only after IsPlainNumber has accepted the text: neither the characters nor the length are
// checked again.
int64_t NumberOf(const char* chars, int32_t length) {
  int64_t value = 0;
  for (int32_t i = 0; i < length; ++i) value = value * 10 + (chars[i] - '0');
  return value;
}

}  // namespace

// Meant for the raw identifier, once. A hash written with a minus sign or 19 digits is itself no
// plain number, so a second call would hash the hash and give another identifier.
bool NormalizeFitId(CKeelString* text) {
  if (text->IsWide()) text->ConvertToNarrow(true);
  const int32_t length = text->GetLength();
  if (length == 0) return false;
  if (IsPlainNumber(text->GetBuffer(), length, false)) return false;
  CKeelString hashed;
  hashed.Format("%I64d", text->GetHash());
  hashed.TrimLeft();
  hashed.TrimRight();
  *text = hashed;
  return true;
}

// Takes the raw text, not one already normalized, for the same reason. It has to follow the same
// rule as NormalizeFitId, or the number and the stored text would no longer agree.
int64_t ReadFitId(CKeelString text) {
  // The number NormalizeFitId's text reads as, without writing and scanning it: the digits
  // themselves, or the hash its decimal text stands for.
  if (text.IsWide()) text.ConvertToNarrow(true);
  const int32_t length = text.GetLength();
  if (length == 0) return 0;
  const char* chars = text.GetBuffer();
  return IsPlainNumber(chars, length, false) ? NumberOf(chars, length) : text.GetHash();
}

int64_t ReadLegacyFitId(CKeelString text) {
  if (text.IsWide()) text.ConvertToNarrow(true);
  const int32_t length = text.GetLength();
  if (length == 0) return 0;
  const char* chars = text.GetBuffer();
  // Differs from ReadFitId only for texts of up to 18 digits with a leading zero: "00012" gives 12
  // here and a hash there.
  return IsPlainNumber(chars, length, true) ? NumberOf(chars, length) : text.GetHash();
}

bool ReadStatementDate(const char* text, size_t length, int32_t order, SDateFields* fields) {
  SDateNumbers numbers;
  if (!ScanDateNumbers(text, length, &numbers)) return false;
  SDateFields f;
  // A four-digit first number overrides the order asked for, so "2024-03-05" gives the same date
  // under all three orders. For other texts the order decides: "24.12.26" is 2026-12-24 day first
  // and 2024-12-26 year first. fields is written only on success.
  if (numbers.digits[0] == 4 || order == kDateYearMonthDay) {
    f.year = WindowYear(numbers.value[0], numbers.digits[0]);
    f.month = numbers.value[1];
    f.day = numbers.value[2];
    if (numbers.digits[1] > 2 || numbers.digits[2] > 2) return false;
  } else {
    const int32_t first = numbers.value[0], second = numbers.value[1];
    if (numbers.digits[0] > 2 || numbers.digits[1] > 2) return false;
    f.month = order == kDateDayMonthYear ? second : first;
    f.day = order == kDateDayMonthYear ? first : second;
    f.year = WindowYear(numbers.value[2], numbers.digits[2]);
  }
  if (!IsCalendarDate(f)) return false;
  *fields = f;
  return true;
}

bool ReadCompactDate(const char* text, size_t length, SDateFields* fields) {
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  // i cannot exceed length, so the unsigned subtraction does not wrap around.
  if (length - i < 8) return false;
  for (size_t k = i; k < i + 8; ++k) {
    if (!IsDigit(text[k])) return false;
  }
  const char* d = text + i;
  SDateFields f;
  f.year = (d[0] - '0') * 1000 + (d[1] - '0') * 100 + (d[2] - '0') * 10 + (d[3] - '0');
  f.month = (d[4] - '0') * 10 + (d[5] - '0');
  f.day = (d[6] - '0') * 10 + (d[7] - '0');
  if (!IsCalendarDate(f)) return false;
  *fields = f;
  return true;
}

namespace {

// Days since 1 March of year 0 in the proleptic Gregorian calendar; only differences matter.
int64_t DayNumber(const SDateFields& f) {
  // Counting the year from March puts the leap day at its end, so month lengths need no special
  // case: (153 * m + 2) / 5 gives 0, 31 and 61 days before March, April and May. January and
  // February belong to the year before.
  const int64_t y = f.month <= 2 ? f.year - 1 : f.year;
  const int64_t m = f.month <= 2 ? f.month + 9 : f.month - 3;
  return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + f.day - 1;
}

}  // namespace

bool ChooseDateOrder(const std::vector<std::string>& texts, int32_t* order, int32_t declared,
                     std::string* example) {
  bool reads[3] = {true, true, true};
  int64_t first[3] = {INT64_MAX, INT64_MAX, INT64_MAX}, last[3] = {INT64_MIN, INT64_MIN, INT64_MIN};
  for (const std::string& text : texts) {
    SDateFields f;
    for (int32_t o = 0; o < 3; ++o) {
      // One unreadable text rules an order out for good, so first and last are complete only for
      // orders whose reads flag survives.
      if (!reads[o]) continue;
      if (!ReadStatementDate(text.data(), text.size(), o, &f)) {
        reads[o] = false;
        continue;
      }
      const int64_t day = DayNumber(f);
      if (day < first[o]) first[o] = day;
      if (day > last[o]) last[o] = day;
    }
  }
  *order = kDateMonthDayYear;
  if (declared >= 0 && declared < 3 && reads[declared]) {
    *order = declared;
    return true;
  }
  // Month first wins here without comparing spans, even if another order reads every text too;
  // "03/04/2024" alone is taken as 4 March.
  if (reads[kDateMonthDayYear]) return true;
  const auto spanOf = [&](int32_t o) { return texts.empty() ? 0 : last[o] - first[o]; };
  int32_t best = -1;
  bool tied = false;
  for (int32_t o = kDateDayMonthYear; o < 3; ++o) {
    if (!reads[o]) continue;
    const int64_t span = spanOf(o);
    const int64_t bestSpan = best < 0 ? 0 : spanOf(best);
    // The narrower span wins. "24.12.26" and "02.01.27" lie 9 days apart read day first and almost
    // 23 years apart read year first. On equal spans best stays at day first and tied is set.
    if (best < 0 || span < bestSpan) {
      best = o;
      tied = false;
    } else if (span == bestSpan) {
      tied = true;
    }
  }
  if (best < 0) return true;
  *order = best;
  if (!tied) return true;
  if (example != nullptr) {
    // A date that reads differently day first and year first.
    for (const std::string& text : texts) {
      SDateFields a, b;
      if (ReadStatementDate(text.data(), text.size(), kDateDayMonthYear, &a) &&
          ReadStatementDate(text.data(), text.size(), kDateYearMonthDay, &b) &&
          DayNumber(a) != DayNumber(b)) {
        *example = text;
        break;
      }
    }
  }
  return false;
}

CKeelString AmbiguousDatesText(const std::string& example) {
  CKeelString text("The file's dates read both day first and year first, equally close together, "
                   "and nothing in the file tells which its bank wrote");
  SDateFields a, b;
  // An example that does not read in both orders, an empty one included, leaves out the bracketed
  // detail; the sentence is complete without it.
  if (ReadStatementDate(example.data(), example.size(), kDateDayMonthYear, &a) &&
      ReadStatementDate(example.data(), example.size(), kDateYearMonthDay, &b)) {
    CKeelString detail;
    detail.Format(" (%s is ", example.c_str());
    text += detail;
    text += FormatDateFields(a);
    text += " or ";
    text += FormatDateFields(b);
    text += ")";
  }
  text += "; nothing was imported.";
  return text;
}

CKeelString FormatDateFields(const SDateFields& fields) {
  CKeelString text;
  text.Format("%04ld-%02ld-%02ld", fields.year, fields.month, fields.day);
  return text;
}

int32_t TransactionTypeFor(int32_t accountType, double amount) {
  // A zero amount is not below zero, so it takes the second value in each case.
  const bool below = amount < 0.0;
  switch (accountType) {
    case 3:
      return below ? 2 : 0;
    case 4:
      return below ? 3 : 0;
    // Every account type other than 3 and 4 is handled here, values the program does not define
    // included.
    default:
      return below ? 0 : 1;
  }
}
