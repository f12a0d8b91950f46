/*
 * Exercises the OS layer's events and threads: signalling, waiting, refusing null handles, and
 * reporting identity and exit code. The thread test passes a ThreadProbe on its own stack to the
 * new thread, so the join has to come before the probe and its event go away.
 */
#include "foundation/os/OsThread.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(OsThread, EventsResetAsTheirKindSays) {
  struct Case {
    bool manualReset;
    bool secondWaitSucceeds;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    OsEvent* event = OsCreateEvent(c.manualReset);
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(OsWaitForEvent(event, 0)) << "created not signalled";
    EXPECT_TRUE(OsSetEvent(event));
    EXPECT_TRUE(OsSetEvent(event));  // setting twice still lets one wait through
    EXPECT_TRUE(OsWaitForEvent(event, 0));
    // The first successful wait consumes an auto-reset event, so the second one fails; a
    // manual-reset event stays set until OsResetEvent.
    EXPECT_EQ(OsWaitForEvent(event, 0), c.secondWaitSucceeds) << "manual " << c.manualReset;
    EXPECT_TRUE(OsResetEvent(event));
    EXPECT_FALSE(OsWaitForEvent(event, 1));
    OsCloseEvent(event);
  }
}

TEST(OsThread, NullHandlesAreRefused) {
  EXPECT_FALSE(OsSetEvent(nullptr));
  EXPECT_FALSE(OsResetEvent(nullptr));
  EXPECT_FALSE(OsWaitForEvent(nullptr, 0));
  OsCloseEvent(nullptr);
  EXPECT_EQ(OsCreateThread(nullptr, nullptr, nullptr), nullptr);
  EXPECT_FALSE(OsJoinThread(nullptr, nullptr));
}

namespace {

struct ThreadProbe {
  OsEvent* go;
  std::atomic<uint32_t> seenId{0};
};

uint32_t WaitThenReport(void* argument) {
  ThreadProbe* probe = static_cast<ThreadProbe*>(argument);
  // Stored before the wait; the join then guarantees that the test reads the final value.
  probe->seenId = OsGetCurrentThreadId();
  return OsWaitForEvent(probe->go, kOsInfinite) ? 42u : 0u;
}

}  // namespace

TEST(OsThread, ThreadRunsWakesOnAnEventAndHandsBackItsExitCode) {
  ThreadProbe probe;
  probe.go = OsCreateEvent(false);
  uint32_t id = 0;
  OsThread* thread = OsCreateThread(WaitThenReport, &probe, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, OsGetCurrentThreadId());
  // The signal may arrive before the thread waits. The event stays set until a wait consumes it,
  // so the wake-up is not lost.
  OsSetEvent(probe.go);
  uint32_t exitCode = 0;
  EXPECT_TRUE(OsJoinThread(thread, &exitCode));
  EXPECT_EQ(exitCode, 42u);
  EXPECT_EQ(probe.seenId.load(), id);
  OsCloseEvent(probe.go);
}

TEST(OsThread, TickCountNeverGoesBackwards) {
  const uint64_t before = OsGetTickCount();
  OsSleep(2);
  EXPECT_GE(OsGetTickCount(), before);
  EXPECT_NE(OsGetCurrentThreadId(), 0u);
}
