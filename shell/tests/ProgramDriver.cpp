#include "shell/tests/ProgramDriver.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/os/OsFile.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/resource.h"
#include "shell/MessageBoxDialog.h"

namespace e2e {

namespace {

void RemoveTree(const std::string& folder) {
  std::vector<OsFolderEntry> entries;
  OsListFolder(folder.c_str(), &entries);
  for (const OsFolderEntry& entry : entries) {
    const std::string path = folder + "\\" + entry.name;
    if (entry.isFolder) {
      RemoveTree(path);
    } else {
      OsDeleteFile(path.c_str());
    }
  }
  ::RemoveDirectoryA(folder.c_str());
}

struct Search {
  DWORD process;
  std::string title;
  const char* windowClass;
  HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND window, LPARAM lParam) {
  Search* search = (Search*)lParam;
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process != search->process || !::IsWindowVisible(window)) return TRUE;
  if (WindowText(window) != search->title) return TRUE;
  if (search->windowClass != nullptr) {
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    if (std::string(name) != search->windowClass) return TRUE;
  }
  search->found = window;
  return FALSE;
}

// Messages that the input sent since the last Settle makes in the program's queue: one per
// event, and a key press's character message besides.
int g_unsettledMessages = 0;

void Key(WORD virtualKey, WCHAR unicode, bool up) {
  g_unsettledMessages += up ? 1 : 2;
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = virtualKey;
  in.ki.wScan = unicode;
  in.ki.dwFlags = (unicode != 0 ? KEYEVENTF_UNICODE : 0) | (up ? KEYEVENTF_KEYUP : 0);
  ::SendInput(1, &in, sizeof in);
}

void MoveTo(int x, int y) {
  ++g_unsettledMessages;
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dx = (LONG)((x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
  in.mi.dy = (LONG)((y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &in, sizeof in);
  gui::PumpUntil([&] {
    POINT p;
    ::GetCursorPos(&p);
    return p.x == x && p.y == y;
  }, 2000);
}

void Button(DWORD flags) {
  ++g_unsettledMessages;
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  ::SendInput(1, &in, sizeof in);
}

// The window can take a click: shown, and neither it nor its top-level window disabled. A message
// box that has just gone leaves its owner disabled until the box's loop has ended, and a click on
// a disabled window is dropped without a trace.
bool TakesInput(HWND window) {
  HWND top = ::GetAncestor(window, GA_ROOT);
  return ::IsWindow(window) && ::IsWindowVisible(window) && ::IsWindowEnabled(window) &&
         (top == nullptr || ::IsWindowEnabled(top));
}

void WaitUntilItTakesInput(HWND window) {
  if (!gui::PumpUntil([&] { return TakesInput(window); }, 20000)) {
    std::fprintf(stderr, "e2e: window %p still takes no input; the input goes out anyway\n", (void*)window);
  }
}

// A person clicks once the program has shown the outcome of what they did before; so does the
// driver: a command's button, for one, is enabled only by the idle pass after a selection.
void Click(HWND window, int x, int y, DWORD down, DWORD up) {
  WaitUntilItTakesInput(window);
  Settle(window);
  POINT p = {x, y};
  ::ClientToScreen(window, &p);
  MoveTo(p.x, p.y);
  Button(down);
  Button(up);
  gui::PumpPending();
}

}  // namespace

Installation::Installation() {
  char base[MAX_PATH] = {};
  ::GetTempPathA(sizeof base, base);
  for (int i = 0; i < 100 && m_folder.empty(); ++i) {
    char name[MAX_PATH] = {};
    std::snprintf(name, sizeof name, "%sldg-e2e-%lu-%d", base, ::GetCurrentProcessId(), i);
    if (::CreateDirectoryA(name, nullptr)) m_folder = name;
  }
  if (!m_folder.empty() && !::CopyFileA(LEDGERINE_PROGRAM, Program().c_str(), FALSE)) m_folder.clear();
  // The help file goes beside the program, as the installer puts it.
  std::string help = LEDGERINE_PROGRAM;
  help = help.substr(0, help.size() - 4) + ".chm";
  if (!m_folder.empty()) ::CopyFileA(help.c_str(), Path("Ledgerine.chm").c_str(), FALSE);
}

Installation::~Installation() {
  if (!m_folder.empty()) RemoveTree(m_folder);
}

bool Installation::WriteConfig(const std::string& text) const {
  FILE* file = std::fopen(Path("Ledgerine.cfg").c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

RunningProgram::RunningProgram(const std::string& program) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string command = "\"" + program + "\"";
  if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_process)) {
    m_process = {};
  }
}

RunningProgram::~RunningProgram() {
  if (m_process.hProcess == nullptr) return;
  if (IsRunning()) {
    ::TerminateProcess(m_process.hProcess, 1);
    ::WaitForSingleObject(m_process.hProcess, 5000);
  }
  ::CloseHandle(m_process.hThread);
  ::CloseHandle(m_process.hProcess);
}

bool RunningProgram::IsRunning() const {
  return m_process.hProcess != nullptr && ::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

HWND RunningProgram::WaitForWindow(const std::string& title, int milliseconds, const char* windowClass) const {
  Search search = {m_process.dwProcessId, title, windowClass, nullptr};
  gui::PumpUntil([&] {
    search.found = nullptr;
    ::EnumWindows(FindWindowOfProcess, (LPARAM)&search);
    return search.found != nullptr;
  }, milliseconds);
  return search.found;
}

bool RunningProgram::WaitForTitle(HWND window, const std::string& title, int milliseconds) const {
  return gui::PumpUntil([&] { return WindowText(window) == title; }, milliseconds);
}

bool RunningProgram::WaitForIdle(int milliseconds) const {
  // The system reports only a process's first wait for input; any later call returns at once.
  // The program's first wait follows its start-up message and the idle update of its commands.
  return m_process.hProcess != nullptr && ::WaitForInputIdle(m_process.hProcess, (DWORD)milliseconds) == 0;
}

int RunningProgram::WaitForExit(int milliseconds) {
  if (m_process.hProcess == nullptr) return -1;
  if (::WaitForSingleObject(m_process.hProcess, (DWORD)milliseconds) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  ::GetExitCodeProcess(m_process.hProcess, &code);
  return (int)code;
}

std::string WindowText(HWND window) {
  char text[512] = {};
  ::SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, nullptr);
  return text;
}

namespace {

// A point of the window's caption on the screen, found by asking the window what lies under
// points of its top edge; false when it has no caption there.
bool CaptionPoint(HWND window, POINT* point) {
  RECT r = {};
  if (!::GetWindowRect(window, &r)) return false;
  const int middle = (r.left + r.right) / 2;
  for (int y = r.top + 2; y < r.top + 40 && y < r.bottom; y += 3) {
    for (int dx = 0; dx < (r.right - r.left) / 2; dx += 20) {
      for (int x : {middle - dx, middle + dx}) {
        DWORD_PTR hit = 0;
        if (::SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit) &&
            hit == HTCAPTION) {
          *point = {x, y};
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

bool Focus(HWND window) {
  WaitUntilItTakesInput(window);
  // The request is repeated: under a busy desktop the window manager can let one go by. A
  // program's first window on a fresh desktop may be refused the front from outside its
  // process; a click on its caption, as a person would make, brings it there all the same.
  DWORD asked = 0;
  const DWORD start = ::GetTickCount();
  bool clicked = false;
  const bool front = gui::PumpUntil([&] {
    if (::GetForegroundWindow() == window) return true;
    POINT caption = {};
    if (!clicked && ::GetTickCount() - start > 3000 && CaptionPoint(window, &caption)) {
      clicked = true;
      MoveTo(caption.x, caption.y);
      Button(MOUSEEVENTF_LEFTDOWN);
      Button(MOUSEEVENTF_LEFTUP);
    } else if (asked == 0 || ::GetTickCount() - asked > 1000) {
      ::SetForegroundWindow(window);
      asked = ::GetTickCount();
    }
    return false;
  }, 30000);
  if (!front) std::fprintf(stderr, "e2e: window %p did not come to the front\n", (void*)window);
  return front;
}

void ClickClient(HWND window, int x, int y) { Click(window, x, y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }

void RightClickClient(HWND window, int x, int y) {
  Click(window, x, y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

bool Settle(HWND window) {
  // Each answer needs the program's thread at a look into its queue. Its loops look at most
  // twice per queued message they take (a peek, then the get), and handle the message before
  // the next look. So once it has answered twice as many times in a row as the input sent
  // since the last settle made messages, with a margin for paints and timers that come
  // between, it has taken and handled all of that input.
  const int answers = 2 * g_unsettledMessages + 8;
  for (int i = 0; i < answers; ++i) {
    DWORD_PTR ignored = 0;
    if (!::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored)) return false;
  }
  g_unsettledMessages = 0;
  return true;
}

void ClickControl(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  RECT r = {};
  ::GetClientRect(control, &r);
  ClickClient(control, r.right / 2, r.bottom / 2);
}

void Type(const std::u16string& text) {
  for (char16_t c : text) {
    Key(0, (WCHAR)c, false);
    Key(0, (WCHAR)c, true);
  }
  gui::PumpPending();
}

void PressKey(WORD virtualKey) {
  Key(virtualKey, 0, false);
  Key(virtualKey, 0, true);
  gui::PumpPending();
}

void PressKeyWith(WORD held, WORD virtualKey) {
  Key(held, 0, false);
  Key(virtualKey, 0, false);
  Key(virtualKey, 0, true);
  Key(held, 0, true);
  gui::PumpPending();
}

bool ClickListRow(const RunningProgram& program, HWND list, int x, int y) {
  ClickClient(list, x, y);
  RightClickClient(list, x, y);
  HWND menu = program.WaitForWindow("", 20000, "#32768");
  if (menu == nullptr) return false;
  PressKey(VK_ESCAPE);
  return WaitGone(menu, 20000);
}

gui::Picture OnScreen(HWND window) {
  RECT r = {};
  ::GetWindowRect(window, &r);
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
  ::SelectObject(memory, old);
  gui::Picture picture = gui::CaptureBitmap(bitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return picture;
}

bool WaitStill(HWND window, int stillMilliseconds) {
  if (!Settle(window)) return false;
  gui::Picture last = OnScreen(window);
  DWORD since = ::GetTickCount();
  return gui::PumpUntil([&] {
    const gui::Picture now = OnScreen(window);
    if (now.pixels != last.pixels) {
      last = now;
      since = ::GetTickCount();
    }
    return ::GetTickCount() - since >= (DWORD)stillMilliseconds;
  }, 20000);
}

bool WaitGone(HWND window, int milliseconds) {
  return gui::PumpUntil([&] { return !::IsWindow(window) || !::IsWindowVisible(window); }, milliseconds);
}

namespace {

// The client area of a message box above its highest shown button.
gui::Picture MessageArea(HWND box) {
  const gui::Picture all = gui::Capture(box, true);
  int top = all.height;
  for (int id : {IDC_MESSAGE_BUTTON1, IDC_MESSAGE_BUTTON2, IDC_MESSAGE_BUTTON3}) {
    HWND button = ::GetDlgItem(box, id);
    if (button == nullptr || !::IsWindowVisible(button)) continue;
    RECT r = {};
    ::GetWindowRect(button, &r);
    ::MapWindowPoints(nullptr, box, (POINT*)&r, 2);
    if (r.top < top) top = r.top;
  }
  gui::Picture area;
  area.width = all.width;
  area.height = top < 0 ? 0 : top;
  area.pixels.assign(all.pixels.begin(), all.pixels.begin() + (size_t)area.width * (size_t)area.height);
  return area;
}

}  // namespace

bool ShowsMessage(HWND box, const std::string& text, UINT type, int milliseconds) {
  gui::Picture expected;
  CMessageBoxDialog reference(nullptr);
  // The expected text is UTF-8: a text outside ASCII is given to the box as the UTF-16 it shows.
  CKeelString message(text.c_str());
  if (std::any_of(text.begin(), text.end(), [](char c) { return (unsigned char)c >= 0x80; })) {
    std::u16string wide((size_t)text.size() + 1, u'\0');
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), (int)text.size(), (LPWSTR)&wide[0], (int)wide.size());
    wide.resize((size_t)std::max(0, units));
    message.Assign(wide.c_str());
  }
  reference.SetMessageText(message);
  reference.SetCaption("Ledgerine");
  reference.m_nType = type;
  gui::WhileModal([&] { reference.DoModal(); },
                  [&](HWND shown) {
                    expected = MessageArea(shown);
                    ::PostMessageA(shown, WM_CLOSE, 0, 0);
                  });
  if (expected.Empty()) return false;
  return gui::PumpUntil([&] {
    const gui::Picture seen = MessageArea(box);
    return seen.width == expected.width && seen.height == expected.height && seen.pixels == expected.pixels;
  }, milliseconds);
}

bool OpenNewDatabase(CLedgerineDatabaseInterface* db, const std::string& folder) {
  ::CreateDirectoryA(folder.c_str(), nullptr);
  db->SetDatabaseFolder((folder + "\\").c_str());
  return db->OpenDatabase() && db->SetSecurityEnabled(false);
}

HWND StartOnDatabase(const Installation& installation, const std::string& folder,
                     std::unique_ptr<RunningProgram>* program, const std::string& moreConfig) {
  if (!installation.WriteConfig("[FileFolder]\r\nDatabasePath=" + folder + "\\\r\n" + moreConfig)) return nullptr;
  program->reset(new RunningProgram(installation.Program()));
  return (*program)->WaitForWindow("Ledgerine Database [" + folder + "\\]", 30000, nullptr);
}

bool EndProgram(RunningProgram* program, HWND frame) {
  if (program == nullptr || !program->IsRunning()) return true;
  if (frame != nullptr) ::PostMessageA(frame, WM_CLOSE, 0, 0);
  if (program->WaitForExit() != -1) return true;
  ::TerminateProcess(program->Process(), 1);
  program->WaitForExit();
  return false;
}

std::string ReadFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::string();
  std::string text;
  char buffer[4096];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, read);
  std::fclose(file);
  return text;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WrittenFile(const std::string& path, int milliseconds) {
  size_t last = 0;
  int steady = 0;
  gui::PumpUntil([&] {
    const size_t size = FileExists(path) ? ReadFile(path).size() : 0;
    steady = size > 0 && size == last ? steady + 1 : 0;
    last = size;
    return steady >= 3;
  }, milliseconds);
  return ReadFile(path);
}

HWND FindChild(HWND parent, int id, const char* classPart) {
  struct Search {
    int id;
    const char* classPart;
    HWND found;
  } search = {id, classPart, nullptr};
  ::EnumChildWindows(parent, [](HWND child, LPARAM data) -> BOOL {
    Search* s = reinterpret_cast<Search*>(data);
    char cls[64] = "";
    ::GetClassNameA(child, cls, sizeof cls);
    const bool idMatches = s->id == 0 || ::GetDlgCtrlID(child) == s->id;
    const bool classMatches = s->classPart == nullptr || std::string(cls).find(s->classPart) != std::string::npos;
    if (idMatches && classMatches && ::IsWindowVisible(child)) s->found = child;
    return s->found == nullptr;
  }, (LPARAM)&search);
  return search.found;
}

int64_t NowFileTime() {
  FILETIME ft;
  ::GetSystemTimeAsFileTime(&ft);
  return (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
}

HWND FindPanelChild(HWND display, int id) {
  for (HWND panel = ::GetWindow(display, GW_CHILD); panel != nullptr; panel = ::GetWindow(panel, GW_HWNDNEXT)) {
    HWND control = ::GetDlgItem(panel, id);
    if (control != nullptr && ::IsWindowVisible(control)) return control;
  }
  return nullptr;
}

HWND FindToolbar(HWND parent) { return FindChild(parent, 0, "Toolbar"); }

HWND WaitForChild(HWND parent, int id, const char* classPart, int milliseconds) {
  HWND found = nullptr;
  gui::PumpUntil([&] { return (found = FindChild(parent, id, classPart)) != nullptr; }, milliseconds);
  return found;
}

HWND WaitForToolbar(HWND parent, int milliseconds) { return WaitForChild(parent, 0, "Toolbar", milliseconds); }

bool ClickToolbarButton(const RunningProgram& program, HWND bar, UINT id) {
  if (!gui::PumpUntil([&] { return ::SendMessageA(bar, TB_ISBUTTONENABLED, id, 0) != 0; }, 20000)) return false;
  RECT r = {};
  void* remote = ::VirtualAllocEx(program.Process(), nullptr, sizeof r, MEM_COMMIT, PAGE_READWRITE);
  if (remote == nullptr) return false;
  const bool placed = ::SendMessageA(bar, TB_GETRECT, id, (LPARAM)remote) != 0 &&
                      ::ReadProcessMemory(program.Process(), remote, &r, sizeof r, nullptr);
  ::VirtualFreeEx(program.Process(), remote, 0, MEM_RELEASE);
  if (!placed) return false;
  ClickClient(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return true;
}

bool SaveAs(const RunningProgram& program, const std::string& title, const std::string& path) {
  HWND dialog = program.WaitForWindow(title, 20000, "#32770");
  if (dialog == nullptr) return false;
  // The dialog fills its lists and puts the focus into its name box after it shows.
  const DWORD thread = ::GetWindowThreadProcessId(dialog, nullptr);
  gui::PumpUntil([&] {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    char name[16] = "";
    if (!::GetGUIThreadInfo(thread, &info) || info.hwndFocus == nullptr || !::IsChild(dialog, info.hwndFocus)) {
      return false;
    }
    ::GetClassNameA(info.hwndFocus, name, sizeof name);
    return lstrcmpiA(name, "Edit") == 0;
  }, 20000);
  if (!Focus(dialog)) return false;
  Type(std::u16string(path.begin(), path.end()));
  PressKey(VK_RETURN);
  return WaitGone(dialog, 20000);
}

}  // namespace e2e
