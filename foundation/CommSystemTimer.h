#pragma once
// A periodic timer on a worker thread of its own. The thread starts with the first Enable and
// waits on a wake event for the period; while the timer is enabled, each wait is followed by a
// call of OnTick on that thread. Enable wakes the loop, so the first tick follows at once; later
// ticks follow one period after the end of the previous one. Ticks never overlap and are never
// caught up, and a wake-up that arrives during a tick gives no extra tick.
//
// A subclass sets m_nPeriod in its constructor (it may change it at any time; a change takes
// effect at the next wait) and overrides OnTick. Because a tick runs on another thread, a subclass
// whose OnTick touches its own members calls Shutdown first thing in its destructor, so that no
// tick runs while those members are destroyed; the base destructor would stop the thread too
// late for them.
//
// Enable, Disable, Shutdown and WaitForTickToEnd are called from other threads, never from OnTick
// (Shutdown and WaitForTickToEnd wait for the timer's thread).

#include <atomic>
#include <cstdint>

#include "foundation/CommThreadedExecutor.h"
#include "foundation/RecursiveLock.h"

class CCommSystemTimer : public CCommThreadedExecutor {
 public:
  CCommSystemTimer();
  ~CCommSystemTimer() override;

  // The timer loop; true when at least one tick ran.
  bool Run() override;
  // One tick, on the timer's thread. The base body does nothing.
  virtual void OnTick();
  // Starts the thread if none runs, sets the enabled flag and wakes the loop, which ticks at
  // once. False when the timer has no wake event or its thread cannot be started.
  virtual bool Enable();
  // Clears the enabled flag. A running tick completes; no further tick follows. Does not wait.
  virtual bool Disable();
  // Disables the timer, wakes the loop and waits until its thread has ended, after any running
  // tick. Calling it again, or destroying the timer afterwards, is harmless; Enable brings the
  // timer back.
  virtual bool Shutdown();
  // When a tick is running, waits for it to end and returns true; otherwise false at once. One
  // waiter at a time is served.
  bool WaitForTickToEnd();

  bool IsEnabled() const { return m_bEnabled.load(); }

 protected:
  // Milliseconds between the end of one tick and the next wake-up.
  std::atomic<int32_t> m_nPeriod;

 private:
  OsEvent* m_wakeEvent;          // auto-reset; null when it could not be created
  OsEvent* m_tickFinishedEvent;  // auto-reset; null when it could not be created
  std::atomic<bool> m_bEnabled;
  // m_bInTick and m_tickFinishedEvent change together under m_lock, so a caller that sees a
  // tick running always gets the event when that tick ends.
  bool m_bInTick;
  CRecursiveLock m_lock;
};
