#pragma once
// The figures of the "Selected Transaction Information" dialog: two columns of selected amounts
// (one per direction of money), each with how many, total, average, highest and lowest, and the
// difference of the two totals when both columns hold money. The opener computes the values;
// this only decides what each field shows.

#include <cstdint>

#include "foundation/KeelString.h"

struct STotalsColumn {
  int32_t count = 0;
  double total = 0.0;
  double average = 0.0;
  double high = 0.0;
  double low = 0.0;
};

struct STotalsColumnTexts {
  CKeelString count;
  CKeelString total;
  CKeelString average;
  CKeelString high;
  CKeelString low;
};

// The currency text of the magnitude with "-" before a negative amount; empty for an amount
// that is (nearly) zero. An amount that rounds to zero cents never shows as "-$0.00".
CKeelString FormatTotalsAmount(double amount);

// The count with digit grouping and the four amounts as FormatTotalsAmount writes them.
STotalsColumnTexts FormatTotalsColumn(const STotalsColumn& column);

// True when both totals are above zero: only then is the difference shown.
bool ShowsTotalsDifference(const STotalsColumn& first, const STotalsColumn& second);

// The second total less the first, in whole cents, as the difference field shows it.
CKeelString FormatTotalsDifference(const STotalsColumn& first, const STotalsColumn& second);
