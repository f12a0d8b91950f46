#pragma once
// A cursor over a CKeelList: the list's GetFirst loops run on these. Bound to at most one list,
// with which it is registered so that the list can move it off removed elements. It stands on an
// element, or past either end (no current element). Operations that need a list do nothing, and
// give null, 0 or false, while the iterator is unbound.

#include <cstdint>

class CKeelList;
class CKeelListElement;

class CKeelListIterator {
 public:
  CKeelListIterator();
  virtual ~CKeelListIterator();

  virtual CKeelList* GetList();
  // Unregisters from the old list, binds and registers with the new one, then MoveFirst.
  virtual bool SetList(CKeelList* list);
  virtual void* GetAt(int32_t index);
  // Steps to the successor; from no current element to the first. Returns the new value.
  virtual void* operator++(int);
  virtual void* operator++();
  // Steps to the predecessor; from no current element to the tail.
  virtual void* operator--(int);
  virtual void* operator--();
  virtual void* GetValue();
  // Binds to the other iterator's list and takes its current element.
  virtual bool CopyFrom(const CKeelListIterator& other);
  virtual int32_t GetCount();
  virtual bool MoveFirst();
  virtual bool MoveLast();
  virtual bool AddTail(void* value);
  virtual bool AddHead(void* value);
  virtual bool InsertAfterCurrent(void* value);
  virtual bool Remove(void* value);
  virtual void* RemoveHead();
  virtual bool RemoveAll();
  virtual bool AddTailTyped(const void* typedValue);
  virtual bool AddHeadTyped(const void* typedValue);
  virtual bool RemoveTyped(const void* typedValue);
  virtual bool DeleteTypedValues();
  virtual CKeelListElement* GetCurrentElement();

 private:
  friend class CKeelList;

  void StepOffValue(const void* value);
  void Unbind();

  CKeelList* m_pList;
  CKeelListElement* m_pCurrent;

  CKeelListIterator(const CKeelListIterator&) = delete;
  CKeelListIterator& operator=(const CKeelListIterator&) = delete;
};
