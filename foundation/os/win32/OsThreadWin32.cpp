/*
 * Puts events and threads directly on Win32 handles, so a null pointer stands for a missing object
 * and is tested for before use. A new thread gets its routine and argument through a heap
 * ThreadStart, which the thread owns once CreateThread succeeds. OsJoinThread closes a thread's
 * handle and OsCloseEvent an event's.
 */
#include "foundation/os/OsThread.h"

#include <windows.h>

#include <new>

// The Win32 objects are the handles themselves; the opaque types are only casts of HANDLE.

OsEvent* OsCreateEvent(bool manualReset) {
  // Starts unsignaled; with auto-reset, each set releases a single waiter.
  HANDLE event = CreateEventA(nullptr, manualReset ? TRUE : FALSE, FALSE, nullptr);
  return static_cast<OsEvent*>(static_cast<void*>(event));
}

void OsCloseEvent(OsEvent* event) {
  if (event != nullptr) CloseHandle(static_cast<HANDLE>(static_cast<void*>(event)));
}

bool OsSetEvent(OsEvent* event) {
  return event != nullptr && SetEvent(static_cast<HANDLE>(static_cast<void*>(event))) != 0;
}

bool OsResetEvent(OsEvent* event) {
  return event != nullptr && ResetEvent(static_cast<HANDLE>(static_cast<void*>(event))) != 0;
}

bool OsWaitForEvent(OsEvent* event, uint32_t milliseconds) {
  if (event == nullptr) return false;
  DWORD timeout = milliseconds == kOsInfinite ? INFINITE : milliseconds;
  // A timeout and a failed wait both give false.
  return WaitForSingleObject(static_cast<HANDLE>(static_cast<void*>(event)), timeout) ==
         WAIT_OBJECT_0;
}

namespace {

struct ThreadStart {
  OsThreadRoutine routine;
  void* argument;
};

DWORD WINAPI ThreadEntry(LPVOID parameter) {
  // Copied and freed before the routine runs, so the block does not leak if the routine ends the
  // thread itself.
  ThreadStart start = *static_cast<ThreadStart*>(parameter);
  delete static_cast<ThreadStart*>(parameter);
  return start.routine(start.argument);
}

}  // namespace

OsThread* OsCreateThread(OsThreadRoutine routine, void* argument, uint32_t* threadId) {
  if (routine == nullptr) return nullptr;
  // Running out of memory is a failed start like any other, not an exception.
  ThreadStart* start = new (std::nothrow) ThreadStart{routine, argument};
  if (start == nullptr) return nullptr;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ThreadEntry, start, 0, &id);
  if (thread == nullptr) {
    // ThreadEntry will not run, so the block still belongs to this function.
    delete start;
    return nullptr;
  }
  if (threadId != nullptr) *threadId = id;
  return static_cast<OsThread*>(static_cast<void*>(thread));
}

bool OsJoinThread(OsThread* thread, uint32_t* exitCode) {
  if (thread == nullptr) return false;
  HANDLE handle = static_cast<HANDLE>(static_cast<void*>(thread));
  bool ended = WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0;
  DWORD code = 0;
  if (ended && exitCode != nullptr && GetExitCodeThread(handle, &code)) *exitCode = code;
  // Closed whether or not the wait succeeded, so the pointer must not be used again after a join.
  CloseHandle(handle);
  return ended;
}

uint32_t OsGetCurrentThreadId() { return GetCurrentThreadId(); }

void OsSleep(uint32_t milliseconds) { Sleep(milliseconds); }

uint64_t OsGetTickCount() { return GetTickCount64(); }

uint32_t OsGetProcessorCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1u;
}
