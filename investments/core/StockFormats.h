#pragma once
// The texts of the stock ledger's cells, header and dialogs.
//
// A ratio whose divisor is zero (no cost basis, no target gain, no return) has no value; it is
// carried as NaN and shown as an empty text, never as "inf" or "nan".

#include <string>

#include "foundation/KeelString.h"

// num / den, or NaN when the magnitude of den is below 1e-8.
double StockRatio(double num, double den);
// The value, or 0.0 when it is not finite: what is stored in place of an undefined ratio.
double FiniteOrZero(double value);

// "$" and two decimals with grouped digits; a negative amount keeps its minus after the "$"
// ("$-1,234.50"); an amount that rounds to zero cents shows "$0.00", never "$-0.00".
std::string FormatStockMoney(double value);
// Three decimals; a text that holds ".00" anywhere is cut before its first "." (12.000 shows
// 12, 12.500 shows 12.500, 12.005 shows 12).
std::string FormatShares(double shares);
// "$" and three decimals without blanks; one trailing zero of a third decimal is dropped
// (12.340 shows $12.34, 12.345 stays $12.345).
std::string FormatPrice3(double price);
// Drops the last character of a price text that has more than two characters after its "."
// and ends in "0". False when nothing changed.
bool TrimPriceText(std::string* text);
// The ratio times 100 as "%12.2lf%%"; trimmed unless asked to keep the field's leading blanks.
// Empty for a ratio that has no value.
std::string FormatRatioPercent(double ratio, bool trimmed = true);
// A value already in percent, "%12.2lf%%" untrimmed; empty when it has no value.
std::string FormatPercentField(double percent);
// A number in a dialog's edit: "%12.<decimals>lf" trimmed, empty below 1e-8 in magnitude.
std::string FormatNumberField(double value, int decimals);

// Trims TAB, LF, CR and blanks at both ends, turns line breaks into single blanks and decodes
// "&amp;"; where one was decoded and the text's first "&" is not its first character, the
// character after that "&" is made upper case (AT&amp;t becomes AT&T). False for a text that is
// or becomes empty.
bool CleanDisplayText(CKeelString* text);

std::string NarrowText(const CKeelString& text);
