#include "database/ResultCellArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Cells of every size, small and larger than a block's share, come zeroed, start at multiples
// of 8 and never overlap, across blocks and after a release.
TEST(ResultCellArena, CellsAreZeroedAlignedAndApart) {
  CResultCellArena arena;
  EXPECT_EQ(arena.Allocate(0), nullptr);
  EXPECT_EQ(arena.Allocate(-5), nullptr);
  for (int round = 0; round < 2; ++round) {
    struct Cell {
      uint8_t* at;
      int32_t size;
    };
    std::vector<Cell> cells;
    const int32_t sizes[] = {1, 4, 8, 13, 100, 4096, 4097, 70000};
    for (int i = 0; i < 1600; ++i) {
      const int32_t size = sizes[i % 8];
      uint8_t* cell = static_cast<uint8_t*>(arena.Allocate(size));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(cell) % 8, 0u);
      for (int32_t b = 0; b < size; ++b) ASSERT_EQ(cell[b], 0) << size;
      memset(cell, 0xAB, static_cast<size_t>(size));  // a later overlapping cell would not be 0
      cells.push_back({cell, size});
    }
    for (const Cell& c : cells)
      for (int32_t b = 0; b < c.size; ++b) ASSERT_EQ(c.at[b], 0xAB);
    arena.FreeAll();
  }
}
