/*
 * Walks a CKeelList with two pointers, one to the list and one to the current element, and
 * forwards adds and removals to the list. SetList binds and registers the iterator, and the
 * destructor unregisters it. Stepping past an end leaves m_pCurrent null, and the next step enters
 * the list again at its first or last element. Removals by value move the cursor to a neighbour
 * before the list is asked to remove.
 */
#include "foundation/KeelListIterator.h"

#include "foundation/KeelList.h"

CKeelListIterator::CKeelListIterator() : m_pList(nullptr), m_pCurrent(nullptr) {}

CKeelListIterator::~CKeelListIterator() {
  if (m_pList != nullptr) m_pList->UnregisterIterator(this);
}

void CKeelListIterator::Unbind() {
  m_pList = nullptr;
  m_pCurrent = nullptr;
}

CKeelList* CKeelListIterator::GetList() { return m_pList; }

bool CKeelListIterator::SetList(CKeelList* list) {
  if (m_pList != nullptr) m_pList->UnregisterIterator(this);
  Unbind();
  if (list == nullptr) return true;
  // The iterator is already unbound here, so a refused registration leaves it without a list and
  // the destructor has nothing to unregister.
  if (!list->RegisterIterator(this)) return false;
  m_pList = list;
  MoveFirst();
  return true;
}

void* CKeelListIterator::GetAt(int32_t index) {
  if (m_pList == nullptr) return nullptr;
  m_pCurrent = m_pList->GetElementAt(index);
  return GetValue();
}

// Postfix and prefix do the same: both step first and return the new value, unlike the built-in
// postfix operator.
void* CKeelListIterator::operator++(int) { return ++(*this); }

void* CKeelListIterator::operator++() {
  if (m_pList == nullptr) return nullptr;
  if (m_pCurrent != nullptr) {
    m_pCurrent = m_pCurrent->m_pNext;
  } else {
    MoveFirst();
  }
  return GetValue();
}

void* CKeelListIterator::operator--(int) { return --(*this); }

void* CKeelListIterator::operator--() {
  if (m_pList == nullptr) return nullptr;
  if (m_pCurrent != nullptr) {
    m_pCurrent = m_pCurrent->m_pPrev;
  } else {
    MoveLast();
  }
  return GetValue();
}

void* CKeelListIterator::GetValue() {
  return m_pCurrent != nullptr ? m_pCurrent->m_pValue : nullptr;
}

bool CKeelListIterator::CopyFrom(const CKeelListIterator& other) {
  if (&other == this) return true;
  if (!SetList(other.m_pList)) return false;
  // SetList has put the cursor on the first element; this replaces it with the other's position,
  // which may be null.
  m_pCurrent = other.m_pCurrent;
  return true;
}

int32_t CKeelListIterator::GetCount() { return m_pList != nullptr ? m_pList->GetCount() : 0; }

bool CKeelListIterator::MoveFirst() {
  m_pCurrent = m_pList != nullptr ? m_pList->m_pHead : nullptr;
  return m_pCurrent != nullptr;
}

bool CKeelListIterator::MoveLast() {
  m_pCurrent = m_pList != nullptr ? m_pList->m_pTail : nullptr;
  return m_pCurrent != nullptr;
}

bool CKeelListIterator::AddTail(void* value) {
  return m_pList != nullptr && m_pList->AddTail(value);
}

bool CKeelListIterator::AddHead(void* value) {
  return m_pList != nullptr && m_pList->AddHead(value);
}

bool CKeelListIterator::InsertAfterCurrent(void* value) {
  if (m_pList == nullptr) return false;
  // Without a current element the value goes in after the first one; in an empty list InsertAfter
  // gets null.
  if (m_pCurrent == nullptr) MoveFirst();
  return m_pList->InsertAfter(m_pCurrent, value);
}

void CKeelListIterator::StepOffValue(const void* value) {
  if (m_pList == nullptr) return;
  CKeelListElement* element = m_pList->FindElement(value);
  if (element == nullptr) return;
  // The cursor lands beside the found element wherever it stood before: in A, B, C it goes to C
  // for B, and to B for C. A sole element leaves it null.
  m_pCurrent = element->m_pNext != nullptr ? element->m_pNext : element->m_pPrev;
}

bool CKeelListIterator::Remove(void* value) {
  if (m_pList == nullptr) return false;
  // Has to run first, while the element and its links still exist.
  StepOffValue(value);
  return m_pList->Remove(value);
}

void* CKeelListIterator::RemoveHead() {
  return m_pList != nullptr ? m_pList->RemoveHead() : nullptr;
}

bool CKeelListIterator::RemoveAll() { return m_pList != nullptr && m_pList->RemoveAll(); }

bool CKeelListIterator::AddTailTyped(const void* typedValue) {
  return m_pList != nullptr && m_pList->AddTailTyped(typedValue);
}

bool CKeelListIterator::AddHeadTyped(const void* typedValue) {
  return m_pList != nullptr && m_pList->AddHeadTyped(typedValue);
}

bool CKeelListIterator::RemoveTyped(const void* typedValue) {
  if (m_pList == nullptr) return false;
  StepOffValue(typedValue);
  return m_pList->RemoveTyped(typedValue);
}

bool CKeelListIterator::DeleteTypedValues() {
  return m_pList != nullptr && m_pList->DeleteTypedValues();
}

CKeelListElement* CKeelListIterator::GetCurrentElement() { return m_pCurrent; }
