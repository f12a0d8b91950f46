#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "database/EntryMap.h"
#include "database/IntegerValueMap.h"
#include "database/RowOffsetMap.h"
#include "database/VolatileIndex.h"
#include "foundation/CacheMemoryManager.h"

namespace {

std::vector<intptr_t> Walk(CEntryMap* map) {
  std::vector<intptr_t> keys;
  for (void* v = map->GetFirst(); v; v = map->GetNext())
    keys.push_back(reinterpret_cast<intptr_t>(v) - 1000);
  return keys;
}

void* Value(intptr_t key) { return reinterpret_cast<void*>(key + 1000); }

}  // namespace

TEST(EngineMaps, EntryMapWalksInBucketOrderNewestFirstWithinABucket) {
  CEntryMap map;
  for (intptr_t key : {3, 0, 5, 1, 4, 2}) ASSERT_TRUE(map.Add(key, Value(key)));
  EXPECT_EQ(Walk(&map), (std::vector<intptr_t>{0, 1, 2, 3, 4, 5}));

  // A dictionary of 100 entries loaded from its file gets 151 buckets: 151 shares bucket 0.
  CEntryMap loaded;
  ASSERT_TRUE(loaded.InitHashTableForCount(100));
  EXPECT_EQ(loaded.GetBucketCount(), 151);
  loaded.Add(0, Value(0));
  loaded.Add(151, Value(151));
  loaded.Add(1, Value(1));
  EXPECT_EQ(Walk(&loaded), (std::vector<intptr_t>{151, 0, 1}));
}

TEST(EngineMaps, EntryMapRemoveDuringWalkEndsTheWalk) {
  CEntryMap map;
  for (intptr_t key = 0; key < 4; ++key) map.Add(key, Value(key));
  ASSERT_NE(map.GetFirst(), nullptr);
  EXPECT_TRUE(map.Remove(2));
  EXPECT_EQ(map.GetNext(), nullptr);
  EXPECT_FALSE(map.Contains(2));
  EXPECT_EQ(map.GetCount(), 3);
  EXPECT_FALSE(map.Remove(2));
}

// Nodes live in the table's slabs: removed ones serve the next inserts, and emptying the table
// leaves it as usable as a new one.
TEST(EngineMaps, RemovedNodesAreReusedAndEmptyingStartsAfresh) {
  CEntryMap map;
  for (intptr_t key = 0; key < 5000; ++key) ASSERT_TRUE(map.Add(key, Value(key)));
  for (intptr_t key = 0; key < 5000; key += 2) ASSERT_TRUE(map.Remove(key));
  for (intptr_t key = 5000; key < 7500; ++key) ASSERT_TRUE(map.Add(key, Value(key)));
  EXPECT_EQ(map.GetCount(), 5000);
  for (intptr_t key = 0; key < 7500; ++key)
    ASSERT_EQ(map.Lookup(key), key < 5000 && key % 2 == 0 ? nullptr : Value(key)) << key;
  EXPECT_TRUE(map.RemoveAll());
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetFirst(), nullptr);
  EXPECT_FALSE(map.Contains(1));
  for (intptr_t key : {3, 0, 5}) ASSERT_TRUE(map.Add(key, Value(key)));
  EXPECT_EQ(Walk(&map), (std::vector<intptr_t>{0, 3, 5}));
}

TEST(EngineMaps, EntryMapGrowsPastTwiceItsBuckets) {
  CEntryMap map;
  for (intptr_t key = 0; key <= 2 * 1009; ++key) map.Add(key, Value(key));
  EXPECT_EQ(map.GetBucketCount(), 2027);
  for (intptr_t key = 0; key <= 2 * 1009; ++key) ASSERT_EQ(map.Lookup(key), Value(key));
  EXPECT_FALSE(map.InitHashTable(1));
}

TEST(EngineMaps, IntegerValueMapFindsTheValueAddedLast) {
  CIntegerValueMap map;
  map.Add(7, 100);
  map.Add(7, 200);
  ASSERT_NE(map.Lookup(7), nullptr);
  EXPECT_EQ(*map.Lookup(7), 200);
  EXPECT_TRUE(map.Remove(7));
  EXPECT_EQ(*map.Lookup(7), 100);
  EXPECT_EQ(map.Lookup(8), nullptr);
}

TEST(EngineMaps, RepeatedKeysKeepTheirOrderThroughGrowth) {
  CIntegerValueMap values;
  CVolatileIndex index;
  values.Add(7, 100);
  values.Add(7, 200);
  index.Add(7, 1);
  index.Add(7, 2);
  // Past twice the 1,009 buckets both tables grow at least once.
  for (int64_t key = 10000; key < 13000; ++key) {
    values.Add(key, key);
    index.Add(key, key);
  }
  ASSERT_NE(values.Lookup(7), nullptr);
  EXPECT_EQ(*values.Lookup(7), 200);
  const CVolatileIndex::Node* first = index.FindFirst(7);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->value, 2);
  ASSERT_NE(index.FindNext(7), nullptr);
}

TEST(EngineMaps, VolatileIndexListsRowsOfAKeyNewestFirst) {
  CVolatileIndex index;
  index.Add(7, 1);
  index.Add(7, 2);
  index.Add(8, 3);
  const CVolatileIndex::Node* first = index.FindFirst(7);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->value, 2);
  const CVolatileIndex::Node* next = index.FindNext(7);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->value, 1);
  EXPECT_EQ(index.FindNext(7), nullptr);

  EXPECT_TRUE(index.Remove(7, 1));
  EXPECT_FALSE(index.ContainsPair(7, 1));
  EXPECT_TRUE(index.ContainsPair(7, 2));
  EXPECT_TRUE(index.ContainsKey(8));
  EXPECT_FALSE(index.ContainsKey(9));
  EXPECT_EQ(index.GetCount(), 2);
}

TEST(EngineMaps, VolatileIndexRemovePairLeavesAnotherKeyOfTheBucket) {
  CVolatileIndex index;
  // Keys 1 and 1010 share a bucket of 1,009; only the exact pair goes.
  index.Add(1, 5);
  index.Add(1010, 5);
  EXPECT_TRUE(index.RemovePair(1, 5));
  EXPECT_TRUE(index.ContainsPair(1010, 5));
  EXPECT_FALSE(index.ContainsPair(1, 5));
}

TEST(EngineMaps, NodesComeFromThePoolWhenOneIsSet) {
  CCacheMemoryManager pool;
  CIntegerValueMap offsets;
  CVolatileIndex pairs;
  ASSERT_TRUE(offsets.SetMemoryManager(&pool));
  ASSERT_TRUE(pairs.SetMemoryManager(&pool));
  offsets.Add(1, 72);
  pairs.Add(7, 1);
  EXPECT_EQ(pool.GetHandedOutCount(), 2);
  EXPECT_FALSE(offsets.SetMemoryManager(nullptr));  // not while it holds nodes
  offsets.RemoveAll();
  pairs.RemoveAll();
  EXPECT_EQ(pool.GetHandedOutCount(), 0);
}

// A walk in memory order meets every pair once and no removed one: across slabs of every size,
// after removals, with removed nodes taken again, after emptying, and from a pool (whose nodes
// it walks by their buckets).
TEST(EngineMaps, VolatileIndexWalksItsPairsInMemoryOrder) {
  for (bool pooled : {false, true}) {
    SCOPED_TRACE(pooled);
    CCacheMemoryManager pool;
    CVolatileIndex index;
    if (pooled) {
      ASSERT_TRUE(index.SetMemoryManager(&pool));
    }
    std::multiset<std::pair<int64_t, int64_t>> expected;
    auto check = [&]() {
      std::multiset<std::pair<int64_t, int64_t>> met;
      EXPECT_TRUE(index.VisitInMemoryOrder([&](const CVolatileIndex::Node& node) {
        met.insert({node.key, node.value});
        return true;
      }));
      EXPECT_EQ(met, expected);
    };
    for (int64_t row = 0; row < 5000; ++row) {
      ASSERT_TRUE(index.Add(row % 17, row));
      expected.insert({row % 17, row});
    }
    check();
    for (int64_t row = 0; row < 5000; row += 3) {
      ASSERT_TRUE(index.RemovePair(row % 17, row));
      expected.erase(expected.find({row % 17, row}));
    }
    check();
    for (int64_t row = 5000; row < 5100; ++row) {
      ASSERT_TRUE(index.Add(row % 17, row));
      expected.insert({row % 17, row});
    }
    check();
    int visits = 0;
    EXPECT_FALSE(index.VisitInMemoryOrder([&](const CVolatileIndex::Node&) { return ++visits < 5; }));
    EXPECT_EQ(visits, 5);
    index.RemoveAll();
    expected.clear();
    check();
    ASSERT_TRUE(index.Add(1, 2));
    expected.insert({1, 2});
    check();
  }
}

// The row offsets keep the rules of the hash map they stand in for, whatever rows come: the
// same operations on both give the same answers.
TEST(EngineMaps, RowOffsetsAnswerAsTheHashMapDoes) {
  struct Step {
    char op;  // 'a' add, 'r' remove
    int64_t row;
  };
  std::vector<std::vector<Step>> cases = {
      // A row added again (a damaged file) counts twice; its newest offset goes first.
      {{'a', 3}, {'a', 3}, {'a', 4}, {'r', 3}, {'r', 3}, {'r', 3}},
      // A row far past the others, a negative one, one past the room reserved.
      {{'a', 0}, {'a', 1 << 30}, {'a', -5}, {'a', 2000}, {'r', -5}, {'r', 1 << 30}},
      {{'r', 1}, {'a', 1}, {'r', 1}, {'a', 1}},
  };
  // A row in the hash map before the table reaches it keeps its order once it does.
  std::vector<Step> reached = {{'a', 1100}};
  for (int64_t row = 0; row < 30; ++row) reached.push_back({'a', row});
  for (char op : {'a', 'r', 'a', 'r', 'r'}) reached.push_back({op, 1100});
  cases.push_back(reached);
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    CRowOffsetMap offsets;
    CIntegerValueMap reference;
    offsets.ReserveForCount(4);
    int64_t next = 72;
    std::vector<int64_t> rows;
    for (const Step& step : cases[c]) {
      if (step.op == 'a') {
        EXPECT_TRUE(offsets.Add(step.row, next));
        reference.Add(step.row, next);
        next += 20;
      } else {
        EXPECT_EQ(offsets.Remove(step.row), reference.Remove(step.row));
      }
      rows.push_back(step.row);
      EXPECT_EQ(offsets.GetCount(), reference.GetCount());
      for (int64_t row : rows) {
        const int64_t* found = offsets.Lookup(row);
        const int64_t* expected = reference.Lookup(row);
        ASSERT_EQ(found == nullptr, expected == nullptr) << row;
        if (found) {
          EXPECT_EQ(*found, *expected) << row;
        }
      }
    }
    offsets.RemoveAll();
    EXPECT_EQ(offsets.GetCount(), 0);
    EXPECT_EQ(offsets.Lookup(rows.front()), nullptr);
  }
}
