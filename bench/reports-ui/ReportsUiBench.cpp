// The report and budget panels under Wine on the charts' generated book of ten years (about
// 120,000 transactions, 150 categories, five accounts): each report's creation as the main display
// makes it (window, load, lines, rows, list, first paint) without a stored period and over the
// last year, a change of its period to the last year, the drill-down into its largest line (from
// the command to the dialog on the screen), the budget panel's creation and Create Budget with its
// writes and the list built again. The book is written once into the folder and kept.
//   reports_ui_bench --folder=<scratch folder> [--transactions=120000] [--out=<file>]
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFrame.h"
#include "bench/charts/BenchBook.h"
#include "foundation/DateTime.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/harness/GuiHarness.h"
#include "reports/BudgetPanel.h"
#include "reports/ReportPanel.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"
#include "shell/core/DateRangeRules.h"

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const double kGoal = 1000;

struct Line {
  std::string what;
  double ms;
  std::string note;
};

// The drill-down: from the command to its dialog on the screen, then closed.
Clock::time_point g_dialogStart;
double g_dialogMs = -1;
void CALLBACK WatchDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = gui::ShownDialog();
  if (dialog == nullptr) return;
  ::KillTimer(nullptr, id);
  ::UpdateWindow(dialog);
  g_dialogMs = MsSince(g_dialogStart);
  ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

class CBench {
 public:
  CBench(CMainFrame* frame, CWnd* host) : m_frame(frame), m_host(host) {}

  // The period every report's range field starts on: none, or the last twelve months.
  void StorePeriod(bool lastYear) {
    const int64_t now = GetCurrentFileTime();
    SDateRange range = {AddYears(now, -1), now, lastYear, !lastYear, 0};
    SaveFieldRange(&m_frame->GetConfiguration(), CKeelString("LastDate"), range);
  }
  template <class Panel>
  double Open(std::unique_ptr<Panel>* panel, Panel* made) {
    Close(panel);
    const auto start = Clock::now();
    panel->reset(made);
    (*panel)->m_pMainFrame = m_frame;
    (*panel)->Create(m_host);
    (*panel)->MoveWindow(0, 0, 1180, 760, TRUE);
    (*panel)->UpdateWindow();
    return MsSince(start);
  }
  template <class Panel>
  void Close(std::unique_ptr<Panel>* panel) {
    if (*panel == nullptr) return;
    (*panel)->OnClose();
    if ((*panel)->IsWindowValid()) (*panel)->DestroyWindow();
    panel->reset();
    gui::PumpPending();
  }
  // Opens the drill-down of the report's largest line (its first row that shows a line) and
  // returns the time to its dialog on the screen; -1 when none showed.
  double DrillDown(CReportPanel* panel) {
    CReportDisplayControl* list = panel->GetList();
    int first = 0;
    while (first < list->GetDisplayRowCount() && static_cast<CReportDisplayEntry*>(list->GetRowAt(first))->m_nLine < 0) {
      ++first;
    }
    if (first == list->GetDisplayRowCount()) return -1;
    list->DeselectAll();
    list->SelectRowAtIndex(first);
    g_dialogMs = -1;
    ::SetTimer(nullptr, 0, 1, WatchDialog);
    g_dialogStart = Clock::now();
    panel->OpenDrillDown();
    gui::PumpPending();
    return g_dialogMs;
  }

 private:
  CMainFrame* m_frame;
  CWnd* m_host;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = Option(argc, argv, "--folder", ".");
  const std::string out = Option(argc, argv, "--out", "");
  const int count = std::stoi(Option(argc, argv, "--transactions", "120000"));
  // A configuration of its own each run: every list sizes its columns on its first opening.
  ::DeleteFileA((folder + "\\Ledgerine.cfg").c_str());
  std::vector<Line> lines;
  CMainFrame frame;
  bool made = false;
  if (!OpenBenchFrame(&frame, folder, "reports-ui-book-" + std::to_string(count), &made)) return 1;
  CLedgerineDatabaseInterface* db = frame.GetDatabase();
  frame.GetLists().LoadAll();
  if (made) {
    const auto start = Clock::now();
    MakeBook(db, &frame.GetLists(), count);
    lines.push_back({"write the book (once)", MsSince(start), ""});
    frame.GetLists().LoadAll();
  }

  CWnd host;
  host.CreateEx(0, nullptr, "reports bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                CRect(0, 0, 1200, 800), nullptr, 0);
  gui::PumpPending();
  CBench bench(&frame, &host);
  const int64_t now = GetCurrentFileTime();
  const struct {
    CReportPanel::Kind kind;
    const char* name;
  } reports[] = {{CReportPanel::kByCategory, "Expenses by Category"},
                 {CReportPanel::kByPayee, "Expenses by Payee"},
                 {CReportPanel::kByAccountPayee, "Account Expenses by Payee"},
                 {CReportPanel::kNetIncomeSummary, "Net Income Summary"},
                 {CReportPanel::kNetIncomeDetail, "Net Income Detail"}};
  std::unique_ptr<CReportPanel> panel;
  for (const auto& report : reports) {
    const std::string name = report.name;
    bench.StorePeriod(false);
    const double first = bench.Open(&panel, new CReportPanel(report.kind));
    const int rows = panel->GetList()->GetDisplayRowCount();
    lines.push_back({name + ": first opening, no period (columns sized to the rows)", first,
                     std::to_string(rows) + " rows"});
    lines.push_back({name + ": creation, no period", bench.Open(&panel, new CReportPanel(report.kind)), ""});
    auto start = Clock::now();
    panel->SetDateRange(AddYears(now, -1), now, true);
    panel->UpdateWindow();
    lines.push_back({name + ": period changed to the last year", MsSince(start),
                     std::to_string(panel->GetList()->GetDisplayRowCount()) + " rows"});
    if (report.kind != CReportPanel::kNetIncomeDetail) {
      const double drill = bench.DrillDown(panel.get());
      lines.push_back({name + ": drill-down into the largest line (to shown)", drill, drill < 0 ? "no dialog" : ""});
    }
    bench.StorePeriod(true);
    lines.push_back({name + ": creation over the last year", bench.Open(&panel, new CReportPanel(report.kind)), ""});
    bench.Close(&panel);
  }

  // The budget as Create Budget leaves it (the book's plan), so every run shows the same items.
  std::unique_ptr<CBudgetPanel> budget;
  bench.Open(&budget, new CBudgetPanel());
  budget->CreateBudget(false);
  lines.push_back({"Manage Budget: creation", bench.Open(&budget, new CBudgetPanel()),
                   std::to_string(budget->GetList()->GetDisplayRowCount()) + " rows"});
  auto start = Clock::now();
  budget->CreateBudget(false);
  budget->UpdateWindow();
  lines.push_back({"Create Budget (the items written, the list built again)", MsSince(start),
                   std::to_string(frame.GetLists().GetBudgetItems().GetCount()) + " items"});
  bench.Close(&budget);

  std::string table = "| step | ms | goal ms | note |\n|---|---:|---:|---|\n";
  for (const Line& line : lines) {
    const bool timed = line.what.find("(once)") == std::string::npos;
    const std::string verdict = !timed ? "" : line.ms >= 0 && line.ms < kGoal ? "met" : "missed";
    const std::string note = line.note.empty() ? verdict : verdict.empty() ? line.note : line.note + "; " + verdict;
    char row[512];
    std::snprintf(row, sizeof row, "| %s | %.1f | %s | %s |\n", line.what.c_str(), line.ms, timed ? "1000" : "",
                  note.c_str());
    table += row;
  }
  std::printf("%s", table.c_str());
  if (!out.empty()) {
    FILE* f = std::fopen(out.c_str(), "w");
    if (f != nullptr) {
      std::fputs(table.c_str(), f);
      std::fclose(f);
    }
  }
  host.DestroyWindow();
  db->Close();
  return 0;
}
