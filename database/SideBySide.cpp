#include "database/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

#include "foundation/os/OsThread.h"

namespace {

// What a worker runs; the worker forgets it once Run begins.
class Job {
 public:
  virtual ~Job() {}
  virtual void Run() = 0;
};

// A piece of work handed to a worker, which its starter waits for.
class Handed : public Job {
 public:
  explicit Handed(const std::function<void()>& work) : m_work(work) {}

  void Run() override {
    m_work();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    m_finished.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [this] { return m_done; });
  }

 private:
  const std::function<void()>& m_work;
  std::mutex m_mutex;
  std::condition_variable m_finished;
  bool m_done = false;
};

// A piece of work that nobody waits for here: it owns its step and ends with it.
class Released : public Job {
 public:
  explicit Released(std::function<void()> work) : m_work(std::move(work)) {}

  void Run() override {
    m_work();
    delete this;
  }

 private:
  std::function<void()> m_work;
};

// Worker threads kept from one run to the next: a thread's start and end cost more than many a
// step (an end gives its stack back, which stops every processor that runs the program's other
// threads for a moment), and a database's open, flushes, close and integrity check start dozens.
// A worker waits for work while it has none; the workers serve until the program ends, so the
// pool is never destroyed.
class WorkerPool {
 public:
  static WorkerPool& Shared() {
    static WorkerPool* pool = new WorkerPool;
    return *pool;
  }

  // Runs handed on an idle worker, or on a new one; false when there is none and none can
  // start, for the caller to run it itself.
  bool Hand(Job* handed) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_idle.empty()) {
      Worker* worker = m_idle.back();
      m_idle.pop_back();
      worker->job = handed;
      worker->wake.notify_one();
      return true;
    }
    if (m_workers.size() >= kMostWorkers) return false;
    std::unique_ptr<Worker> worker(new (std::nothrow) Worker);
    if (!worker) return false;
    worker->pool = this;
    worker->job = handed;
    worker->thread = OsCreateThread(&Serve, worker.get(), nullptr);
    if (!worker->thread) return false;
    m_workers.push_back(worker.release());
    return true;
  }

 private:
  // More than any run starts at once, nested runs included; past it the callers run their own.
  static const size_t kMostWorkers = 64;

  struct Worker {
    WorkerPool* pool = nullptr;
    OsThread* thread = nullptr;  // never joined: a worker serves until the program ends
    Job* job = nullptr;
    std::condition_variable wake;
  };

  [[maybe_unused]] static uint32_t Serve(void* argument) {  // no thread in a fuzz build
    Worker* worker = static_cast<Worker*>(argument);
    WorkerPool* pool = worker->pool;
    std::unique_lock<std::mutex> lock(pool->m_mutex);
    for (;;) {
      worker->wake.wait(lock, [worker] { return worker->job != nullptr; });
      Job* job = worker->job;
      worker->job = nullptr;
      lock.unlock();
      job->Run();  // the starter may free job from here on
      lock.lock();
      pool->m_idle.push_back(worker);
    }
  }

  std::mutex m_mutex;
  std::vector<Worker*> m_workers;
  std::vector<Worker*> m_idle;
};

struct SharedSteps {
  const std::vector<std::function<bool()>>* steps;
  std::vector<char>* ran = nullptr;  // set when a failure stops the steps after it
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  std::atomic<size_t> firstFailed{SIZE_MAX};
};

void TakeSteps(SharedSteps* shared) {
  for (size_t i = shared->next++; i < shared->steps->size(); i = shared->next++) {
    // Only a step after a failed one is left out: one before it may have been taken after the
    // failure, on another thread, and still decides which failure comes first.
    if (shared->ran && i > shared->firstFailed.load()) continue;
    if (shared->ran) (*shared->ran)[i] = 1;
    if ((*shared->steps)[i]()) continue;
    shared->ok = false;
    size_t failed = shared->firstFailed.load();
    while (i < failed && !shared->firstFailed.compare_exchange_weak(failed, i)) {
    }
  }
}

bool RunSteps(const std::vector<std::function<bool()>>& steps, std::vector<char>* ran,
              size_t maxWorkers) {
  SharedSteps shared;
  shared.steps = &steps;
  shared.ran = ran;
#ifdef LEDGERINE_FUZZ_BUILD
  // A fuzz build forces nothing to the disk (OsFile.h): the steps would wait on nothing, and a
  // thread per step would be most of an input's time.
  TakeSteps(&shared);
  return shared.ok;
#endif
  const std::function<void()> take = [&shared] { TakeSteps(&shared); };
  std::vector<std::unique_ptr<Handed>> helpers;
  const size_t extra =
      steps.empty() ? 0 : std::min(steps.size(), std::max<size_t>(maxWorkers, 1)) - 1;
  for (size_t w = 0; w < extra; ++w) {
    // A worker that cannot start leaves its steps to the others.
    std::unique_ptr<Handed> helper(new (std::nothrow) Handed(take));
    if (!helper || !WorkerPool::Shared().Hand(helper.get())) break;
    helpers.push_back(std::move(helper));
  }
  TakeSteps(&shared);
  for (const std::unique_ptr<Handed>& helper : helpers) helper->Wait();
  return shared.ok;
}

}  // namespace

bool RunSideBySideUntilFailure(const std::vector<std::function<bool()>>& steps,
                               std::vector<char>* ran, size_t maxWorkers) {
  ran->assign(steps.size(), 0);
  return RunSteps(steps, ran, maxWorkers);
}

bool RunSideBySide(const std::vector<std::function<bool()>>& steps, size_t maxWorkers) {
  return RunSteps(steps, nullptr, maxWorkers);
}

void RunBeside(const std::function<void()>& onCaller, const std::function<void()>& beside) {
  Handed handed(beside);
  bool started = false;
#ifndef LEDGERINE_FUZZ_BUILD
  started = WorkerPool::Shared().Hand(&handed);
#endif
  onCaller();
  if (started) {
    handed.Wait();
  } else {
    beside();
  }
}

bool StartAside(std::function<void()> step) {
#ifdef LEDGERINE_FUZZ_BUILD
  return false;
#else
  std::unique_ptr<Released> released(new (std::nothrow) Released(std::move(step)));
  if (!released || !WorkerPool::Shared().Hand(released.get())) return false;
  released.release();  // the worker deletes it once the step is done
  return true;
#endif
}

CStepAside::CStepAside(const std::function<void()>& step) : m_step(step) {
#ifndef LEDGERINE_FUZZ_BUILD
  std::unique_ptr<Handed> handed(new (std::nothrow) Handed(m_step));
  if (handed && WorkerPool::Shared().Hand(handed.get())) m_handed = handed.release();
#endif
}

CStepAside::~CStepAside() { Wait(); }

void CStepAside::Wait() {
  if (m_handed) {
    Handed* handed = static_cast<Handed*>(m_handed);
    handed->Wait();
    delete handed;
    m_handed = nullptr;
  } else if (m_step) {
    m_step();
  }
  m_step = nullptr;
}
