#include "foundation/CommSystemTimer.h"
#include "foundation/CommThreadedExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/os/OsThread.h"

namespace {

// Every wait in these tests is bounded by this guard against hangs; none measures speed.
const auto kGuard = std::chrono::seconds(10);
// A period no test waits out: a tick that comes while it runs came from Enable.
const int32_t kLongPeriod = 60000;

// A timer whose period is injected and whose ticks can be held inside OnTick.
class ProbeTimer : public CCommSystemTimer {
 public:
  explicit ProbeTimer(int32_t period) { m_nPeriod = period; }
  ~ProbeTimer() override { Shutdown(); }

  void OnTick() override {
    std::unique_lock<std::mutex> hold(m_mutex);
    ++m_started;
    m_changed.notify_all();
    m_changed.wait(hold, [this] { return !m_held; });
    ++m_finished;
    m_changed.notify_all();
  }

  void HoldTicks() { Set(&m_held, true); }
  void ReleaseTicks() { Set(&m_held, false); }
  bool WaitForStarted(int n) { return WaitFor(&m_started, n); }
  bool WaitForFinished(int n) { return WaitFor(&m_finished, n); }
  int Started() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_started;
  }
  int Finished() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_finished;
  }
  void SetPeriod(int32_t period) { m_nPeriod = period; }

 private:
  void Set(bool* flag, bool value) {
    std::lock_guard<std::mutex> hold(m_mutex);
    *flag = value;
    m_changed.notify_all();
  }
  bool WaitFor(int* count, int n) {
    std::unique_lock<std::mutex> hold(m_mutex);
    return m_changed.wait_for(hold, kGuard, [count, n] { return *count >= n; });
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_started = 0;
  int m_finished = 0;
  bool m_held = false;
};

// Opens the tick gate from another thread a little later, while the test thread goes on to block
// in a call that must outlast the tick.
std::thread ReleaseSoon(ProbeTimer* timer) {
  return std::thread([timer] {
    OsSleep(30);
    timer->ReleaseTicks();
  });
}

}  // namespace

// The thread starts only then, so it never calls into a timer still being constructed.
TEST(CommSystemTimer, NeverTicksUntilEnabledThenTicksAtOnce) {
  ProbeTimer timer(1);
  OsSleep(30);  // some thirty idle periods
  EXPECT_EQ(timer.Started(), 0);
  EXPECT_EQ(timer.GetThreadId(), 0u);
  timer.SetPeriod(kLongPeriod);
  EXPECT_TRUE(timer.Enable());
  EXPECT_TRUE(timer.WaitForFinished(1));
}

TEST(CommSystemTimer, EnableOnAnEnabledTimerTicksAgainAtOnce) {
  ProbeTimer timer(kLongPeriod);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_TRUE(timer.Enable());
    EXPECT_TRUE(timer.WaitForFinished(n)) << "enable " << n;
    // An Enable during the tick would only restart the period; wait until the loop is past it.
    timer.WaitForTickToEnd();
  }
  EXPECT_EQ(timer.Started(), 3);
}

TEST(CommSystemTimer, TicksFollowOnePeriodApart) {
  ProbeTimer timer(1);
  timer.Enable();
  EXPECT_TRUE(timer.WaitForFinished(5));
}

TEST(CommSystemTimer, DisableDuringATickLetsItCompleteAndStopsTicking) {
  ProbeTimer timer(1);
  timer.HoldTicks();
  timer.Enable();
  ASSERT_TRUE(timer.WaitForStarted(1));
  EXPECT_TRUE(timer.Disable());  // does not wait for the held tick
  std::thread releaser = ReleaseSoon(&timer);
  EXPECT_TRUE(timer.WaitForTickToEnd());
  releaser.join();
  EXPECT_EQ(timer.Finished(), 1);
  OsSleep(30);  // some thirty periods without a tick
  EXPECT_EQ(timer.Started(), 1);
  EXPECT_FALSE(timer.WaitForTickToEnd());
}

TEST(CommSystemTimer, WaitForTickToEndOnAnIdleTimerReturnsAtOnce) {
  ProbeTimer timer(kLongPeriod);
  EXPECT_FALSE(timer.WaitForTickToEnd());
}

TEST(CommSystemTimer, ShutdownWaitsForARunningTickAndAllowsARestart) {
  ProbeTimer timer(kLongPeriod);
  timer.HoldTicks();
  timer.Enable();
  ASSERT_TRUE(timer.WaitForStarted(1));
  std::thread releaser = ReleaseSoon(&timer);
  EXPECT_TRUE(timer.Shutdown());
  releaser.join();
  EXPECT_EQ(timer.Finished(), 1);
  EXPECT_FALSE(timer.IsEnabled());
  EXPECT_TRUE(timer.Shutdown());  // again: nothing left to stop
  EXPECT_EQ(timer.GetThreadId(), 0u);

  EXPECT_TRUE(timer.Enable());
  EXPECT_TRUE(timer.WaitForFinished(2));
}

// Each round would wait out the long period if the wake-up of Shutdown or of the destructor were
// lost, whatever state the loop was in when it came.
TEST(CommSystemTimer, ShutdownAndDestructionWakeTheLoopInEveryState) {
  const uint64_t begin = OsGetTickCount();
  for (int round = 0; round < 60; ++round) {
    ProbeTimer timer(kLongPeriod);
    switch (round % 4) {
      case 0:  // idle from birth
        break;
      case 1:  // enabled, first tick maybe still under way
        timer.Enable();
        break;
      case 2:  // waiting after a tick
        timer.Enable();
        ASSERT_TRUE(timer.WaitForFinished(1));
        break;
      case 3:  // disabled after a tick
        timer.Enable();
        ASSERT_TRUE(timer.WaitForFinished(1));
        timer.Disable();
        break;
    }
    if (round % 2 == 0) {
      EXPECT_TRUE(timer.Shutdown());
    }
  }
  EXPECT_LT(OsGetTickCount() - begin, static_cast<uint64_t>(kLongPeriod / 2));
}

namespace {

// Holds the subclass's destruction open for a few periods after its vector went, so that a tick
// still running then would write into freed memory.
struct SlowToDestroy {
  ~SlowToDestroy() { OsSleep(5); }
};

// The usual subclass shape: its tick touches its own members, so its destructor shuts the thread
// down before they go.
class MemberTouchingTimer : public CCommSystemTimer {
 public:
  MemberTouchingTimer() { m_nPeriod = 0; }
  ~MemberTouchingTimer() override { Shutdown(); }
  void OnTick() override {
    m_values.push_back(static_cast<int>(m_values.size()));
    ++m_ticks;
  }
  std::atomic<int> m_ticks{0};

 private:
  SlowToDestroy m_slow;      // destroyed after m_values
  std::vector<int> m_values;
};

}  // namespace

TEST(CommSystemTimer, SubclassDestroyedWhileTickingNeverSeesATickAfterItsMembersGo) {
  for (int round = 0; round < 20; ++round) {
    MemberTouchingTimer* timer = new MemberTouchingTimer;
    timer->Enable();
    while (timer->m_ticks.load() < 3) std::this_thread::yield();
    delete timer;
  }
}

namespace {

// An executor whose body runs until asked to stop, counting its runs and their ends.
class LoopingExecutor : public CCommThreadedExecutor {
 public:
  ~LoopingExecutor() override { Stop(); }
  bool Run() override {
    ++m_runs;
    while (IsRunning()) OsSleep(1);
    return true;
  }
  void OnRunEnded() override { ++m_ended; }
  std::atomic<int> m_runs{0};
  std::atomic<int> m_ended{0};
};

}  // namespace

TEST(CommThreadedExecutor, StartEndsARunningThreadFirst) {
  LoopingExecutor executor;
  EXPECT_FALSE(executor.Stop());  // no thread yet
  ASSERT_TRUE(executor.Start());
  const uint32_t first = executor.GetThreadId();
  EXPECT_NE(first, 0u);
  ASSERT_TRUE(executor.Start());
  EXPECT_EQ(executor.m_ended.load(), 1);
  EXPECT_TRUE(executor.Stop());
  EXPECT_EQ(executor.m_runs.load(), 2);
  EXPECT_EQ(executor.m_ended.load(), 2);
  EXPECT_EQ(executor.GetThreadId(), 0u);
  EXPECT_TRUE(executor.IsRunning());  // back to the constructed state
  EXPECT_FALSE(executor.Stop());
}

// The base body returns at once. The object may be destroyed as soon as the stop signal came:
// the thread no longer touches it.
TEST(CommThreadedExecutor, ObjectCanGoAsSoonAsTheThreadSignalledItStopped) {
  for (int round = 0; round < 100; ++round) {
    CCommThreadedExecutor* executor = new CCommThreadedExecutor;
    ASSERT_TRUE(executor->Start());
    EXPECT_TRUE(executor->WaitForStop());
    EXPECT_FALSE(executor->IsRunning());
    delete executor;
  }
}
