#include "ui/core/ChildControlOrder.h"

#include <gtest/gtest.h>

namespace {

TEST(ChildControlOrder, TabSkipsDisabledChildrenAndWrapsOnce) {
  struct Case {
    const char* enabled;  // one letter a child: e enabled, d disabled
    int32_t from;
    bool backwards;
    int32_t next;
  };
  const Case cases[] = {
      {"eee", 0, false, 1},
      {"eee", 2, false, 0},  // from the last to the first
      {"eed", 1, false, 0},  // the disabled last child is passed over
      {"dee", 2, false, 0},  // the first one is taken even when disabled
      {"edde", 0, false, 3},
      {"eee", 0, true, 2},   // backwards from the first to the last
      {"dde", 2, true, 2},   // nothing enabled before it: the walk ends at the last child
      {"edd", 2, true, 0},
      {"eded", 0, true, 3},  // the last one is taken even when disabled
      {"e", 0, false, 0},
      {"ee", 2, false, -1},  // not registered
      {"", 0, false, -1},
  };
  for (const Case& c : cases) {
    std::vector<bool> enabled;
    for (const char* s = c.enabled; *s; ++s) enabled.push_back(*s == 'e');
    EXPECT_EQ(c.next, NextChildControlIndex(enabled, c.from, c.backwards))
        << c.enabled << " from " << c.from << (c.backwards ? " backwards" : "");
  }
}

}  // namespace
