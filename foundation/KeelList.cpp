/*
 * Keeps pointer-sized values in a doubly linked chain, together with a head, a tail, a current
 * mark, a count and a lazily built index array that have to agree after each change. Insertions
 * funnel through LinkNewElement and single removals through RemoveElement, while RemoveAll deletes
 * the chain directly. Two helper lists of this same class track iterators: the registered ones are
 * repaired or restarted on removal, and the owned ones form a stack of running loops. With an
 * element handler installed, the typed methods store heap boxes that the handler creates, compares
 * and destroys; without one, values are compared by address.
 */
#include "foundation/KeelList.h"

#include <cstdlib>
#include <new>

#include "foundation/KeelListIterator.h"
#include "foundation/KeelListStringHandler.h"

CKeelList::CKeelList()
    : m_pHead(nullptr),
      m_pTail(nullptr),
      m_pCurrent(nullptr),
      m_nCount(0),
      m_pElementHandler(nullptr),
      m_pRegisteredIterators(nullptr),
      m_pOwnedIterators(nullptr),
      m_ppIndexCache(nullptr) {}

// The loops' iterators are deleted one by one before their helper list, because that list is a
// plain one and would free its elements but not the iterators stored in them.
CKeelList::~CKeelList() {
  CKeelList::RemoveAll();
  EndAllIterations();
  delete m_pOwnedIterators;
  m_pOwnedIterators = nullptr;
  // Null is never stored as a value, so a null from RemoveHead can only mean that the helper list
  // is drained.
  if (m_pRegisteredIterators != nullptr) {
    // Iterators that callers still hold must not reach back into a destroyed list.
    while (void* iterator = m_pRegisteredIterators->RemoveHead()) {
      static_cast<CKeelListIterator*>(iterator)->Unbind();
    }
    delete m_pRegisteredIterators;
    m_pRegisteredIterators = nullptr;
  }
  DropIndexCache();
}

void CKeelList::DropIndexCache() {
  free(m_ppIndexCache);
  m_ppIndexCache = nullptr;
}

void* CKeelList::GetAt(int32_t index) {
  CKeelListElement* element = GetElementAt(index);
  if (element == nullptr) return nullptr;
  // Set after the lookup, because GetElementAt may build the index cache, and that clears the
  // current element.
  m_pCurrent = element;
  return element->m_pValue;
}

int32_t CKeelList::GetCount() const { return m_nCount; }

CKeelListElement* CKeelList::GetFirstElement() {
  if (m_pHead != nullptr) m_pCurrent = m_pHead;
  return m_pHead;
}

CKeelListElement* CKeelList::GetTailElement() { return m_pTail; }

CKeelListElement* CKeelList::GetNextElement() {
  if (m_pCurrent == nullptr) return nullptr;
  // Stepping past the tail leaves no current element, so GetPrevElement cannot step back from
  // there; a new start is needed, for example through GetFirstElement.
  m_pCurrent = m_pCurrent->m_pNext;
  return m_pCurrent;
}

CKeelListElement* CKeelList::GetPrevElement() {
  if (m_pCurrent == nullptr) return nullptr;
  m_pCurrent = m_pCurrent->m_pPrev;
  return m_pCurrent;
}

CKeelListElement* CKeelList::FindElement(const void* value) {
  if (value == nullptr) return nullptr;
  // Cleared before the search so that a miss leaves no current element. A null value returns
  // earlier and leaves the mark alone.
  m_pCurrent = nullptr;
  for (CKeelListElement* element = m_pHead; element != nullptr; element = element->m_pNext) {
    bool equal = m_pElementHandler != nullptr
                     ? m_pElementHandler(kListElementEquals, &element->m_pValue, value)
                     : element->m_pValue == value;
    if (equal) {
      m_pCurrent = element;
      return element;
    }
  }
  return nullptr;
}

// Links a new element behind after, or at the head when after is null. With A, B and after = A,
// the new X takes B as its successor, B points back to X, and A then points forward to X. In an
// empty list AddTail passes a null tail, so both null branches run and X becomes head and tail.
CKeelListElement* CKeelList::LinkNewElement(CKeelListElement* after, void* value) {
  if (value == nullptr) return nullptr;
  CKeelListElement* element = new (std::nothrow) CKeelListElement();
  if (element == nullptr) return nullptr;
  element->m_pValue = value;
  element->m_pPrev = after;
  element->m_pNext = after != nullptr ? after->m_pNext : m_pHead;
  if (element->m_pNext != nullptr) {
    element->m_pNext->m_pPrev = element;
  } else {
    m_pTail = element;
  }
  if (after != nullptr) {
    after->m_pNext = element;
  } else {
    m_pHead = element;
  }
  ++m_nCount;
  // The cached array has neither the new element nor the shifted positions, so the next indexed
  // read has to rebuild it.
  DropIndexCache();
  return element;
}

bool CKeelList::AddTail(void* value) { return LinkNewElement(m_pTail, value) != nullptr; }

bool CKeelList::AddHead(void* value) { return LinkNewElement(nullptr, value) != nullptr; }

bool CKeelList::InsertAfter(CKeelListElement* element, void* value) {
  if (element == nullptr) return false;
  return LinkNewElement(element, value) != nullptr;
}

bool CKeelList::Remove(const void* value) {
  if (value == nullptr) return false;
  CKeelListElement* element = FindElement(value);
  // FindElement made this element current, so RemoveElement moves the mark to its predecessor, or
  // to null when the head was removed.
  if (element != nullptr) RemoveElement(element);
  ResetRegisteredIterators();
  return element != nullptr;
}

void* CKeelList::RemoveHead() {
  if (m_pHead == nullptr) return nullptr;
  void* value = m_pHead->m_pValue;
  RemoveElement(m_pHead);
  ResetRegisteredIterators();
  return value;
}

bool CKeelList::RemoveAll() {
  if (m_pHead == nullptr) return false;
  while (m_pHead != nullptr) {
    CKeelListElement* next = m_pHead->m_pNext;
    delete m_pHead;
    m_pHead = next;
  }
  m_pTail = nullptr;
  m_pCurrent = nullptr;
  m_nCount = 0;
  DropIndexCache();
  // Runs only once the head is null, so that restarted iterators find an empty list instead of
  // deleted elements.
  ResetRegisteredIterators();
  return true;
}

void* CKeelList::GetHead() { return m_pHead != nullptr ? m_pHead->m_pValue : nullptr; }

void* CKeelList::GetTail() { return m_pTail != nullptr ? m_pTail->m_pValue : nullptr; }

void* CKeelList::GetPrevValue(const void* value) {
  CKeelListElement* element = FindElement(value);
  if (element == nullptr || element->m_pPrev == nullptr) return nullptr;
  return element->m_pPrev->m_pValue;
}

void* CKeelList::GetNextValue(const void* value) {
  CKeelListElement* element = FindElement(value);
  if (element == nullptr || element->m_pNext == nullptr) return nullptr;
  return element->m_pNext->m_pValue;
}

void* CKeelList::ReadWithIterator(CKeelListIterator* iterator) {
  void* value = iterator->GetValue();
  if (value != nullptr) {
    // Taken before the iterator advances, so the current element is the one whose value is
    // returned. At the end of the list the value is null and neither the mark nor the iterator
    // moves.
    m_pCurrent = iterator->GetCurrentElement();
    // The iterator stands on the element to read next, so removing the value just returned
    // leaves it in place.
    ++(*iterator);
  }
  return value;
}

// Starts a loop by pushing a new iterator on the owned stack. On an empty list it returns null but
// the iterator stays pushed, so EndIteration is still due; otherwise an enclosing loop's GetNext
// would read from this one.
void* CKeelList::GetFirst() {
  CKeelListIterator* iterator = new (std::nothrow) CKeelListIterator();
  if (iterator == nullptr) return nullptr;
  if (!iterator->SetList(this) || !PushOwnedIterator(iterator)) {
    delete iterator;
    return nullptr;
  }
  return ReadWithIterator(iterator);
}

void* CKeelList::GetNext() {
  if (m_pOwnedIterators == nullptr) return nullptr;
  CKeelListIterator* iterator = static_cast<CKeelListIterator*>(m_pOwnedIterators->GetHead());
  if (iterator == nullptr) return nullptr;
  return ReadWithIterator(iterator);
}

bool CKeelList::EndIteration() {
  if (m_pOwnedIterators == nullptr) return false;
  CKeelListIterator* iterator = static_cast<CKeelListIterator*>(m_pOwnedIterators->RemoveHead());
  if (iterator == nullptr) return false;
  delete iterator;
  return true;
}

CKeelListElement* CKeelList::GetCurrentElement() { return m_pCurrent; }

CKeelListElement* CKeelList::GetElementAt(int32_t index) {
  if (index < 0 || index >= m_nCount) return nullptr;
  // The first indexed read after a change costs a full pass to fill the cache, and later ones are
  // direct. Mixing additions with indexed reads therefore rebuilds it each time.
  if (m_ppIndexCache == nullptr && !BuildIndexCache()) {
    // Without memory for the cache, a walk still answers.
    CKeelListElement* element = m_pHead;
    for (int32_t i = 0; i < index; ++i) element = element->m_pNext;
    return element;
  }
  return m_ppIndexCache[index];
}

int32_t CKeelList::GetIteratorCount() {
  return m_pRegisteredIterators != nullptr ? m_pRegisteredIterators->GetCount() : 0;
}

bool CKeelList::HasElementHandler() { return m_pElementHandler != nullptr; }

bool CKeelList::SwapValues(const void* a, const void* b) {
  if (a == nullptr || b == nullptr || a == b) return false;
  CKeelListElement* first = FindElement(a);
  if (first == nullptr) return false;
  // In a typed list two different pointers may hold equal values; both searches then reach the
  // same element, and the swap changes nothing but still returns true.
  CKeelListElement* second = FindElement(b);
  if (second == nullptr) return false;
  void* value = first->m_pValue;
  first->m_pValue = second->m_pValue;
  second->m_pValue = value;
  return true;
}

bool CKeelList::SetAt(int32_t index, void* value) {
  if (value == nullptr) return false;
  CKeelListElement* element = GetElementAt(index);
  if (element == nullptr) return false;
  // The index cache holds elements, not values, so it stays valid here. The replaced value is not
  // freed.
  element->m_pValue = value;
  return true;
}

KeelListElementHandler CKeelList::GetElementHandler() { return m_pElementHandler; }

bool CKeelList::SetElementHandler(KeelListElementHandler handler) {
  if (m_pElementHandler != nullptr) {
    // Runs while the old handler is still installed, since the boxes have to be destroyed by the
    // handler that made them. Setting the same handler again empties the list too.
    DeleteTypedValues();
  } else {
    RemoveAll();
  }
  m_pElementHandler = handler;
  return true;
}

bool CKeelList::AddTypedAt(const void* typedValue, bool atTail) {
  if (m_pElementHandler == nullptr) return false;
  void* box = nullptr;
  // The box is tested as well as the result, because a create operation can report success with a
  // null box when memory runs out.
  if (!m_pElementHandler(kListElementCreate, &box, nullptr) || box == nullptr) return false;
  bool added = m_pElementHandler(kListElementAssign, &box, typedValue) &&
               (atTail ? AddTail(box) : AddHead(box));
  // The list owns the box only once it is linked; a failed assign or a failed link leaves it here
  // to be destroyed.
  if (!added) m_pElementHandler(kListElementDestroy, &box, nullptr);
  return added;
}

bool CKeelList::AddTailTyped(const void* typedValue) { return AddTypedAt(typedValue, true); }

bool CKeelList::AddHeadTyped(const void* typedValue) { return AddTypedAt(typedValue, false); }

bool CKeelList::RemoveTyped(const void* typedValue) {
  if (m_pElementHandler == nullptr) return false;
  CKeelListElement* element = FindElement(typedValue);
  if (element == nullptr) return false;
  // The box goes first, because its slot lies inside the element that RemoveElement deletes. If
  // the handler refuses, the element stays linked.
  if (!m_pElementHandler(kListElementDestroy, &element->m_pValue, nullptr)) return false;
  RemoveElement(element);
  ResetRegisteredIterators();
  return true;
}

bool CKeelList::DeleteTypedValues() {
  if (m_pElementHandler == nullptr || m_pHead == nullptr) return false;
  bool destroyed = false;
  for (CKeelListElement* element = m_pHead; element != nullptr; element = element->m_pNext) {
    if (m_pElementHandler(kListElementDestroy, &element->m_pValue, nullptr)) destroyed = true;
  }
  RemoveAll();
  return destroyed;
}

// A typed list copies what value points to into a new box, while a plain list stores the pointer
// itself.
bool CKeelList::AddTypedOrPlain(void* value) {
  return m_pElementHandler != nullptr ? AddTailTyped(value) : AddTail(value);
}

bool CKeelList::RemoveTypedOrPlain(void* value) {
  return m_pElementHandler != nullptr ? RemoveTyped(value) : Remove(value);
}

bool CKeelList::SetElementTypeInt32() { return SetElementHandler(ListInt32ElementHandler); }

bool CKeelList::SetElementTypeInt64() { return SetElementHandler(ListInt64ElementHandler); }

bool CKeelList::SetElementTypeDouble() { return SetElementHandler(ListDoubleElementHandler); }

bool CKeelList::SetElementTypeString() { return SetElementHandler(ListStringElementHandler); }

bool CKeelList::IsElementTypeInt64() { return m_pElementHandler == ListInt64ElementHandler; }

// Creates the helper list on first use. Duplicates are not checked: an iterator registered twice
// needs two UnregisterIterator calls, as each removes one entry.
bool CKeelList::RegisterIterator(CKeelListIterator* iterator) {
  if (iterator == nullptr) return false;
  if (m_pRegisteredIterators == nullptr) {
    m_pRegisteredIterators = new (std::nothrow) CKeelList();
    if (m_pRegisteredIterators == nullptr) return false;
  }
  return m_pRegisteredIterators->AddTail(iterator);
}

bool CKeelList::UnregisterIterator(CKeelListIterator* iterator) {
  if (m_pRegisteredIterators == nullptr) return false;
  return m_pRegisteredIterators->Remove(iterator);
}

void CKeelList::UnregisterAllIterators() {
  if (m_pRegisteredIterators != nullptr) m_pRegisteredIterators->RemoveAll();
}

void CKeelList::SetCurrentElement(CKeelListElement* element) { m_pCurrent = element; }

int32_t CKeelList::GetIterationDepth() {
  return m_pOwnedIterators != nullptr ? m_pOwnedIterators->GetCount() : 0;
}

// Removing B from A, B, C moves iterators on B to C and the current mark from B to A, then joins A
// and C. The repairs come before the delete, while B's links can still be read. Running loops are
// not restarted here; callers that want that call ResetRegisteredIterators afterwards.
void CKeelList::RemoveElement(CKeelListElement* element) {
  if (element == nullptr) return;
  if (m_pRegisteredIterators != nullptr) {
    for (CKeelListElement* it = m_pRegisteredIterators->m_pHead; it != nullptr; it = it->m_pNext) {
      CKeelListIterator* iterator = static_cast<CKeelListIterator*>(it->m_pValue);
      if (iterator->m_pCurrent == element) iterator->m_pCurrent = element->m_pNext;
    }
  }
  if (m_pCurrent == element) m_pCurrent = element->m_pPrev;
  if (element->m_pPrev != nullptr) {
    element->m_pPrev->m_pNext = element->m_pNext;
  } else {
    m_pHead = element->m_pNext;
  }
  if (element->m_pNext != nullptr) {
    element->m_pNext->m_pPrev = element->m_pPrev;
  } else {
    m_pTail = element->m_pPrev;
  }
  delete element;
  --m_nCount;
  DropIndexCache();
}

bool CKeelList::BuildIndexCache() {
  DropIndexCache();
  if (m_nCount <= 0) return false;
  m_ppIndexCache =
      static_cast<CKeelListElement**>(malloc(static_cast<size_t>(m_nCount) * sizeof(void*)));
  if (m_ppIndexCache == nullptr) return false;
  int32_t i = 0;
  for (CKeelListElement* element = m_pHead; element != nullptr && i < m_nCount;
       element = element->m_pNext) {
    m_ppIndexCache[i++] = element;
  }
  // Building the cache also clears the current element, so a caller that needs one sets it
  // afterwards, as GetAt does.
  m_pCurrent = nullptr;
  return true;
}

void CKeelList::ResetRegisteredIterators() {
  if (m_pRegisteredIterators == nullptr) return;
  // Walks the raw links, because GetFirst on the helper list would create and register further
  // iterators there.
  for (CKeelListElement* it = m_pRegisteredIterators->m_pHead; it != nullptr; it = it->m_pNext) {
    static_cast<CKeelListIterator*>(it->m_pValue)->MoveFirst();
  }
}

void CKeelList::EndAllIterations() {
  while (EndIteration()) {
  }
}

bool CKeelList::CreateOwnedIteratorList() {
  if (m_pOwnedIterators == nullptr) m_pOwnedIterators = new (std::nothrow) CKeelList();
  return m_pOwnedIterators != nullptr;
}

bool CKeelList::PushOwnedIterator(CKeelListIterator* iterator) {
  return CreateOwnedIteratorList() && m_pOwnedIterators->AddHead(iterator);
}
