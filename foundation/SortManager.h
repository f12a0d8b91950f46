#pragma once
// CSortManager: the one sort framework behind every ordered view. Subclasses override Compare (or
// a callback is installed); the manager sorts an element array by heap sort, or positions of a
// CKeelList by quicksort.
//
// The effective comparison of a and b:
//   1. r = callback (a, b) when one is installed, else Compare (a, b);
//   2. when r is 0 and stable is on: r = CompareOriginalOrder (a, b), the positions the elements
//      had before the sort;
//   3. when normalise is on: r is cut to -1, 0 or 1, and negated when the direction is 1.
// Ties are broken before the direction applies, so equal elements keep their order in an
// ascending sort and come out reversed in a descending one: a descending sort is exactly the
// reverse of the ascending one. With normalise off the direction has no effect.
//
// Element positions are keyed by the element's address, so an element appears once per sort.

#include <cstdint>

#include "foundation/KeelOptimizedMap.h"

class CKeelList;
class CSortManagerElementArray;

typedef int32_t (*SortCompareCallback)(const void* a, const void* b);

class CSortManager {
 public:
  static const int32_t kDirectionAscending = 0;
  static const int32_t kDirectionDescending = 1;

  CSortManager();
  virtual ~CSortManager();

  // The subclass's order: negative when a comes first ascending. The base has none (0).
  virtual int32_t Compare(const void* a, const void* b);
  // -1, 0 or 1 by the recorded positions; 0 when either element is null.
  virtual int32_t CompareOriginalOrder(const void* a, const void* b);
  // Compares elements that are CColumnTextSortContext objects (0 when either is null).
  virtual void SetDefaultCompareCallback();
  // Sorts the values at positions first to last of a list in place. Without positions recorded
  // by the caller it records the list's order itself while stable is on, so that equal values
  // keep their order. False when the list holds fewer than 2 values or the bounds are not
  // 0 <= first < last < count.
  virtual bool QuickSort(CKeelList* list, int32_t first, int32_t last);
  // Heap sort of a whole list, which is then emptied and refilled in the new order; false for
  // fewer than 2 values.
  virtual bool SortList(CKeelList* list);
  // Sorts the array ascending by the effective comparison; false (array unchanged) without a
  // block or with fewer than 2 entries.
  virtual bool HeapSort(CSortManagerElementArray* array);
  // Records the 0-based position of every non-null entry; true when anything was recorded.
  virtual bool RecordOriginalOrder(CSortManagerElementArray* array);
  virtual void ClearOriginalOrder();
  // The recorded position, or 0 when none is recorded or the element is null.
  virtual int64_t GetOriginalIndex(const void* element);
  virtual int32_t GetRecordedCount();

  // False when no node could be had for the bound.
  bool PushRangeBound(int32_t bound);
  int32_t Partition(CKeelList* list, int32_t first, int32_t last);
  void SiftDown(void** block, int32_t k, int32_t n);
  void FreeStack();

  void SetDirection(int32_t direction) { m_nDirection = direction; }
  int32_t GetDirection() const { return m_nDirection; }
  void SetCompareCallback(SortCompareCallback callback) { m_pfnCompare = callback; }
  SortCompareCallback GetCompareCallback() const { return m_pfnCompare; }
  void SetNormalize(bool normalize) { m_bNormalize = normalize; }
  void SetStable(bool stable) { m_bStable = stable; }

 protected:
  int32_t CompareEffective(const void* a, const void* b);

 private:
  struct BoundNode {
    int32_t nBound;
    BoundNode* pNext;
  };

  bool PreallocateStackNodes(int32_t count);
  bool PushRange(int32_t first, int32_t last);
  bool PopRangeBound(int32_t* bound);
  bool RecordListOrder(CKeelList* list);
  bool AddPosition(const void* element, int64_t position);

  int32_t m_nDirection;
  BoundNode* m_pStackTop;
  BoundNode* m_pFreeNodes;
  SortCompareCallback m_pfnCompare;
  // Element address -> malloc'd int64_t position, filled only during a sort.
  CKeelOptimizedMap m_positions;
  bool m_bNormalize;
  bool m_bStable;

  CSortManager(const CSortManager&) = delete;
  CSortManager& operator=(const CSortManager&) = delete;
};
