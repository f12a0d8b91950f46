#include "accounts/core/LedgerMoney.h"

#include <cmath>

#include "foundation/KeelFormat.h"
#include "foundation/NumberFormat.h"

namespace {
const double kMaxAmount = 9.0e13;
}

int64_t AmountToCents(double amount) {
  if (std::isnan(amount)) return 0;
  if (amount > kMaxAmount) amount = kMaxAmount;
  if (amount < -kMaxAmount) amount = -kMaxAmount;
  return static_cast<int64_t>(std::llround(amount * 100.0));
}

double CentsToAmount(int64_t cents) { return static_cast<double>(cents) / 100.0; }

CKeelString FormatCentsPlain(int64_t cents) {
  const bool negative = cents < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : cents;
  CKeelString whole = FormatGroupedInteger(static_cast<int64_t>(magnitude / 100));
  char fraction[8];
  KeelFormat(fraction, sizeof(fraction), ".%02d", static_cast<int>(magnitude % 100));
  CKeelString text(negative ? "-" : "");
  text += whole;
  text += fraction;
  return text;
}

CKeelString FormatCurrencyCents(int64_t cents) {
  CKeelString text("$");
  text += FormatCentsPlain(cents);
  return text;
}

CKeelString FormatCurrency(double amount) { return FormatCurrencyCents(AmountToCents(amount)); }
