// The chart panels under Wine on a seeded book: each of the eighteen kinds opened by the main
// display's factory draws with its title, a click on a legend entry highlights its series in
// the captured picture, F1 after a click on a chart opens its kind's help, and a payee chart's
// choices come back when it is opened again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/tests/TempFolder.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPToolBar.h"
#include "platform/tests/ChartLabelChecks.h"
#include "reports/ChartPanel.h"
#include "shell/MainFrame.h"

namespace {

const int64_t kDay = 864000000000LL;

// The main frame with its help recorded instead of opened.
class HelpRecordingFrame : public CMainFrame {
 public:
  bool ShowHelp(int topic) override {
    topics.push_back(topic);
    return true;
  }
  std::vector<int> topics;
};

class ChartPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    ASSERT_TRUE(db->AddAccount("Main", "", 0, &main));
    ASSERT_TRUE(db->AddAccount("Broker", "", 2, &broker));
    ASSERT_TRUE(db->AddCategory("Groceries", true, true, true, true, true, true, true, &groceries));
    ASSERT_TRUE(db->AddCategory("Salary", true, true, true, true, true, true, true, &salary));
    int64_t market = -1, employer = -1, id = -1;
    ASSERT_TRUE(db->AddPayee("Green Market", &market));
    ASSERT_TRUE(db->AddPayee("Employer", &employer));
    now = GetCurrentFileTime();
    for (int i = 0; i < 10; ++i) {
      const int64_t date = now - (300 - 30 * i) * kDay;
      ASSERT_TRUE(db->AddTransaction(main, date, 0, "", 1, employer, salary, 2000.0, 0, "", &id));
      ASSERT_TRUE(db->AddTransaction(main, date + kDay, 0, "", 0, market, groceries, 150.0 + i, 0, "", &id));
      ASSERT_TRUE(db->AddTransaction(broker, date + 2 * kDay, 0, "", 1, -1, salary, 400.0, 0, "", &id));
    }
    ASSERT_TRUE(db->AddBudgetItem(groceries, CBudgetItem::kExpense, 140, &id));
    ASSERT_TRUE(db->AddBudgetItem(salary, CBudgetItem::kIncome, 2100, &id));
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "chart host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(10, 10, 1010, 710), nullptr, 0));
  }
  void TearDown() override {
    Close();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }
  void Close() {
    if (panel != nullptr && panel->IsWindowValid()) {
      panel->OnClose();
      if (panel->IsWindowValid()) panel->DestroyWindow();
    }
    panel.reset();
  }
  // Opens the kind of a task as the main display does: made by the factory, created, refreshed.
  void Open(int32_t command) {
    Close();
    CMainDisplay display;
    RegisterChartPanels(display);
    std::unique_ptr<CClientTaskPanelControlBase> made = display.GetPanelFactory().Create(command);
    ASSERT_NE(nullptr, made);
    panel.reset(static_cast<CChartPanel*>(made.release()));
    panel->m_pMainFrame = &frame;
    ASSERT_TRUE(panel->Create(&host));
    panel->MoveWindow(0, 0, 980, 660, TRUE);
    panel->RefreshData();
    gui::PumpPending();
  }
  ChartContent& Content() { return panel->GetChart()->GetContent(); }

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  HelpRecordingFrame frame;
  CWnd host;
  std::unique_ptr<CChartPanel> panel;
  int64_t now = 0, main = -1, broker = -1, groceries = -1, salary = -1;
};

}  // namespace

TEST_F(ChartPanelTest, EveryKindOpensFromItsTaskAndDraws) {
  for (int32_t kind = 0; kind < kChartKindCount; ++kind) {
    SCOPED_TRACE(kind);
    const ChartKindInfo* info = GetChartKind(kind);
    Open(info->command);
    ASSERT_NE(nullptr, panel->GetChart());
    EXPECT_EQ(kind, panel->GetKind());
    // The payee and category kinds draw once something is chosen.
    if (info->filter & kChartFilterCategory) {
      panel->GetFilterBar()->SelectCategoryById(kind >= 9 ? groceries : salary);
      panel->OnFilterChanged();
    }
    if (kind == 6 || kind == 8) {
      panel->GetFilterBar()->SetSelectedAccounts({broker});
      panel->OnFilterChanged();
    }
    ASSERT_FALSE(Content().titles.empty());
    EXPECT_EQ(ChartKindTitle(kind, kind == 5 || kind == 7 ? frame.GetLists().GetAccount(broker) : nullptr),
              Content().titles[0]);
    EXPECT_FALSE(Content().series.empty());
    // Something besides the white background is drawn.
    gui::Picture picture = gui::Capture(panel->GetChart()->m_hWnd, true);
    RECT all = {0, 0, picture.width, picture.height};
    EXPECT_LT(picture.CountColor(all, RGB(255, 255, 255)), picture.width * picture.height);
    ExpectLabelsClearAndDrawnWhereLaidOut(panel->GetChart());
    gui::SavePng(gui::Capture(panel->m_hWnd, true),
                 std::string(LEDGERINE_SOURCE_DIR) + "/build/win/chart-panel-kind-" + std::to_string(kind) + ".png");
  }
}

TEST_F(ChartPanelTest, F1AfterAClickOnTheChartOpensItsKindsHelp) {
  for (int32_t kind : {0, 3, 5, 10, 17}) {
    SCOPED_TRACE(kind);
    const ChartKindInfo* info = GetChartKind(kind);
    Open(info->command);
    HWND chart = panel->GetChart()->m_hWnd;
    // Focus elsewhere first: the chart gets it from the click, or F1 goes astray.
    ::SetFocus(host.m_hWnd);
    RECT client;
    ::GetClientRect(chart, &client);
    gui::Click(chart, client.right / 2, 8);
    gui::SettleInput();
    EXPECT_EQ(chart, ::GetFocus());
    frame.topics.clear();
    gui::PostKey(nullptr, VK_F1);
    gui::SettleInput();
    gui::PumpUntil([&] { return !frame.topics.empty(); }, 2000);
    EXPECT_EQ(std::vector<int>{info->helpTopic}, frame.topics);
  }
}

namespace {

// The visible tooltip window of this thread, or null.
HWND ShownTip() {
  HWND tip = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    char cls[32] = "";
    ::GetClassNameA(top, cls, sizeof cls);
    if (::IsWindowVisible(top) && std::string(cls) == "tooltips_class32") *(HWND*)data = top;
    return *(HWND*)data == nullptr;
  }, (LPARAM)&tip);
  return tip;
}

int Cyan(HWND chart) {
  const gui::Picture picture = gui::Capture(chart, true);
  const RECT all = {0, 0, picture.width, picture.height};
  return picture.CountColor(all, RGB(0, 255, 255));
}

}  // namespace

// A click on a legend entry draws the series of that name in the highlight colour, once more on
// a second click, and by that rebuild alone; an entry of no series (the trend line) and a legend
// of a single entry pick nothing.
TEST_F(ChartPanelTest, ALegendClickHighlightsTheSeriesItNamesAndOnlyThat) {
  Open(4064);  // net income
  panel->GetFilterBar()->GetTrendBox()->SetChecked(true);
  panel->OnFilterChanged();
  CBaseChartControl* chart = panel->GetChart();
  auto entry = [&](const std::string& text) {
    const ChartLayout& layout = chart->GetLayout();
    for (const ChartLegendEntry& e : layout.legendEntries) {
      if (e.text == text) return POINT{(e.rect.left + e.rect.right) / 2, (e.rect.top + e.rect.bottom) / 2};
    }
    ADD_FAILURE() << "no legend entry " << text;
    return POINT{0, 0};
  };
  auto colourOf = [&](const std::string& name) {
    for (const ChartSeries& s : Content().series) {
      if (s.name == name) return s.hasColour ? s.colour : 0u;
    }
    return 0u;
  };
  EXPECT_EQ(0, Cyan(chart->m_hWnd));
  for (int click = 0; click < 2; ++click) {
    const POINT at = entry("Net Income");
    gui::Click(chart->m_hWnd, at.x, at.y);
    gui::SettleInput();
    EXPECT_EQ(kChartHighlightColour, colourOf("Net Income")) << click;
    EXPECT_NE(kChartHighlightColour, colourOf("Total Income"));
    EXPECT_GT(Cyan(chart->m_hWnd), 50) << click;
  }
  // The trend line's entry names no series: the chart stays as it was drawn.
  const POINT trend = entry("Trend Line");
  gui::Click(chart->m_hWnd, trend.x, trend.y);
  gui::SettleInput();
  EXPECT_EQ(kChartHighlightColour, colourOf("Net Income"));
  EXPECT_EQ(kChartTrendColour, colourOf("Trend Line"));
  // The next rebuild draws every series in its own colour again.
  panel->OnFilterChanged();
  EXPECT_NE(kChartHighlightColour, colourOf("Net Income"));
  EXPECT_EQ(0, Cyan(chart->m_hWnd));

  Open(4069);  // payee / category expense: one series, one entry
  panel->GetFilterBar()->SelectCategoryById(groceries);
  panel->OnFilterChanged();
  ASSERT_EQ(1u, panel->GetChart()->GetLayout().legendEntries.size());
  const ChartRect only = panel->GetChart()->GetLayout().legendEntries[0].rect;
  gui::Click(panel->GetChart()->m_hWnd, (only.left + only.right) / 2, (only.top + only.bottom) / 2);
  gui::SettleInput();
  EXPECT_EQ(0, Cyan(panel->GetChart()->m_hWnd));
}

// A point's tip shows after the delay the chart sets, not at once, and goes when the pointer
// leaves the chart.
TEST_F(ChartPanelTest, ATooltipWaitsForItsDelayAndGoesWithThePointer) {
  Open(4064);  // net income
  CBaseChartControl* chart = panel->GetChart();
  EXPECT_EQ(400, Content().tooltipInitialDelayMs);
  const ChartLayout& layout = chart->GetLayout();
  const ChartSeries& series = Content().series[0];
  ASSERT_FALSE(series.points.empty());
  const size_t k = series.points.size() / 2;
  const size_t argument = layout.ArgumentIndexOf(series.points[k].argument);
  gui::MoveMouse(host.m_hWnd, 990, 690);
  gui::SettleInput();
  const ULONGLONG moved = ::GetTickCount64();
  gui::MoveMouse(chart->m_hWnd, layout.XOf(argument), layout.YOf(series.points[k].value, false));
  EXPECT_TRUE(chart->GetShownTooltip().empty());
  ASSERT_TRUE(gui::PumpUntil([&] { return !chart->GetShownTooltip().empty(); }));
  EXPECT_GE(::GetTickCount64() - moved, 380u);
  EXPECT_NE(std::string::npos, chart->GetShownTooltip().find(series.name));
  HWND tip = nullptr;
  ASSERT_TRUE(gui::PumpUntil([&] { return (tip = ShownTip()) != nullptr; }));
  const gui::Picture shown = gui::Capture(tip);
  const RECT inside = {0, 0, shown.width, shown.height};
  // Text is drawn in the tip's dark text colour on its light background.
  EXPECT_GT(shown.CountColor(inside, ::GetSysColor(COLOR_INFOTEXT)), 10);

  // Off the chart, onto the filter bar above it: the tip goes.
  gui::MoveMouse(panel->m_hWnd, 600, 60);
  ASSERT_TRUE(gui::PumpUntil([&] { return chart->GetShownTooltip().empty(); }));
  EXPECT_TRUE(gui::PumpUntil([&] { return ShownTip() == nullptr; }));
}

TEST_F(ChartPanelTest, PayeeChoicesComeBackPerKind) {
  Open(4072);  // payee / category income
  const int64_t employer = frame.GetPayeeIdByName(CKeelString("Employer"));
  ASSERT_TRUE(panel->GetFilterBar()->SelectPayeeById(employer));
  panel->GetFilterBar()->SelectCategoryById(salary);
  panel->OnFilterChanged();
  EXPECT_FALSE(Content().series.empty());
  Open(4069);  // the expense chart keeps its own keys
  EXPECT_EQ("", std::string(panel->GetFilterBar()->GetSelectedPayeeName().GetNarrowText()));
  Open(4072);
  EXPECT_EQ("Employer", std::string(panel->GetFilterBar()->GetSelectedPayeeName().GetNarrowText()));
  EXPECT_EQ(salary, panel->GetFilterBar()->GetSelectedCategoryId());
}

namespace {
RECT RectIn(HWND window, HWND parent) {
  RECT r;
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, parent, (POINT*)&r, 2);
  return r;
}
}  // namespace

// The toolbar with "Update" at the top, the bar below it and the chart below the bar; a hidden
// bar gives its height to the chart. "Update" is open once the panel is made and closed by each
// rebuild, which follows every change at once.
TEST_F(ChartPanelTest, ToolbarBarAndChartStandInTurnAndUpdateFollowsTheRebuilds) {
  Open(4067);
  ASSERT_NE(nullptr, panel->GetToolBar());
  HWND toolbar = panel->GetToolBar()->m_hWnd;
  const RECT tools = RectIn(toolbar, panel->m_hWnd);
  const RECT bar = RectIn(panel->GetFilterBar()->m_hWnd, panel->m_hWnd);
  const RECT chart = RectIn(panel->GetChart()->m_hWnd, panel->m_hWnd);
  EXPECT_GE(bar.top, tools.bottom);
  EXPECT_EQ(CChartFilterControl::kBarHeight, bar.bottom - bar.top);
  EXPECT_EQ(bar.bottom, chart.top);
  RECT client;
  panel->GetClientRect(&client);
  EXPECT_EQ(client.bottom, chart.bottom);
  RECT button = {};
  ASSERT_TRUE(::SendMessageA(toolbar, TB_GETRECT, CChartPanel::kUpdateChartCommand, (LPARAM)&button));
  EXPECT_FALSE(panel->IsUpdateAllowed());

  // A real change of the interval rebuilds at once: weekly bins, and "Update" closed again.
  CComboBox* interval = panel->GetFilterBar()->GetIntervalList();
  const size_t monthly = Content().series[0].points.size();
  RECT list;
  ::GetClientRect(interval->m_hWnd, &list);
  auto pick = [&](UINT key, int times) {
    gui::Click(interval->m_hWnd, list.right / 2, 10);
    gui::SettleInput();
    for (int i = 0; i < times; ++i) gui::PostKey(nullptr, key);
    gui::PostKey(nullptr, VK_RETURN);
    gui::SettleInput();
  };
  pick(VK_UP, 1);
  ASSERT_TRUE(gui::PumpUntil([&] { return panel->GetFilterBar()->GetSelectedInterval() == kChartIntervalWeek; }));
  gui::PumpUntil([&] { return Content().series[0].points.size() > monthly; });
  EXPECT_GT(Content().series[0].points.size(), monthly);
  EXPECT_FALSE(panel->IsUpdateAllowed());
  // Years over a book of less than 300 days, which the program alone would draw by months: the
  // user's pick holds, in the list and in the bins.
  pick(VK_DOWN, 2);
  gui::PumpUntil([&] { return Content().series[0].points.size() < monthly; });
  EXPECT_EQ(kChartIntervalYear, panel->GetFilterBar()->GetSelectedInterval());
  EXPECT_LE(Content().series[0].points.size(), 2u);

  Close();
  CMainDisplay display;
  RegisterChartPanels(display);
  panel.reset(static_cast<CChartPanel*>(display.GetPanelFactory().Create(4064).release()));
  panel->m_pMainFrame = &frame;
  panel->SetFilterBarShown(false);
  ASSERT_TRUE(panel->Create(&host));
  panel->MoveWindow(0, 0, 980, 660, TRUE);
  panel->RefreshData();
  gui::PumpPending();
  EXPECT_FALSE(panel->GetFilterBar()->IsWindowVisible());
  const RECT alone = RectIn(panel->GetChart()->m_hWnd, panel->m_hWnd);
  EXPECT_EQ(RectIn(panel->GetToolBar()->m_hWnd, panel->m_hWnd).bottom, alone.top);
  EXPECT_EQ(client.bottom, alone.bottom);
  EXPECT_FALSE(Content().series.empty());
}

// Groups that do not fit scroll by whole groups with the bar's arrows: a real click on the right
// arrow hides the first group with its controls and moves the next one's controls along; the
// arrows are the program's pictures and name themselves in their tips.
TEST_F(ChartPanelTest, TheBarsArrowsScrollItsGroupsWithTheirControls) {
  Open(4069);  // payee / category expense: two groups of 400 pixels
  panel->MoveWindow(0, 0, 600, 660, TRUE);
  gui::PumpPending();
  CChartFilterControl* bar = panel->GetFilterBar();
  ASSERT_EQ(2, bar->GetGroupCount());
  EXPECT_EQ("Scroll the filter control groups to the left", std::string(bar->m_leftArrowTip.GetNarrowText()));
  EXPECT_EQ("Scroll the filter control groups to the right", std::string(bar->m_rightArrowTip.GetNarrowText()));
  EXPECT_EQ(4, bar->GetArrowImages()->GetImageCount());
  ASSERT_TRUE(bar->IsRightArrowShown());
  ASSERT_TRUE(bar->GetIntervalList()->IsWindowVisible());
  const RECT payeeBefore = RectIn(bar->GetPayeeList()->m_hWnd, panel->m_hWnd);

  RECT arrow;
  bar->GetRightArrowRect(&arrow);
  const int x = (arrow.left + arrow.right) / 2, y = (arrow.top + arrow.bottom) / 2;
  // The arrow lies within the panel, where it can be seen and clicked.
  RECT onPanel = arrow;
  ::MapWindowPoints(bar->m_hWnd, panel->m_hWnd, (POINT*)&onPanel, 2);
  RECT client;
  panel->GetClientRect(&client);
  EXPECT_LE(onPanel.right, client.right);
  gui::MoveMouse(bar->m_hWnd, x, y);
  gui::SettleInput();
  EXPECT_TRUE(gui::PumpUntil([&] { return bar->IsRightArrowHot(); }, 2000));
  // The panel holds the mouse while an arrow is hot.
  EXPECT_EQ(panel->m_hWnd, ::GetCapture());
  gui::Click(bar->m_hWnd, x, y);
  gui::SettleInput();
  ASSERT_TRUE(gui::PumpUntil([&] { return bar->GetFirstGroup() == 1; }, 2000));
  EXPECT_FALSE(bar->GetGroup(0)->m_bVisible);
  EXPECT_FALSE(bar->GetIntervalList()->IsWindowVisible());
  EXPECT_FALSE(bar->GetDateRange()->IsWindowVisible());
  EXPECT_TRUE(bar->GetPayeeList()->IsWindowVisible());
  EXPECT_LT(RectIn(bar->GetPayeeList()->m_hWnd, panel->m_hWnd).left, payeeBefore.left);
  EXPECT_TRUE(bar->IsLeftArrowShown());

  // Away from the arrows the panel lets the mouse go.
  gui::MoveMouse(panel->GetChart()->m_hWnd, 200, 200);
  gui::SettleInput();
  gui::PumpUntil([&] { return ::GetCapture() == nullptr; }, 2000);
  EXPECT_NE(panel->m_hWnd, ::GetCapture());
  EXPECT_FALSE(bar->IsArrowHot());

  bar->GetLeftArrowRect(&arrow);
  gui::Click(bar->m_hWnd, (arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2);
  gui::SettleInput();
  ASSERT_TRUE(gui::PumpUntil([&] { return bar->GetFirstGroup() == 0; }, 2000));
  EXPECT_TRUE(bar->GetIntervalList()->IsWindowVisible());
  EXPECT_EQ(payeeBefore.left, RectIn(bar->GetPayeeList()->m_hWnd, panel->m_hWnd).left);
}
