#include "ui/core/ColumnViewSortKey.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "ui/core/ColumnViewControlEntry.h"

namespace {

uint32_t UnitAt(const CKeelString& text, int32_t i) {
  if (text.IsWide()) return reinterpret_cast<const char16_t*>(text.GetBuffer())[i];
  return static_cast<unsigned char>(text.GetBuffer()[i]);
}

bool IsNumeric(uint32_t u) { return (u >= '0' && u <= '9') || u == '.' || u == '-'; }

void PutU64(uint64_t v, std::vector<uint8_t>* out) {
  for (int shift = 56; shift >= 0; shift -= 8) out->push_back((uint8_t)(v >> shift));
}

// Ordered as signed integers when compared as unsigned bytes.
void PutOrderedInt(int64_t v, std::vector<uint8_t>* out) { PutU64((uint64_t)v ^ 0x8000000000000000ull, out); }

void PutOrderedDouble(double d, std::vector<uint8_t>* out) {
  if (d == 0) d = 0;  // -0 and 0 are one value
  uint64_t bits;
  memcpy(&bits, &d, sizeof bits);
  bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
  PutU64(bits, out);
}

// The common run, an optional "-", digits and at most one "." with at most 15 digits in all,
// read without the C library: the digits as an integer are exact in a double, and so is 10^k,
// so their quotient is the correctly rounded value strtod gives. False for any other run.
bool ReadPlainNumber(const std::string& run, bool* hasPoint, double* asDouble, int64_t* asInteger) {
  size_t i = 0;
  const bool negative = !run.empty() && run[0] == '-';
  if (negative) i = 1;
  int64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < run.size(); ++i) {
    const char c = run[i];
    if (c == '.') {
      if (point) return false;
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 15) return false;
      mantissa = mantissa * 10 + (c - '0');
      if (point) ++decimals;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double magnitude = (double)mantissa / kPowers[decimals];
  *hasPoint = point;
  *asDouble = negative ? -magnitude : magnitude;
  *asInteger = negative ? -mantissa : mantissa;
  if (point) *asInteger = (int64_t)*asDouble;
  return true;
}

// A number run as the foundation's key reads it: with a "." a double, else a 64-bit integer;
// a run that holds no number ("-", ".") adds nothing.
void AppendNumber(const std::string& run, std::vector<uint8_t>* out) {
  bool point = false;
  double d = 0;
  int64_t n = 0;
  if (ReadPlainNumber(run, &point, &d, &n)) {
    out->push_back(1);
    PutOrderedDouble(d, out);
    PutOrderedInt(n, out);
    return;
  }
  const char* start = run.c_str();
  char* end = nullptr;
  if (run.find('.') != std::string::npos) {
    double value = strtod(start, &end);
    if (end == start) return;
    out->push_back(1);
    PutOrderedDouble(value, out);
    PutOrderedInt(value >= 9.2e18 ? INT64_MAX : value <= -9.2e18 ? INT64_MIN : (int64_t)value, out);
    return;
  }
  long long value = strtoll(start, &end, 10);
  if (end == start) return;
  out->push_back(1);
  PutOrderedDouble((double)value, out);
  PutOrderedInt(value, out);
}

void AppendNaturalKey(const CKeelString& text, std::vector<uint8_t>* out) {
  int32_t n = text.GetLength();
  int32_t i = 0;
  std::string run;
  while (i < n) {
    bool numeric = IsNumeric(UnitAt(text, i));
    if (numeric) {
      run.clear();
      while (i < n && IsNumeric(UnitAt(text, i))) run.push_back((char)UnitAt(text, i++));
      AppendNumber(run, out);
    } else {
      out->push_back(2);
      while (i < n && !IsNumeric(UnitAt(text, i))) {
        uint32_t u = UnitAt(text, i++);
        if (u >= 'A' && u <= 'Z') u += 'a' - 'A';
        if (u < 0x80) {
          out->push_back((uint8_t)u);
        } else if (u < 0x800) {
          out->push_back((uint8_t)(0xC0 | (u >> 6)));
          out->push_back((uint8_t)(0x80 | (u & 0x3F)));
        } else {
          out->push_back((uint8_t)(0xE0 | (u >> 12)));
          out->push_back((uint8_t)(0x80 | ((u >> 6) & 0x3F)));
          out->push_back((uint8_t)(0x80 | (u & 0x3F)));
        }
      }
      out->push_back(0);
    }
  }
  out->push_back(0);
}

}  // namespace

void AppendColumnSortKey(const CKeelString& text, int32_t columnType, std::vector<uint8_t>* out) {
  if (columnType == kColumnTypeDate) {
    PutOrderedInt(text.IsEmpty() ? GetCurrentFileTime() : ParseDateTime(text), out);
    return;
  }
  if (columnType != kColumnTypeNumber) {
    AppendNaturalKey(text, out);
    return;
  }
  // What is kept is one numeric run: its number (if it holds one) and the key's end.
  std::string kept;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    uint32_t u = UnitAt(text, i);
    if (IsNumeric(u)) kept.push_back((char)u);
  }
  if (!kept.empty()) AppendNumber(kept, out);
  out->push_back(0);
}

int32_t CompareColumnSortKeys(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength) {
  size_t n = aLength < bLength ? aLength : bLength;
  int r = n ? memcmp(a, b, n) : 0;
  if (r != 0) return r < 0 ? -1 : 1;
  return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

void CColumnSortKeyBuilder::Append(const CKeelString& text, int32_t columnType, std::vector<uint8_t>* out) {
  if (columnType != kColumnTypeDate || text.IsEmpty()) {
    AppendColumnSortKey(text, columnType, out);
    return;
  }
  std::string raw(text.IsWide() ? "w" : "n");
  raw.append(text.GetBuffer(), (size_t)text.GetByteLength());
  auto found = m_dates.find(raw);
  if (found == m_dates.end()) found = m_dates.emplace(raw, ParseDateTime(text)).first;
  PutOrderedInt(found->second, out);
}
