#pragma once
// Column widths as the configuration file keeps them under section "ColumnWidths": the widths
// in column order, each as a decimal number, joined by commas without blanks
// ("64,85,86,304,222,236,105,76,91"). A negative width is written as 80.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

CKeelString FormatColumnWidthList(const std::vector<int32_t>& widths);
// Sets widths[i] from the i-th comma-separated part for the first min(parts, columns) parts;
// empty parts count as parts, and a part that is not a number leaves its column as it is. True
// when any width was set; false for an empty value (the caller then widens the columns to
// their titles).
bool ParseColumnWidthList(const CKeelString& value, std::vector<int32_t>* widths);
