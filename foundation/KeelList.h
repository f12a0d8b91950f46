#pragma once
// CKeelList: the system's general container, a doubly linked list of pointer-sized values.
//
// - Values are never null: every add and set refuses null, and a null read means "none".
// - A plain list never frees its values. A typed list (SetElementType...) stores heap boxes made
//   by its element-type handler; it frees them only in DeleteTypedValues, RemoveTyped and
//   SetElementHandler, so its owner calls DeleteTypedValues before destroying it.
// - Built-in iteration: GetFirst, GetNext until null, EndIteration. Loops may nest; every loop ends
//   with EndIteration, also when it leaves early. A removal restarts running loops at the head;
//   an element appended during a loop is visited by it.
// - Positional reads go through an index cache that every addition or removal drops.
// - The "current element" is the one that the last navigation, search or indexed read reached.
//
// No registered iterator ever stands on a removed element, and the list's destructor leaves the
// iterators that callers still hold unbound.
//
// No lock: a list belongs to one thread at a time; shared lists are guarded by their owner.

#include <cstdint>

#include "foundation/KeelListElementHandlers.h"

class CKeelListIterator;

class CKeelListElement {
 public:
  CKeelListElement() : m_pPrev(nullptr), m_pNext(nullptr), m_pValue(nullptr) {}
  virtual ~CKeelListElement() {}

  CKeelListElement* m_pPrev;
  CKeelListElement* m_pNext;
  void* m_pValue;
};

class CKeelList {
 public:
  CKeelList();
  virtual ~CKeelList();

  // Value at index, which becomes current; null outside 0 to count - 1.
  virtual void* GetAt(int32_t index);
  virtual int32_t GetCount() const;
  // Head element, made current; null (current unchanged) when empty.
  virtual CKeelListElement* GetFirstElement();
  virtual CKeelListElement* GetTailElement();
  // Successor of the current element, made current; null without a current element.
  virtual CKeelListElement* GetNextElement();
  virtual CKeelListElement* GetPrevElement();
  // First element from the head whose value equals value: the same pointer in a plain list, the
  // handler's equals (value points to a typed value) in a typed list. The found element becomes
  // current; when none is found no element is current.
  virtual CKeelListElement* FindElement(const void* value);
  virtual bool AddTail(void* value);
  virtual bool AddHead(void* value);
  virtual bool InsertAfter(CKeelListElement* element, void* value);
  // Removes the element FindElement finds, without freeing the value. Restarts running loops,
  // also when the value is absent.
  virtual bool Remove(const void* value);
  virtual void* RemoveHead();
  // Deletes every element (values not freed); false when already empty.
  virtual bool RemoveAll();
  virtual void* GetHead();
  virtual void* GetTail();
  virtual void* GetPrevValue(const void* value);
  virtual void* GetNextValue(const void* value);
  virtual void* GetFirst();
  virtual void* GetNext();
  // Ends the innermost loop; false when none was running.
  virtual bool EndIteration();
  virtual CKeelListElement* GetCurrentElement();
  virtual CKeelListElement* GetElementAt(int32_t index);
  virtual int32_t GetIteratorCount();
  virtual bool HasElementHandler();
  // Exchanges the values of the elements found for a and b; false when either is null or absent,
  // or when a and b are the same pointer.
  virtual bool SwapValues(const void* a, const void* b);
  virtual bool SetAt(int32_t index, void* value);
  virtual KeelListElementHandler GetElementHandler();
  // Empties the list (destroying boxes when it was typed), then installs handler (null: plain).
  virtual bool SetElementHandler(KeelListElementHandler handler);
  virtual bool AddTailTyped(const void* typedValue);
  virtual bool AddHeadTyped(const void* typedValue);
  // Destroys the box equal to typedValue and removes its element; restarts running loops.
  virtual bool RemoveTyped(const void* typedValue);
  // Destroys every box, then RemoveAll; false (nothing done) for a plain or empty list.
  virtual bool DeleteTypedValues();
  virtual bool AddTypedOrPlain(void* value);
  virtual bool RemoveTypedOrPlain(void* value);
  virtual bool SetElementTypeInt32();
  virtual bool SetElementTypeInt64();
  virtual bool SetElementTypeDouble();
  virtual bool SetElementTypeString();
  virtual bool IsElementTypeInt64();
  virtual bool RegisterIterator(CKeelListIterator* iterator);
  virtual bool UnregisterIterator(CKeelListIterator* iterator);
  virtual void UnregisterAllIterators();
  virtual void SetCurrentElement(CKeelListElement* element);
  virtual int32_t GetIterationDepth();

  // Unlinks and deletes one element of this list: its predecessor becomes current when it was
  // current, and iterators standing on it move to its successor.
  void RemoveElement(CKeelListElement* element);
  bool BuildIndexCache();
  void ResetRegisteredIterators();
  void EndAllIterations();

 protected:
  // The head without making it current.
  CKeelListElement* PeekHeadElement() const { return m_pHead; }
  bool CreateOwnedIteratorList();
  bool PushOwnedIterator(CKeelListIterator* iterator);

 private:
  // Iterators read the list's ends without moving its current element.
  friend class CKeelListIterator;

  CKeelListElement* LinkNewElement(CKeelListElement* after, void* value);
  bool AddTypedAt(const void* typedValue, bool atTail);
  void* ReadWithIterator(CKeelListIterator* iterator);
  void DropIndexCache();

  CKeelListElement* m_pHead;
  CKeelListElement* m_pTail;
  CKeelListElement* m_pCurrent;
  int32_t m_nCount;
  KeelListElementHandler m_pElementHandler;
  CKeelList* m_pRegisteredIterators;
  // Iterators of running GetFirst loops, innermost at the head.
  CKeelList* m_pOwnedIterators;
  CKeelListElement** m_ppIndexCache;

  CKeelList(const CKeelList&) = delete;
  CKeelList& operator=(const CKeelList&) = delete;
};
