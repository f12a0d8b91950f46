#pragma once
// The blocks that hold the cells of one result matrix. A load makes a cell for every column of
// every row; carved one after another out of large blocks, they cost no allocation each and are
// all released at once with the matrix.
//
// The blocks grow from a small first one, each twice the last: a select of one row (a look-up by
// statement identifier) allocates and clears a few kilobytes, not the quarter of a megabyte that
// a load of thousands of rows fills. The first block stays from one matrix to the next, so that
// such a select allocates nothing for its cells.
//
// No lock: the results that own it are read under the database lock.

#include <cstdint>
#include <vector>

class CResultCellArena {
 public:
  CResultCellArena() = default;
  ~CResultCellArena();

  // Zeroed bytes that stay valid until FreeAll; null for a size below 1 or when memory runs out.
  void* Allocate(int32_t bytes);
  // Frees every block but the first.
  void FreeAll();

 private:
  uint8_t* m_pFirst = nullptr;     // the first ordinary block, kept by FreeAll
  std::vector<uint8_t*> m_blocks;  // the ordinary blocks after it and the cells too large for one
  uint8_t* m_pNext = nullptr;      // free space in the last ordinary block
  int64_t m_nLeft = 0;
  int64_t m_nBlockBytes = 0;  // the size of the last ordinary block

  CResultCellArena(const CResultCellArena&) = delete;
  CResultCellArena& operator=(const CResultCellArena&) = delete;
};
