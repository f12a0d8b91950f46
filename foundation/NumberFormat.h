#pragma once
// Integers and money amounts as the program shows them: digits grouped by threes with commas.

#include <cstdint>

#include "foundation/KeelString.h"

// 1234567 gives 1,234,567; -123456 gives -123,456.
CKeelString FormatGroupedInteger(int64_t value);

// Two decimals, rounded as printf rounds, integer digits grouped: 1234567.891 gives
// 1,234,567.89; -0.5 gives -0.50; a negative value that rounds to zero keeps its sign (-0.00).
CKeelString FormatAmount(double value);
