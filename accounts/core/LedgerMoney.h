#pragma once
// Money in the ledger is counted in whole cents. Amounts arrive as doubles (the data model
// stores doubles); each is rounded to cents once, and every balance, sum and comparison after
// that is integer arithmetic, so that long runs of two-decimal entries never drift and a balance
// that is zero is exactly zero (never shown as "-0.00").

#include <cstdint>
#include <string>

#include "foundation/KeelString.h"
#include "foundation/NumberFormat.h"  // FormatCurrency of doubles

// Cents of the amount, rounded half away from zero as the database stores it (RoundToCents).
// Values beyond +-9e13 (about 90 trillion) are clamped, and a value that is not a number gives
// 0, so the integer sums cannot overflow.
int64_t AmountToCents(double amount);
double CentsToAmount(int64_t cents);
// The amount as the program shows money: "$" then the signed amount with two decimals and digit
// grouping ("$1,234.56", "$-5.00"); zero is always "$0.00".
CKeelString FormatCurrencyCents(int64_t cents);
// The same as narrow text, for the reports, which keep many thousands of them so.
std::string FormatCurrencyCentsNarrow(int64_t cents);
// Two decimals with grouping and no currency sign ("1,234.56", "-5.00", "0.00").
CKeelString FormatCentsPlain(int64_t cents);
