#include "database/NameId.h"

#include <cstdint>
#include <cstring>

#include "foundation/Checksum.h"

namespace {

// A select names its table and columns each time: names of up to this many units are
// upper-cased on the stack instead of in a copy of the string.
const int32_t kShortName = 64;

constexpr uint32_t Raised(uint32_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// 8-bit names are upper-cased through a table: an open takes the identifier of every column name
// it reads, and the two comparisons a byte were most of that work in the fuzz build, which
// reports each one to the fuzzer. Made at compile time, so that it is ready for an identifier
// taken while statics are made.
struct RaisedBytes {
  char byte[256];
  constexpr RaisedBytes() : byte() {
    for (uint32_t c = 0; c < 256; ++c) byte[c] = static_cast<char>(Raised(c));
  }
};
constexpr RaisedBytes kRaisedBytes;

int64_t NonNegative(int64_t hash) {
  if (hash == INT64_MIN) return INT64_MAX;  // the one hash whose negation does not exist
  return hash < 0 ? -hash : hash;
}

// 8-bit text of 1 to kShortName - 1 bytes, upper-cased on the stack with its terminator.
int64_t ShortNarrowNameId(const char* text, int32_t length) {
  char units[kShortName];
  for (int32_t i = 0; i < length; ++i) {
    units[i] = kRaisedBytes.byte[static_cast<unsigned char>(text[i])];
  }
  units[length] = 0;
  return NonNegative(CalculateCrc64(units, length + 1, -1, false));
}

}  // namespace

// The bytes hashed are those of the upper-cased string as it lies in memory, one or two bytes a
// unit, terminator included (CKeelString::GetHash).
int64_t GetNameId(const CKeelString& name) {
  const int32_t length = name.GetLength();
  if (length == 0) return 0;
  if (length < kShortName) {
    const char* block = name.GetBuffer();
    if (name.IsWide()) {
      const char16_t* wide = reinterpret_cast<const char16_t*>(block);
      char16_t units[kShortName];
      for (int32_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(Raised(wide[i]));
      units[length] = 0;
      return NonNegative(CalculateCrc64(units, (length + 1) * 2, -1, false));
    }
    return ShortNarrowNameId(block, length);
  }
  CKeelString upper(name);
  upper.MakeUpper();
  return NonNegative(upper.GetHash());
}

int64_t GetNameId(const char* name) {
  if (name == nullptr) return 0;
  const size_t length = strlen(name);
  if (length == 0) return 0;
  if (length >= static_cast<size_t>(kShortName)) return GetNameId(CKeelString(name));
  return ShortNarrowNameId(name, static_cast<int32_t>(length));
}

int64_t GetRowIdColumnId() {
  static const int64_t id = GetNameId(kRowIdColumnName);
  return id;
}
