/*
 * Exercises a container that is a list and a hash index at once, so values can be found by key or
 * reached in the order they were added. The recurring question is whether the two sides agree:
 * after a removal by key or through a list call, the tests ask for the key and the count. A map
 * without an element type hands back the caller's own pointers, so addresses are compared; a typed
 * one holds its own boxes, so contents are.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "foundation/HashBuckets.h"
#include "foundation/KeelListIterator.h"
#include "foundation/KeelMap.h"
#include "foundation/KeelString.h"

// A repeated key shadows the earlier entry instead of replacing it. RemoveKey takes one entry per
// call, the newest first, so &a reappears after the first call and the third finds nothing. A null
// value is refused and leaves the count alone.
TEST(KeelMap, RepeatedKeyFindsNewestFirst) {
  CKeelMap map;
  int a = 1, b = 2;
  EXPECT_EQ(map.Lookup(7), nullptr);
  ASSERT_TRUE(map.Add(7, &a));
  ASSERT_TRUE(map.Add(7, &b));
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(map.Lookup(7), &b);
  EXPECT_TRUE(map.RemoveKey(7));
  EXPECT_EQ(map.Lookup(7), &a);
  EXPECT_EQ(map.GetHead(), &a);
  EXPECT_TRUE(map.RemoveKey(7));
  EXPECT_FALSE(map.RemoveKey(7));
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_FALSE(map.Add(8, nullptr));
  EXPECT_EQ(map.GetCount(), 0);
}

TEST(KeelMap, KeysAreComparedInBothHalves) {
  CKeelMap map;
  int a = 1, b = 2;
  // Both keys have INT32_MIN as low half, which picks the bucket: 2147483648 modulo 10009 leaves
  // 2653. They collide there, and only the high halves, 0 and 5, tell them apart.
  const int64_t low = KeyFromHalves(INT32_MIN, 0);
  const int64_t high = KeyFromHalves(INT32_MIN, 5);
  EXPECT_EQ(GetHashBucket(KeyLowHalf(low), map.GetHashTableSize()), 2653u);
  ASSERT_TRUE(map.Add(low, &a));
  ASSERT_TRUE(map.Add(high, &b));
  EXPECT_EQ(map.Lookup(low), &a);
  EXPECT_EQ(map.Lookup(high), &b);
  EXPECT_EQ(map.Lookup(KeyFromHalves(INT32_MIN, 6)), nullptr);
}

TEST(KeelMap, StringKeysWithAndWithoutCase) {
  CKeelMap map;
  int payee = 1, other = 2;
  ASSERT_TRUE(map.Add(CKeelString("Payee"), &payee, true));
  ASSERT_TRUE(map.Add(CKeelString("Other"), &other, false));
  // A key added with case ignored is filed as PAYEE, so an exact lookup must spell it that way.
  // Other was filed as written, so a lookup that ignores case searches for OTHER and misses it.
  const struct { const char* key; bool ignoreCase; void* expected; } cases[] = {
      {"PAYEE", true, &payee}, {"payee", true, &payee}, {"Payee", false, nullptr},
      {"PAYEE", false, &payee}, {"Other", false, &other}, {"other", false, nullptr},
      {"other", true, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map.Lookup(CKeelString(c.key), c.ignoreCase), c.expected) << c.key << c.ignoreCase;
  }
  // The index holds the hash of the upper-cased text; a wide key of the same text hashes
  // differently.
  CKeelString wide;
  wide.Assign(u"Other");
  EXPECT_EQ(map.Lookup(wide, false), nullptr);
  EXPECT_FALSE(map.RemoveKey(CKeelString("Payee"), false));
  EXPECT_TRUE(map.RemoveKey(CKeelString("pAyEe"), true));
  EXPECT_EQ(map.GetCount(), 1);
}

TEST(KeelMap, EveryRemovalDropsTheIndexEntry) {
  // These routes name the value or the position, never the key, yet key 100 must leave the index
  // too, or Lookup would still return an element the list has dropped.
  int v[3] = {10, 11, 12};
  const struct {
    const char* name;
    std::function<void(CKeelMap&)> remove;
  } cases[] = {
      {"Remove", [&](CKeelMap& m) { EXPECT_TRUE(m.Remove(&v[0])); }},
      {"RemoveHead", [&](CKeelMap& m) { EXPECT_EQ(m.RemoveHead(), &v[0]); }},
      {"RemoveTypedOrPlain", [&](CKeelMap& m) { EXPECT_TRUE(m.RemoveTypedOrPlain(&v[0])); }},
      {"iterator Remove", [&](CKeelMap& m) {
         CKeelListIterator it;
         it.SetList(&m);
         EXPECT_TRUE(it.Remove(&v[0]));
       }},
  };
  for (const auto& c : cases) {
    CKeelMap map;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(map.Add(100 + i, &v[i]));
    c.remove(map);
    EXPECT_EQ(map.Lookup(100), nullptr) << c.name;
    EXPECT_EQ(map.Lookup(101), &v[1]) << c.name;
    EXPECT_FALSE(map.RemoveKey(100)) << c.name;
    EXPECT_EQ(map.GetCount(), 2) << c.name;
  }
}

TEST(KeelMap, TypedMapOwnsItsBoxes) {
  CKeelMap map;
  // The type has to be set before the first Add, which then copies each number into a box.
  map.SetElementTypeInt64();
  const int64_t values[3] = {5, -6, 5};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(map.Add(i, const_cast<int64_t*>(&values[i])));
  EXPECT_EQ(*static_cast<int64_t*>(map.Lookup(1)), -6);
  EXPECT_NE(map.Lookup(1), &values[1]);
  EXPECT_TRUE(map.RemoveKey(1));  // destroys its box
  int64_t five = 5;
  // Matches by content: 5 sits under keys 0 and 2, and just the first is removed.
  EXPECT_TRUE(map.RemoveTyped(&five));
  EXPECT_EQ(map.Lookup(0), nullptr);
  EXPECT_EQ(*static_cast<int64_t*>(map.Lookup(2)), 5);
  EXPECT_TRUE(map.DeleteTypedValues());
  EXPECT_EQ(map.Lookup(2), nullptr);
  EXPECT_EQ(map.GetCount(), 0);
}

TEST(KeelMap, LoopsSurviveRemovalByKey) {
  CKeelMap map;
  int v[4] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) map.Add(i, &v[i]);
  EXPECT_EQ(map.GetFirst(), &v[0]);
  // The loop stands on the next element; removing it moves the loop on to its successor.
  EXPECT_TRUE(map.RemoveKey(1));
  EXPECT_EQ(map.GetNext(), &v[2]);
  EXPECT_TRUE(map.RemoveKey(2));
  EXPECT_EQ(map.GetNext(), &v[3]);
  EXPECT_TRUE(map.EndIteration());
  EXPECT_TRUE(map.RemoveAll());
  EXPECT_EQ(map.Lookup(0), nullptr);
  EXPECT_TRUE(map.Add(0, &v[0]));
  EXPECT_EQ(map.Lookup(0), &v[0]);
}

TEST(KeelMap, ResizingKeepsTheIndex) {
  CKeelMap map;
  EXPECT_EQ(map.GetHashTableSize(), 10009);
  EXPECT_FALSE(map.SetHashTableSize(0));
  // With three buckets 4 and 7 both leave remainder 1 and share a chain; with two they part.
  // Rebuilding must keep the newer of the two entries for key 4 in front.
  EXPECT_TRUE(map.SetHashTableSize(3));
  int a = 1, b = 2, c = 3;
  map.Add(4, &a);
  map.Add(7, &b);
  map.Add(4, &c);
  EXPECT_TRUE(map.SetHashTableSize(2));
  EXPECT_EQ(map.GetHashTableSize(), 2);
  EXPECT_EQ(map.Lookup(4), &c);
  EXPECT_EQ(map.Lookup(7), &b);
  EXPECT_TRUE(map.RemoveKey(4));
  EXPECT_EQ(map.Lookup(4), &a);
  // This call starts an empty index, so a key added earlier is no longer found.
  EXPECT_TRUE(map.AllocateHashTable());
  EXPECT_EQ(map.Lookup(4), nullptr);
}
