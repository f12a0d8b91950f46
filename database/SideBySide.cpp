#include "database/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "foundation/os/OsThread.h"

namespace {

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

uint32_t WorkerRoutine(void* argument) {
  TakeSteps(static_cast<SharedSteps*>(argument));
  return 0;
}

[[maybe_unused]] uint32_t BesideRoutine(void* argument) {  // no thread in a fuzz build
  (*static_cast<const std::function<void()>*>(argument))();
  return 0;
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
  std::vector<OsThread*> workers;
  const size_t extra =
      steps.empty() ? 0 : std::min(steps.size(), std::max<size_t>(maxWorkers, 1)) - 1;
  for (size_t w = 0; w < extra; ++w) {
    // A thread that cannot start leaves its steps to the others.
    OsThread* worker = OsCreateThread(&WorkerRoutine, &shared, nullptr);
    if (worker) workers.push_back(worker);
  }
  TakeSteps(&shared);
  for (OsThread* worker : workers) OsJoinThread(worker, nullptr);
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
  OsThread* worker = nullptr;
#ifndef LEDGERINE_FUZZ_BUILD
  worker = OsCreateThread(&BesideRoutine, const_cast<std::function<void()>*>(&beside), nullptr);
#endif
  onCaller();
  if (worker) {
    OsJoinThread(worker, nullptr);
  } else {
    beside();
  }
}
