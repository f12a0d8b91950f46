#include "database/ResultCellArena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const int64_t kFirstBlockBytes = 4 * 1024;
const int64_t kBlockBytes = 256 * 1024;
// A cell larger than this (a long text) gets a block of its own, so that the block it would not
// fit in is not abandoned half used. Never more than the first block, which every other cell
// must fit.
const int64_t kOwnBlockBytes = 4096;
// Cells start at multiples of 8, as malloc'd ones did.
int64_t Rounded(int64_t bytes) { return (bytes + 7) & ~static_cast<int64_t>(7); }

}  // namespace

CResultCellArena::~CResultCellArena() {
  FreeAll();
  free(m_pFirst);
}

void* CResultCellArena::Allocate(int32_t bytes) {
  if (bytes < 1) return nullptr;
  const int64_t size = Rounded(bytes);
  if (size > kOwnBlockBytes) {
    uint8_t* own = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(size)));
    if (own) m_blocks.push_back(own);
    return own;
  }
  if (size > m_nLeft) {
    const bool first = m_nBlockBytes == 0;
    const int64_t blockBytes = first ? kFirstBlockBytes : std::min(m_nBlockBytes * 2, kBlockBytes);
    uint8_t* block = first ? m_pFirst : nullptr;
    if (!block) {
      block = static_cast<uint8_t*>(malloc(static_cast<size_t>(blockBytes)));
      if (!block) return nullptr;
      if (first)
        m_pFirst = block;
      else
        m_blocks.push_back(block);
    }
    m_pNext = block;
    m_nLeft = blockBytes;
    m_nBlockBytes = blockBytes;
  }
  // Blocks are reused, so each cell is cleared as it is handed out rather than each block.
  uint8_t* cell = m_pNext;
  memset(cell, 0, static_cast<size_t>(size));
  m_pNext += size;
  m_nLeft -= size;
  return cell;
}

void CResultCellArena::FreeAll() {
  for (uint8_t* block : m_blocks) free(block);
  m_blocks.clear();
  m_pNext = nullptr;
  m_nLeft = 0;
  m_nBlockBytes = 0;
}
