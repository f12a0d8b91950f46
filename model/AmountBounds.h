#pragma once
// The bound every amount the program takes in must keep, from a statement or a dialog. Amounts
// are doubles holding money to the cent: up to 2^53 / 100 (about 9e13) every cent is exact, and a
// book's totals add many amounts, so the bound stays well below that. No personal account holds a
// trillion; a larger value is a misread number (a column of digits, an overflowed exponent), and
// storing it would make every balance and report over it meaningless.

// Magnitudes from this on are refused.
static const double kImplausibleAmount = 1e12;

// True when the amount is a number whose magnitude is below kImplausibleAmount; false for
// infinities, NaN and anything at or beyond the bound.
inline bool IsPlausibleAmount(double amount) {
  return amount > -kImplausibleAmount && amount < kImplausibleAmount;
}
