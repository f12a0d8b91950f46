// Drives a modal window of this process from a second thread with real input: the test's own
// thread runs the modal loop, the driver thread waits for the window, clicks and types through
// SendInput and reads the window's state back with messages.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "platform/framework/Framework.h"

namespace modal {

// A visible dialog of the thread other than except whose title is title (any title for null);
// null when none shows within the time.
HWND WaitForDialog(DWORD thread, const char* title, HWND except = nullptr, int milliseconds = 10000);
// Waits until the window is gone or hidden.
bool WaitGone(HWND window, int milliseconds = 10000);
// Waits until the condition holds; false after the time.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000);

// Real input from the driver thread; points are client points of the window.
void Click(HWND window, int x, int y);
void ClickControl(HWND dialog, int id);
// Clicks the window's visible button whose caption, without "&", is text, and waits until the
// window is gone; false when it has no such button.
bool ClickButton(HWND window, const char* text);
void PressKey(WORD key);
// Types letters, digits, ':' and space.
void Type(const char* text);
// Types UTF-16 text as Unicode key events (any character, a surrogate pair as its two units).
void TypeWide(const char16_t* text);

std::string Text(HWND window);
std::string ControlText(HWND dialog, int id);

// The text of the program's own message box, which paints its text itself (no control holds
// it). Only the thread that runs the box knows its object: made on that thread, the reader
// answers the driver thread's question from there, while the box's modal loop waits for input.
class MessageBoxReader {
 public:
  MessageBoxReader();
  // From the driver thread; empty when box is no message box of the program.
  std::string Read(HWND box) const;
  ~MessageBoxReader();
  MessageBoxReader(const MessageBoxReader&) = delete;
  MessageBoxReader& operator=(const MessageBoxReader&) = delete;

 private:
  HWND m_window = nullptr;
};

// Runs run() (which opens a modal window) on this thread while drive() runs on a second one.
template <typename Run>
auto WhileDriving(const std::function<void()>& drive, Run run) -> decltype(run()) {
  std::thread driver(drive);
  auto result = run();
  driver.join();
  return result;
}

}  // namespace modal
