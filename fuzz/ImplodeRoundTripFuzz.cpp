// Implode of arbitrary bytes in both literal modes, then explode: the stream must start with
// its head (literal mode, then code 6 of the 4,096-byte dictionary) and give back exactly the
// input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/CompressionManager.h"

namespace {

const int32_t kBinaryMode = 2;
const int32_t kAsciiMode = 1;

void RoundTrip(CCompressionManager* manager, const uint8_t* data, int32_t size, int32_t mode) {
  // An ASCII-mode literal costs at most 14 bits, so twice the input plus the head and the end
  // code always fits.
  std::vector<uint8_t> packed(2 * static_cast<size_t>(size) + 64);
  int32_t packedSize = static_cast<int32_t>(packed.size());
  if (!manager->Compress(data, size, packed.data(), &packedSize, mode)) __builtin_trap();
  if (packedSize < 2 || packed[0] != (mode == kBinaryMode ? 0 : 1) || packed[1] != 6) {
    __builtin_trap();
  }
  std::vector<uint8_t> unpacked(static_cast<size_t>(size));
  int32_t unpackedSize = size;
  if (!manager->Decompress(packed.data(), packedSize, unpacked.data(), &unpackedSize) ||
      unpackedSize != size || !std::equal(unpacked.begin(), unpacked.end(), data)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  static CCompressionManager* manager = new CCompressionManager();
  RoundTrip(manager, data, static_cast<int32_t>(size), kBinaryMode);
  RoundTrip(manager, data, static_cast<int32_t>(size), kAsciiMode);
  return 0;
}
