#include "foundation/CommThreadedExecutor.h"

#include "foundation/os/OsThread.h"

CCommThreadedExecutor::CCommThreadedExecutor()
    : m_thread(nullptr),
      m_threadId(0),
      m_startedEvent(OsCreateEvent(false)),
      m_stoppedEvent(OsCreateEvent(false)),
      m_bRunning(true),
      m_bRunResult(false),
      m_bStarted(false) {}

CCommThreadedExecutor::~CCommThreadedExecutor() {
  CCommThreadedExecutor::Stop();
  OsCloseEvent(m_startedEvent);
  OsCloseEvent(m_stoppedEvent);
}

void CCommThreadedExecutor::ResetState() {
  m_thread = nullptr;
  m_threadId = 0;
  m_bRunning.store(true);
  m_bStarted.store(false);
  m_bRunResult.store(false);
  OsResetEvent(m_startedEvent);
  OsResetEvent(m_stoppedEvent);
}

uint32_t CCommThreadedExecutor::ThreadProc(void* argument) {
  if (argument == nullptr) return 0;
  CCommThreadedExecutor* self = static_cast<CCommThreadedExecutor*>(argument);
  OsEvent* stopped = self->m_stoppedEvent;
  self->m_bStarted.store(true);
  OsSetEvent(self->m_startedEvent);
  const bool result = self->Run();
  self->m_bRunResult.store(result);
  self->OnRunEnded();
  // Once the stop signal is out the owner may go on to destroy the object, so nothing of it is
  // touched after this line.
  OsSetEvent(stopped);
  return result ? 1 : 0;
}

bool CCommThreadedExecutor::Start() {
  Stop();
  ResetState();
  OsThread* thread = OsCreateThread(&CCommThreadedExecutor::ThreadProc, this, &m_threadId);
  if (thread == nullptr) {
    m_threadId = 0;
    return false;
  }
  m_thread = thread;
  if (WaitForStart()) return true;
  // Without a start signal the thread cannot be waited for properly; end it rather than leave
  // it behind.
  Stop();
  return false;
}

bool CCommThreadedExecutor::Stop() {
  const bool started = m_bStarted.load();
  m_bRunning.store(false);
  const bool result = started ? WaitForStop() : false;
  // Joining, not only waiting for the stop signal, makes sure the thread has left the object
  // entirely before the caller reuses or destroys it.
  if (m_thread != nullptr) OsJoinThread(m_thread, nullptr);
  ResetState();
  return result;
}

bool CCommThreadedExecutor::Run() { return false; }

void CCommThreadedExecutor::OnRunEnded() {}

bool CCommThreadedExecutor::WaitForStop() {
  if (!OsWaitForEvent(m_stoppedEvent, kOsInfinite)) return false;
  m_bRunning.store(false);
  m_bStarted.store(false);
  return true;
}

bool CCommThreadedExecutor::WaitForStart() {
  return OsWaitForEvent(m_startedEvent, kOsInfinite);
}
