// Explode of arbitrary bytes through the compression wrapper. Whatever the input, Decompress
// answers true or false; when it answers true, the capacity contract must hold exactly: the
// same output again into a target of exactly its size, and false, with nothing written past
// the end, for one byte less. The targets are heap blocks of exactly their capacity, so a write
// past it is an AddressSanitizer report.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/CompressionManager.h"

namespace {

// Enough for what a short input can expand to in a fuzz run; a larger result is a false answer.
const int32_t kCapacity = 1 << 18;

bool DecompressInto(CCompressionManager* manager, const uint8_t* data, size_t size,
                    int32_t capacity, std::vector<uint8_t>* out) {
  uint8_t* target = new uint8_t[capacity > 0 ? capacity : 1];
  int32_t targetSize = capacity;
  bool ok = manager->Decompress(data, static_cast<int32_t>(size), target, &targetSize);
  if (ok) {
    if (targetSize < 0 || targetSize > capacity) __builtin_trap();
    out->assign(target, target + targetSize);
  } else if (targetSize != capacity) {
    __builtin_trap();  // a failed call leaves the size as it was
  }
  delete[] target;
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static CCompressionManager* manager = new CCompressionManager();
  std::vector<uint8_t> first;
  if (!DecompressInto(manager, data, size, kCapacity, &first)) return 0;

  std::vector<uint8_t> again;
  const int32_t exact = static_cast<int32_t>(first.size());
  if (!DecompressInto(manager, data, size, exact, &again) || again != first) __builtin_trap();
  if (exact > 0 && DecompressInto(manager, data, size, exact - 1, &again)) __builtin_trap();
  return 0;
}
