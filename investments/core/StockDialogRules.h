#pragma once
// The checks and texts of the stock ledger's dialogs: what a position or a sale still lacks,
// how many shares a sale may take, when a position holds partial shares, and the texts of the
// closed-position and total-return fields.

#include <string>

// What the dialog asks for before it closes with OK; when several things are missing, the last
// check that fails is the one the user is told about.
enum StockInputProblem {
  kStockInputComplete = 0,
  kStockInputNoTicker,
  kStockInputNoShares,
  kStockInputNoSharePrice,
  kStockInputNoTargetPrice,
  kStockInputNoSellPrice,
};

StockInputProblem CheckOpenPositionInput(const std::string& ticker, double shares, double sharePrice,
                                         double targetPrice);
StockInputProblem CheckSaleInput(double shares, double sellPrice);
// A sale never takes more shares than the position holds.
double ClampSharesSold(double shares, double held);
// A count of whole shares and a fraction (125.5, 5.25) may need closing in two parts: the whole
// shares and the fraction. A fraction alone (0.5) closes in one.
bool HasPartialShares(double shares);
// The shares of a closed position: two decimals, whole counts without them (100.00 shows 100,
// 12.5 shows 12.50).
std::string FormatClosedShares(double shares);
// "-" before the money text of the magnitude for a negative amount (-250.5 shows -$250.50).
std::string FormatSignedMoney(double amount);
// A dialog's amount or number field: "%12.<decimals>lf" trimmed, empty below 1e-8 in magnitude.
// Reads back 0 for an empty or unreadable text.
double ReadNumberField(const std::string& text);
// Upper-cases the ASCII letters of a ticker.
std::string UpperTicker(const std::string& ticker);
