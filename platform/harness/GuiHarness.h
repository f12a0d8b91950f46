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

// Input the way a user gives it: through the system's input queue (SendInput), so hit-testing,
// WM_SETCURSOR, mouse activation, capture, focus and key state all take part. Points are client
// points of hWnd; its top-level window is brought to the front first. Each call returns once
// the input has been dispatched.
//
// A key press (down and up); target, when given, gets the focus first. Modifiers held around it
// are VK_CONTROL, VK_SHIFT or VK_MENU, up to two (0 for none). The keys wait in the queue for
// the caller's loop (or SettleInput / PumpUntil).
void PostKey(HWND target, UINT virtualKey, UINT modifier = 0, UINT modifier2 = 0);
// A left click; modifier as for PostKey (held while clicking).
void Click(HWND hWnd, int x, int y, UINT modifier = 0);
void RightClick(HWND hWnd, int x, int y);
void DoubleClick(HWND hWnd, int x, int y);
// The pointer moves to the point (no button).
void MoveMouse(HWND hWnd, int x, int y);
// Left button down at (x1, y1), moved in steps to (x2, y2), released there.
void Drag(HWND hWnd, int x1, int y1, int x2, int y2, int steps = 4);
// The left button pressed at the point and held while whileHeld runs, then released there.
void HoldLeftButton(HWND hWnd, int x, int y, const std::function<void()>& whileHeld);
// Wheel notches at the point: positive away from the user, negative towards (one notch 120).
void Wheel(HWND hWnd, int x, int y, int delta);
// Types the characters of text (letters, digits, space) as key presses.
void TypeText(HWND target, const char* text);
// Types UTF-16 text as the system's Unicode key events (what an input method or a keyboard
// layout of another language gives), one event per unit, so any character arrives, surrogate
// pairs too.
void TypeWideText(HWND target, const char16_t* text);
// Dispatches what the input queue still holds for this thread.
void SettleInput();

// What the window shows, its frame included (clientOnly: only the client area). The window is
// brought to the top and painted first.
Picture Capture(HWND hWnd, bool clientOnly = false);
// What the window's client area shows now, read without painting it first: for tests of what a
// partial repaint left on the screen.
Picture ReadShown(HWND hWnd);
// A top-level window with the visible pop-ups it owns (an open dialog) drawn over it.
Picture CaptureWithPopups(HWND hWnd);
// A memory bitmap's pixels (a DIB section or a compatible bitmap).
Picture CaptureBitmap(HBITMAP bitmap);
// Writes a 24-bit PNG; false when the file cannot be written.
bool SavePng(const Picture& picture, const std::string& path);

// The first visible dialog of this thread, or null.
HWND ShownDialog();
// Runs open, which shows a modal dialog and returns once it closed, while drive works the
// dialog from a timer inside the dialog's own loop. The modal loop shows its dialog only when it
// first runs out of messages, so drive starts once a dialog of this thread is on the screen.
// A dialog still open well after drive returned (its input went astray) is cancelled, with a line
// on stderr, so that the test fails instead of waiting for ever.
void WhileModal(const std::function<void()>& open, std::function<void(HWND dialog)> drive);
void WhileModal(const std::function<void()>& open, std::function<void()> drive);
// How long a driven dialog may stay open after its driver returned (20 s unless set).
void SetDrivenDialogGrace(unsigned milliseconds);

}  // namespace gui
