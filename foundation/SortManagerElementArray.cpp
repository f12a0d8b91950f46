/*
 * Owns the pointer block for the heap sort and reports the lack of one by null or false.
 */
#include "foundation/SortManagerElementArray.h"

#include <cstdint>
#include <cstdlib>

CSortManagerElementArray::CSortManagerElementArray() : m_ppBlock(nullptr), m_nCount(0) {}

CSortManagerElementArray::~CSortManagerElementArray() { Free(); }

bool CSortManagerElementArray::SetSize(int32_t count) {
  Free();
  // INT32_MAX is refused because count + 1 would not fit in int32_t.
  if (count <= 0 || count == INT32_MAX) return false;
  m_ppBlock = static_cast<void**>(calloc(static_cast<size_t>(count) + 1, sizeof(void*)));
  if (m_ppBlock == nullptr) return false;
  m_nCount = count;
  return true;
}

void** CSortManagerElementArray::GetData() { return m_ppBlock != nullptr ? m_ppBlock + 1 : nullptr; }

bool CSortManagerElementArray::Free() {
  if (m_ppBlock == nullptr) return false;
  // Only the block of pointers goes; the elements they lead to are left alone.
  free(m_ppBlock);
  m_ppBlock = nullptr;
  m_nCount = 0;
  return true;
}
