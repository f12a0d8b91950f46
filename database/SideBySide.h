#pragma once
// Runs a few independent steps at once, for the syncs of one flush: each file's sync waits on
// the disk, and several waits overlap instead of adding up. A step runs on its own worker thread
// (the first on the caller's); every step runs even when another fails.

#include <functional>
#include <vector>

// True when every step returned true. Steps must not share state that is not locked.
bool RunSideBySide(const std::vector<std::function<bool()>>& steps);
