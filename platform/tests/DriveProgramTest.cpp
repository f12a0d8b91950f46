// A second process finds the program's main window and drives it as a user would: a click on a
// ribbon button, then the status bar shows the command, then the window is closed.
#include <gtest/gtest.h>

#include <string>

#include "platform/harness/GuiHarness.h"

namespace {

// Starts the program as a separate process and works it only through window handles and messages.
// The enumeration callback fills this struct, matching top-level windows by process id, visibility
// and title, and the test polls it until the frame turns up. It then posts a click to the ribbon,
// polls the status bar text, posts a close and checks the exit code.
struct WindowSearch {
  DWORD process;
  HWND found;
};

// Returning FALSE ends the enumeration at the first match; TRUE moves on to the next window.
BOOL CALLBACK FindProcessFrame(HWND hWnd, LPARAM lParam) {
  WindowSearch* search = (WindowSearch*)lParam;
  DWORD process = 0;
  ::GetWindowThreadProcessId(hWnd, &process);
  char title[64] = {};
  ::GetWindowTextA(hWnd, title, sizeof title);
  if (process == search->process && ::IsWindowVisible(hWnd) && std::string(title) == "Ledgerine") {
    search->found = hWnd;
    return FALSE;
  }
  return TRUE;
}

// WM_GETTEXT is sent explicitly because GetWindowText does not fetch the text of a control in
// another process.
std::string WindowText(HWND hWnd) {
  char text[256] = {};
  ::SendMessageA(hWnd, WM_GETTEXT, sizeof text, (LPARAM)text);
  return text;
}

TEST(DriveProgram, ClickARibbonButtonInTheRunningProgram) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // The quotes keep a path with spaces together as one argument, and the string gives
  // CreateProcessA a writable buffer.
  std::string command = std::string("\"") + LEDGERINE_PROGRAM + "\"";
  ASSERT_TRUE(::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  WindowSearch search = {process.dwProcessId, nullptr};
  bool found = gui::PumpUntil([&] {
    ::EnumWindows(FindProcessFrame, (LPARAM)&search);
    return search.found != nullptr;
  }, 20000);
  // A plain branch rather than an assertion, so a frame that never appears still leads to the
  // wait, termination and handle cleanup below.
  if (found) {
    HWND frame = search.found;
    HWND ribbon = ::GetDlgItem(frame, 0xE80A);
    HWND status = ::GetDlgItem(frame, 0xE801);
    ASSERT_NE(nullptr, ribbon);
    ASSERT_NE(nullptr, status);
    EXPECT_EQ("Ready", WindowText(status));
    // The first button of the Database group: "Backup Database...".
    ::PostMessageA(ribbon, WM_MOUSEMOVE, 0, MAKELPARAM(30, 90));
    ::PostMessageA(ribbon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 90));
    ::PostMessageA(ribbon, WM_LBUTTONUP, 0, MAKELPARAM(30, 90));
    EXPECT_TRUE(gui::PumpUntil([&] { return WindowText(status) == "&Backup Database..."; }, 10000))
        << WindowText(status);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
  }
  EXPECT_TRUE(found);
  // A process still running after 20 seconds is ended with code 1, which makes the exit code check
  // fail.
  if (::WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) ::TerminateProcess(process.hProcess, 1);
  DWORD exitCode = 1;
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(0u, exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

}  // namespace
