/*
 * Keeps the free ranges of a data file in a doubly linked list so that their space can be handed
 * out again. AddBlock and TakeBlock change the list through Insert and Unlink, which also set
 * m_bChanged, and SaveIfChanged uses that flag to decide whether Save has to run. The path must be
 * set before Load, which replaces the list with what the file holds; DropOverlapping can then
 * remove the ranges that live records occupy. The public operations that change the list hold
 * m_lock, and some call one another while holding it, so the lock has to be recursive.
 */
#include "database/DeletedBlockManager.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <new>

#include "database/EngineBytes.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"

CDeletedBlockManager::CDeletedBlockManager() { Initialize(); }

CDeletedBlockManager::~CDeletedBlockManager() { Clear(); }

// Empties the list and forgets the path, so SetFileName has to be called again before a Load or
// Save can reach a file.
void CDeletedBlockManager::Initialize() {
  Clear();
  m_path = CKeelString();
  m_bInsertAtFront = false;
}

// Only links the node in; m_nCount is left to the caller, because TakeBlock reinserts a node that
// is already counted.
void CDeletedBlockManager::Insert(Node* node) {
  m_bChanged = true;
  Node* before = nullptr;
  if (m_bInsertAtFront) {
    before = m_pHead;
  } else {
    // Stopping at the first block that is not smaller puts the new one ahead of its equals: a 20
    // added to 10, 20, 30 lands between 10 and the old 20. With no such block, before stays null
    // and the node becomes the tail.
    for (Node* n = m_pHead; n; n = n->next)
      if (n->size >= node->size) {
        before = n;
        break;
      }
  }
  node->next = before;
  node->prev = before ? before->prev : m_pTail;
  if (node->prev)
    node->prev->next = node;
  else
    m_pHead = node;
  if (before)
    before->prev = node;
  else
    m_pTail = node;
}

// Neither frees the node nor lowers m_nCount; the caller does both when the block is really gone.
void CDeletedBlockManager::Unlink(Node* node) {
  m_bChanged = true;
  if (node->prev)
    node->prev->next = node->next;
  else
    m_pHead = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    m_pTail = node->prev;
  node->prev = node->next = nullptr;
}

bool CDeletedBlockManager::AddBlock(int64_t offset, int64_t size) {
  CEngineLockScope lock(m_lock);
  if (offset < 0 || size < 1) return false;
  Node* node = new (std::nothrow) Node{offset, size, nullptr, nullptr};
  if (!node) return false;
  Insert(node);
  ++m_nCount;
  return true;
}

bool CDeletedBlockManager::TakeBlock(int64_t size, int64_t* offset) {
  CEngineLockScope lock(m_lock);
  if (size < 1 || !m_pHead || !offset) return false;
  // In a list sorted by size the tail is the largest block, so a request that cannot be met fails
  // without a walk.
  if (m_pTail->size < size) return false;
  Node* node = m_pHead;
  while (node && node->size < size) node = node->next;
  if (!node) return false;
  *offset = node->offset;
  if (node->size > size) {
    // The node must leave the list before its size changes, since the remainder usually belongs
    // further forward. Taking 30 from {100, 50} returns offset 100 and relists {130, 20}.
    Unlink(node);
    node->offset += size;
    node->size -= size;
    Insert(node);
  } else {
    Unlink(node);
    delete node;
    if (m_nCount > 0) --m_nCount;
  }
  return true;
}

bool CDeletedBlockManager::Clear() {
  CEngineLockScope lock(m_lock);
  // Set even when the list was already empty, so the next SaveIfChanged brings the file into line
  // with the list.
  m_bChanged = true;
  bool had = m_pHead != nullptr;
  while (m_pHead) {
    Node* next = m_pHead->next;
    delete m_pHead;
    m_pHead = next;
  }
  m_pTail = nullptr;
  m_nCount = 0;
  return had;
}

bool CDeletedBlockManager::ClearAndSave() {
  CEngineLockScope lock(m_lock);
  Clear();
  if (m_path.GetLength() == 0 || !EngineFileExists(m_path)) return true;
  return EngineDeleteFile(m_path);
}

bool CDeletedBlockManager::SaveIfChanged() {
  CEngineLockScope lock(m_lock);
  if (!m_bChanged) return true;
  if (!Save()) return false;
  // Cleared only after Save succeeds, so a failed save is tried again on the next call.
  m_bChanged = false;
  return true;
}

bool CDeletedBlockManager::Save() {
  CEngineLockScope lock(m_lock);
  if (m_path.GetLength() == 0) return false;
  // An empty list is stored as the absence of the file; having nothing to delete counts as
  // success.
  if (m_nCount == 0) return !EngineFileExists(m_path) || EngineDeleteFile(m_path);
  std::vector<uint8_t> image(kDeletedBlockHeaderSize +
                             static_cast<size_t>(m_nCount) * kDeletedBlockEntrySize);
  PutSignature(image.data(), "DeletedBlock", 1);
  PutI32LE(image.data() + 54, m_nCount);
  uint8_t* p = image.data() + kDeletedBlockHeaderSize;
  for (Node* n = m_pHead; n; n = n->next, p += kDeletedBlockEntrySize) {
    PutI64LE(p, n->offset);
    PutI64LE(p + 8, n->size);
  }
  return ReplaceFileContents(m_path, image.data(), static_cast<int32_t>(image.size()));
}

bool CDeletedBlockManager::Load() {
  CEngineLockScope lock(m_lock);
  Clear();  // and the next SaveIfChanged writes what was loaded, whatever the file held
  if (m_path.GetLength() == 0) return true;
  if (!EngineFileExists(m_path)) {
    // An empty list is saved as no file: there is nothing to write back.
    m_bChanged = false;
    return true;
  }
  CFileInterface file;
  if (!file.OpenForReading(m_path)) return false;
  int64_t size = file.GetSize();
  uint8_t header[kDeletedBlockHeaderSize];
  if (size < kDeletedBlockHeaderSize || !ReadFileAt(&file, 0, header, kDeletedBlockHeaderSize) ||
      !CheckSignature(header, "DeletedBlock", 1))
    return false;
  int64_t count = GetI32LE(header + 54);
  // The header's count is trusted only as far as the file holds entries.
  int64_t fits = (size - kDeletedBlockHeaderSize) / kDeletedBlockEntrySize;
  if (count < 0) count = 0;
  // A file of 98 bytes has 40 after the header, room for two whole entries, so a count of 5
  // becomes 2.
  if (count > fits) count = fits;
  // m_bChanged is still true here, so the next SaveIfChanged deletes this file without entries.
  if (count == 0) return true;
  std::vector<uint8_t> entries(static_cast<size_t>(count) * kDeletedBlockEntrySize);
  if (!ReadFileAt(&file, kDeletedBlockHeaderSize, entries.data(),
                  static_cast<int32_t>(entries.size())))
    return false;
  // Entries are re-sorted on the way in rather than trusted to be in order.
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* p = entries.data() + i * kDeletedBlockEntrySize;
    int64_t offset = GetI64LE(p);
    int64_t blockSize = GetI64LE(p + 8);
    // An invalid entry is skipped and not counted; the rest still load.
    if (offset < 0 || blockSize < 1) continue;
    Node* node = new (std::nothrow) Node{offset, blockSize, nullptr, nullptr};
    if (!node) return false;
    // Equal sizes keep file order: insert after the last block of the same size.
    Node* after = m_pTail;
    while (after && after->size > blockSize) after = after->prev;
    node->prev = after;
    node->next = after ? after->next : m_pHead;
    if (node->next)
      node->next->prev = node;
    else
      m_pTail = node;
    if (after)
      after->next = node;
    else
      m_pHead = node;
    ++m_nCount;
  }
  return true;
}

// The live records run to millions and the freed blocks to a few: the blocks are sorted by
// where they start, and each record looks back only over the blocks that start before its end
// and, by the running largest end, may still reach into it.
int32_t CDeletedBlockManager::DropOverlapping(const std::vector<std::pair<int64_t, int64_t>>& live,
                                              int64_t dataEnd) {
  CEngineLockScope lock(m_lock);
  int32_t dropped = 0;
  std::vector<Node*> blocks;
  for (Node* node = m_pHead; node;) {
    // Read before the node may be deleted.
    Node* next = node->next;
    const int64_t end = node->offset + node->size;
    // A block that ends exactly at dataEnd stays.
    if (end > dataEnd || end < node->offset) {
      Unlink(node);
      delete node;
      --m_nCount;
      ++dropped;
    } else {
      blocks.push_back(node);
    }
    node = next;
  }
  if (blocks.empty()) return dropped;
  std::sort(blocks.begin(), blocks.end(),
            [](const Node* a, const Node* b) { return a->offset < b->offset; });
  std::vector<int64_t> starts(blocks.size());
  std::vector<int64_t> largestEnd(blocks.size());
  for (size_t k = 0; k < blocks.size(); ++k) {
    starts[k] = blocks[k]->offset;
    const int64_t end = blocks[k]->offset + blocks[k]->size;
    largestEnd[k] = k == 0 ? end : std::max(largestEnd[k - 1], end);
  }
  std::vector<char> inUse(blocks.size(), 0);
  for (const std::pair<int64_t, int64_t>& range : live) {
    // k becomes the number of blocks that start before the record's end. Ends are exclusive, so a
    // block starting right at that end is left out.
    size_t k = static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), range.second) -
                                   starts.begin());
    // Once the largest end so far is not past the record's start, no earlier block can reach it.
    // With blocks [0,100), [10,20), [30,40) and a record [50,60), the walk visits all three, as
    // the running end is 100, but marks only the first.
    while (k > 0 && largestEnd[k - 1] > range.first) {
      --k;
      if (blocks[k]->offset + blocks[k]->size > range.first) inUse[k] = 1;
    }
  }
  // Blocks are freed only after the last record was checked, because the search still reads them
  // and several records may hit the same one.
  for (size_t k = 0; k < blocks.size(); ++k) {
    if (!inUse[k]) continue;
    Unlink(blocks[k]);
    delete blocks[k];
    --m_nCount;
    ++dropped;
  }
  return dropped;
}

// Appends to out without emptying it first.
void CDeletedBlockManager::GetBlocks(std::vector<std::pair<int64_t, int64_t>>* out) const {
  for (Node* n = m_pHead; n; n = n->next) out->push_back({n->offset, n->size});
}
