// Drives the real program from a second process as a person would: an installation of the
// program in a fresh folder on the C: drive (optionally with a configuration beside it), the
// program started there, its windows found by process and title, and real input (SendInput)
// typed and clicked into them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Framework.h"
#include "platform/harness/GuiHarness.h"

class CLedgerineDatabaseInterface;

namespace e2e {

// A folder on the Wine prefix's C: drive holding a copy of the program.
class Installation {
 public:
  Installation();
  ~Installation();
  bool IsValid() const { return !m_folder.empty(); }
  const std::string& Folder() const { return m_folder; }
  std::string Program() const { return m_folder + "\\Ledgerine.exe"; }
  std::string Path(const std::string& name) const { return m_folder + "\\" + name; }
  // Writes "Ledgerine.cfg" beside the program.
  bool WriteConfig(const std::string& text) const;

 private:
  std::string m_folder;
};

class RunningProgram {
 public:
  explicit RunningProgram(const std::string& program);
  ~RunningProgram();
  bool IsRunning() const;
  // A visible top-level window of the process whose title is the text (with a window class, when
  // given); null when none appears within the time.
  HWND WaitForWindow(const std::string& title, int milliseconds = 20000, const char* windowClass = nullptr) const;
  // Waits for the title of the window to become the text.
  bool WaitForTitle(HWND window, const std::string& title, int milliseconds = 10000) const;
  // Waits until the program has worked off its start: its window thread waits for input with
  // nothing queued (the frame's start-up message and the first idle update of the ribbon done).
  // Only the first wait of the process counts: use it once, right after the start.
  bool WaitForIdle(int milliseconds = 20000) const;
  HANDLE Process() const { return m_process.hProcess; }
  // The exit code once the process ended within the time; -1 when it did not.
  int WaitForExit(int milliseconds = 20000);

 private:
  PROCESS_INFORMATION m_process = {};
};

// Creates the folder and opens a new database in it with security off (no login), for a test to
// fill and close before the program starts on it.
bool OpenNewDatabase(CLedgerineDatabaseInterface* db, const std::string& folder);
// Points the installation's configuration at the database folder (more sections after it, when
// given), starts the program and waits for its main window; null when none shows.
HWND StartOnDatabase(const Installation& installation, const std::string& folder,
                     std::unique_ptr<RunningProgram>* program, const std::string& moreConfig = std::string());
// Closes the program's main window and waits for the process to end; one that does not end is
// stopped, and the result is false. True when nothing was running.
bool EndProgram(RunningProgram* program, HWND frame);

std::string WindowText(HWND window);
// Real input: gives the window the focus, clicks a point of it, types text, presses keys. Focus
// and the clicks first wait until the window takes input (shown, enabled, its top-level window
// too); Focus is false when the window did not come to the front.
bool Focus(HWND window);
void ClickClient(HWND window, int x, int y);
void RightClickClient(HWND window, int x, int y);
void ClickControl(HWND dialog, int id);
void Type(const std::u16string& text);
void PressKey(WORD virtualKey);
// A key pressed while another is held (Shift+F10): both go down in order and up in reverse.
void PressKeyWith(WORD held, WORD virtualKey);
// Clicks a point of one of the program's lists (a row) and returns once the program has handled
// the click. Input is taken in order, and a right click on the same spot opens the list's pop-up
// menu: once the menu shows, both clicks were handled; Escape closes it. A command posted next,
// which the program would take before queued input, then acts on the clicked row. False when no
// menu showed or it did not close.
bool ClickListRow(const RunningProgram& program, HWND list, int x, int y);
// What the screen shows over the window: its child windows and pop-up menus as the user sees
// them, read without asking the program to paint.
gui::Picture OnScreen(HWND window);
// Once the input sent so far is handled (Settle), waits until what the screen shows of the window
// has stayed the same for the time: a change drawn in steps of a timer (a group of the task tree
// folding) has come to its end.
bool WaitStill(HWND window, int stillMilliseconds = 600);
// Waits until the window is gone or hidden.
bool WaitGone(HWND window, int milliseconds = 10000);
// Waits until the thread of the program's window has taken and handled all input sent so far, so
// that a message posted next (which the program would take before queued input) comes after it;
// false when the program stopped answering.
bool Settle(HWND window);

// The program's message box paints its text itself, so no window text tells what it says. True
// when what the box shows above its buttons (icon and text) is, within the bound, what a box of
// this text (UTF-8) and type made in this process shows there.
bool ShowsMessage(HWND box, const std::string& text, UINT type, int milliseconds = 15000);

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The file once it exists and its size has stopped changing (a program still writing it);
// empty when none came within the time.
std::string WrittenFile(const std::string& path, int milliseconds = 30000);

// The present moment as the database stores dates: 100-nanosecond ticks since 1601 (UTC).
int64_t NowFileTime();

// A visible descendant of the window with the control id (0: any) whose class name holds the
// text (null: any); null when there is none.
HWND FindChild(HWND parent, int id, const char* classPart = nullptr);
// The visible control with the id that a panel of the display holds itself (display, panel,
// control), not one inside a pane of the panel: a ledger's list, not the list of its scheduled
// pane, which has the same id and stays visible while the ledger's list is hidden for a moment.
HWND FindPanelChild(HWND display, int id);
// The visible toolbar among the window's descendants.
HWND FindToolbar(HWND parent);
// FindChild and FindToolbar, waited for within the time. A panel that lays itself out or fills
// its lists turns its drawing off for that time (WM_SETREDRAW), and the system shows that as the
// panel, with all its children, hidden: a single look can fall into such a moment.
HWND WaitForChild(HWND parent, int id, const char* classPart = nullptr, int milliseconds = 20000);
HWND WaitForToolbar(HWND parent, int milliseconds = 20000);
// Clicks the toolbar's button once the program has enabled it; its place is asked of the
// toolbar through memory of the program's process. False when it stayed disabled or had no place.
bool ClickToolbarButton(const RunningProgram& program, HWND bar, UINT id);
// The system's save dialog of the title: the path typed into its file name box and confirmed.
// False when no such dialog showed or it did not go.
bool SaveAs(const RunningProgram& program, const std::string& title, const std::string& path);

}  // namespace e2e
