#pragma once
// The freed-block list of a data file, sorted by size, kept from one run to the next in the data
// file's companion "_del".
//
// Freed-block file, little-endian:
//   OFFSET  SIZE       FIELD
//        0    50       signature "DeletedBlock", zero-padded
//       50     4       int32 version = 1
//       54     4       int32 count
//       58  16 x count {int64 offset, int64 size}, ascending size
// The file exists only while the list is non-empty. It is written whole (through a temporary
// copy) on flush and close; a list saved before a block was reused can therefore name a block
// that holds a live record again, which the owner's open removes (DropOverlapping).

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/FileInterface.h"
#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"

static const int32_t kDeletedBlockHeaderSize = 58;
static const int32_t kDeletedBlockEntrySize = 16;

class CDeletedBlockManager {
 public:
  CDeletedBlockManager();
  // Frees the list without saving it: only the owner knows whether the list in memory is the one
  // it loaded (an empty list saved here would delete the file that holds the real one).
  virtual ~CDeletedBlockManager();
  virtual void Initialize();

  void SetFileName(const CKeelString& path) { m_path = path; }
  const CKeelString& GetFileName() const { return m_path; }
  void SetInsertAtFront(bool front) { m_bInsertAtFront = front; }

  bool AddBlock(int64_t offset, int64_t size);
  // Best fit: the smallest block of at least size bytes, the most recently freed among equal
  // sizes. A larger block gives its front and stays listed with what is left.
  bool TakeBlock(int64_t size, int64_t* offset);
  bool Load();
  bool Save();
  // Saves only when a block was added, taken or dropped since the last save of this call (or
  // since the list was cleared or loaded).
  bool SaveIfChanged();
  bool Clear();
  bool ClearAndSave();
  // Drops every block that overlaps a live record (ranges [start, end)) or reaches past dataEnd.
  int32_t DropOverlapping(const std::vector<std::pair<int64_t, int64_t>>& liveRanges,
                          int64_t dataEnd);

  int32_t GetCount() const { return m_nCount; }
  // The list in order, for tests and the integrity check.
  void GetBlocks(std::vector<std::pair<int64_t, int64_t>>* out) const;

 private:
  struct Node {
    int64_t offset;
    int64_t size;
    Node* prev;
    Node* next;
  };
  void Insert(Node* node);
  void Unlink(Node* node);

  CKeelString m_path;
  CRecursiveLock m_lock;
  bool m_bChanged = true;
  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  int32_t m_nCount = 0;
  bool m_bInsertAtFront = false;

  CDeletedBlockManager(const CDeletedBlockManager&) = delete;
  CDeletedBlockManager& operator=(const CDeletedBlockManager&) = delete;
};
