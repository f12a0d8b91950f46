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
// (negative) around digits with thousands separators ("," "." "'" or a blank between digits) and
// one decimal separator.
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
// ParseStatementAmount with the reason of a refusal; amount is 0.0 unless kAmountRead. With a
// decimal mark ("," or ".", as ChooseDecimalMark found it for the whole file) that character is
// the decimal separator and the other one separates thousands: in a file that writes "-12,50",
// "-4,255" is -4.255; in one that writes "1,234.56", "4,255" is 4255.
int32_t ReadStatementAmount(const char* text, size_t length, double* amount,
                            char decimalMark = 0);
// The decimal separator of a file's amounts: "," or "." when some amount can only be read with
// it ("-12,50", "1.234,56", "1.234.567") and none only with the other; 0 when none tells or they
// disagree, and each amount is then read on its own.
char ChooseDecimalMark(const std::vector<std::string>& texts);

// A check number as statements write it: the leading signed decimal number of the text. False
// (no check number) when there is none or it lies beyond the 32-bit range the ledger keeps, so
// that "20190918001" is not stored as some other check's number.
bool ReadCheckNumber(const char* text, size_t length, int32_t* check);

// Statement identifiers are compared as texts: "00012" and "12" are two transactions. The text
// becomes 8-bit; an empty text stays empty (false); up to 18 decimal digits without a leading
// zero stay as they are (false), because every such number fits the 64-bit column and is its
// own text; anything else (other characters, a leading zero, or longer numbers that would
// saturate and collide) becomes the decimal text of the string's 64-bit hash (true).
bool NormalizeFitId(CKeelString* text);
// NormalizeFitId, then the number; 0 when the text is empty.
int64_t ReadFitId(CKeelString text);
// The identifier that imports before texts were compared gave the text: its digits' number
// even with leading zeros; otherwise as ReadFitId.
int64_t ReadLegacyFitId(CKeelString text);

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
// The order in which the file's dates read, as its bank wrote them. A declared order (-1: none)
// wins when it reads every text; then month first (the program's own order) when it reads every
// text. Otherwise, of day first and year first, the one that reads every text, or when both do,
// the one whose dates lie closer together: a statement covers weeks, and the other order
// scatters its dates over years (24.12.26 and 25.12.26 are a day apart read day first, a year
// apart read year first). False when both read every text equally close together (a file of one
// such date gives nothing to choose by): *example, when given, then holds a text that reads
// both ways. With no order reading all texts, month first (the texts that do not read are
// refused one by one).
bool ChooseDateOrder(const std::vector<std::string>& texts, int32_t* order, int32_t declared = -1,
                     std::string* example = nullptr);
// Why a file whose dates read in two orders is refused, with the two readings of the example.
CKeelString AmbiguousDatesText(const std::string& example);
// "%04ld-%02ld-%02ld"
CKeelString FormatDateFields(const SDateFields& fields);

// The transaction type from the account type and the amount's sign: checking, savings and
// investment: 0 below zero, else 1; credit: 2 below zero, else 0; loan: 3 below zero, else 0.
int32_t TransactionTypeFor(int32_t accountType, double amount);
