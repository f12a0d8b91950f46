// The byte form of a cell's sort key: two keys compare by their bytes (shorter first) exactly
// as the column kind orders the cells. Sorting a large list compares compact keys laid out one
// after another instead of lists of key elements scattered over the heap.
//
// Text and number cells read as runs (natural order): a run of digits, "." and "-" is a number,
// anything else text. Each run is a tag byte (1 number, 2 text) and its value; a 0 byte ends the
// key, so a key that is a prefix of another comes first and numbers come before text.
//   number: the value as an order-preserving 8-byte double, then as an 8-byte integer, so that
//           integers beyond a double's precision still order exactly;
//   text:   UTF-16 code units, A-Z folded to a-z, each in one to three bytes as UTF-8 lays out
//           a value of its size (so bytes order as the units do), then a 0 byte.
// A date cell is its time (an empty cell: now) as an order-preserving 8-byte integer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/KeelString.h"

// Appends the key of text read as a column of the given kind. A number column first keeps only
// digits, "." and "-" (the sign and the decimal point stay: "-5" before "5", 12.5 before 100).
void AppendColumnSortKey(const CKeelString& text, int32_t columnType, std::vector<uint8_t>* out);

// Builds the keys of one sort pass. A list holds the same date on many rows, and reading a date
// is dear (calendar and time-zone rules): each distinct date text is read once per pass.
class CColumnSortKeyBuilder {
 public:
  void Append(const CKeelString& text, int32_t columnType, std::vector<uint8_t>* out);

 private:
  std::unordered_map<std::string, int64_t> m_dates;
};

// Negative, 0 or positive as key a orders before, with or after key b.
int32_t CompareColumnSortKeys(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength);
