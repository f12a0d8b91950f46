#pragma once
// Runs a few independent steps at once, for the syncs of one flush: each file's sync waits on
// the disk, and several waits overlap instead of adding up. A step runs on a worker thread of
// its own (the first on the caller's); every step runs even when another fails. The workers are
// kept from one run to the next.

#include <functional>
#include <vector>

// True when every step returned true. Steps must not share state that is not locked. Up to
// maxWorkers steps run at once.
bool RunSideBySide(const std::vector<std::function<bool()>>& steps, size_t maxWorkers = 4);

// The same for steps whose result is that of the first in order that fails: a step after one
// that has failed does not start. Every step before the first that failed runs; ran[i] says
// whether step i ran.
bool RunSideBySideUntilFailure(const std::vector<std::function<bool()>>& steps,
                               std::vector<char>* ran, size_t maxWorkers = 4);

// Runs beside on a worker thread while onCaller runs on the caller's thread, and returns once
// both are done: for a step that must keep the caller's locks (onCaller) beside one that needs
// none of them. Both run on the caller's, one after the other, where no thread can start.
void RunBeside(const std::function<void()>& onCaller, const std::function<void()>& beside);

// Starts step on a worker thread and returns at once: true when one took it, false when none
// could (the step has not run). Nothing here waits for it, so the step itself tells whoever needs
// to know that it ended, and must not outlive what it uses. Unlike a CStepAside, which runs its
// step only in Wait when no worker took it, a step started so is under way before the caller
// goes on: for one that others wait for while the caller holds what they need.
bool StartAside(std::function<void()> step);

// A step started on a worker thread that the caller waits for later (Wait, or the destructor),
// while it goes on with others of its own. Run on the caller's in Wait where no thread can
// start, and always so in a fuzz build.
class CStepAside {
 public:
  explicit CStepAside(const std::function<void()>& step);
  ~CStepAside();
  void Wait();

 private:
  std::function<void()> m_step;
  void* m_handed = nullptr;  // the step as handed to a worker

  CStepAside(const CStepAside&) = delete;
  CStepAside& operator=(const CStepAside&) = delete;
};
