/*
 * Orders elements by CompareEffective in two ways: HeapSort works on a 1-based pointer block,
 * QuickSort on positions of a list, keeping the parts still to sort on a linked stack instead of
 * in recursive calls. SortList goes through an array and HeapSort. Positions recorded in
 * m_positions before a sort serve the tie-break. That map and the node lists are members, so a
 * comparison must not start another sort on the same manager.
 */
#include "foundation/SortManager.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "foundation/ColumnTextSortContext.h"
#include "foundation/KeelList.h"
#include "foundation/SortManagerElementArray.h"

namespace {

const int32_t kPreallocatedBoundNodes = 50;

int64_t AddressKey(const void* element) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(element));
}

int32_t CompareSortContexts(const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  return static_cast<const CColumnTextSortContext*>(a)->Compare(
      *static_cast<const CColumnTextSortContext*>(b));
}

}  // namespace

CSortManager::CSortManager()
    : m_nDirection(kDirectionAscending),
      m_pStackTop(nullptr),
      m_pFreeNodes(nullptr),
      m_pfnCompare(nullptr),
      m_bNormalize(true),
      m_bStable(true) {
  PreallocateStackNodes(kPreallocatedBoundNodes);
}

CSortManager::~CSortManager() {
  CSortManager::ClearOriginalOrder();
  FreeStack();
}

int32_t CSortManager::Compare(const void* a, const void* b) { return 0; }

// The positions are compared, not subtracted, since a 64-bit difference may not fit the 32-bit
// result. An element without a recorded position counts as position 0.
int32_t CSortManager::CompareOriginalOrder(const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  int64_t first = GetOriginalIndex(a);
  int64_t second = GetOriginalIndex(b);
  return first < second ? -1 : (first > second ? 1 : 0);
}

void CSortManager::SetDefaultCompareCallback() { m_pfnCompare = CompareSortContexts; }

int32_t CSortManager::CompareEffective(const void* a, const void* b) {
  int32_t r = m_pfnCompare != nullptr ? m_pfnCompare(a, b) : Compare(a, b);
  if (r == 0 && m_bStable) r = CompareOriginalOrder(a, b);
  // Cutting to -1, 0 or 1 comes before the negation, which would overflow for INT32_MIN. In a
  // descending sort a result of 7 becomes 1, then -1.
  if (m_bNormalize) {
    r = r < 0 ? -1 : (r > 0 ? 1 : 0);
    if (m_nDirection == kDirectionDescending) r = -r;
  }
  return r;
}

bool CSortManager::PreallocateStackNodes(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    BoundNode* node = new (std::nothrow) BoundNode{-1, m_pFreeNodes};
    if (node == nullptr) return false;
    m_pFreeNodes = node;
  }
  return true;
}

bool CSortManager::PushRangeBound(int32_t bound) {
  if (m_pFreeNodes == nullptr && !PreallocateStackNodes(1)) return false;
  BoundNode* node = m_pFreeNodes;
  m_pFreeNodes = node->pNext;
  node->nBound = bound;
  node->pNext = m_pStackTop;
  m_pStackTop = node;
  return true;
}

bool CSortManager::PopRangeBound(int32_t* bound) {
  BoundNode* node = m_pStackTop;
  if (node == nullptr) return false;
  m_pStackTop = node->pNext;
  *bound = node->nBound;
  node->pNext = m_pFreeNodes;
  m_pFreeNodes = node;
  return true;
}

// Bounds go on the stack in pairs; both nodes are secured first so that a failed allocation never
// leaves half a pair behind.
bool CSortManager::PushRange(int32_t first, int32_t last) {
  int32_t spare = 0;
  for (BoundNode* node = m_pFreeNodes; node != nullptr && spare < 2; node = node->pNext) ++spare;
  if (spare < 2 && !PreallocateStackNodes(2 - spare)) return false;
  return PushRangeBound(first) && PushRangeBound(last);
}

void CSortManager::FreeStack() {
  int32_t ignored = 0;
  while (PopRangeBound(&ignored)) {
  }
  while (m_pFreeNodes != nullptr) {
    BoundNode* next = m_pFreeNodes->pNext;
    delete m_pFreeNodes;
    m_pFreeNodes = next;
  }
}

// Splits the range around the value at first and returns that value's final position. With 3, 5,
// 1, 4 the pivot is 3; i stops at 5 and j at 1, which change places to give 3, 1, 5, 4. The scans
// then cross with j on 1, and the pivot changes places with it: 1, 3, 5, 4, returning 1.
int32_t CSortManager::Partition(CKeelList* list, int32_t first, int32_t last) {
  void* pivot = list->GetAt(first);
  int32_t i = first;
  int32_t j = last;
  for (;;) {
    while (i <= j && CompareEffective(list->GetAt(i), pivot) <= 0) ++i;
    if (i <= j) {
      while (j >= i && CompareEffective(list->GetAt(j), pivot) > 0) --j;
    }
    if (i >= j) break;
    // Exchanged by position: a search by value would pick the wrong element when a value
    // repeats, or when a typed list holds equal boxes.
    void* left = list->GetAt(i);
    list->SetAt(i, list->GetAt(j));
    list->SetAt(j, left);
  }
  // The pivot is still at first: it compares equal to itself, so i moved past it before any
  // exchange.
  list->SetAt(first, list->GetAt(j));
  list->SetAt(j, pivot);
  return j;
}

bool CSortManager::QuickSort(CKeelList* list, int32_t first, int32_t last) {
  if (list == nullptr || list->GetCount() < 2) return false;
  if (first < 0 || last >= list->GetCount() || first >= last) return false;
  // Positions a caller recorded are used and left in place; only those recorded here are cleared
  // at the end.
  bool ownPositions = m_bStable && GetRecordedCount() == 0 && RecordListOrder(list);
  bool started = PushRange(first, last);
  // The first pair stays at the bottom of the stack; popping it ends the loop. The longer part
  // waits on the stack while the shorter one is sorted, which bounds the depth by log2(length).
  while (started && m_pStackTop != nullptr) {
    if (first < last) {
      int32_t p = Partition(list, first, last);
      // With first 0, last 9 and p 7, the left part has 7 values and the right 2: 0 to 6 waits and
      // 8 to 9 is sorted next.
      if (p - first > last - p) {
        PushRange(first, p - 1);  // out of memory: that part stays unsorted
        first = p + 1;
      } else {
        PushRange(p + 1, last);
        last = p - 1;
      }
    } else {
      PopRangeBound(&last);
      PopRangeBound(&first);
    }
  }
  if (ownPositions) ClearOriginalOrder();
  return started;
}

bool CSortManager::SortList(CKeelList* list) {
  if (list == nullptr || list->GetCount() < 2) return false;
  CSortManagerElementArray array;
  if (!array.SetSize(list->GetCount())) return false;
  void** data = array.GetData();
  for (int32_t i = 0; i < array.GetCount(); ++i) data[i] = list->GetAt(i);
  if (!HeapSort(&array)) return false;
  // The list is emptied only after the sort succeeded; an earlier failure leaves it as it was.
  list->RemoveAll();
  for (int32_t i = 0; i < array.GetCount(); ++i) list->AddTail(data[i]);
  return true;
}

// Sinks block[k] into place, given that the subtrees below k are heaps already. The children of k
// are 2k and 2k + 1; x is held aside while larger children move up. From 2, 9, 7 with k 1 and n 3,
// 9 moves to entry 1 and 2 lands in entry 2. The 64-bit j keeps the doubling from overflowing.
void CSortManager::SiftDown(void** block, int32_t k, int32_t n) {
  void* x = block[k];
  int64_t j = 2 * static_cast<int64_t>(k);
  while (j <= n) {
    if (j < n && CompareEffective(block[j + 1], block[j]) > 0) ++j;
    if (CompareEffective(x, block[j]) > 0) break;
    block[j / 2] = block[j];
    j *= 2;
  }
  block[j / 2] = x;
}

bool CSortManager::HeapSort(CSortManagerElementArray* array) {
  if (array == nullptr || array->GetBlock() == nullptr || array->GetCount() < 2) return false;
  void** block = array->GetBlock();
  int32_t n = array->GetCount();
  // Replaces positions a caller recorded, and happens even with stable off.
  RecordOriginalOrder(array);
  // Entries above n / 2 have no children, so building starts at the last parent.
  for (int32_t k = n / 2; k >= 1; --k) SiftDown(block, k, n);
  while (n > 1) {
    // The largest of entries 1 to n moves behind the shrinking heap, which leaves the array
    // ascending.
    void* top = block[1];
    block[1] = block[n];
    block[n] = top;
    --n;
    SiftDown(block, 1, n);
  }
  ClearOriginalOrder();
  return true;
}

bool CSortManager::AddPosition(const void* element, int64_t position) {
  return m_positions.AddCopy(AddressKey(element), &position);
}

bool CSortManager::RecordOriginalOrder(CSortManagerElementArray* array) {
  ClearOriginalOrder();
  if (array == nullptr || array->GetData() == nullptr) return false;
  if (!m_positions.InitHashTableForCount(array->GetCount())) {
    m_positions.InitHashTable(CKeelOptimizedMap::kInitialBucketCount);
  }
  void** data = array->GetData();
  bool recorded = false;
  for (int32_t i = 0; i < array->GetCount(); ++i) {
    // Null entries are skipped but still use up their position number.
    if (data[i] != nullptr && AddPosition(data[i], i)) recorded = true;
  }
  return recorded;
}

bool CSortManager::RecordListOrder(CKeelList* list) {
  bool recorded = false;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    if (AddPosition(list->GetAt(i), i)) recorded = true;
  }
  return recorded;
}

void CSortManager::ClearOriginalOrder() { m_positions.RemoveAndFreeAll(); }

int64_t CSortManager::GetOriginalIndex(const void* element) {
  if (element == nullptr) return 0;
  const int64_t* position = static_cast<const int64_t*>(m_positions.Lookup(AddressKey(element)));
  return position != nullptr ? *position : 0;
}

int32_t CSortManager::GetRecordedCount() { return m_positions.GetCount(); }
