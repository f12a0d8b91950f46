#pragma once
// The array that CSortManager::HeapSort sorts: count element pointers at positions 1 to count of a
// zero-filled block of count + 1 entries. Entry 0 is never used, so that the heap arithmetic is
// 1-based; callers fill and read positions 0 to count - 1 of GetData().

#include <cstdint>

class CSortManagerElementArray {
 public:
  CSortManagerElementArray();
  virtual ~CSortManagerElementArray();

  // Frees the old block; false for count <= 0 or when memory runs out (no block then).
  bool SetSize(int32_t count);
  // Address of entry 1; null without a block.
  void** GetData();
  // Releases the block, count 0; false when there was none.
  bool Free();

  int32_t GetCount() const { return m_nCount; }
  // The whole block, entry 0 included; null without a block.
  void** GetBlock() { return m_ppBlock; }

 private:
  void** m_ppBlock;
  int32_t m_nCount;

  CSortManagerElementArray(const CSortManagerElementArray&) = delete;
  CSortManagerElementArray& operator=(const CSortManagerElementArray&) = delete;
};
