/*
 * Exercises two hash containers for 64-bit keys made of two 32-bit halves, along with the prime
 * search and the bucket function beneath them. The map ties keys to pointers and walks in
 * insertion order, while the set counts how often a key was added. Each container holds its own
 * iteration cursor, moved by GetFirst and GetNext and ended by a removal, so a walk has to finish
 * before the container is reduced. Growth, emptying and reuse of nodes are checked through lookups
 * and full walks afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/HashBuckets.h"
#include "foundation/InclusionMap.h"
#include "foundation/KeelOptimizedMap.h"

namespace {

int64_t KeyOf(int32_t low, int32_t high) { return KeyFromHalves(low, high); }

// Uses the map's own cursor, so it ends an iteration that the caller has under way. A null can
// only mean the end of the walk, since the map refuses null values.
std::vector<void*> ValuesInOrder(CKeelOptimizedMap& map) {
  std::vector<void*> values;
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) values.push_back(v);
  map.EndIteration();
  return values;
}

}  // namespace

TEST(NextPrime, SmallestOddPrimeAbove) {
  // The result lies strictly above n, so the prime 3 gives 5, and 1 gives 3 because 2 is passed
  // over. Zero gives 1. From 2018 on, each n is twice the size before it: 2 * 1009 gives 2027, and
  // 2 * 2027 = 4054 gives 4057.
  const struct { int32_t n, expected; } cases[] = {
      {0, 1},       {1, 3},       {2, 3},       {3, 5},        {7, 11},       {163, 167},
      {1500, 1511}, {2018, 2027}, {4054, 4057}, {8114, 8117}, {16234, 16249}, {32498, 32503},
  };
  for (const auto& c : cases) EXPECT_EQ(GetNextPrime(c.n), c.expected) << c.n;
}

TEST(HashBuckets, LowestLowHalfUsesItsMagnitude) {
  // INT32_MIN has no positive counterpart in 32 signed bits, so its magnitude must be taken as the
  // unsigned 2147483648, which leaves 696 modulo 1009. A signed negation would overflow.
  EXPECT_EQ(GetHashBucket(INT32_MIN, 1009), 696u);
  EXPECT_EQ(GetHashBucket(INT32_MIN, 10009), 2653u);
  // The sign is dropped, so -5 and 5 fall into the same bucket.
  EXPECT_EQ(GetHashBucket(-5, 1009), 5u);
  // A negative low half must not spread its sign bits into the high half: 3 has to come back
  // beside -7.
  EXPECT_EQ(KeyLowHalf(KeyOf(-7, 3)), -7);
  EXPECT_EQ(KeyHighHalf(KeyOf(-7, 3)), 3);
}

TEST(OptimizedMap, GrowsPastTwoEntriesPerBucketAndKeepsInsertionOrder) {
  CKeelOptimizedMap map;
  EXPECT_EQ(map.GetBucketCount(), 1009);
  // Sized up front because the map keeps pointers to the elements, and a vector that grew would
  // move them.
  std::vector<int64_t> values(2019);
  for (int i = 0; i < 2019; ++i) {
    values[i] = i;
    // Descending keys, so insertion order differs from bucket order.
    ASSERT_TRUE(map.Add(5000 - i, &values[i]));
    // With i = 2017 the map holds 2018 entries, exactly two for each of the 1009 buckets. The next
    // entry exceeds that and the table grows to the prime above 2018.
    EXPECT_EQ(map.GetBucketCount(), i < 2018 ? 1009 : 2027) << i;
  }
  std::vector<void*> order = ValuesInOrder(map);
  ASSERT_EQ(order.size(), 2019u);
  for (int i = 0; i < 2019; ++i) {
    EXPECT_EQ(order[i], &values[i]);
    EXPECT_EQ(map.Lookup(5000 - i), &values[i]);
  }
}

TEST(OptimizedMap, RepeatedKeyFindsNewestFirstAlsoAfterGrowth) {
  // One growth, so that a growth that reversed chains would show.
  for (int fill : {0, 2100}) {
    CKeelOptimizedMap map;
    int a = 1, b = 2, other = 3;
    ASSERT_TRUE(map.Add(42, &a));
    ASSERT_TRUE(map.Add(42, &b));
    // The filler keys are 42 plus multiples of 1009, so they share bucket 42 with the repeated key
    // as long as there are 1009 buckets. With 2102 entries the table grows once.
    for (int i = 1; i <= fill; ++i) ASSERT_TRUE(map.Add(42 + 1009 * static_cast<int64_t>(i), &other));
    EXPECT_EQ(map.GetBucketCount(), fill == 0 ? 1009 : 2027);
    EXPECT_EQ(map.Lookup(42), &b) << fill;
    // The walk gives equal keys oldest first, although Lookup gives the newest.
    std::vector<void*> order = ValuesInOrder(map);
    EXPECT_EQ(order[0], &a);
    EXPECT_EQ(order[1], &b);
    // Removal takes the newest entry of the key, as Lookup does, and so uncovers the older value.
    EXPECT_TRUE(map.RemoveKey(42));
    EXPECT_EQ(map.Lookup(42), &a) << fill;
    EXPECT_TRUE(map.RemoveKey(42));
    EXPECT_EQ(map.Lookup(42), nullptr);
    EXPECT_FALSE(map.RemoveKey(42));
  }
}

TEST(OptimizedMap, NullValueIsRefused) {
  CKeelOptimizedMap map;
  // Null is what Lookup and the cursor return when there is nothing, so a stored null could not be
  // told from an absent key.
  EXPECT_FALSE(map.Add(1, nullptr));
  EXPECT_FALSE(map.AddReusingNode(1, nullptr));
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetFirst(), nullptr);
}

TEST(OptimizedMap, IterationCursorAcrossChanges) {
  CKeelOptimizedMap map;
  int v[4] = {0, 1, 2, 3};
  map.Add(10, &v[0]);
  map.Add(20, &v[1]);
  // An addition during the loop is reached by it.
  EXPECT_EQ(map.GetFirst(), &v[0]);
  int64_t key = 0;
  ASSERT_TRUE(map.GetCurrentKey(&key));
  EXPECT_EQ(key, 10);
  // Key 30 is linked behind 20 while the cursor still stands on 10, so the walk comes to it.
  map.Add(30, &v[2]);
  EXPECT_EQ(map.GetNext(), &v[1]);
  EXPECT_EQ(map.GetNext(), &v[2]);
  EXPECT_EQ(map.GetNext(), nullptr);
  // EndIteration returns true even after the walk has run out, and from then on there is no
  // current key.
  EXPECT_TRUE(map.EndIteration());
  EXPECT_FALSE(map.GetCurrentKey(&key));
  // A removal ends the loop, also of an absent key.
  EXPECT_EQ(map.GetFirst(), &v[0]);
  EXPECT_FALSE(map.RemoveKey(99));
  EXPECT_EQ(map.GetNext(), nullptr);
  // GetLast places the cursor just as GetFirst does, here on the newest entry.
  EXPECT_EQ(map.GetLast(), &v[2]);
  ASSERT_TRUE(map.GetCurrentKey(&key));
  EXPECT_EQ(key, 30);
  EXPECT_TRUE(map.RemoveKey(20));
  EXPECT_EQ(map.GetNext(), nullptr);
  EXPECT_EQ(ValuesInOrder(map), (std::vector<void*>{&v[0], &v[2]}));
}

TEST(OptimizedMap, KeysThatDifferInTheHighHalfOnly) {
  CKeelOptimizedMap map;
  int a = 1, b = 2;
  // The low half is the same in all three keys, so GetHashBucket gives them one bucket and a
  // comparison of the high halves has to tell them apart.
  ASSERT_TRUE(map.Add(KeyOf(INT32_MIN, 0), &a));
  ASSERT_TRUE(map.Add(KeyOf(INT32_MIN, -1), &b));
  EXPECT_EQ(map.Lookup(KeyOf(INT32_MIN, 0)), &a);
  EXPECT_EQ(map.Lookup(KeyOf(INT32_MIN, -1)), &b);
  EXPECT_EQ(map.Lookup(KeyOf(INT32_MIN, 1)), nullptr);
}

TEST(OptimizedMap, SizingForACount) {
  CKeelOptimizedMap map;
  // A table of one bucket is refused and the old size stays; two buckets are accepted further
  // down.
  EXPECT_FALSE(map.InitHashTable(1));
  EXPECT_EQ(map.GetBucketCount(), 1009);
  // 1511 is the prime above 1500, one and a half times the count. Likewise 167 below is the prime
  // above 163, which is 109 * 3 / 2 in whole numbers.
  EXPECT_TRUE(map.InitHashTableForCount(1000));
  EXPECT_EQ(map.GetBucketCount(), 1511);
  int v = 1;
  map.Add(1, &v);
  // Sizing for a count is refused while the map holds an entry, and both the table and the entry
  // stay as they were.
  EXPECT_FALSE(map.InitHashTableForCount(109));
  EXPECT_EQ(map.GetBucketCount(), 1511);
  EXPECT_EQ(map.Lookup(1), &v);
  // InitHashTable drops the entries instead of refusing, which is why sizing for a count succeeds
  // again after it.
  EXPECT_TRUE(map.InitHashTable(2));
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_TRUE(map.InitHashTableForCount(109));
  EXPECT_EQ(map.GetBucketCount(), 167);
}

TEST(OptimizedMap, CopiesAreFreedByTheMap) {
  CKeelOptimizedMap map;
  EXPECT_FALSE(map.RemoveAndFreeAll());
  const int32_t small = -7;
  const int64_t large = INT64_MIN + 3;
  // The type of the pointer decides how wide the copy is, so a value must be read back with the
  // type it was added with. INT64_MIN + 3 would not survive a copy of 32 bits.
  ASSERT_TRUE(map.AddCopy(1, &small));
  ASSERT_TRUE(map.AddCopy(2, &large));
  ASSERT_TRUE(map.AddCopy(3, &large));
  EXPECT_EQ(*static_cast<int32_t*>(map.Lookup(1)), -7);
  EXPECT_EQ(*static_cast<int64_t*>(map.Lookup(2)), INT64_MIN + 3);
  // Keys 2 and 3 were copied from the same variable but need memory of their own: one is freed
  // here, the other by RemoveAndFreeAll.
  EXPECT_TRUE(map.RemoveAndFree(2));
  EXPECT_FALSE(map.RemoveAndFree(2));
  EXPECT_TRUE(map.RemoveAndFreeAll());
  EXPECT_EQ(map.GetCount(), 0);
}

TEST(OptimizedMap, RecycledNodesRefillTheMap) {
  CKeelOptimizedMap map;
  int v[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i) map.Add(i, &v[i]);
  // The nodes stay with the map and are still counted, although their keys can no longer be found.
  ASSERT_TRUE(map.RecycleAllNodes());
  EXPECT_EQ(map.GetCount(), 3);
  EXPECT_EQ(map.Lookup(0), nullptr);
  // An iteration in between finds nothing and loses no node.
  EXPECT_EQ(map.GetFirst(), nullptr);
  map.EndIteration();
  // Two of the three recycled nodes are used again, so the count stays at 3. Freeing the one left
  // over brings it to 2, the number of real entries.
  ASSERT_TRUE(map.AddReusingNode(7, &v[2]));
  ASSERT_TRUE(map.AddReusingNode(8, &v[1]));
  EXPECT_EQ(map.GetCount(), 3);
  EXPECT_TRUE(map.FreeRecycledNodes());
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(map.Lookup(7), &v[2]);
  EXPECT_EQ(ValuesInOrder(map), (std::vector<void*>{&v[2], &v[1]}));
  // With no recycled node left, AddReusingNode is Add.
  ASSERT_TRUE(map.AddReusingNode(9, &v[0]));
  EXPECT_EQ(map.GetCount(), 3);
  ASSERT_TRUE(map.RemoveAll());
  EXPECT_FALSE(map.FreeRecycledNodes());
}

TEST(InclusionMap, RepeatedAddNeedsAsManyRemoves) {
  CInclusionMap set;
  EXPECT_FALSE(set.RemoveAll());
  EXPECT_TRUE(set.Add(5, 1));
  EXPECT_TRUE(set.Add(5, 1));
  EXPECT_TRUE(set.Remove(5, 1));
  EXPECT_TRUE(set.Contains(5, 1));
  EXPECT_TRUE(set.Remove(5, 1));
  EXPECT_FALSE(set.Contains(5, 1));
  EXPECT_FALSE(set.Remove(5, 1));
}

TEST(InclusionMap, HalvesAreToldApart) {
  CInclusionMap set;
  set.Add(INT32_MIN, 0);
  EXPECT_TRUE(set.Contains(INT32_MIN, 0));
  EXPECT_FALSE(set.Contains(INT32_MIN, 1));
  EXPECT_FALSE(set.Contains(INT32_MAX, 0));
}

TEST(InclusionMap, GrowsAndIteratesEveryKeyOnce) {
  CInclusionMap set;
  const int32_t n = 2019;
  // The high half mirrors the low one, so the walk below can check that the halves belong together
  // and use the high half as an index into seen.
  for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(set.Add(-i, i));
  EXPECT_EQ(set.GetBucketCount(), 2027);
  std::vector<int> seen(n, 0);
  for (const CInclusionMapNode* node = set.GetFirst(); node != nullptr; node = set.GetNext()) {
    ASSERT_EQ(node->nKeyHigh, -node->nKeyLow);
    ++seen[node->nKeyHigh];
  }
  EXPECT_EQ(seen, std::vector<int>(n, 1));
  for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(set.Contains(-i, i));
  // A removal ends the iteration.
  ASSERT_NE(set.GetFirst(), nullptr);
  set.Remove(0, 0);
  EXPECT_EQ(set.GetNext(), nullptr);
  // 2018 keys remain, so sizing for a count is refused until InitHashTable has dropped them.
  EXPECT_FALSE(set.InitHashTableForCount(10));
  EXPECT_TRUE(set.InitHashTable(3));
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(set.GetFirst(), nullptr);
  EXPECT_TRUE(set.InitHashTableForCount(1000));
  EXPECT_EQ(set.GetBucketCount(), 1511);
}

// Emptying and walking keep to the buckets that keys went to; a later fill in other buckets, or
// in a grown or resized table, must still be walked and found in full.
TEST(InclusionMap, RefillsAfterEmptyingAreWalkedInFull) {
  const std::vector<std::vector<int32_t>> fills = {
      {500}, {0, 1008}, {1008}, {3, 1012, 2021}, {7}, {}, {1, 2, 3, 1009 + 1}};
  CInclusionMap set;
  for (size_t f = 0; f < fills.size(); ++f) {
    SCOPED_TRACE("fill " + std::to_string(f));
    for (int32_t key : fills[f]) ASSERT_TRUE(set.Add(key, 0));
    std::vector<int32_t> seen;
    for (const CInclusionMapNode* node = set.GetFirst(); node; node = set.GetNext())
      seen.push_back(node->nKeyLow);
    // The order of a walk is not part of this check, so the keys are sorted; each fill above is
    // written in ascending order to match.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, fills[f]);
    if (f % 2 == 0) {
      set.RemoveAll();
    } else {
      // Fills 1 and 5 ask for 5 buckets, so fills 2 and 6 go into a small table, and fill 3 asks
      // for 1009 again before fill 4.
      ASSERT_TRUE(set.InitHashTable(f % 4 == 1 ? 5 : 1009));
    }
    EXPECT_EQ(set.GetFirst(), nullptr);
    for (int32_t key : fills[f]) EXPECT_FALSE(set.Contains(key, 0));
  }
  // Growth spreads the keys over the new buckets.
  for (int32_t key = 0; key < 40; ++key) ASSERT_TRUE(set.Add(key * 977, 1));
  int32_t count = 0;
  for (const CInclusionMapNode* node = set.GetFirst(); node; node = set.GetNext()) ++count;
  EXPECT_EQ(count, 40);
}

// Nodes come from slabs and removed ones are handed out again: a long run of additions and
// removals over many slabs, with repeated keys, must hold exactly the keys a plain multiset
// holds, through growth and after an emptying.
TEST(InclusionMap, ReusedNodesHoldTheKeysAMultisetHolds) {
  // A fixed seed gives the same steps in every run, so a failure can be repeated.
  std::mt19937 random(7);
  CInclusionMap set;
  std::multiset<int64_t> expected;
  for (int round = 0; round < 2; ++round) {
    for (int step = 0; step < 60000; ++step) {
      // The cast comes before the subtraction because random() is unsigned. Low halves run from
      // -10000 to 9999, which with three high halves makes 60000 possible keys, few enough for
      // repeats.
      const int32_t low = static_cast<int32_t>(random() % 20000) - 10000;
      const int32_t high = static_cast<int32_t>(random() % 3);
      const int64_t key = KeyFromHalves(low, high);
      if (random() % 3 == 0) {
        const auto found = expected.find(key);
        ASSERT_EQ(set.Remove(low, high), found != expected.end());
        // Erasing by iterator takes away one copy, as Remove does; erasing by key would take away
        // every copy.
        if (found != expected.end()) expected.erase(found);
      } else {
        ASSERT_TRUE(set.Add(low, high));
        expected.insert(key);
      }
    }
    ASSERT_EQ(set.GetCount(), static_cast<int32_t>(expected.size()));
    std::multiset<int64_t> walked;
    for (const CInclusionMapNode* node = set.GetFirst(); node; node = set.GetNext())
      walked.insert(KeyFromHalves(node->nKeyLow, node->nKeyHigh));
    ASSERT_EQ(walked, expected);
    EXPECT_TRUE(set.RemoveAll());
    expected.clear();
    EXPECT_EQ(set.GetFirst(), nullptr);
  }
}

TEST(OptimizedMap, EmptiedMapsForgetEveryKey) {
  for (int32_t fill : {1, 5, 200, 3000}) {
    SCOPED_TRACE(fill);
    CKeelOptimizedMap map;
    int value = 0;
    for (int32_t round = 0; round < 2; ++round) {
      // The second round shifts the keys by one, so none of them repeats a key of the first. The
      // fill of 3000 exceeds two entries per bucket of the initial 1009 and makes the table grow.
      for (int32_t i = 0; i < fill; ++i) ASSERT_TRUE(map.Add(i * 1013 + round, &value));
      if (round == 0) {
        ASSERT_TRUE(map.RemoveAll());
      } else {
        ASSERT_TRUE(map.RecycleAllNodes());
      }
      EXPECT_EQ(map.GetFirst(), nullptr);
      map.EndIteration();
      for (int32_t i = 0; i < fill; ++i) EXPECT_EQ(map.Lookup(i * 1013 + round), nullptr);
    }
  }
}

// A visit meets the keys in the cursor's order (which finding of an index check comes first
// depends on it), across growth, removals and a set of one bucket in use, and stops when asked.
TEST(InclusionMap, VisitMeetsTheKeysInTheCursorsOrder) {
  CInclusionMap set;
  ASSERT_TRUE(set.InitHashTable(53));
  // 37 and 500 share no factor, so the low halves take 500 scattered values and the last 200 steps
  // meet some again. The high half differs then, since 500 is no multiple of 3, so all 700 keys
  // are distinct.
  for (int32_t i = 0; i < 700; ++i) ASSERT_TRUE(set.Add(i * 37 % 500, i % 3));
  EXPECT_GT(set.GetBucketCount(), 53);
  for (int32_t i = 0; i < 700; i += 7) ASSERT_TRUE(set.Remove(i * 37 % 500, i % 3));
  std::vector<std::pair<int32_t, int32_t>> walked;
  for (const CInclusionMapNode* node = set.GetFirst(); node != nullptr; node = set.GetNext())
    walked.push_back({node->nKeyLow, node->nKeyHigh});
  std::vector<std::pair<int32_t, int32_t>> visited;
  // The callback returns true to go on, and VisitNodes returns true when it was not stopped.
  EXPECT_TRUE(set.VisitNodes([&visited](const CInclusionMapNode& node) {
    visited.push_back({node.nKeyLow, node.nKeyHigh});
    return true;
  }));
  EXPECT_EQ(visited, walked);
  size_t met = 0;
  // The tenth node makes ++met < 10 false, which ends the visit there and makes VisitNodes return
  // false.
  EXPECT_FALSE(set.VisitNodes([&met](const CInclusionMapNode&) { return ++met < 10; }));
  EXPECT_EQ(met, 10u);
  CInclusionMap empty;
  // With no node to meet, the callback is not run and its false cannot count as a stop.
  EXPECT_TRUE(empty.VisitNodes([](const CInclusionMapNode&) { return false; }));
}
