// Length-prefixed string records read from arbitrary bytes, as the text store reads them from a
// damaged file. The buffer is a heap block of exactly the input's size, so a read past it is an
// AddressSanitizer report. Every record that reads back as a non-empty text must survive a
// round trip: written into exactly the space GetRecordSize reserves and read again, it gives
// the same characters in the same width.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/KeelString.h"
#include "foundation/VLStringManager.h"

namespace {

bool SameText(const CKeelString& a, const CKeelString& b) {
  return a.IsWide() == b.IsWide() && a.GetLength() == b.GetLength() &&
         a.GetByteLength() == b.GetByteLength() &&
         std::memcmp(a.GetBuffer(), b.GetBuffer(), static_cast<size_t>(a.GetByteLength())) == 0;
}

void RoundTrip(const CKeelString& text) {
  const int32_t reserve = CVLStringManager::GetRecordSize(text);
  if (reserve < 8) __builtin_trap();
  std::vector<uint8_t> buffer(static_cast<size_t>(reserve));
  CVLStringManager writer;
  if (!writer.SetPosition(buffer.data(), reserve) || !writer.WriteString(text)) __builtin_trap();
  CVLStringManager reader;
  CKeelString back;
  if (!reader.SetPosition(buffer.data(), reserve) || !reader.ReadString(&back) ||
      !SameText(text, back)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  uint8_t* buffer = new uint8_t[size == 0 ? 1 : size];
  if (size > 0) std::memcpy(buffer, data, size);
  CVLStringManager reader;
  if (reader.SetPosition(buffer, static_cast<int64_t>(size))) {
    // Every read that moves passes at least 8 bytes, so this bounds the records in the buffer;
    // a damaged record does not move the cursor and merely repeats until the bound.
    const size_t reads = size / 8 + 2;
    for (size_t i = 0; i < reads; ++i) {
      CKeelString text;
      // A count of 1 or more reads as true even when a zero cuts the characters short; only a
      // text that still holds characters has a record of its own to round-trip.
      if (reader.ReadString(&text) && text.GetLength() > 0) RoundTrip(text);
    }
  }
  delete[] buffer;
  return 0;
}
