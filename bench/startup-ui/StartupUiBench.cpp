// The real program started from a second process under Wine, as a double click starts it: the
// time to its main window with the database's title, to the moment it waits for input with its
// lists loaded and its task tree painted, and from the close request to the process's end (the
// purge of unused payees included). Once on a book of one account (what the windows cost by
// themselves) and once on the large book of the native start-up benchmark (30 accounts, 200,000
// transactions, 10,000 payees, 500 categories, 300 rules), copied afresh for every run.
//
//   startup_ui_bench --book=<folder of the large book> [--runs=3] [--out=<file>]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/LedgerineDatabaseInterface.h"
#include "shell/tests/ProgramDriver.h"

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

struct Sample {
  double shown = -1, window = -1, idle = -1, close = -1;
};

struct Shown {
  DWORD process;
  bool found;
};

// A visible captioned top-level window of the process; no message is sent to it (a busy window
// thread would hold the answer back).
BOOL CALLBACK FindShown(HWND window, LPARAM lParam) {
  Shown* search = (Shown*)lParam;
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == search->process && ::IsWindowVisible(window) &&
      (::GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}

bool CopyFolder(const std::string& from, const std::string& to) {
  ::CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA((from + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    ok = ok && ::CopyFileA((from + "\\" + found.cFileName).c_str(), (to + "\\" + found.cFileName).c_str(), FALSE);
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
  return ok;
}

bool MakeSmallBook(const std::string& folder) {
  ::CreateDirectoryA(folder.c_str(), nullptr);
  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((folder + "\\").c_str());
  if (!db.OpenDatabase()) return false;
  int64_t account = -1;
  const bool ok = db.SetSecurityEnabled(false) && db.AddAccount("Checking", "", 0, &account);
  return db.Close() && ok;
}

Sample RunOnce(const std::string& book) {
  Sample sample;
  e2e::Installation installation;
  if (!installation.IsValid()) return sample;
  const std::string folder = installation.Path("db");
  if (book.empty() ? !MakeSmallBook(folder) : !CopyFolder(book, folder)) return sample;
  if (!installation.WriteConfig("[FileFolder]\r\nDatabasePath=" + folder + "\\\r\n")) return sample;
  const auto start = Clock::now();
  e2e::RunningProgram program(installation.Program());
  Shown search = {::GetProcessId(program.Process()), false};
  while (!search.found && MsSince(start) < 60000) {
    ::EnumWindows(FindShown, (LPARAM)&search);
    if (!search.found) ::Sleep(2);
  }
  sample.shown = MsSince(start);
  HWND frame = program.WaitForWindow("Ledgerine Database [" + folder + "\\]", 60000, nullptr);
  if (frame == nullptr) return sample;
  sample.window = MsSince(start);
  if (::WaitForInputIdle(program.Process(), 60000) == 0) sample.idle = MsSince(start);
  const auto close = Clock::now();
  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  if (program.WaitForExit(60000) == 0) sample.close = MsSince(close);
  return sample;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string book, out;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--book=", 7) == 0) book = argv[i] + 7;
    if (std::strncmp(argv[i], "--out=", 6) == 0) out = argv[i] + 6;
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  }
  std::string table =
      "| book | start to main window shown, ms | start to database title (lists loaded), ms | start to idle (tree painted), ms | close to end, ms |\n"
      "|---|---:|---:|---:|---:|\n";
  for (const std::string& which : {std::string(), book}) {
    std::vector<double> shown, window, idle, close;
    for (int r = 0; r < runs; ++r) {
      const Sample s = RunOnce(which);
      std::fprintf(stderr, "%s run %d: %.0f %.0f %.0f %.0f\n", which.empty() ? "small" : "large", r, s.shown, s.window,
                   s.idle, s.close);
      shown.push_back(s.shown);
      window.push_back(s.window);
      idle.push_back(s.idle);
      close.push_back(s.close);
    }
    char line[256];
    std::snprintf(line, sizeof line, "| %s | %.0f | %.0f | %.0f | %.0f |\n",
                  which.empty() ? "one account" : "30 accounts, 200,000 transactions", Median(shown), Median(window),
                  Median(idle), Median(close));
    table += line;
    if (book.empty()) break;
  }
  std::printf("%s", table.c_str());
  if (!out.empty()) {
    FILE* file = std::fopen(out.c_str(), "wb");
    if (file != nullptr) {
      std::fputs(table.c_str(), file);
      std::fclose(file);
    }
  }
  return 0;
}
