#include "bench/TransactionOrder.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares the digit runs starting at i and j by value and advances past them.
int CompareNumberRuns(const std::string& a, size_t* i, const std::string& b, size_t* j) {
  while (*i < a.size() && a[*i] == '0') ++*i;
  while (*j < b.size() && b[*j] == '0') ++*j;
  size_t endA = *i, endB = *j;
  while (endA < a.size() && IsDigit(a[endA])) ++endA;
  while (endB < b.size() && IsDigit(b[endB])) ++endB;
  int result = 0;
  if (endA - *i != endB - *j) {
    result = endA - *i < endB - *j ? -1 : 1;
  } else {
    int c = a.compare(*i, endA - *i, b, *j, endB - *j);
    result = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  *i = endA;
  *j = endB;
  return result;
}

}  // namespace

int CompareNatural(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      int c = CompareNumberRuns(a, &i, b, &j);
      if (c != 0) return c;
      continue;
    }
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[j]));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool LedgerOrderLess(const BenchTransaction& a, const BenchTransaction& b) {
  if (a.serviceDate != b.serviceDate) return a.serviceDate < b.serviceDate;
  // On the same instant a deposit comes first; other differing types fall through.
  const bool oneDeposit = (a.transactionType == 1) != (b.transactionType == 1);
  if (oneDeposit) return a.transactionType == 1;
  if (a.check > 0 && b.check > 0 && a.check != b.check) return a.check < b.check;
  int c = CompareNatural(a.payeeName, b.payeeName);
  if (c != 0) return c < 0;
  return CompareNatural(a.paymentType, b.paymentType) < 0;
}

void SortLedgerOrder(BenchTransactions* transactions) {
  std::stable_sort(transactions->begin(), transactions->end(), LedgerOrderLess);
}
