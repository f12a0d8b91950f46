/*
 * Turns selected amounts into display text by way of whole cents, so rounding and sign are settled
 * before FormatCurrency sees a value. FormatTotalsColumn sends each amount through
 * FormatTotalsAmount, and the difference uses the same cents.
 */
#include "shell/core/TotalsFigures.h"

#include <cmath>

#include "foundation/NumberFormat.h"

namespace {

const double kNearlyZero = 1e-8;

int64_t ToCents(double amount) {
  if (std::isnan(amount)) return 0;
  const double kLargest = 9e15;
  // The clamp keeps infinities and huge amounts within what llround can return as a 64-bit
  // integer.
  const double cents = std::fmax(-kLargest, std::fmin(kLargest, amount * 100.0));
  return std::llround(cents);
}

CKeelString FormatCents(int64_t cents) {
  if (cents == 0) return FormatCurrency(0.0);
  CKeelString text;
  if (cents < 0) text = "-";
  const int64_t magnitude = cents < 0 ? -cents : cents;
  text.Append(FormatCurrency(static_cast<double>(magnitude) / 100.0));
  return text;
}

}  // namespace

CKeelString FormatTotalsAmount(double amount) {
  if (std::isnan(amount) || std::fabs(amount) < kNearlyZero) return CKeelString();
  return FormatCents(ToCents(amount));
}

STotalsColumnTexts FormatTotalsColumn(const STotalsColumn& column) {
  STotalsColumnTexts texts;
  texts.count = FormatGroupedInteger(column.count);
  texts.total = FormatTotalsAmount(column.total);
  texts.average = FormatTotalsAmount(column.average);
  texts.high = FormatTotalsAmount(column.high);
  texts.low = FormatTotalsAmount(column.low);
  return texts;
}

bool ShowsTotalsDifference(const STotalsColumn& first, const STotalsColumn& second) {
  return first.total > 0.0 && second.total > 0.0;
}

CKeelString FormatTotalsDifference(const STotalsColumn& first, const STotalsColumn& second) {
  // Each total is rounded first, so the result matches the totals shown: 10.004 and 20.006 give
  // 2001 - 1000 = 1001 cents.
  return FormatCents(ToCents(second.total) - ToCents(first.total));
}
