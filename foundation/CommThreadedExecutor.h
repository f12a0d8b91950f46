#pragma once
// Gives an object one operating-system thread of its own. Start runs Run on a new thread and
// returns once that thread has entered it; Stop asks the thread to end, waits until it has, and
// returns the executor to its constructed state, so Start can be called again.
//
// Stop does not wake the thread: a Run body watches IsRunning and returns soon after it turns
// false. Stop, WaitForStop and WaitForStart are never called from the executor's own thread.

#include <atomic>
#include <cstdint>

struct OsEvent;
struct OsThread;

class CCommThreadedExecutor {
 public:
  CCommThreadedExecutor();
  // Stops the thread. A subclass whose Run touches the subclass's own members stops it in its own
  // destructor, before those members go.
  virtual ~CCommThreadedExecutor();
  CCommThreadedExecutor(const CCommThreadedExecutor&) = delete;
  CCommThreadedExecutor& operator=(const CCommThreadedExecutor&) = delete;

  // Ends a thread still running (and waits for it), then starts a new one. True once the new
  // thread runs; false, with no thread left behind, when it could not be started.
  virtual bool Start();
  // Clears the running flag, waits until the thread has ended and resets the state. The result is
  // that of the wait for the thread's stop signal: false when no thread had started.
  virtual bool Stop();
  // The thread body. The base body returns false at once.
  virtual bool Run();
  // Called on the worker thread after Run returned. The base body does nothing.
  virtual void OnRunEnded();
  // Waits without limit for the thread to signal that it stopped, then clears the running and
  // started flags; true when the signal came.
  virtual bool WaitForStop();
  // Waits without limit for the thread to signal that it started; true when the signal came.
  virtual bool WaitForStart();

  // True while the thread is to keep running: after construction, after Start and after Stop.
  bool IsRunning() const { return m_bRunning.load(); }
  // Identifier of the current thread, 0 while there is none.
  uint32_t GetThreadId() const { return m_threadId; }

 protected:
  // Asks Run to end; whoever is waiting for the thread wakes it as well where it sleeps.
  void ClearRunningFlag() { m_bRunning.store(false); }

 private:
  static uint32_t ThreadProc(void* argument);
  void ResetState();

  OsThread* m_thread;  // null while no thread exists
  uint32_t m_threadId;
  OsEvent* m_startedEvent;  // auto-reset; null when it could not be created
  OsEvent* m_stoppedEvent;  // auto-reset; null when it could not be created
  // Written by other threads and read by the worker, or the other way round.
  std::atomic<bool> m_bRunning;
  std::atomic<bool> m_bRunResult;
  std::atomic<bool> m_bStarted;
};
