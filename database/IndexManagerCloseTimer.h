#pragma once
// Unloads column indexes that nobody used for five minutes. One thread serves every loaded index
// of the process: with a thread of its own, each index load started a thread and waited for it
// to run, and a book keeps dozens of indexes loaded.
//
// Each index holds a CIndexManagerCloseTimer, which enters it into the shared sweep while it is
// loaded from a file. Every period the sweep offers each entered index an idle tick, skipping
// one whose lock is busy (it is in use, so not idle). Once Disable or Shutdown returns, no tick
// of that index runs and none follows.

#include <atomic>
#include <cstdint>

#include "foundation/CommSystemTimer.h"

class CIndexManager;

static const int32_t kIndexCloseTimerPeriod = 120000;
static const int64_t kIndexIdleSeconds = 299;  // unloaded once idle for more than this

class CIndexManagerCloseTimer {
 public:
  CIndexManagerCloseTimer() = default;
  ~CIndexManagerCloseTimer();
  void SetOwner(CIndexManager* owner) { m_pOwner = owner; }
  // Enters the owner into the sweep (starting the sweep's thread on first use).
  bool Enable();
  // Takes the owner out of the sweep, after a tick of it that is running. Called under the
  // owner's lock (and by the owner's own idle tick).
  bool Disable();
  // The same for the owner's destructor, without its lock: it always waits for a running tick,
  // even one that has already taken the owner out while closing it.
  bool Shutdown();
  // The sweep's period, for every index of the process (tests shorten it).
  void SetPeriod(int32_t milliseconds);

 private:
  CIndexManager* m_pOwner = nullptr;
  // Cleared by the sweep's thread too, when an idle tick closes the owner.
  std::atomic<bool> m_bEntered{false};
  // Written only by the owner's threads, so its destructor reads it safely.
  bool m_bEverEntered = false;
  CIndexManagerCloseTimer(const CIndexManagerCloseTimer&) = delete;
  CIndexManagerCloseTimer& operator=(const CIndexManagerCloseTimer&) = delete;
};
