#pragma once
// Threads, events, thread identifiers, sleeping and a monotonic millisecond clock: the part of
// the operating system that locks, worker threads and timers stand on. The Windows backend maps
// each call onto its Win32 namesake; the POSIX backend gives the same semantics with pthreads.

#include <cstdint>

// An event is a flag that threads wait for. A manual-reset event stays signalled until it is
// reset; an auto-reset event lets exactly one wait through and then resets itself.
struct OsEvent;
// A thread created by OsCreateThread. Its handle must be given back with OsJoinThread.
struct OsThread;

// Waits without a time limit.
const uint32_t kOsInfinite = 0xFFFFFFFFu;

// An unnamed event, not signalled; null when the system refused one.
OsEvent* OsCreateEvent(bool manualReset);
// Frees the event; null is ignored. No thread may still wait on it.
void OsCloseEvent(OsEvent* event);
// Both return false for a null event.
bool OsSetEvent(OsEvent* event);
bool OsResetEvent(OsEvent* event);
// True when the event became signalled within the time (kOsInfinite: no limit); false when the
// time ran out or the event is null. A successful wait on an auto-reset event consumes it.
bool OsWaitForEvent(OsEvent* event, uint32_t milliseconds);

typedef uint32_t (*OsThreadRoutine)(void* argument);
// Starts a thread that runs routine(argument); its identifier goes to *threadId when that is not
// null. Null when the thread could not be created.
OsThread* OsCreateThread(OsThreadRoutine routine, void* argument, uint32_t* threadId);
// Waits until the thread has returned, stores its exit code in *exitCode when that is not null,
// and frees the handle. False for a null handle. Never call it from the thread itself.
bool OsJoinThread(OsThread* thread, uint32_t* exitCode);

// The calling thread's identifier: non-zero and unique among the threads alive at the same time.
uint32_t OsGetCurrentThreadId();
void OsSleep(uint32_t milliseconds);
// Milliseconds since an arbitrary start; never goes backwards and does not wrap in practice.
uint64_t OsGetTickCount();
// The processors this process can run on; at least 1.
uint32_t OsGetProcessorCount();
