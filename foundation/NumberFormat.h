#pragma once
// Integers and money amounts as the program shows them: digits grouped by threes with commas.

#include <cstdint>

#include "foundation/KeelString.h"

// 1234567 gives 1,234,567; -123456 gives -123,456.
CKeelString FormatGroupedInteger(int64_t value);

// Two decimals, rounded as printf rounds, integer digits grouped: 1234567.891 gives
// 1,234,567.89; -0.5 gives -0.50; a negative value that rounds to zero keeps its sign (-0.00).
CKeelString FormatAmount(double value);

// Money as the program shows it: "$" and the amount with two decimals and grouped digits, a minus
// following the dollar sign ("$-1,234.50"). The amount is rounded to whole cents first (half away
// from zero), so an amount that rounds to zero shows "$0.00", never "$-0.00"; magnitudes beyond
// 9e13 are shown as 9e13 and a value that is not a number as 0.
CKeelString FormatCurrency(double amount);
