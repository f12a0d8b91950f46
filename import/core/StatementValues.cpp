#include "import/core/StatementValues.h"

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
  return f.year >= 1601 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
         f.day <= DaysInMonth(f.year, f.month);
}

int32_t WindowYear(int32_t year, int32_t digits) {
  if (digits >= 4) return year;
  if (digits == 3) return 1900 + year;
  return year <= 50 ? 2000 + year : 1900 + year;
}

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
      const char separator = text[i];
      if (separator != '-' && separator != '/' && separator != '.' && separator != '\'') {
        return false;
      }
      ++i;
      while (i < length && text[i] == ' ') ++i;
    }
    int32_t value = 0, digits = 0;
    while (i < length && IsDigit(text[i])) {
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

int32_t ReadStatementAmount(const char* text, size_t length, double* amount) {
  *amount = 0.0;
  bool negative = false, parenthesis = false, sawSign = false;
  std::string digits;  // digits with the separators as they stand
  size_t i = 0;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '$') continue;
    if (c == '(' && !parenthesis && digits.empty()) {
      parenthesis = true;
    } else if (c == ')' && parenthesis) {
      parenthesis = false;
      negative = true;
      ++i;
      break;
    } else if ((c == '-' || c == '+') && !sawSign) {
      if (!digits.empty()) {
        // A trailing sign ends the number.
        negative = c == '-';
        ++i;
        break;
      }
      sawSign = true;
      negative = c == '-';
    } else if (IsDigit(c) || c == ',' || c == '.' || c == '\'') {
      digits.push_back(c);
    } else {
      return kAmountUnreadable;
    }
  }
  for (; i < length; ++i) {
    if (text[i] != ' ' && text[i] != '\t') return kAmountUnreadable;
  }
  if (parenthesis || digits.empty()) return kAmountUnreadable;
  const size_t lastComma = digits.rfind(',');
  const size_t lastPeriod = digits.rfind('.');
  size_t decimal = std::string::npos;
  if (lastComma != std::string::npos && lastPeriod != std::string::npos) {
    decimal = lastComma > lastPeriod ? lastComma : lastPeriod;
  } else if (lastComma != std::string::npos) {
    const bool single = digits.find(',') == lastComma;
    if (single && digits.size() - lastComma - 1 != 3) decimal = lastComma;
  } else if (lastPeriod != std::string::npos) {
    if (digits.find('.') == lastPeriod) decimal = lastPeriod;
  }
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
    if ((separated && group != 3) || (!separated && (group == 0 || group > 3))) return kAmountUnreadable;
    separated = true;
    group = 0;
  }
  if (separated && group != 3) return kAmountUnreadable;
  double value = 0.0;
  if (KeelScan(number.c_str(), "%lf", &value) != 1) return kAmountUnreadable;
  // A column of digits reads as infinity or as a number no account holds; neither is stored.
  if (!IsPlausibleAmount(value)) return kAmountImplausible;
  if (value > -kZeroAmount && value < kZeroAmount) value = 0.0;
  *amount = value;
  return kAmountRead;
}

bool ParseStatementAmount(const CKeelString& text, double* amount) {
  CKeelString copy(text);
  const char* chars = copy.GetNarrowText();
  if (chars == nullptr) return false;
  return ParseStatementAmount(chars, static_cast<size_t>(copy.GetLength()), amount);
}

bool NormalizeFitId(CKeelString* text) {
  if (text->IsWide()) text->ConvertToNarrow(true);
  const int32_t length = text->GetLength();
  if (length == 0) return false;
  const char* chars = text->GetBuffer();
  bool allDigits = true;
  for (int32_t i = 0; i < length && allDigits; ++i) allDigits = IsDigit(chars[i]);
  if (allDigits && length <= 18) return false;
  CKeelString hashed;
  hashed.Format("%I64d", text->GetHash());
  hashed.TrimLeft();
  hashed.TrimRight();
  *text = hashed;
  return true;
}

int64_t ReadFitId(CKeelString text) {
  // The number NormalizeFitId's text reads as, without writing and scanning it: the digits
  // themselves, or the hash its decimal text stands for.
  if (text.IsWide()) text.ConvertToNarrow(true);
  const int32_t length = text.GetLength();
  if (length == 0) return 0;
  const char* chars = text.GetBuffer();
  int64_t value = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (!IsDigit(chars[i]) || length > 18) return text.GetHash();
    value = value * 10 + (chars[i] - '0');
  }
  return value;
}

bool ReadStatementDate(const char* text, size_t length, int32_t order, SDateFields* fields) {
  SDateNumbers numbers;
  if (!ScanDateNumbers(text, length, &numbers)) return false;
  SDateFields f;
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

bool ChooseDateOrder(const std::vector<std::string>& texts, int32_t* order) {
  bool reads[3] = {true, true, true};
  for (const std::string& text : texts) {
    SDateFields f;
    for (int32_t o = 0; o < 3; ++o) {
      if (reads[o] && !ReadStatementDate(text.data(), text.size(), o, &f)) reads[o] = false;
    }
  }
  *order = kDateMonthDayYear;
  if (reads[kDateMonthDayYear]) return true;
  if (reads[kDateDayMonthYear] && reads[kDateYearMonthDay]) return false;
  if (reads[kDateDayMonthYear]) *order = kDateDayMonthYear;
  if (reads[kDateYearMonthDay]) *order = kDateYearMonthDay;
  return true;
}

CKeelString FormatDateFields(const SDateFields& fields) {
  CKeelString text;
  text.Format("%04ld-%02ld-%02ld", fields.year, fields.month, fields.day);
  return text;
}

int32_t TransactionTypeFor(int32_t accountType, double amount) {
  const bool below = amount < 0.0;
  switch (accountType) {
    case 3:
      return below ? 2 : 0;
    case 4:
      return below ? 3 : 0;
    default:
      return below ? 0 : 1;
  }
}
