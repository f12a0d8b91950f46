/*
 * Turns numbers into text with commas among the integer digits. The integer and amount formatters
 * keep the sign apart from the digits and share one grouping helper. FormatCurrency limits and
 * rounds its amount first, then builds on FormatAmount.
 */
#include "foundation/NumberFormat.h"

#include <algorithm>
#include <cmath>

#include <cstring>

#include "foundation/KeelFormat.h"

namespace {

// Appends digits to out with a comma before every group of three counted from the right.
void AppendGroupedDigits(const char* digits, CKeelString* out) {
  const size_t count = strlen(digits);
  char grouped[512];
  size_t n = 0;
  for (size_t i = 0; i < count && n + 2 < sizeof(grouped); ++i) {
    // For 1234567 the commas go in at i = 1 and i = 4, with 6 and 3 digits left.
    if (i > 0 && (count - i) % 3 == 0) grouped[n++] = ',';
    grouped[n++] = digits[i];
  }
  grouped[n] = 0;
  out->Append(grouped);
}

}  // namespace

CKeelString FormatGroupedInteger(int64_t value) {
  char digits[32];
  KeelFormat(digits, sizeof(digits), "%I64d", value);
  CKeelString result;
  const char* start = digits;
  if (*start == '-') {
    result = "-";
    ++start;
  }
  AppendGroupedDigits(start, &result);
  return result;
}

CKeelString FormatAmount(double value) {
  const bool negative = value < 0;
  // A minus sign left in the text would count as a digit: -123 would become -,123.00.
  if (negative) value = -value;
  char text[400];
  KeelFormat(text, sizeof(text), "%12.2lf", value);
  const char* start = text;
  while (*start == ' ') ++start;
  char integerDigits[400];
  const char* period = strchr(start, '.');
  const size_t integerLength =
      period != nullptr ? static_cast<size_t>(period - start) : strlen(start);
  memcpy(integerDigits, start, integerLength);
  integerDigits[integerLength] = 0;
  CKeelString result;
  if (negative) result = "-";
  AppendGroupedDigits(integerDigits, &result);
  if (period != nullptr) result.Append(period);
  return result;
}

CKeelString FormatCurrency(double amount) {
  const double kLargest = 9e13;
  // Must precede the clamp: comparisons with NaN are false, so min would return 9e13.
  if (std::isnan(amount)) amount = 0.0;
  amount = std::max(-kLargest, std::min(kLargest, amount));
  // The clamp keeps cents within 9e15, below 2^53, so a double holds them exactly.
  const long long cents = std::llround(amount * 100.0);
  CKeelString text("$");
  text.Append(FormatAmount(cents == 0 ? 0.0 : static_cast<double>(cents) / 100.0));
  return text;
}
