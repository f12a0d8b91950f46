// Helpers for tests that run real windows under Wine: pump the queue until a condition holds,
// send clicks and keys, capture what a window shows and save it as a PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/Framework.h"

namespace gui {

// Pixels as 0x00RRGGBB, row after row from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool Empty() const { return pixels.empty(); }
  uint32_t At(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
  // The pixel as a COLORREF (0x00BBGGRR), for comparing with colours used in drawing.
  COLORREF ColorAt(int x, int y) const;
  // How many pixels inside the rectangle have this COLORREF.
  int CountColor(const RECT& area, COLORREF color) const;
};

// Dispatches every message waiting in this thread's queue.
void PumpPending();
// Pumps messages until done() is true; false when it is still false after the bound (a guard
// against a hanging test, never a measured wait).
bool PumpUntil(const std::function<bool()>& done, int boundMilliseconds = 5000);

// Posts a key press (down and up) to the window with the focus, or to target.
void PostKey(HWND target, UINT virtualKey);
// Sends a left click at a client point of the window.
void Click(HWND hWnd, int x, int y);

// What the window shows, its frame included (clientOnly: only the client area). The window is
// brought to the top and painted first.
Picture Capture(HWND hWnd, bool clientOnly = false);
// A top-level window with the visible pop-ups it owns (an open dialog) drawn over it.
Picture CaptureWithPopups(HWND hWnd);
// A memory bitmap's pixels (a DIB section or a compatible bitmap).
Picture CaptureBitmap(HBITMAP bitmap);
// Writes a 24-bit PNG; false when the file cannot be written.
bool SavePng(const Picture& picture, const std::string& path);

}  // namespace gui
