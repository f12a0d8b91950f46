/*
 * Checks that an event starts unsignalled, that a successful wait uses up the signal of an
 * auto-reset event but not of a manual-reset one, and that waiting on a null event fails.
 */
#include <gtest/gtest.h>

#include "foundation/EventHelpers.h"

namespace {

TEST(EventHelpersTest, AutoResetLetsOneWaitThroughManualResetStays) {
  OsEvent* automatic = CreateAutoResetEvent();
  OsEvent* manual = CreateManualResetEvent();
  ASSERT_NE(nullptr, automatic);
  ASSERT_NE(nullptr, manual);
  EXPECT_FALSE(WaitForEvent(automatic, 0));  // created not signalled
  EXPECT_FALSE(WaitForEvent(manual, 0));
  ASSERT_TRUE(OsSetEvent(automatic));
  ASSERT_TRUE(OsSetEvent(manual));
  // With a zero timeout each wait is a poll: this one takes the signal, so the next finds none.
  EXPECT_TRUE(WaitForEvent(automatic, 0));
  EXPECT_FALSE(WaitForEvent(automatic, 0));
  EXPECT_TRUE(WaitForEvent(manual, 0));
  EXPECT_TRUE(WaitForEvent(manual, 0));
  EXPECT_FALSE(WaitForEvent(nullptr, 0));
  OsCloseEvent(automatic);
  OsCloseEvent(manual);
}

}  // namespace
