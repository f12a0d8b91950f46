#include "foundation/VLStringManager.h"

#include <cstring>
#include <vector>

namespace {

const int64_t kHeaderSize = 5;     // count and wide flag
const int64_t kFootprintExtra = 8;  // header, terminator and the unwritten tail

void PutInt32(uint8_t* p, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetInt32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

}  // namespace

CVLStringManager::CVLStringManager() : m_cursor(nullptr), m_available(0) {}

CVLStringManager::~CVLStringManager() {}

bool CVLStringManager::SetPosition(void* position, int64_t available) {
  if (position == nullptr || available < 0) return false;
  m_cursor = static_cast<uint8_t*>(position);
  m_available = available;
  return true;
}

void CVLStringManager::Advance(int64_t bytes) {
  if (bytes > m_available) bytes = m_available;
  m_cursor += bytes;
  m_available -= bytes;
}

bool CVLStringManager::WriteString(const CKeelString& text) {
  if (m_cursor == nullptr) return false;
  const int32_t n = text.GetLength();
  const bool wide = text.IsWide() && text.GetBuffer() != nullptr;
  const int64_t unit = wide ? 2 : 1;
  const int64_t footprint = unit * n + kFootprintExtra;
  if (footprint > m_available) return false;
  PutInt32(m_cursor, n);
  m_cursor[4] = wide ? 1 : 0;
  if (n > 0) {
    // The block holds the characters and the terminator in the string's width; UTF-16 units sit
    // in it in the machine's order, which is little-endian on every target.
    memcpy(m_cursor + kHeaderSize, text.GetBuffer(), static_cast<size_t>(unit * (n + 1)));
  } else {
    m_cursor[kHeaderSize] = 0;
  }
  Advance(footprint);
  return true;
}

bool CVLStringManager::ReadString(CKeelString* text) {
  if (text == nullptr) return false;
  // Every way out but the text's own assignment leaves the string empty; a read that succeeds
  // assigns once (a load reads a text for every cell).
  if (m_cursor == nullptr || m_available < kHeaderSize) {
    *text = "";
    return false;
  }
  const int32_t n = GetInt32(m_cursor);
  const bool wide = m_cursor[4] != 0;
  if (n < 1) {
    // A negative count is damage; it reads as the empty record it most likely was.
    *text = "";
    Advance(kFootprintExtra);
    return false;
  }
  const int64_t unit = wide ? 2 : 1;
  const int64_t written = kHeaderSize + unit * (static_cast<int64_t>(n) + 1);
  const uint8_t* chars = m_cursor + kHeaderSize;
  if (written > m_available ||
      chars[unit * n] != 0 || (wide && chars[unit * n + 1] != 0)) {
    *text = "";
    return false;
  }
  if (wide) {
    // Copied out unit by unit: the record has no alignment.
    std::vector<char16_t> units(static_cast<size_t>(n) + 1);
    for (int32_t i = 0; i <= n; ++i) {
      units[static_cast<size_t>(i)] = static_cast<char16_t>(chars[2 * i] | (chars[2 * i + 1] << 8));
    }
    text->Assign(units.data());
  } else {
    text->Assign(reinterpret_cast<const char*>(chars));  // ends at the checked terminator at most
  }
  Advance(unit * n + kFootprintExtra);
  return true;
}

int32_t CVLStringManager::GetRecordSize(const CKeelString& text) {
  if (text.GetBuffer() == nullptr) return static_cast<int32_t>(kFootprintExtra);
  const int32_t unit = text.IsWide() ? 2 : 1;
  return text.GetByteLength() + unit + static_cast<int32_t>(kFootprintExtra);
}
