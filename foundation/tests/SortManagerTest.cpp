/*
 * Tests the sort manager and the natural-order text keys it can compare. The helpers sort arrays
 * or lists of pointers, so the elements stay where they are and the new order is read back through
 * their ids or addresses. Ties are settled by the positions recorded before sorting, and several
 * tests check that this record is empty afterwards. The remaining tests cover how text splits into
 * keys, which ranges and sizes are refused, and lists that hold the same value more than once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ColumnTextSortContext.h"
#include "foundation/KeelList.h"
#include "foundation/KeelString.h"
#include "foundation/SortManager.h"
#include "foundation/SortManagerElementArray.h"

namespace {

// The tests set id to the item's starting position, so the order of ids among equal keys shows
// whether a sort was stable.
struct Item {
  int key;
  int id;
};

// Orders Items by key only, so that equal keys are left to the stable tie-break.
class ItemSortManager : public CSortManager {
 public:
  int32_t Compare(const void* a, const void* b) override {
    // The difference gives the sign; this relies on keys small enough for the subtraction not to
    // overflow.
    return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
  }
};

// The array points into items, so the vector must not grow or move while it is being sorted. The
// items keep their places, which lets a caller sort the same vector again.
std::vector<int> HeapSortIds(CSortManager& manager, std::vector<Item>& items) {
  CSortManagerElementArray array;
  EXPECT_TRUE(array.SetSize(static_cast<int32_t>(items.size())));
  for (size_t i = 0; i < items.size(); ++i) array.GetData()[i] = &items[i];
  EXPECT_TRUE(manager.HeapSort(&array));
  std::vector<int> ids;
  for (int32_t i = 0; i < array.GetCount(); ++i) ids.push_back(static_cast<Item*>(array.GetData()[i])->id);
  EXPECT_EQ(manager.GetRecordedCount(), 0);
  return ids;
}

// Sorts the texts by their natural-order keys and gives them back in the new order.
std::vector<std::string> NaturalSort(const std::vector<std::string>& texts, int32_t direction = 0) {
  // Each key is allocated on its own, so the addresses stored in the array stay valid when this
  // vector grows.
  std::vector<std::unique_ptr<CColumnTextSortContext>> keys;
  CSortManagerElementArray array;
  EXPECT_TRUE(array.SetSize(static_cast<int32_t>(texts.size())));
  for (size_t i = 0; i < texts.size(); ++i) {
    keys.emplace_back(new CColumnTextSortContext());
    // The result is not checked, because a text such as "" builds no elements and returns false,
    // yet still has to take part in the sort.
    keys.back()->SetText(CKeelString(texts[i].c_str()));
    array.GetData()[i] = keys.back().get();
  }
  CSortManager manager;
  manager.SetDefaultCompareCallback();
  manager.SetDirection(direction);
  EXPECT_TRUE(manager.HeapSort(&array));
  std::vector<std::string> sorted;
  for (int32_t i = 0; i < array.GetCount(); ++i) {
    for (size_t k = 0; k < keys.size(); ++k) {
      // Matching by address and not by content gives each key back its own text, even when two
      // texts are equal.
      if (keys[k].get() == array.GetData()[i]) sorted.push_back(texts[k]);
    }
  }
  return sorted;
}

int32_t CompareTexts(const char* a, const char* b) {
  CColumnTextSortContext x, y;
  x.SetText(CKeelString(a));
  y.SetText(CKeelString(b));
  return x.Compare(y);
}

}  // namespace

TEST(ColumnTextSortContext, NaturalOrder) {
  typedef std::vector<std::string> Texts;
  // Runs of digits compare as numbers, so 9.5 comes before 10 and text without case. A dash before
  // digits is a minus sign: "b-10" precedes "b-5" because -10 is less than -5.
  const struct { Texts input, expected; } cases[] = {
      {{"item10", "item9", "Item2"}, {"Item2", "item9", "item10"}},
      {{"10", "abc", "", "9.5"}, {"", "9.5", "10", "abc"}},
      {{"12.50", "100"}, {"12.50", "100"}},
      {{"100", "12.50"}, {"12.50", "100"}},
      {{"b-5", "b-10", "b"}, {"b", "b-10", "b-5"}},
      {{"Check 2", "check 10", "CHECK 1"}, {"CHECK 1", "Check 2", "check 10"}},
  };
  for (const auto& c : cases) EXPECT_EQ(NaturalSort(c.input), c.expected) << c.input[0];
  Texts reversed = cases[0].expected;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(NaturalSort(cases[0].input, CSortManager::kDirectionDescending), reversed);
}

TEST(ColumnTextSortContext, RunsAndNumbers) {
  // Elements are the alternating runs of text and number: "a1b" gives three. A lone dash or point
  // builds none, while "x-" is one run of text. The literal "\xE9" "5" is split because the hex
  // escape would otherwise take in the 5.
  const struct { const char* text; bool built; int32_t elements; } cases[] = {
      {"2024-01-15", true, 1}, {"-", false, 0},  {".", false, 0},      {"", false, 0},
      {"1.2.3", true, 1},      {"a1b", true, 3}, {"x-", true, 1},      {"\xE9" "5", true, 2},
  };
  for (const auto& c : cases) {
    CColumnTextSortContext key;
    EXPECT_EQ(key.SetText(CKeelString(c.text)), c.built) << c.text;
    EXPECT_EQ(key.GetElementCount(), c.elements) << c.text;
  }
  CColumnTextSortContext date, year, tenth;
  date.SetText(CKeelString("2024-01-15"));
  EXPECT_TRUE(date.HasNumber());
  year.AddIntegerElement(2024);
  // Equal to a key holding just 2024: the number ends at the second dash-separated part, and what
  // follows it adds nothing. In the same way "1.2.3" counts as 1.2.
  EXPECT_EQ(date.Compare(year), 0);
  tenth.SetText(CKeelString("1.2.3"));
  // Without this, 1.2 would be added behind the 2024 already in the key.
  year.Reset();
  year.AddDoubleElement(1.2);
  EXPECT_EQ(tenth.Compare(year), 0);
  // Integers and doubles compare by value; text compares without case.
  EXPECT_LT(CompareTexts("7", "7.5"), 0);
  EXPECT_EQ(CompareTexts("7", "7.0"), 0);
  EXPECT_EQ(CompareTexts("ABC", "abc"), 0);
  EXPECT_LT(CompareTexts("-3", "2"), 0);
  // When one key runs out of elements with all before them equal, the shorter one comes first.
  EXPECT_LT(CompareTexts("a", "a1"), 0);
}

TEST(ColumnTextSortContext, WideTextSplitsAlike) {
  CKeelString wide;
  wide.Assign(u"Item10");
  CColumnTextSortContext a, b;
  ASSERT_TRUE(a.SetText(wide));
  b.SetText(CKeelString("item9"));
  EXPECT_EQ(a.GetElementCount(), 2);
  EXPECT_GT(a.Compare(b), 0);
  CColumnTextSortContext copy(a);
  EXPECT_EQ(copy.Compare(a), 0);
  EXPECT_EQ(copy.GetElementCount(), 2);
}

TEST(ColumnTextSortContext, DatesDecideWhenEitherKeyHasOne) {
  CColumnTextSortContext early, late;
  early.SetText(CKeelString("zzz"));
  late.SetText(CKeelString("aaa"));
  // The dates run against the texts, "zzz" getting the earlier one, so the result shows that the
  // text is not what decides.
  early.SetDate(100);
  late.SetDate(200);
  EXPECT_LT(early.Compare(late), 0);
  EXPECT_GT(late.Compare(early), 0);
  late.SetDate(100);
  EXPECT_EQ(early.Compare(late), 0);
  late.Reset();
  EXPECT_FALSE(late.HasDate());
  // A key without a date compares by the time it was reset.
  EXPECT_GT(late.Compare(early), 0);
}

TEST(SortManager, EqualElementsKeepTheirOrder) {
  ItemSortManager manager;
  std::vector<Item> items = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};
  EXPECT_EQ(HeapSortIds(manager, items), (std::vector<int>{0, 1, 2, 3, 4}));
  manager.SetDirection(CSortManager::kDirectionDescending);
  // Descending order turns the tie-break round as well, so even five equal elements come out
  // reversed.
  EXPECT_EQ(HeapSortIds(manager, items), (std::vector<int>{4, 3, 2, 1, 0}));
  // Without normalising, the direction has no effect.
  manager.SetNormalize(false);
  EXPECT_EQ(HeapSortIds(manager, items), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(SortManager, HeapSortMatchesAStableSortBothWays) {
  std::vector<Item> items;
  uint32_t seed = 12345;
  for (int i = 0; i < 500; ++i) {
    // A fixed seed makes every run sort the same data, and unsigned arithmetic wraps without
    // undefined behaviour. With at most 17 different keys among 500 items, ties are plentiful.
    seed = seed * 1103515245u + 12345u;
    items.push_back({static_cast<int>((seed >> 16) % 17), i});
  }
  std::vector<Item> expected = items;
  std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  std::vector<int> ascending;
  for (const Item& item : expected) ascending.push_back(item.id);
  ItemSortManager manager;
  EXPECT_EQ(HeapSortIds(manager, items), ascending);
  manager.SetDirection(CSortManager::kDirectionDescending);
  // Since ties are reversed too, the expected descending order is the exact mirror of the
  // ascending one; a stable sort with the comparison swapped would not match.
  std::reverse(ascending.begin(), ascending.end());
  EXPECT_EQ(HeapSortIds(manager, items), ascending);
}

TEST(SortManager, TooFewEntriesAreRefused) {
  ItemSortManager manager;
  CSortManagerElementArray array;
  EXPECT_FALSE(manager.HeapSort(&array));
  EXPECT_EQ(array.GetData(), nullptr);
  EXPECT_FALSE(array.Free());
  EXPECT_FALSE(array.SetSize(0));
  EXPECT_FALSE(array.SetSize(-3));
  Item one = {5, 0};
  ASSERT_TRUE(array.SetSize(1));
  array.GetData()[0] = &one;
  // A single element is refused just like an empty array, and stays in place. Callers can't take
  // false to mean that the data is out of order.
  EXPECT_FALSE(manager.HeapSort(&array));
  EXPECT_EQ(array.GetData()[0], &one);
  // Data slot 0 was written above while block slot 0 is still null, so the data does not begin at
  // the start of the block.
  EXPECT_EQ(array.GetBlock()[0], nullptr);
  EXPECT_TRUE(array.Free());
}

TEST(SortManager, RecordedPositions) {
  ItemSortManager manager;
  Item a = {0, 0}, b = {0, 1};
  CSortManagerElementArray array;
  // Index 1 is left empty. The gap is not counted, but it does not shift the others: two entries
  // are recorded and the last keeps position 2.
  ASSERT_TRUE(array.SetSize(3));
  array.GetData()[0] = &b;
  array.GetData()[2] = &a;
  EXPECT_TRUE(manager.RecordOriginalOrder(&array));
  EXPECT_EQ(manager.GetRecordedCount(), 2);
  EXPECT_EQ(manager.GetOriginalIndex(&a), 2);
  // An element without a record also gives 0, the same answer as for the one at position 0, so the
  // index alone can't tell them apart.
  EXPECT_EQ(manager.GetOriginalIndex(nullptr), 0);
  EXPECT_EQ(manager.CompareOriginalOrder(&b, &a), -1);
  // With one side not recorded the answer is a tie, even though the two indexes, 2 and 0, differ.
  EXPECT_EQ(manager.CompareOriginalOrder(&a, nullptr), 0);
  manager.ClearOriginalOrder();
  EXPECT_EQ(manager.GetRecordedCount(), 0);
  EXPECT_EQ(manager.GetOriginalIndex(&a), 0);
}

TEST(SortManager, QuickSortIsStableAndHandlesRepeatedValues) {
  std::vector<Item> items;
  // The keys cycle through 0, 2, 4, 1, 3, which gives twelve items for each of the five values.
  for (int i = 0; i < 60; ++i) items.push_back({(i * 7) % 5, i});
  CKeelList list;
  for (Item& item : items) list.AddTail(&item);
  // The same pointer twice: a swap by value search would pick the wrong element.
  list.AddTail(&items[3]);
  ItemSortManager manager;
  ASSERT_TRUE(manager.QuickSort(&list, 0, list.GetCount() - 1));
  EXPECT_EQ(manager.GetRecordedCount(), 0);
  ASSERT_EQ(list.GetCount(), 61);
  int repeated = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const Item* cur = static_cast<Item*>(list.GetAt(i));
    if (cur == &items[3]) ++repeated;
    if (i == 0) continue;
    const Item* prev = static_cast<Item*>(list.GetAt(i - 1));
    ASSERT_LE(prev->key, cur->key) << i;
    // The repeated pointer has one recorded position for both places, so it is left out.
    if (prev->key == cur->key && prev != &items[3] && cur != &items[3]) {
      EXPECT_LT(prev->id, cur->id) << i;
    }
  }
  // Finding it twice shows that no swap lost one of the places or filled it with another element.
  EXPECT_EQ(repeated, 2);
}

TEST(SortManager, QuickSortOfATypedListWithEqualBoxes) {
  CKeelList list;
  list.SetElementTypeInt32();
  const int32_t values[] = {5, 3, 5, 1, 3, 5, 0};
  // v is gone after each pass, so the list must keep a copy of the value and not the address it is
  // given.
  for (int32_t v : values) list.AddTailTyped(&v);
  class IntSort : public CSortManager {
    int32_t Compare(const void* a, const void* b) override {
      return *static_cast<const int32_t*>(a) - *static_cast<const int32_t*>(b);
    }
  } manager;
  // Both bounds are inclusive. Positions 1 to 5 hold 3, 5, 1, 3, 5 and become 1, 3, 3, 5, 5, while
  // the 5 in front and the 0 at the end stay outside the sort.
  ASSERT_TRUE(manager.QuickSort(&list, 1, 5));
  std::vector<int32_t> sorted;
  for (int32_t i = 0; i < list.GetCount(); ++i) sorted.push_back(*static_cast<int32_t*>(list.GetAt(i)));
  EXPECT_EQ(sorted, (std::vector<int32_t>{5, 1, 3, 3, 5, 5, 0}));
  list.DeleteTypedValues();
}

TEST(SortManager, QuickSortBounds) {
  Item items[3] = {{3, 0}, {2, 1}, {1, 2}};
  CKeelList list;
  ItemSortManager manager;
  list.AddTail(&items[0]);
  EXPECT_FALSE(manager.QuickSort(&list, 0, 0));
  list.AddTail(&items[1]);
  list.AddTail(&items[2]);
  // In turn: a last index equal to the count, a range of one element, a reversed range and a
  // negative start.
  const struct { int32_t first, last; } refused[] = {{0, 3}, {2, 2}, {2, 1}, {-1, 2}};
  for (const auto& r : refused) EXPECT_FALSE(manager.QuickSort(&list, r.first, r.last)) << r.first << r.last;
  // The first item has the largest key, so any sort that went ahead would have moved it from the
  // head.
  EXPECT_EQ(list.GetHead(), &items[0]);
  EXPECT_FALSE(manager.QuickSort(nullptr, 0, 1));
}

TEST(SortManager, SortListReordersTheWholeList) {
  std::vector<Item> items = {{2, 0}, {1, 1}, {2, 2}, {0, 3}, {1, 4}};
  CKeelList list;
  for (Item& item : items) list.AddTail(&item);
  ItemSortManager manager;
  ASSERT_TRUE(manager.SortList(&list));
  std::vector<int> ids;
  // The list keeps the iteration position itself, and null marks the end, so this loop would stop
  // early at a stored null pointer. EndIteration closes the pass before the list is used again.
  for (void* v = list.GetFirst(); v != nullptr; v = list.GetNext()) ids.push_back(static_cast<Item*>(v)->id);
  list.EndIteration();
  EXPECT_EQ(ids, (std::vector<int>{3, 1, 4, 0, 2}));
  CKeelList single;
  single.AddTail(&items[0]);
  EXPECT_FALSE(manager.SortList(&single));
}
