#include "foundation/CacheMemoryManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

TEST(CacheMemoryManager, AFreedBlockOfTheSameSizeComesBack) {
  CCacheMemoryManager manager;
  void* first = manager.Allocate(1000);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(manager.Free(first));
  EXPECT_EQ(manager.GetCachedCount(), 1);
  EXPECT_EQ(manager.Allocate(1000), first);
  EXPECT_EQ(manager.GetCachedCount(), 0);
  EXPECT_EQ(manager.GetHandedOutCount(), 1);
  EXPECT_EQ(manager.GetOwnedBytes(), 1000);
}

TEST(CacheMemoryManager, ARequestTakesTheCachedBlockThatExceedsItByTheLeast) {
  CCacheMemoryManager manager;
  void* b3000 = manager.Allocate(3000);
  void* b2000 = manager.Allocate(2000);
  void* b5000 = manager.Allocate(5000);
  for (void* block : {b3000, b2000, b5000}) ASSERT_TRUE(manager.Free(block));
  struct Case {
    int32_t request;
    void* expected;
  };
  const Case cases[] = {{1500, b2000}, {2500, b3000}, {5000, b5000}};
  for (const Case& c : cases) EXPECT_EQ(manager.Allocate(c.request), c.expected) << c.request;
  EXPECT_EQ(manager.GetCachedBytes(), 0);
  void* fresh = manager.Allocate(10);  // nothing cached any more
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(manager.GetOwnedBytes(), 10010);
}

TEST(CacheMemoryManager, ALargerRequestGetsANewBlockAndPassingTheBudgetReleasesTheCache) {
  CCacheMemoryManager manager;
  void* small = manager.Allocate(100);
  void* big = manager.Allocate(4000000);
  ASSERT_TRUE(manager.Free(small));
  ASSERT_TRUE(manager.Free(big));
  EXPECT_EQ(manager.GetCachedCount(), 2);

  // Larger than every cached block, and within the budget: the cache stays.
  void* larger = manager.Allocate(5000000);
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(manager.GetCachedCount(), 2);
  EXPECT_EQ(manager.GetOwnedBytes(), 9000100);

  // 9,000,100 + 2,000,000 passes 10,240,000: the cached blocks go first.
  void* more = manager.Allocate(6000000);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(manager.GetCachedCount(), 0);
  EXPECT_EQ(manager.GetOwnedBytes(), 11000000);
}

TEST(CacheMemoryManager, OverTheBudgetFreedBlocksAreReleasedUntilItIsMetAgain) {
  CCacheMemoryManager manager;
  void* a = manager.Allocate(6000000);
  void* b = manager.Allocate(6000000);  // the budget never refuses
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(manager.GetOwnedBytes(), 12000000);
  EXPECT_TRUE(manager.Free(a));
  EXPECT_EQ(manager.GetCachedCount(), 0);
  EXPECT_EQ(manager.GetOwnedBytes(), 6000000);
  EXPECT_TRUE(manager.Free(b));
  EXPECT_EQ(manager.GetCachedCount(), 1);
  EXPECT_EQ(manager.GetOwnedBytes(), 6000000);
  EXPECT_EQ(manager.GetHandedOutCount(), 0);
}

TEST(CacheMemoryManager, RefusesBadSizesForeignBlocksAndASecondFree) {
  CCacheMemoryManager manager;
  EXPECT_EQ(manager.Allocate(0), nullptr);
  EXPECT_EQ(manager.Allocate(-5), nullptr);
  int foreign = 0;
  EXPECT_FALSE(manager.Free(nullptr));
  EXPECT_FALSE(manager.Free(&foreign));

  void* block = manager.Allocate(1000);
  ASSERT_TRUE(manager.Free(block));
  EXPECT_FALSE(manager.Free(block));
  EXPECT_EQ(manager.GetCachedCount(), 1);
  EXPECT_EQ(manager.GetCachedBytes(), 1000);
  // Had the second Free been taken, the block would now be handed out twice.
  void* first = manager.Allocate(1000);
  void* second = manager.Allocate(1000);
  EXPECT_NE(first, second);
  EXPECT_EQ(manager.GetHandedOutCount(), 2);
}

// Blocks still handed out when the manager goes are freed with it (the leak checker watches).
TEST(CacheMemoryManager, DestructionFreesEveryOwnedBlock) {
  CCacheMemoryManager manager;
  manager.Allocate(100);
  void* cached = manager.Allocate(200);
  manager.Free(cached);
  EXPECT_EQ(manager.GetOwnedBytes(), 300);
}

// Threads share one manager; each fills its blocks with its own byte and checks it before giving
// them back, so a block handed to two threads at once shows up.
TEST(CacheMemoryManager, ThreadsShareOneManager) {
  CCacheMemoryManager manager;
  std::vector<std::thread> threads;
  std::atomic<int> damaged{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&manager, &damaged, t] {
      const unsigned char mark = static_cast<unsigned char>(0x40 + t);
      for (int i = 0; i < 500; ++i) {
        const int32_t size = 16 + (i * 37 + t * 11) % 400;
        unsigned char* block = static_cast<unsigned char*>(manager.Allocate(size));
        if (block == nullptr) continue;
        memset(block, mark, static_cast<size_t>(size));
        std::this_thread::yield();
        for (int32_t k = 0; k < size; ++k) {
          if (block[k] != mark) {
            ++damaged;
            break;
          }
        }
        manager.Free(block);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(damaged.load(), 0);
  EXPECT_EQ(manager.GetHandedOutCount(), 0);
  EXPECT_EQ(manager.GetCachedBytes(), manager.GetOwnedBytes());
}
