#include "foundation/os/OsThread.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

// An event is a flag under a mutex with a condition variable; a wait re-tests the flag after
// every wake-up, so spurious wake-ups and a set before the wait are both handled.
struct OsEvent {
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled = false;
  bool manualReset = false;
};

struct OsThread {
  pthread_t thread;
  OsThreadRoutine routine;
  void* argument;
  uint32_t id;
  uint32_t exitCode;
};

OsEvent* OsCreateEvent(bool manualReset) {
  OsEvent* event = new (std::nothrow) OsEvent;
  if (event != nullptr) event->manualReset = manualReset;
  return event;
}

void OsCloseEvent(OsEvent* event) { delete event; }

bool OsSetEvent(OsEvent* event) {
  if (event == nullptr) return false;
  // Notifying under the mutex keeps a waiter from returning, and its owner from closing the
  // event, before this call is done with it. A manual-reset event releases every waiter; an
  // auto-reset one lets one through.
  std::lock_guard<std::mutex> hold(event->mutex);
  event->signalled = true;
  if (event->manualReset) {
    event->changed.notify_all();
  } else {
    event->changed.notify_one();
  }
  return true;
}

bool OsResetEvent(OsEvent* event) {
  if (event == nullptr) return false;
  std::lock_guard<std::mutex> hold(event->mutex);
  event->signalled = false;
  return true;
}

bool OsWaitForEvent(OsEvent* event, uint32_t milliseconds) {
  if (event == nullptr) return false;
  std::unique_lock<std::mutex> hold(event->mutex);
  auto isSignalled = [event] { return event->signalled; };
  if (milliseconds == kOsInfinite) {
    event->changed.wait(hold, isSignalled);
  } else if (!event->changed.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                      isSignalled)) {
    return false;
  }
  if (!event->manualReset) event->signalled = false;
  return true;
}

namespace {

// Identifiers are handed out from a counter and never reused; 0 stays free to mean "nobody".
std::atomic<uint32_t> g_nextThreadId{0};
thread_local uint32_t t_threadId = 0;

uint32_t NewThreadId() {
  uint32_t id = ++g_nextThreadId;
  while (id == 0) id = ++g_nextThreadId;
  return id;
}

void* ThreadEntry(void* parameter) {
  OsThread* thread = static_cast<OsThread*>(parameter);
  t_threadId = thread->id;
  thread->exitCode = thread->routine(thread->argument);
  return nullptr;
}

}  // namespace

OsThread* OsCreateThread(OsThreadRoutine routine, void* argument, uint32_t* threadId) {
  if (routine == nullptr) return nullptr;
  // The identifier is chosen before the thread runs, so creator and thread agree on it.
  OsThread* thread = new (std::nothrow) OsThread{pthread_t(), routine, argument, NewThreadId(), 0};
  if (thread == nullptr) return nullptr;
  if (pthread_create(&thread->thread, nullptr, ThreadEntry, thread) != 0) {
    delete thread;
    return nullptr;
  }
  if (threadId != nullptr) *threadId = thread->id;
  return thread;
}

bool OsJoinThread(OsThread* thread, uint32_t* exitCode) {
  if (thread == nullptr) return false;
  bool ended = pthread_join(thread->thread, nullptr) == 0;
  if (ended && exitCode != nullptr) *exitCode = thread->exitCode;
  delete thread;
  return ended;
}

uint32_t OsGetCurrentThreadId() {
  // Threads not made by OsCreateThread (the main thread) get theirs on first use.
  if (t_threadId == 0) t_threadId = NewThreadId();
  return t_threadId;
}

void OsSleep(uint32_t milliseconds) {
  struct timespec wait;
  wait.tv_sec = milliseconds / 1000;
  wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&wait, &wait) != 0) {
  }
}

uint64_t OsGetTickCount() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

uint32_t OsGetProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<uint32_t>(count) : 1u;
}
