/*
 * Stateless helpers for the ledger's dialogs: input checks return a problem code, and the rest
 * convert between numbers and field texts. The formatters lean on the shared number and money
 * formats and then adjust their result.
 */
#include "investments/core/StockDialogRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/NumberFormat.h"
#include "investments/core/StockFormats.h"

StockInputProblem CheckOpenPositionInput(const std::string& ticker, double shares, double sharePrice,
                                         double targetPrice) {
  // Later checks overwrite earlier ones, so an empty ticker with zero shares reports
  // kStockInputNoShares.
  StockInputProblem problem = kStockInputComplete;
  if (ticker.empty()) problem = kStockInputNoTicker;
  if (shares == 0.0) problem = kStockInputNoShares;
  if (sharePrice == 0.0) problem = kStockInputNoSharePrice;
  if (targetPrice == 0.0) problem = kStockInputNoTargetPrice;
  return problem;
}

StockInputProblem CheckSaleInput(double shares, double sellPrice) {
  StockInputProblem problem = kStockInputComplete;
  if (std::fabs(shares) < 1e-8) problem = kStockInputNoShares;
  if (sellPrice == 0.0) problem = kStockInputNoSellPrice;
  return problem;
}

double ClampSharesSold(double shares, double held) { return shares > held ? held : shares; }

bool HasPartialShares(double shares) {
  const std::string text = NarrowText(FormatAmount(shares));
  const size_t dot = text.find('.');
  // Without a whole share there are no main shares to close apart from the fraction.
  if (dot == std::string::npos || text.compare(0, dot, "0") == 0) return false;
  // The digits after the dot are read as an integer: "125.50" gives 50, so true, while "125.00"
  // gives 0.
  return std::strtol(text.c_str() + dot + 1, nullptr, 10) > 0;
}

std::string FormatClosedShares(double shares) {
  std::string text = FormatNumberField(shares, 2);
  // FormatNumberField returns an empty text for values near zero; "0.00" stands in and the next
  // step shortens it to "0".
  if (text.empty()) text = "0.00";
  if (text.find(".00") != std::string::npos) text = text.substr(0, text.find('.'));
  return text;
}

std::string FormatSignedMoney(double amount) {
  if (!std::isfinite(amount)) return std::string();
  const std::string magnitude = FormatStockMoney(std::fabs(amount));
  // The rounded text is compared too, so -0.001 shows "$0.00" without a minus.
  return amount < 0 && magnitude != "$0.00" ? "-" + magnitude : magnitude;
}

double ReadNumberField(const std::string& text) {
  double value = 0.0;
  // %lf also accepts "inf" and "nan", hence the finite check.
  if (std::sscanf(text.c_str(), "%lf", &value) != 1 || !std::isfinite(value)) return 0.0;
  return value;
}

std::string UpperTicker(const std::string& ticker) {
  std::string upper = ticker;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  }
  return upper;
}
