/*
 * Finds dialogs of a given thread by polling, then works them with synthesized mouse and keyboard
 * input. Clicks, key presses and typing pass through Send, which queues a batch with SendInput and
 * pauses briefly, while the waits for dialogs and for the cursor rest on WaitFor. MessageBoxReader
 * stands apart: it asks a window on another thread for the text of a message box, so it must be
 * created on the thread that runs the box.
 */
#include "shell/tests/ModalDriver.h"

#include <algorithm>
#include <vector>

#include "shell/MessageBoxDialog.h"

namespace modal {

namespace {

struct Search {
  const char* title;
  HWND except;
  HWND found;
};

// Returning TRUE moves the enumeration on to the next window and FALSE ends it, so the first match
// is kept. A null title accepts any visible dialog other than except.
BOOL CALLBACK TakeDialog(HWND window, LPARAM data) {
  Search* search = (Search*)data;
  char name[32] = {};
  ::GetClassNameA(window, name, sizeof name);
  if (window == search->except || !::IsWindowVisible(window) || std::string(name) != "#32770") return TRUE;
  if (search->title != nullptr && Text(window) != search->title) return TRUE;
  search->found = window;
  return FALSE;
}

void Send(const std::vector<INPUT>& inputs) {
  ::SendInput((UINT)inputs.size(), const_cast<INPUT*>(inputs.data()), sizeof(INPUT));
  ::Sleep(30);
}

// For a Unicode event wVk stays 0 and the UTF-16 unit travels in wScan, as KEYEVENTF_UNICODE
// requires.
INPUT Key(WORD key, bool up, bool unicode = false, wchar_t ch = 0) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  if (unicode) {
    in.ki.wScan = ch;
    in.ki.dwFlags = KEYEVENTF_UNICODE;
  } else {
    in.ki.wVk = key;
  }
  if (up) in.ki.dwFlags |= KEYEVENTF_KEYUP;
  return in;
}

}  // namespace

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  // Counts the sleeps, not the time spent in done, so a slow condition stretches the wait. With
  // 100 the loop checks at 0, 20 and so on to 100, and once more after the last sleep.
  for (int waited = 0; waited <= milliseconds; waited += 20) {
    if (done()) return true;
    ::Sleep(20);
  }
  return done();
}

HWND WaitForDialog(DWORD thread, const char* title, HWND except, int milliseconds) {
  Search search = {title, except, nullptr};
  WaitFor([&] {
    search.found = nullptr;
    ::EnumThreadWindows(thread, TakeDialog, (LPARAM)&search);
    return search.found != nullptr;
  }, milliseconds);
  if (search.found != nullptr) ::Sleep(150);  // let it finish painting and take the focus
  return search.found;
}

bool WaitGone(HWND window, int milliseconds) {
  return WaitFor([&] { return !::IsWindow(window) || !::IsWindowVisible(window); }, milliseconds);
}

void Click(HWND window, int x, int y) {
  POINT p = {x, y};
  ::ClientToScreen(window, &p);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  // Absolute mouse coordinates run from 0 to 65535 across the primary screen: on one 1920 pixels
  // wide, x 0 gives 0 and x 1919 gives 65535.
  in.mi.dx = (LONG)((p.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
  in.mi.dy = (LONG)((p.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  Send({in});
  // The button events below carry no position and act where the cursor stands, so the move has to
  // arrive first.
  WaitFor([&] {
    POINT at;
    ::GetCursorPos(&at);
    return at.x == p.x && at.y == p.y;
  }, 2000);
  INPUT down = {}, up = {};
  down.type = up.type = INPUT_MOUSE;
  down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  Send({down, up});
  ::Sleep(100);
}

void ClickControl(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  RECT r = {};
  ::GetClientRect(control, &r);
  Click(control, r.right / 2, r.bottom / 2);
}

bool ClickButton(HWND window, const char* text) {
  for (HWND button = ::FindWindowExA(window, nullptr, "Button", nullptr); button != nullptr;
       button = ::FindWindowExA(window, button, "Button", nullptr)) {
    std::string caption = Text(button);
    caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
    if (caption != text || !::IsWindowVisible(button)) continue;
    RECT r = {};
    ::GetClientRect(button, &r);
    Click(button, r.right / 2, r.bottom / 2);
    // False here means the button was clicked but the window still stood when the wait ran out.
    return WaitGone(window);
  }
  return false;
}

void PressKey(WORD key) {
  Send({Key(key, false), Key(key, true)});
  ::Sleep(100);
}

void Type(const char* text) {
  for (const char* c = text; *c; ++c) {
    // Letters and digits as their keys, as a keyboard gives them; the rest as characters.
    const char ch = *c;
    WORD key = 0;
    if (ch >= '0' && ch <= '9') key = (WORD)ch;
    // Virtual key codes of letters equal their capitals in ASCII, so 'a' becomes 0x41. A capital
    // in the text matches neither range and goes out as a character, with no Shift needed.
    if (ch >= 'a' && ch <= 'z') key = (WORD)(ch - 'a' + 'A');
    if (key != 0) {
      Send({Key(key, false), Key(key, true)});
    } else {
      Send({Key(0, false, true, (wchar_t)ch), Key(0, true, true, (wchar_t)ch)});
    }
  }
  ::Sleep(100);
}

void TypeWide(const char16_t* text) {
  for (const char16_t* c = text; *c; ++c) Send({Key(0, false, true, (wchar_t)*c), Key(0, true, true, (wchar_t)*c)});
  ::Sleep(100);
}

std::string Text(HWND window) {
  char text[512] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string ControlText(HWND dialog, int id) { return Text(::GetDlgItem(dialog, id)); }

namespace {

const UINT kReadMessageBox = WM_APP + 41;

// Runs on the thread that created the reader's window, where the box's handle can be turned back
// into its object. The pointer in lParam is usable because both threads share one process.
LRESULT CALLBACK ReaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kReadMessageBox) return ::DefWindowProcA(window, message, wParam, lParam);
  auto* box = dynamic_cast<CMessageBoxDialog*>(CWnd::FromHandlePermanent((HWND)wParam));
  if (box == nullptr) return 0;
  CKeelString text(box->GetMessageText());
  *reinterpret_cast<std::string*>(lParam) = text.IsEmpty() ? std::string() : std::string(text.GetNarrowText());
  return 1;
}

}  // namespace

MessageBoxReader::MessageBoxReader() {
  WNDCLASSA type = {};
  type.lpfnWndProc = ReaderProc;
  type.hInstance = ::GetModuleHandleA(nullptr);
  type.lpszClassName = "LedgerineMessageBoxReader";
  ::RegisterClassA(&type);  // a second reader finds the class there already
  m_window = ::CreateWindowExA(0, type.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
}

MessageBoxReader::~MessageBoxReader() {
  // DestroyWindow works only on the thread that created the window, so the reader has to be
  // destroyed where it was made.
  if (m_window != nullptr) ::DestroyWindow(m_window);
}

std::string MessageBoxReader::Read(HWND box) const {
  // Bounded: a reader whose thread no longer pumps must not hold the driver for ever. The
  // question may still be answered after the wait gave up, so the answer's place is left
  // allocated then.
  auto* text = new std::string;
  DWORD_PTR answered = 0;
  if (!::SendMessageTimeoutA(m_window, kReadMessageBox, (WPARAM)box, (LPARAM)text, SMTO_NORMAL, 10000, &answered))
    return std::string();
  std::string result = *text;
  delete text;
  return result;
}

}  // namespace modal
