#pragma once
// The values that every statement format shares: amounts, statement identifiers, dates and the
// transaction type an amount gives in an account. Each reader refuses what it cannot read
// (false) rather than guessing; the importers then skip and report that record.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelString.h"

// Magnitudes below this are zero.
static const double kZeroAmount = 1e-8;

// Reads a signed amount: blanks, "$", "+" and a leading or trailing "-" or enclosing parentheses
// (negative) around digits with thousands separators ("," "." "'") and one decimal separator.
// With both "," and "." the last one is the decimal separator; a lone "," is the decimal
// separator unless exactly three digits follow it ("-45,10" is -45.10, "1,234" is 1234). False
// for text with any other character, no digit, or separators out of place.
bool ParseStatementAmount(const char* text, size_t length, double* amount);
bool ParseStatementAmount(const CKeelString& text, double* amount);

// What ReadStatementAmount found.
enum AmountReadResult {
  kAmountRead = 0,
  kAmountUnreadable = 1,
  // A number that overflows or lies beyond any plausible amount (IsPlausibleAmount).
  kAmountImplausible = 2,
};
// ParseStatementAmount with the reason of a refusal; amount is 0.0 unless kAmountRead.
int32_t ReadStatementAmount(const char* text, size_t length, double* amount);

// Statement identifiers. The text becomes 8-bit; an empty text stays empty (false); up to 18
// decimal digits stay as they are (false), because every such number fits the 64-bit column;
// anything else (other characters, or longer numbers that would saturate and collide) becomes
// the decimal text of the string's 64-bit hash (true).
bool NormalizeFitId(CKeelString* text);
// NormalizeFitId, then the number; 0 when the text is empty.
int64_t ReadFitId(CKeelString text);

// Orders of the three numbers of a date. A four-digit first number is always year first.
enum DateOrder {
  kDateMonthDayYear = 0,
  kDateDayMonthYear = 1,
  kDateYearMonthDay = 2,
};

struct SDateFields {
  int32_t year;
  int32_t month;
  int32_t day;
};

// Three numbers separated by "-", "/", "." or "'" (blanks beside them allowed), in the order
// given; after them only the end of the text, or a blank or "T" and a time of day. Two-digit
// years use the window (up to 50 in the 2000s, from 51 in the 1900s); three-digit years count
// from 1900 ("099" is 1999). False when the fields are no calendar date.
bool ReadStatementDate(const char* text, size_t length, int32_t order, SDateFields* fields);
// Eight digits, year, month and day, as statements in the tagged format write them; anything
// after the eighth digit (time of day, time zone) is ignored.
bool ReadCompactDate(const char* text, size_t length, SDateFields* fields);
// The order in which every text reads as a date: month first when all read so (the program's
// own order), else the one other order that reads them all. False when day-first and
// year-first both read every text while month-first does not: such a file cannot be trusted.
// With no order reading all texts, month first (the texts that do not read are refused one by
// one).
bool ChooseDateOrder(const std::vector<std::string>& texts, int32_t* order);
// "%04ld-%02ld-%02ld"
CKeelString FormatDateFields(const SDateFields& fields);

// The transaction type from the account type and the amount's sign: checking, savings and
// investment: 0 below zero, else 1; credit: 2 below zero, else 0; loan: 3 below zero, else 0.
int32_t TransactionTypeFor(int32_t accountType, double amount);
