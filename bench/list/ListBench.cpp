// The list of 100,000 rows x 8 columns under Wine: fill, sorts, first paint, scrolling, a divider
// drag step, find to the last row, select all and walk, remove all; the memory the rows take
// beyond their texts. Every paint step is measured as the window paints it (what is shown only).
//   list_bench [--rows=N] [--out=FILE.md] [--capture=FILE.png]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/harness/GuiHarness.h"
#include "ui/ColumnViewControl.h"

#include <psapi.h>

namespace {

double Now() {
  static LARGE_INTEGER frequency = {};
  if (!frequency.QuadPart) ::QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return (double)t.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&counters, sizeof counters);
  return counters.PrivateUsage;
}

CKeelString Text(const char* s) { return CKeelString(s); }

class BenchList : public CColumnViewControl {
 public:
  bool InitColumns() override {
    const char* titles[8] = {"Payee", "Date", "Amount", "Category", "Memo", "Check", "Account", "Balance"};
    const int types[8] = {0, 1, 2, 0, 0, 2, 0, 2};
    for (int i = 0; i < 8; ++i) AddColumn(Text(titles[i]), types[i]);
    return true;
  }
};

class Counter : public CColumnViewSelectionVisitor {
 public:
  int count = 0;
  bool Visit(CColumnViewControlEntry*) override { return ++count > 0; }
};

struct Result {
  std::string step;
  double ms;
  std::string goal;
};

void Paint(CColumnViewControl* list) { ::RedrawWindow(list->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

}  // namespace

int main(int argc, char** argv) {
  int rows = 100000;
  std::string out, capture;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--rows=", 0) == 0) rows = std::atoi(a.c_str() + 7);
    if (a.rfind("--out=", 0) == 0) out = a.substr(6);
    if (a.rfind("--capture=", 0) == 0) capture = a.substr(10);
  }
  CWnd host;
  host.CreateEx(0, nullptr, "Ledgerine list", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                CRect(10, 10, 1010, 610), nullptr, 0);
  BenchList list;
  list.m_bMultiSelect = true;
  list.Create(&host);
  list.FitToParent();
  const int widths[8] = {170, 90, 90, 130, 150, 60, 110, 100};
  for (int c = 0; c < 8; ++c) list.SetColumnWidth(c, widths[c]);
  gui::PumpPending();
  std::vector<Result> results;

  // The texts are made first, so that the fill measures the list and not the formatting.
  const char* payees[6] = {"Grocery Mart", "City Power", "Fuel Stop", "Book Shop", "Rent", "Pharmacy"};
  const char* categories[5] = {"Food", "Utilities", "Car", "Leisure", "Housing"};
  std::vector<std::string> cells((size_t)rows * 8);
  for (int r = 0; r < rows; ++r) {
    char buf[64];
    std::string* row = &cells[(size_t)r * 8];
    row[0] = std::string(payees[r % 6]) + " " + std::to_string(r % 997);
    snprintf(buf, sizeof buf, "%d/%d/%d", 1 + r % 12, 1 + (r * 7) % 28, 2015 + r % 11);
    row[1] = buf;
    snprintf(buf, sizeof buf, "%s%d.%02d", (r % 5 == 0) ? "-" : "", (r * 7919) % 100000, r % 100);
    row[2] = buf;
    row[3] = categories[r % 5];
    row[4] = "Memo line " + std::to_string(r);
    row[5] = std::to_string(1000 + r % 5000);
    row[6] = (r % 2) ? "Checking" : "Savings";
    snprintf(buf, sizeof buf, "%d,%03d.%02d", (r * 31) % 900, r % 1000, (r * 3) % 100);
    row[7] = buf;
  }
  if (rows > 0) cells[(size_t)(rows - 1) * 8 + 4] = "Needle at the end";

  // The caller's texts are handed over, as a list's owner hands over the texts it made.
  std::vector<CKeelString> texts;
  texts.reserve(cells.size());
  for (const std::string& cell : cells) texts.push_back(Text(cell.c_str()));
  cells.clear();
  cells.shrink_to_fit();

  size_t before = PrivateBytes();
  double t0 = Now();
  for (int r = 0; r < rows; ++r) {
    CColumnViewControlEntry* row = new CColumnViewControlEntry();
    for (int c = 0; c < 8; ++c) row->SetColumnText(c, std::move(texts[(size_t)r * 8 + (size_t)c]));
    list.AddRow(row);
  }
  double fill = Now() - t0;
  size_t after = PrivateBytes();
  texts.clear();
  texts.shrink_to_fit();
  results.push_back({"fill", fill, ""});
  const char* sortNames[3] = {"sort by a text column", "sort by a date column", "sort by a number column"};
  for (int c = 0; c < 3; ++c) {
    t0 = Now();
    list.SortByColumn(c, true);
    double ms = Now() - t0;
    results.push_back({sortNames[c], ms, c == 0 ? "fill + sort < 300" : ""});
  }
  list.SortByColumn(0, true);
  t0 = Now();
  list.UpdateScrollBars();
  list.LayoutHeaderAndScrollBars();
  Paint(&list);
  results.push_back({"first paint (the vertical bar shown)", Now() - t0, "< 16"});

  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE;
  ::GetScrollInfo(list.GetVerticalBar()->m_hWnd, SB_CTL, &info);
  HWND bar = list.GetVerticalBar()->m_hWnd;
  t0 = Now();
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, info.nMax / 2), (LPARAM)bar);
  ::UpdateWindow(list.m_hWnd);
  results.push_back({"thumb to the middle", Now() - t0, "< 16"});
  t0 = Now();
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, info.nMax), (LPARAM)bar);
  ::UpdateWindow(list.m_hWnd);
  results.push_back({"thumb to the end", Now() - t0, "< 16"});
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, info.nMax / 3), (LPARAM)bar);
  ::UpdateWindow(list.m_hWnd);
  double worst = 0, total = 0;
  for (int i = 0; i < 50; ++i) {
    t0 = Now();
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
    ::UpdateWindow(list.m_hWnd);
    double ms = Now() - t0;
    worst = std::max(worst, ms);
    total += ms;
  }
  results.push_back({"wheel step (mean of 50)", total / 50, "< 16"});
  results.push_back({"wheel step (slowest of 50)", worst, "< 16"});
  ::SetFocus(list.m_hWnd);
  t0 = Now();
  list.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
  ::UpdateWindow(list.m_hWnd);
  results.push_back({"Page Down", Now() - t0, "< 16"});
  // A divider drag moves the header item's edge; the header's change notification re-lays out
  // and repaints the list, as on every mouse move of a real drag.
  t0 = Now();
  list.SetColumnWidth(4, list.GetColumnWidth(4) + 7);
  ::UpdateWindow(list.m_hWnd);
  results.push_back({"first divider-drag step (the last column's widest text measured over all rows)", Now() - t0, ""});
  worst = 0;
  total = 0;
  for (int i = 0; i < 10; ++i) {
    t0 = Now();
    list.SetColumnWidth(4, list.GetColumnWidth(4) + 3);
    ::UpdateWindow(list.m_hWnd);
    double ms = Now() - t0;
    worst = std::max(worst, ms);
    total += ms;
  }
  results.push_back({"divider-drag step (mean of the 10 that follow)", total / 10, "< 50"});
  results.push_back({"divider-drag step (slowest of the 10)", worst, "< 50"});
  int findRow = 0, findColumn = 0;
  t0 = Now();
  bool found = list.FindNext(Text("Needle"), &findRow, &findColumn, false);
  ::UpdateWindow(list.m_hWnd);
  results.push_back({found ? "find to the last row" : "find to the last row (NOT FOUND)", Now() - t0, ""});

  if (!capture.empty()) {
    // Sorted by date (arrow on the date column), a row selected and the find mark shown.
    list.SortByColumn(1, false);
    int row = 0, column = 0;
    list.FindNext(Text("Grocery Mart 12"), &row, &column, false);
    list.m_bFindMatchActive = true;
    list.DeselectAll();
    list.SelectRowAtIndex(row + 2);
    ::SetFocus(list.m_hWnd);
    Paint(&list);
    gui::PumpPending();
    gui::SavePng(gui::Capture(host.m_hWnd), capture);
  }

  t0 = Now();
  list.SelectAll();
  Counter counter;
  list.ForEachSelectedRow(&counter);
  results.push_back({"select all and walk the selection", Now() - t0, ""});
  t0 = Now();
  list.RemoveAllRows();
  Paint(&list);
  results.push_back({"remove all", Now() - t0, ""});

  // The texts were made before the count started, so the difference is the rows' own.
  double perCell = rows ? ((double)after - (double)before) / ((double)rows * 8) : 0;
  char line[256];
  std::string table = "| step | ms | goal |\n|---|---:|---|\n";
  for (const Result& r : results) {
    snprintf(line, sizeof line, "| %s | %.1f | %s |\n", r.step.c_str(), r.ms, r.goal.c_str());
    table += line;
  }
  snprintf(line, sizeof line, "| fill + sort by text | %.1f | < 300 |\n", results[0].ms + results[1].ms);
  table += line;
  snprintf(line, sizeof line, "\nMemory beyond the texts: %.1f bytes per cell (goal < 100); %d rows x 8 columns.\n",
           perCell, rows);
  table += line;
  // The process counters of Wine do not follow the heap closely; the layout of a row gives the
  // figure as well: the row object, its slot by id and its display slot, the block of its cells'
  // string objects, and a colour per cell (each heap block counted with 16 bytes of the
  // allocator's own).
  double layout = ((double)sizeof(CColumnViewControlEntry) + 16 + 8 + 8 + 16 +
                   8.0 * (double)sizeof(CKeelString) + 8 * sizeof(KeelColor)) / 8.0;
  snprintf(line, sizeof line, "By the row layout: %.1f bytes per cell beyond the texts (row %u bytes, string %u).\n",
           layout, (unsigned)sizeof(CColumnViewControlEntry), (unsigned)sizeof(CKeelString));
  table += line;
  printf("%s", table.c_str());
  if (!out.empty()) {
    FILE* f = fopen(out.c_str(), "wb");
    if (f) {
      fputs(table.c_str(), f);
      fclose(f);
    }
  }
  host.DestroyWindow();
  return 0;
}
