#pragma once
// Comparisons for sorting and for money arithmetic.

#include "foundation/KeelString.h"

// True when |a - b| < epsilon.
bool AreNearlyEqual(double a, double b, double epsilon);

// Natural order, -1, 0 or 1: numbers embedded in the texts compare by value, the rest without
// regard to case, so "Check 10" sorts after "Check 9" and "Item 2" equals "item 2". Each text is
// split into its number and the rest around it. Equal rests: the numbers decide. Different
// rests: when both texts begin with a digit the numbers decide and then the rests; otherwise
// the whole texts compare without regard to case. Always compare(a, b) == -compare(b, a).
int CompareNatural(const CKeelString& a, const CKeelString& b);
