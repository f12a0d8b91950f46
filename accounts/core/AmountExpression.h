#pragma once
// The amount field of the transaction dialog: a plain number, a small expression ("100-20",
// "10/3") or a target balance ("b1000": the amount and type that bring the balance to 1,000).
// The result is a magnitude rounded to cents plus, where the text decides it, the transaction
// type.

#include <cstdint>

#include "foundation/KeelString.h"

struct SAmountResult {
  int64_t cents = 0;        // always >= 0
  bool typeChosen = false;  // the text decided the type (a balance, or a negative result)
  int32_t type = 0;         // the chosen type when typeChosen
  bool keepOpen = false;    // the text held an operator or "b": the dialog shows the result first
  double Amount() const;
};

// True when the text holds "+", "-", "*", "/" or "b" in either case.
bool HasAmountOperators(const CKeelString& text);
// Evaluates the text. baseCents is the balance a target is measured from: the account's current
// balance for a new transaction, the balance before the edited transaction in transaction order
// for an edit (CLedgerRows::GetBalanceBeforeCents).
//  - empty or unparsable: 0;
//  - balance ("b" or "B" anywhere): the target is the last blank-separated number of 0 or more
//    (0 when there is none); a target above the base gives the difference with the type that
//    raises the balance (deposit, charge or principal), otherwise the magnitude as type 0;
//  - arithmetic: operands and operators alternate from 0 under "add"; only operands above 0
//    are applied (so nothing divides by zero), unparsable ones are skipped; a negative result
//    becomes its magnitude as type 0 in every account type.
SAmountResult EvaluateAmountText(const CKeelString& text, int32_t accountType, int64_t baseCents);
