#pragma once

#include <cstdint>
#include <cstring>

// The header bytes a store's open file holds, as far as this open knows: those it read at the
// open or last wrote. A close writes its header only when it differs, since a book's close would
// otherwise write every store's and index's unchanged header again.
template <int32_t kSize>
class CHeaderOnDisk {
 public:
  bool Holds(const uint8_t* header) const {
    return m_bKnown && memcmp(m_bytes, header, kSize) == 0;
  }
  void Note(const uint8_t* header) {
    memcpy(m_bytes, header, kSize);
    m_bKnown = true;
  }
  // After a close, a failed write or a file replaced: nothing is known of what it holds.
  void Forget() { m_bKnown = false; }

 private:
  uint8_t m_bytes[kSize] = {};
  bool m_bKnown = false;
};
