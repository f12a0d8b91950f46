/*
 * Tests a linked list of untyped pointers, the iterator objects bound to it and the handlers that
 * give it typed elements. GetFirst opens a loop inside the list and EndIteration closes it, so
 * nested loops keep separate positions as long as each one is ended. Iterators are counted by
 * their list, which moves them when elements are removed and unbinds them when it is destroyed.
 * Without a handler the list stores the caller's addresses; with one it stores its own copies and
 * has to free them.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/KeelList.h"
#include "foundation/KeelListIterator.h"
#include "foundation/KeelListStringHandler.h"
#include "foundation/KeelString.h"

namespace {

// A plain list over the addresses of a fixed array of ints.
class PlainList : public ::testing::Test {
 protected:
  // The count may be at most 8, the size of v. After it, index i of the list holds the address of
  // v[i], which is what the tests compare.
  void Fill(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(list.AddTail(&v[i]));
  }
  // Reads by index instead of with GetFirst, so it leaves no loop open.
  std::vector<void*> Values() {
    std::vector<void*> out;
    for (int32_t i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i));
    return out;
  }
  int v[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  CKeelList list;
};

}  // namespace

TEST_F(PlainList, EmptyIterationStillNeedsItsEnd) {
  // GetFirst opens a loop even when there is nothing to return, so the null result must still be
  // followed by EndIteration.
  EXPECT_EQ(list.GetFirst(), nullptr);
  EXPECT_EQ(list.GetIterationDepth(), 1);
  EXPECT_TRUE(list.EndIteration());
  EXPECT_FALSE(list.EndIteration());
  EXPECT_EQ(list.GetNext(), nullptr);
}

TEST_F(PlainList, NestedLoopsVisitEveryPair) {
  Fill(3);
  std::vector<std::pair<void*, void*>> pairs;
  for (void* a = list.GetFirst(); a != nullptr; a = list.GetNext()) {
    for (void* b = list.GetFirst(); b != nullptr; b = list.GetNext()) pairs.emplace_back(a, b);
    EXPECT_EQ(list.GetIterationDepth(), 2);
    // The finished inner loop is still open at depth 2. Without this call the outer GetNext would
    // act on the inner loop instead of its own.
    EXPECT_TRUE(list.EndIteration());
  }
  EXPECT_TRUE(list.EndIteration());
  ASSERT_EQ(pairs.size(), 9u);
  // Pairs come in row order, so index 5 is 1 * 3 + 2: outer value 1 with inner value 2.
  EXPECT_EQ(pairs[5].first, &v[1]);
  EXPECT_EQ(pairs[5].second, &v[2]);
  EXPECT_EQ(list.GetIteratorCount(), 0);
}

TEST_F(PlainList, RemovalInsideALoopRestartsItAtTheHead) {
  Fill(4);
  EXPECT_EQ(list.GetFirst(), &v[0]);
  EXPECT_EQ(list.GetNext(), &v[1]);
  EXPECT_TRUE(list.Remove(&v[1]));
  // The loop stood on the removed v[1]. It does not go on to v[2] but starts over, so a loop that
  // removes elements meets the earlier ones again.
  EXPECT_EQ(list.GetNext(), &v[0]);
  EXPECT_EQ(list.GetNext(), &v[2]);
  // Removing an absent value restarts the loop as well.
  EXPECT_FALSE(list.Remove(&v[7]));
  EXPECT_EQ(list.GetNext(), &v[0]);
  // An element appended during the loop is visited by it.
  list.AddTail(&v[5]);
  EXPECT_EQ(list.GetNext(), &v[2]);
  EXPECT_EQ(list.GetNext(), &v[3]);
  EXPECT_EQ(list.GetNext(), &v[5]);
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_TRUE(list.EndIteration());
}

TEST_F(PlainList, NullValuesAndBadIndexesAreRefused) {
  Fill(2);
  CKeelListElement* head = list.GetFirstElement();
  // The calls run while the table is being built, on a list of two elements, which makes index 2
  // the first one past the end. The check after the loop proves that none of them changed the
  // list.
  const struct { const char* name; bool result; } cases[] = {
      {"AddTail", list.AddTail(nullptr)},
      {"AddHead", list.AddHead(nullptr)},
      {"InsertAfter null element", list.InsertAfter(nullptr, &v[3])},
      {"InsertAfter null value", list.InsertAfter(head, nullptr)},
      {"SetAt null", list.SetAt(0, nullptr)},
      {"SetAt past end", list.SetAt(2, &v[3])},
      {"SetAt negative", list.SetAt(-1, &v[3])},
      {"Remove null", list.Remove(nullptr)},
      {"SwapValues same", list.SwapValues(&v[0], &v[0])},
      {"SwapValues absent", list.SwapValues(&v[0], &v[6])},
      {"typed add on a plain list", list.AddTailTyped(&v[3])},
      {"DeleteTypedValues on a plain list", list.DeleteTypedValues()},
  };
  for (const auto& c : cases) EXPECT_FALSE(c.result) << c.name;
  EXPECT_EQ(Values(), (std::vector<void*>{&v[0], &v[1]}));
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST_F(PlainList, IndexCacheFollowsAdditions) {
  Fill(3);
  // Looking up an index first gives the list a position to remember; AddHead then shifts every
  // index by one, and the next lookup must not use the old position.
  EXPECT_EQ(list.GetAt(2), &v[2]);
  EXPECT_TRUE(list.AddHead(&v[4]));
  EXPECT_EQ(list.GetAt(0), &v[4]);
  EXPECT_TRUE(list.InsertAfter(list.GetTailElement(), &v[5]));
  EXPECT_EQ(list.GetTail(), &v[5]);
  EXPECT_TRUE(list.SetAt(1, &v[6]));
  // The list goes from 4 0 1 2 5 to 4 6 1 2 5 with SetAt, and to 4 5 1 2 6 with this swap.
  EXPECT_TRUE(list.SwapValues(&v[6], &v[5]));
  EXPECT_EQ(Values(), (std::vector<void*>{&v[4], &v[5], &v[1], &v[2], &v[6]}));
  EXPECT_EQ(list.RemoveHead(), &v[4]);
  EXPECT_EQ(list.GetAt(0), &v[5]);
  EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(PlainList, CurrentElementAndNeighbours) {
  Fill(3);
  EXPECT_EQ(list.GetPrevValue(&v[1]), &v[0]);
  EXPECT_EQ(list.GetNextValue(&v[1]), &v[2]);
  EXPECT_EQ(list.GetNextValue(&v[2]), nullptr);
  EXPECT_EQ(list.GetPrevValue(&v[0]), nullptr);
  EXPECT_EQ(list.FindElement(&v[7]), nullptr);
  // Neither the neighbour lookups nor the failed search made an element current; a successful
  // FindElement does.
  EXPECT_EQ(list.GetCurrentElement(), nullptr);
  ASSERT_NE(list.FindElement(&v[1]), nullptr);
  // These two calls move the current element, to v[2] and back to v[1], so v[1] is the one removed
  // below.
  EXPECT_EQ(list.GetNextElement()->m_pValue, &v[2]);
  EXPECT_EQ(list.GetPrevElement()->m_pValue, &v[1]);
  // Removing the current element makes its predecessor current.
  list.RemoveElement(list.GetCurrentElement());
  EXPECT_EQ(list.GetCurrentElement()->m_pValue, &v[0]);
  EXPECT_TRUE(list.RemoveAll());
  EXPECT_FALSE(list.RemoveAll());
  EXPECT_EQ(list.GetCurrentElement(), nullptr);
  EXPECT_EQ(list.GetFirstElement(), nullptr);
  EXPECT_EQ(list.RemoveHead(), nullptr);
}

TEST_F(PlainList, IteratorWalksAndEdits) {
  Fill(3);
  CKeelListIterator it;
  // An iterator without a list answers null or false instead of failing.
  EXPECT_EQ(it.GetValue(), nullptr);
  EXPECT_FALSE(it.MoveFirst());
  EXPECT_FALSE(it.AddTail(&v[7]));
  ASSERT_TRUE(it.SetList(&list));
  EXPECT_EQ(list.GetIteratorCount(), 1);
  EXPECT_EQ(it.GetValue(), &v[0]);
  // The postfix operators also return the value at the new position, unlike those of built-in
  // types: from v[0], it++ gives v[1].
  EXPECT_EQ(it++, &v[1]);
  EXPECT_EQ(++it, &v[2]);
  EXPECT_EQ(++it, nullptr);
  EXPECT_EQ(++it, &v[0]);  // from past the end to the first element
  EXPECT_EQ(--it, nullptr);
  EXPECT_EQ(it--, &v[2]);  // from before the start to the tail
  // GetAt moves the iterator to that index, so the insertion below lands behind v[1].
  EXPECT_EQ(it.GetAt(1), &v[1]);
  EXPECT_TRUE(it.InsertAfterCurrent(&v[4]));
  EXPECT_EQ(Values(), (std::vector<void*>{&v[0], &v[1], &v[4], &v[2]}));
  CKeelListIterator copy;
  // The copy takes over both list and position and is counted as a second iterator of the list.
  ASSERT_TRUE(copy.CopyFrom(it));
  EXPECT_EQ(copy.GetValue(), &v[1]);
  EXPECT_EQ(list.GetIteratorCount(), 2);
  // Removing by value sends the iterator back to the head, even though it stood on v[1] and not on
  // the removed v[4].
  EXPECT_TRUE(it.Remove(&v[4]));
  EXPECT_EQ(it.GetCount(), 3);
  EXPECT_EQ(it.GetValue(), &v[0]);
  ASSERT_TRUE(copy.SetList(nullptr));
  EXPECT_EQ(list.GetIteratorCount(), 1);
}

TEST_F(PlainList, IteratorsNeverStandOnRemovedElements) {
  Fill(3);
  CKeelListIterator it;
  it.SetList(&list);
  it.GetAt(1);
  // A removal that does not restart iterators moves them off the removed element.
  list.RemoveElement(it.GetCurrentElement());
  // The iterator moves on to the successor, while the list's own current element falls back to its
  // predecessor. Once the tail is removed there is no successor, so the iterator stands on
  // nothing.
  EXPECT_EQ(it.GetValue(), &v[2]);
  list.RemoveElement(list.GetTailElement());
  EXPECT_EQ(it.GetValue(), nullptr);
  EXPECT_EQ(it.GetCurrentElement(), nullptr);
}

TEST(KeelList, DestroyedListUnbindsHeldIterators) {
  int value = 1;
  // Declared outside the block so that it outlives the list it is bound to.
  CKeelListIterator it;
  {
    CKeelList list;
    list.AddTail(&value);
    it.SetList(&list);
    list.GetFirst();  // a loop left without EndIteration is ended by the destructor
  }
  EXPECT_EQ(it.GetList(), nullptr);
  EXPECT_EQ(it.GetValue(), nullptr);
  EXPECT_EQ(it.GetCount(), 0);
}

namespace {

// Runs the same steps for one element type, whose setter is passed as a pointer to member. The
// values a and b must differ, because the counts below rely on two copies of a and one of b.
template <typename T>
void CheckTypedList(bool (CKeelList::*setType)(), T a, T b) {
  CKeelList list;
  (list.*setType)();
  ASSERT_TRUE(list.HasElementHandler());
  ASSERT_TRUE(list.AddTailTyped(&a));
  ASSERT_TRUE(list.AddHeadTyped(&b));
  ASSERT_TRUE(list.AddTypedOrPlain(&a));
  // The list holds copies: a search by another variable of equal value finds them.
  T other = a;
  CKeelListElement* found = list.FindElement(&other);
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found->m_pValue, static_cast<void*>(&other));
  EXPECT_EQ(*static_cast<T*>(found->m_pValue), a);
  EXPECT_EQ(*static_cast<T*>(list.GetHead()), b);
  // Each removal takes out a single match: of b, a, a the first call leaves two elements and the
  // second leaves b, so the third finds nothing.
  EXPECT_TRUE(list.RemoveTyped(&other));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list.RemoveTypedOrPlain(&other));
  EXPECT_FALSE(list.RemoveTyped(&other));
  EXPECT_TRUE(list.DeleteTypedValues());
  EXPECT_FALSE(list.DeleteTypedValues());
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace

TEST(KeelList, TypedListsOwnCopies) {
  CheckTypedList<int32_t>(&CKeelList::SetElementTypeInt32, 7, -3);
  // The two values share their low 32 bits, so a comparison cut to 32 bits would find the wrong
  // element.
  CheckTypedList<int64_t>(&CKeelList::SetElementTypeInt64, INT64_C(0x100000007), 7);
  CheckTypedList<double>(&CKeelList::SetElementTypeDouble, 2.5, -0.25);
  // The strings differ only in case; b stands at the head, so a search that ignored case would
  // stop there.
  CheckTypedList<CKeelString>(&CKeelList::SetElementTypeString, CKeelString("Payee"),
                              CKeelString("payee"));
}

TEST(KeelList, ChangingTheTypeEmptiesTheList) {
  int plain[2] = {1, 2};
  CKeelList list;
  list.AddTail(&plain[0]);
  list.AddTail(&plain[1]);
  // The plain values are left alone (freeing stack addresses would crash).
  EXPECT_TRUE(list.SetElementTypeString());
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.IsElementTypeInt64());
  CKeelString text("abc");
  ASSERT_TRUE(list.AddTailTyped(&text));
  // Changing the type again destroys the boxes.
  EXPECT_TRUE(list.SetElementTypeInt64());
  EXPECT_TRUE(list.IsElementTypeInt64());
  EXPECT_EQ(list.GetCount(), 0);
  // A null handler turns the list back into a plain one, so AddTypedOrPlain now stores the address
  // itself and not a copy.
  EXPECT_TRUE(list.SetElementHandler(nullptr));
  EXPECT_FALSE(list.HasElementHandler());
  EXPECT_TRUE(list.AddTypedOrPlain(&plain[0]));
  EXPECT_EQ(list.GetHead(), &plain[0]);
}

TEST(KeelList, HandlersRefuseMissingSlotsAndValues) {
  const KeelListElementHandler handlers[] = {ListInt32ElementHandler, ListInt64ElementHandler,
                                             ListDoubleElementHandler, ListStringElementHandler};
  for (KeelListElementHandler handler : handlers) {
    void* box = nullptr;
    // Create needs a slot to put the new box in, but it works without a source value; assigning
    // and comparing do not.
    EXPECT_FALSE(handler(kListElementCreate, nullptr, nullptr));
    ASSERT_TRUE(handler(kListElementCreate, &box, nullptr));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(handler(kListElementAssign, &box, nullptr));
    EXPECT_FALSE(handler(kListElementEquals, &box, nullptr));
    EXPECT_FALSE(handler(4, &box, nullptr));
    EXPECT_TRUE(handler(kListElementDestroy, &box, nullptr));
    // Destroy also clears the slot, so no pointer to the freed box remains.
    EXPECT_EQ(box, nullptr);
  }
}
