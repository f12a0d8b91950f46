#include "database/SideBySide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

#include "foundation/os/OsThread.h"

namespace {

// Steps that count their runs; the ones named in failing return false.
std::vector<std::function<bool()>> CountingSteps(size_t count, std::vector<std::atomic<int>>* runs,
                                                 const std::vector<size_t>& failing) {
  std::vector<std::function<bool()>> steps;
  for (size_t i = 0; i < count; ++i) {
    bool fails = false;
    for (size_t f : failing) fails = fails || f == i;
    steps.push_back([runs, i, fails] {
      ++(*runs)[i];
      return !fails;
    });
  }
  return steps;
}

}  // namespace

TEST(SideBySide, EveryStepRunsOnceAndAFailureFailsTheWholeWithoutStoppingTheOthers) {
  struct Case {
    size_t steps;
    std::vector<size_t> failing;
    bool ok;
  };
  const Case cases[] = {{0, {}, true},  {1, {}, true},     {1, {0}, false},
                        {3, {}, true},  {9, {0}, false},   {9, {8}, false},
                        {9, {}, true},  {9, {2, 5}, false}};
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> runs(c.steps);
    EXPECT_EQ(RunSideBySide(CountingSteps(c.steps, &runs, c.failing)), c.ok) << c.steps;
    for (size_t i = 0; i < c.steps; ++i) EXPECT_EQ(runs[i].load(), 1) << c.steps << " step " << i;
  }
}

// A failure stops the steps after it and never one before it. On one worker the steps run in
// order, so exactly those up to the first failure run; on several, the steps that ran beside
// the failed one may be any of those after it.
TEST(SideBySide, UntilFailureRunsEveryStepBeforeTheFirstFailureAndNoneTwice) {
  struct Case {
    size_t steps;
    std::vector<size_t> failing;
  };
  const Case cases[] = {{0, {}},     {1, {0}},     {5, {}},        {9, {0}},
                        {9, {8}},    {9, {4}},     {9, {2, 5}},    {40, {17, 3, 30}}};
  for (size_t workers : {size_t(1), size_t(4)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.steps << " steps, " << workers << " worker(s)");
      std::vector<std::atomic<int>> runs(c.steps);
      std::vector<char> ran;
      const std::vector<std::function<bool()>> steps = CountingSteps(c.steps, &runs, c.failing);
      EXPECT_EQ(RunSideBySideUntilFailure(steps, &ran, workers), c.failing.empty());
      size_t first = c.steps;
      for (size_t f : c.failing) first = std::min(first, f);
      ASSERT_EQ(ran.size(), c.steps);
      for (size_t i = 0; i < c.steps; ++i) {
        EXPECT_EQ(runs[i].load(), ran[i] ? 1 : 0) << "step " << i;
        if (i <= first) {
          EXPECT_TRUE(ran[i]) << "step " << i;
        } else if (workers == 1) {
          EXPECT_FALSE(ran[i]) << "step " << i;
        }
      }
    }
  }
}

// The steps do overlap: two that each wait for the other finish only side by side.
TEST(SideBySide, StepsRunAtTheSameTime) {
  std::atomic<int> arrived{0};
  auto meet = [&arrived] {
    ++arrived;
    // A guard against hangs, not a timing: at most about ten seconds.
    for (int i = 0; i < 10000 && arrived.load() < 2; ++i) OsSleep(1);
    return arrived.load() >= 2;
  };
  EXPECT_TRUE(RunSideBySide({meet, meet}));
}

// A step started aside is under way without anyone waiting for it: the caller here only watches
// for what it does, as one that holds what others need waits for them.
TEST(SideBySide, AStepStartedAsideRunsBeforeAnyoneWaitsForIt) {
  std::atomic<bool> ran{false};
  ASSERT_TRUE(StartAside([&ran] { ran = true; }));
  // A guard against hangs, not a timing: at most about ten seconds.
  for (int i = 0; i < 10000 && !ran.load(); ++i) OsSleep(1);
  EXPECT_TRUE(ran.load());
}
