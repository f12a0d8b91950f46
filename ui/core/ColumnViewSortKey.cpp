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

// A number run as the foundation's key reads it: with a "." a double, else a 64-bit integer;
// a run that holds no number ("-", ".") adds nothing.
void AppendNumber(const std::string& run, std::vector<uint8_t>* out) {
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
        out->push_back((uint8_t)(u >> 8));
        out->push_back((uint8_t)u);
      }
      out->push_back(0);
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
  std::string kept;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    uint32_t u = UnitAt(text, i);
    if (IsNumeric(u)) kept.push_back((char)u);
  }
  CKeelString filtered;
  filtered.Assign(kept.c_str());
  AppendNaturalKey(filtered, out);
}

int32_t CompareColumnSortKeys(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength) {
  size_t n = aLength < bLength ? aLength : bLength;
  int r = n ? memcmp(a, b, n) : 0;
  if (r != 0) return r < 0 ? -1 : 1;
  return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}
