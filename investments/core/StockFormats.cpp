/*
 * Turns ledger numbers into display texts and cleans stored texts for display. An undefined ratio
 * leaves StockRatio as NaN, and the money, price and percent formatters turn any non-finite value
 * into an empty text, so callers can pass ratios on unchecked.
 */
#include "investments/core/StockFormats.h"

#include <cmath>

#include "foundation/KeelFormat.h"
#include "foundation/NumberFormat.h"

namespace {

std::string Printf(const char* format, double value) {
  char buffer[400];
  // 400 characters hold even the largest double, which has 309 digits before its decimals.
  if (KeelFormat(buffer, sizeof buffer, format, value) < 0) return std::string();
  return buffer;
}

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void ReplaceAll(std::string* text, const std::string& find, const std::string& with) {
  for (size_t at = text->find(find); at != std::string::npos; at = text->find(find, at)) {
    text->replace(at, find.size(), with);
    // Searching resumes behind the inserted text, so a replacement is not scanned again:
    // "&amp;amp;" becomes "&amp;". The search text must not be empty.
    at += with.size();
  }
}

}  // namespace

double StockRatio(double num, double den) {
  if (std::fabs(den) < 1e-8) return std::nan("");
  return num / den;
}

double FiniteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

std::string NarrowText(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  // The text is copied into the returned string before the local copy is destroyed.
  return narrow != nullptr ? narrow : "";
}

std::string FormatStockMoney(double value) {
  return std::isfinite(value) ? NarrowText(FormatCurrency(value)) : std::string();
}

std::string FormatShares(double shares) {
  std::string text = Trimmed(Printf("%12.3lf", shares));
  if (text.find(".00") != std::string::npos) text = text.substr(0, text.find('.'));
  return text;
}

bool TrimPriceText(std::string* text) {
  size_t dot = text->find('.');
  // One call drops at most one zero and leaves two decimals: "12.300" becomes "12.30", which a
  // further call leaves alone.
  if (dot == std::string::npos || text->size() - dot - 1 <= 2 || text->back() != '0') return false;
  text->pop_back();
  return true;
}

std::string FormatPrice3(double price) {
  if (!std::isfinite(price)) return std::string();
  std::string text = Printf("$%12.3lf", price);
  // The field width puts its padding between "$" and the digits, so trimming the ends would not
  // remove it.
  ReplaceAll(&text, " ", "");
  TrimPriceText(&text);
  return text;
}

std::string FormatRatioPercent(double ratio, bool trimmed) {
  if (!std::isfinite(ratio)) return std::string();
  std::string text = Printf("%12.2lf%%", ratio * 100.0);
  return trimmed ? Trimmed(text) : text;
}

std::string FormatPercentField(double percent) {
  if (!std::isfinite(percent)) return std::string();
  return Printf("%12.2lf%%", percent);
}

std::string FormatNumberField(double value, int decimals) {
  if (!std::isfinite(value) || std::fabs(value) < 1e-8) return std::string();
  return Trimmed(Printf(decimals == 2 ? "%12.2lf" : decimals == 3 ? "%12.3lf" : "%12.4lf", value));
}

bool CleanDisplayText(CKeelString* text) {
  if (text->IsEmpty()) return false;
  std::string value = Trimmed(NarrowText(*text));
  // CR LF pairs go first; replacing LF alone first would leave the CR behind.
  ReplaceAll(&value, "\r\n", " ");
  ReplaceAll(&value, "\n", " ");
  if (value.empty()) {
    *text = "";
    return false;
  }
  // Kept to tell whether anything was decoded; a text that already had a plain "&" and no "&amp;"
  // keeps its letter case.
  const std::string before = value;
  ReplaceAll(&value, "&amp;", "&");
  if (value != before) {
    size_t amp = value.find('&');
    if (amp != std::string::npos && amp > 0 && amp + 1 < value.size()) {
      char& next = value[amp + 1];
      if (next >= 'a' && next <= 'z') next = static_cast<char>(next - 'a' + 'A');
    }
  }
  *text = value.c_str();
  return true;
}
