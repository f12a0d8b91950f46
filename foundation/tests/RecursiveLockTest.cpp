#include "foundation/RecursiveLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/os/OsThread.h"

namespace {

// TryLock from a thread of its own; a lock it gets is given back at once.
bool TryLockFromOtherThread(CRecursiveLock* lock) {
  bool got = false;
  std::thread other([&] {
    got = lock->TryLock();
    if (got) lock->Unlock();
  });
  other.join();
  return got;
}

// Waits, for at most ten seconds, until the flag is set; a guard against hangs, not a timing.
bool WaitForFlag(const std::atomic<bool>& flag) {
  for (int i = 0; i < 10000 && !flag.load(); ++i) OsSleep(1);
  return flag.load();
}

}  // namespace

TEST(RecursiveLock, OwnerTakesItAgainAndOnlyTheLastUnlockFreesIt) {
  CRecursiveLock lock;
  lock.Lock();
  EXPECT_TRUE(lock.TryLock());
  lock.Lock();
  for (int held = 3; held > 0; --held) {
    EXPECT_FALSE(TryLockFromOtherThread(&lock)) << "still held " << held << " times";
    lock.Unlock();
  }
  EXPECT_TRUE(TryLockFromOtherThread(&lock));
}

TEST(RecursiveLock, LockWaitsForTheOwnersLastUnlock) {
  CRecursiveLock lock;
  lock.Lock();
  lock.Lock();
  std::atomic<bool> waiting{false};
  std::atomic<bool> acquired{false};
  std::thread other([&] {
    waiting = true;
    lock.Lock();
    acquired = true;
    lock.Unlock();
  });
  ASSERT_TRUE(WaitForFlag(waiting));
  OsSleep(20);
  EXPECT_FALSE(acquired.load());
  lock.Unlock();
  OsSleep(20);
  EXPECT_FALSE(acquired.load());
  lock.Unlock();
  EXPECT_TRUE(WaitForFlag(acquired));
  other.join();
}

TEST(RecursiveLock, OfTwoWaitersOneGetsTheLockAndTheOtherWaitsOn) {
  CRecursiveLock lock;
  lock.Lock();
  std::atomic<int> waiting{0};
  std::atomic<int> owners{0};
  std::atomic<bool> release{false};
  auto waiter = [&] {
    ++waiting;
    lock.Lock();
    ++owners;
    while (!release.load()) OsSleep(1);
    lock.Unlock();
  };
  std::thread b(waiter);
  std::thread c(waiter);
  for (int i = 0; i < 10000 && waiting.load() < 2; ++i) OsSleep(1);
  OsSleep(20);  // both are asleep in Lock by now
  lock.Unlock();
  for (int i = 0; i < 10000 && owners.load() < 1; ++i) OsSleep(1);
  OsSleep(20);
  EXPECT_EQ(owners.load(), 1);
  release = true;  // the owner lets go; the other one gets in
  b.join();
  c.join();
  EXPECT_EQ(owners.load(), 2);
}

TEST(RecursiveLock, UnlockByAThreadThatDoesNotOwnItChangesNothing) {
  CRecursiveLock lock;
  std::thread([&] { lock.Unlock(); }).join();  // on a free lock
  EXPECT_TRUE(lock.TryLock());
  std::thread([&] { lock.Unlock(); }).join();  // by a stranger
  EXPECT_FALSE(TryLockFromOtherThread(&lock));
  lock.Unlock();
  lock.Unlock();  // one more than taken
  EXPECT_TRUE(TryLockFromOtherThread(&lock));
}

// Several threads take the lock, nested and through TryLock, and check that nobody else is inside
// while they are; released waiters compete and exactly one gets in at a time.
TEST(RecursiveLock, KeepsThreadsOutWhileOneOwnsIt) {
  CRecursiveLock lock;
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  int64_t counter = 0;  // guarded by lock
  const int kThreads = 4;
  const int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        if ((i + t) % 3 == 0) {
          while (!lock.TryLock()) std::this_thread::yield();
        } else {
          lock.Lock();
        }
        if (++inside != 1) ++overlaps;
        lock.Lock();  // nested
        ++counter;
        lock.Unlock();
        --inside;
        lock.Unlock();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
  EXPECT_TRUE(lock.TryLock());
  lock.Unlock();
}
