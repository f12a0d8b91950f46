/*
 * Turns the text typed as an amount into cents and, where the text decides it, a transaction type.
 * EvaluateAmountText picks one of three readings: a target balance when a "b" occurs,
 * left-to-right arithmetic when an operator occurs, else a plain number. The first two set
 * keepOpen. Cents come out non-negative for ordinary amounts, with the direction carried by the
 * type.
 */
#include "accounts/core/AmountExpression.h"

#include <cmath>
#include <string>
#include <vector>

#include "accounts/core/AccountLayout.h"
#include "accounts/core/LedgerMoney.h"
#include "foundation/KeelFormat.h"

namespace {

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* p = copy.GetNarrowText();
  // A null pointer becomes an empty string, as std::string cannot be built from null.
  return p != nullptr ? std::string(p) : std::string();
}

// On failure the target is left untouched. NaN is refused because it would slip through later
// comparisons.
bool ParseNumber(const std::string& token, double* value) {
  if (token.empty()) return false;
  double v = 0;
  if (KeelScan(token.c_str(), "%lf", &v) != 1 || std::isnan(v)) return false;
  *value = v;
  return true;
}

// Blank-separated tokens after runs of blanks were folded into one; empty tokens are kept
// where the text starts or ends with a blank.
std::vector<std::string> SplitTokens(std::string text) {
  std::string folded;
  for (char c : text) {
    if (c == ' ' && !folded.empty() && folded.back() == ' ') continue;
    folded += c;
  }
  std::vector<std::string> tokens;
  size_t start = 0;
  while (true) {
    const size_t end = folded.find(' ', start);
    tokens.push_back(folded.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return tokens;
}

// A negative value becomes its magnitude with type 0. The sign is tested after conversion, so a
// value that comes to 0 cents chooses no type.
SAmountResult FromValue(double value, bool keepOpen) {
  SAmountResult r;
  r.keepOpen = keepOpen;
  int64_t cents = AmountToCents(value);
  if (cents < 0) {
    cents = -cents;
    r.typeChosen = true;
    r.type = 0;
  }
  r.cents = cents;
  return r;
}

// Gives the transaction that moves the balance from baseCents to the target. With a base of 25000,
// "b1000" yields 75000 of the raising type; with a base of 120000 it yields 20000 of type 0.
SAmountResult EvaluateBalance(const std::string& text, int32_t accountType, int64_t baseCents) {
  // "b1000" and "B1000" both name the target: a blank after the letter splits it off.
  std::string spaced;
  for (char c : text) {
    spaced += c;
    if (c == 'b' || c == 'B') spaced += ' ';
  }
  int64_t targetCents = 0;
  for (const std::string& token : SplitTokens(spaced)) {
    double v = 0;
    // The last non-negative number wins. Without one the target stays 0, so a lone "b" brings the
    // balance to zero.
    if (ParseNumber(token, &v) && v >= 0) targetCents = AmountToCents(v);
  }
  SAmountResult r;
  r.keepOpen = true;
  r.typeChosen = true;
  const int64_t difference = targetCents - baseCents;
  if (difference > 0) {
    r.cents = difference;
    r.type = GetRaisingType(accountType);
  } else {
    r.cents = -difference;
    r.type = 0;
  }
  return r;
}

// Operators have no precedence: "2+3*4" gives 20. Tokens alternate between operand and operator,
// which relies on SplitTokens folding the doubled blanks and keeping a leading empty token: "-5"
// splits into an empty operand, "-" and "5", giving -5.
SAmountResult EvaluateArithmetic(const std::string& text) {
  std::string spaced;
  for (char c : text) {
    if (c == '+' || c == '-' || c == '*' || c == '/') {
      spaced += ' ';
      spaced += c;
      spaced += ' ';
    } else {
      spaced += c;
    }
  }
  double value = 0;
  char op = '+';
  bool operand = true;
  for (const std::string& token : SplitTokens(spaced)) {
    if (operand) {
      double v = 0;
      // An operand that is zero or unreadable is skipped with its operator, so "10/0" stays 10.
      if (ParseNumber(token, &v) && v > 0) {
        if (op == '+') value += v;
        if (op == '-') value -= v;
        if (op == '*') value *= v;
        if (op == '/') value /= v;
      }
    } else if (token.find('+') != std::string::npos) {
      op = '+';
    } else if (token.find('-') != std::string::npos) {
      op = '-';
    } else if (token.find('*') != std::string::npos) {
      op = '*';
    } else if (token.find('/') != std::string::npos) {
      op = '/';
    } else {
      // A token without an operator in this place counts as plus and its own value is dropped: "5
      // 6 7" gives 12.
      op = '+';
    }
    operand = !operand;
  }
  return FromValue(value, true);
}

}  // namespace

double SAmountResult::Amount() const { return CentsToAmount(cents); }

// The characters must match the two searches in EvaluateAmountText.
bool HasAmountOperators(const CKeelString& text) {
  return Narrow(text).find_first_of("+-*/bB") != std::string::npos;
}

SAmountResult EvaluateAmountText(const CKeelString& text, int32_t accountType, int64_t baseCents) {
  const std::string narrow = Narrow(text);
  if (narrow.empty()) return SAmountResult();
  // Tested before the operators, so a text holding both is read as a target balance.
  if (narrow.find_first_of("bB") != std::string::npos) {
    return EvaluateBalance(narrow, accountType, baseCents);
  }
  if (narrow.find_first_of("+-*/") != std::string::npos) return EvaluateArithmetic(narrow);
  double v = 0;
  if (!ParseNumber(narrow, &v)) return SAmountResult();
  return FromValue(v, false);
}
