// The program's message box in this process: its answer for each way of closing it, its default
// button and its size, with real keys pressed while it runs modally.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/harness/GuiHarness.h"
#include "resources/resource.h"
#include "shell/MessageBoxDialog.h"
#include "shell/core/MessageBoxRules.h"

namespace {

struct Seen {
  std::string focusText;
  RECT window = {};
  int buttonHeight = 0;
  bool found = false;
};

void PressKey(WORD key) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = key;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, in, sizeof(INPUT));
}

// Runs a box of the type; once it shows, notes what it looks like and presses the key.
int RunBox(UINT type, const char* text, WORD key, Seen* seen) {
  CMessageBoxDialog box(nullptr);
  box.SetMessageText(text);
  box.SetCaption("Box Under Test");
  box.m_nType = type;
  const DWORD uiThread = ::GetCurrentThreadId();
  std::atomic<bool> stop(false);
  std::thread driver([&] {
    HWND window = nullptr;
    for (int i = 0; i < 500 && !stop && window == nullptr; ++i) {
      window = ::FindWindowA("#32770", "Box Under Test");
      if (window == nullptr || !::IsWindowVisible(window)) window = nullptr, ::Sleep(20);
    }
    if (window == nullptr) return;
    ::Sleep(200);
    seen->found = true;
    ::GetWindowRect(window, &seen->window);
    RECT button = {};
    ::GetWindowRect(::GetDlgItem(window, IDC_MESSAGE_BUTTON1), &button);
    seen->buttonHeight = button.bottom - button.top;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (::GetGUIThreadInfo(uiThread, &info) && info.hwndFocus != nullptr) {
      char focus[64] = {};
      ::GetWindowTextA(info.hwndFocus, focus, sizeof focus);
      seen->focusText = focus;
    }
    ::SetForegroundWindow(window);
    ::Sleep(100);
    PressKey(key);
  });
  box.DoModal();
  stop = true;
  driver.join();
  return box.m_nResult;
}

TEST(MessageBoxDialogTest, EscNeverConfirmsEnterTakesTheDefaultButtonAndALetterItsButton) {
  struct Case {
    UINT type;
    WORD key;
    const char* focus;
    int answer;
  } cases[] = {
      {kBoxYesNo | kBoxIconQuestion, VK_ESCAPE, "&Yes", kAnswerNo},
      {kBoxOkCancel, VK_ESCAPE, "&OK", kAnswerCancel},
      {kBoxYesNo | kBoxDefaultButton2, VK_RETURN, "&No", kAnswerNo},
      {kBoxYesNoCancel | kBoxDefaultButton3, VK_RETURN, "&Cancel", kAnswerCancel},
      {kBoxYesNoCancel, VK_RETURN, "&Yes", kAnswerYes},
      // The underlined letter of a button presses it, whichever has the focus.
      {kBoxYesNo | kBoxDefaultButton2, 'Y', "&No", kAnswerYes},
      {kBoxYesNoCancel, 'N', "&Yes", kAnswerNo},
      {kBoxYesNoCancel, 'C', "&Yes", kAnswerCancel},
      {kBoxOkCancel, 'C', "&OK", kAnswerCancel},
  };
  for (const Case& c : cases) {
    Seen seen;
    EXPECT_EQ(c.answer, RunBox(c.type, "Delete the selected transactions?", c.key, &seen)) << c.type;
    ASSERT_TRUE(seen.found) << c.type;
    EXPECT_EQ(c.focus, seen.focusText) << c.type;
  }
}

TEST(MessageBoxDialogTest, SizesItselfToTheText) {
  Seen shortText;
  RunBox(kBoxOk, "Done.", VK_RETURN, &shortText);
  ASSERT_TRUE(shortText.found);
  EXPECT_EQ(250, shortText.window.right - shortText.window.left);
  EXPECT_EQ(32 + 72 + shortText.buttonHeight, shortText.window.bottom - shortText.window.top);

  // A long paragraph wraps at the widest line the box allows.
  Seen longText;
  const std::string words = std::string(40, 'x') + " " + std::string(200, 'y') + " end";
  RunBox(kBoxOk, words.c_str(), VK_RETURN, &longText);
  ASSERT_TRUE(longText.found);
  EXPECT_LE(longText.window.right - longText.window.left, kMessageBoxMaxWidth);
  EXPECT_GT(longText.window.bottom - longText.window.top, 32 + 72 + longText.buttonHeight);
}

}  // namespace
