#include "accounts/core/LedgerMoney.h"

#include <cmath>

#include "foundation/MoneyRounding.h"


namespace {
const double kMaxAmount = 9.0e13;
}  // namespace

int64_t AmountToCents(double amount) {
  if (std::isnan(amount)) return 0;
  if (amount > kMaxAmount) amount = kMaxAmount;
  if (amount < -kMaxAmount) amount = -kMaxAmount;
  // The database stores every amount through RoundToCents: the cents counted here are those, so
  // an amount typed as 1.005 (held as 1.00499...) is 1.01 in the dialog, the sums and the row.
  return static_cast<int64_t>(std::llround(RoundToCents(amount) * 100.0));
}

double CentsToAmount(int64_t cents) { return static_cast<double>(cents) / 100.0; }

namespace {

// Writes "[$][-]d,ddd.cc" into out (at least 40 bytes); one string is made from it.
void WriteCents(int64_t cents, bool currency, char* out) {
  const bool negative = cents < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char reversed[40];
  int n = 0;
  reversed[n++] = static_cast<char>('0' + magnitude % 10);
  magnitude /= 10;
  reversed[n++] = static_cast<char>('0' + magnitude % 10);
  magnitude /= 10;
  reversed[n++] = '.';
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) reversed[n++] = ',';
    reversed[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude > 0);
  int p = 0;
  if (currency) out[p++] = '$';
  if (negative) out[p++] = '-';
  while (n > 0) out[p++] = reversed[--n];
  out[p] = '\0';
}

}  // namespace

std::string FormatCurrencyCentsNarrow(int64_t cents) {
  char text[48];
  WriteCents(cents, true, text);
  return text;
}

CKeelString FormatCentsPlain(int64_t cents) {
  char text[48];
  WriteCents(cents, false, text);
  return CKeelString(text);
}

CKeelString FormatCurrencyCents(int64_t cents) {
  char text[48];
  WriteCents(cents, true, text);
  return CKeelString(text);
}
