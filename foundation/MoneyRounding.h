#pragma once
// Money is kept to whole cents: every amount the data model stores goes through RoundToCents, so
// that a ledger's sum is always the sum of the rows it shows.

// The amount rounded to cents, half away from zero: 12.345 gives 12.35, -12.345 gives -12.35,
// 0.005 gives 0.01. An amount meant as a decimal (typed, or read from a statement) lands on the
// cent it names although its binary value lies a hair below or above the half (12.345 is held
// as 12.3449999...). A result of zero is +0.0, never -0.0. A value that is not finite, or too
// large to hold cents at all (beyond 2^52 / 100), comes back unchanged; refusing such values is
// the caller's business.
double RoundToCents(double amount);
