// The report panels under Wine on a seeded book: the category report's lines, its Total
// row and percentages, the switch clicked with the mouse bringing in the red "Uncategorized"
// line, a date range, the drill-down dialog of a line, the totals box without the Total row, the
// account-payee report's account list, the net income summary with excluded lines and its
// detail, and the panels made by the main display's factory.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "accounts/core/LedgerMoney.h"
#include "accounts/tests/UnixTools.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/tests/TempFolder.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/framework/ModalSeams.h"
#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPToolBar.h"
#include "reports/BudgetItemDialog.h"
#include "reports/BudgetPanel.h"
#include "reports/ReportPanel.h"
#include "resources/resource.h"
#include "shell/MessageBoxDialog.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"
#include "shell/core/DateRangeRules.h"
#include "shell/tests/ColumnWidthsCheck.h"

namespace {

const int64_t kDay = 864000000000LL;

std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

// The main frame with the help topics that were asked for, instead of a help window.
class HelpRecordingFrame : public CMainFrame {
 public:
  bool ShowHelp(int topic) override {
    topics.push_back(topic);
    return true;
  }
  std::vector<int> topics;
};

class ReportPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    ASSERT_TRUE(db->AddAccount("Main", "", 0, &main));
    ASSERT_TRUE(db->AddAccount("Visa", "", 3, &visa));
    ASSERT_TRUE(db->AddAccount("Rainy Day", "", 1, &savings));
    ASSERT_TRUE(db->AddCategory("Groceries", true, true, false, true, true, true, true, &groceries));
    ASSERT_TRUE(db->AddCategory("Fuel", true, true, false, true, true, true, true, &fuel));
    // Left out of reports (and of the budget) unless excluded categories are shown.
    ASSERT_TRUE(db->AddCategory("Gifts", true, true, false, true, true, false, false, &gifts));
    int64_t market = -1, station = -1, id = -1;
    ASSERT_TRUE(db->AddPayee("Green Market", &market));
    ASSERT_TRUE(db->AddPayee("Fast Fuel", &station));
    now = GetCurrentFileTime();
    // Spending: 300.00 on groceries (200 + 100 on the card), 100.00 on fuel, 50.00 without a
    // category, 25.00 on gifts (shown only with the excluded categories); a deposit and a card
    // credit never count.
    ASSERT_TRUE(db->AddTransaction(main, now - 30 * kDay, 0, "", 0, market, groceries, 200.0, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(visa, now - 20 * kDay, 0, "", 2, market, groceries, 100.0, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(main, now - 10 * kDay, 0, "", 0, station, fuel, 100.0, 0, "full tank", &id));
    ASSERT_TRUE(db->AddTransaction(main, now - 5 * kDay, 0, "", 0, -1, -1, 50.0, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(main, now - 3 * kDay, 0, "", 1, -1, groceries, 999.0, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(visa, now - 3 * kDay, 0, "", 0, market, groceries, 77.0, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(main, now - 2 * kDay, 0, "", 0, market, gifts, 25.0, 0, "", &id));
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "report host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(10, 10, 1010, 610), nullptr, 0));
  }
  void TearDown() override {
    if (panel != nullptr && panel->IsWindowValid()) {
      panel->OnClose();
      if (panel->IsWindowValid()) panel->DestroyWindow();
    }
    panel.reset();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }
  void Open(CReportPanel::Kind kind, bool everyDate = true) {
    panel.reset(new CReportPanel(kind));
    panel->m_pMainFrame = &frame;
    ASSERT_TRUE(panel->Create(&host));
    // The stored default range is the year to date, which early in January leaves out the book's
    // month of transactions: the tests start from every date.
    if (everyDate) panel->SetDateRange(0, 0, false);
    panel->MoveWindow(0, 0, 980, 560, TRUE);
    gui::PumpPending();
  }
  CReportDisplayControl& List() { return *panel->GetList(); }
  std::string Cell(int row, int column) { return Text(List().GetRowAt(row)->GetColumnText(column)); }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> cells;
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) cells.push_back(Cell(i, column));
    return cells;
  }

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  HelpRecordingFrame frame;
  CWnd host;
  std::unique_ptr<CReportPanel> panel;
  int64_t now = 0, main = -1, visa = -1, savings = -1, groceries = -1, fuel = -1, gifts = -1;
};

TEST_F(ReportPanelTest, CategoryLinesTotalsAndTheSwitchClicked) {
  Open(CReportPanel::kByCategory);
  // The payment without a category has a line of its own: the Total is the ledgers' spending.
  EXPECT_EQ((std::vector<std::string>{"Groceries", "Fuel", "Uncategorized", "Total"}), Column(1));
  EXPECT_EQ((std::vector<std::string>{"2", "1", "1", "4"}), Column(2));
  EXPECT_EQ("$300.00", Cell(0, 3));
  EXPECT_EQ("$450.00", Cell(3, 3));
  EXPECT_EQ("       66.67", Cell(0, 4));
  EXPECT_EQ("", Cell(3, 4));
  // The Total's label in the larger font, made from the list's own.
  EXPECT_EQ(16, List().GetFontHeight(List().GetRowAt(3)->GetColumnFont(1)));
  EXPECT_EQ(-1, List().GetRowAt(0)->GetColumnFont(1));
  gui::Picture plain = gui::Capture(List().m_hWnd, true);
  RECT whole = {0, 0, plain.width, plain.height};
  EXPECT_EQ(0, plain.CountColor(whole, RGB(220, 0, 0)));
  // A click on the switch brings in the excluded category's line, in red.
  RECT r;
  ::GetClientRect(panel->GetSwitch()->m_hWnd, &r);
  gui::Click(panel->GetSwitch()->m_hWnd, 6, r.bottom / 2);
  gui::SettleInput();
  ASSERT_TRUE(panel->GetSwitch()->IsChecked());
  EXPECT_EQ((std::vector<std::string>{"Groceries", "Fuel", "Uncategorized", "Gifts", "Total"}), Column(1));
  EXPECT_EQ("$475.00", Cell(4, 3));
  gui::Picture picture = gui::Capture(List().m_hWnd, true);
  RECT all = {0, 0, picture.width, picture.height};
  EXPECT_GT(picture.CountColor(all, RGB(220, 0, 0)), 10);
  gui::SavePng(gui::Capture(panel->m_hWnd, true), std::string(LEDGERINE_SOURCE_DIR) + "/build/win/expense-report.png");
  // A range of the last 15 days keeps only the fuel, the uncategorized payment and the gift.
  panel->SetDateRange(now - 15 * kDay, now, true);
  EXPECT_EQ((std::vector<std::string>{"Fuel", "Uncategorized", "Gifts", "Total"}), Column(1));
}

TEST_F(ReportPanelTest, OpensWithTheStoredRangeAndLoadsOnlyItsTransactions) {
  SDateRange stored = {now - 15 * kDay, now, true, false, 0};
  ASSERT_TRUE(SaveFieldRange(&frame.GetConfiguration(), CKeelString("LastDate"), stored));
  Open(CReportPanel::kByCategory, false);
  EXPECT_TRUE(panel->GetFilter().rangeOn);
  // The field is wide enough for its dates: nothing runs under its drop button.
  RECT field;
  ::GetWindowRect(panel->GetDateRange()->m_hWnd, &field);
  EXPECT_GE(field.right - field.left, panel->GetDateRange()->GetWidthForText());
  EXPECT_EQ((std::vector<std::string>{"Fuel", "Uncategorized", "Total"}), Column(1));
  // Of the main account's five transactions the four of the last fifteen days were loaded.
  EXPECT_EQ(4u, panel->GetLoaded().Of(0).size());
  // A range within them only recomputes; every date loads the whole book.
  panel->SetDateRange(now - 12 * kDay, now, true);
  EXPECT_EQ(4u, panel->GetLoaded().Of(0).size());
  EXPECT_EQ((std::vector<std::string>{"Fuel", "Uncategorized", "Total"}), Column(1));
  panel->SetDateRange(0, 0, false);
  EXPECT_EQ(5u, panel->GetLoaded().Of(0).size());
  EXPECT_EQ((std::vector<std::string>{"Groceries", "Fuel", "Uncategorized", "Total"}), Column(1));
}

TEST_F(ReportPanelTest, WidthsAreStoredOnlyWhenTheUserDragsADivider) {
  Open(CReportPanel::kByCategory);
  ExpectOnlyDraggedWidthsStored(host, *panel, List(), [&] {
    CKeelString value;
    frame.GetOptionString(CLedgerineConfiguration::kColumnWidthsSection, CKeelString("CategoryExpenseReport"), &value);
    return Text(value);
  }, 1);
}

TEST_F(ReportPanelTest, DrillDownListsTheLineAndTotalsLeaveOutTheTotalRow) {
  Open(CReportPanel::kByCategory);
  List().DeselectAll();
  List().SelectRowAtIndex(0);
  List().m_nCaretIndex = 0;
  std::string title, total;
  int rows = 0;
  gui::WhileModal([&] { panel->OpenDrillDown(); },
             [&](HWND dialog) {
               char text[128] = "";
               ::GetWindowTextA(dialog, text, sizeof text);
               title = text;
               CReportDrillDownDialog* d = static_cast<CReportDrillDownDialog*>(CWnd::FromHandlePermanent(dialog));
               if (d != nullptr) {
                 CReportDisplayControl* list = d->GetList();
                 rows = list->GetDisplayRowCount();
                 if (rows > 0) total = Text(list->GetRowAt(rows - 1)->GetColumnText(7));
               }
               ::PostMessage(dialog, WM_CLOSE, 0, 0);
             });
  EXPECT_EQ("Transactions for Groceries", title);
  EXPECT_EQ(3, rows);
  EXPECT_EQ("$300.00", total);
  // Two lines and the Total row selected: the totals count the two lines only.
  List().SelectRowAtIndex(0);
  List().SelectRowAtIndex(1);
  List().SelectRowAtIndex(3);
  SideTotals first, second;
  ASSERT_TRUE(List().GetSelectedTotals(&first, &second));
  EXPECT_EQ(2, first.count);
  EXPECT_EQ(40000, first.sumCents);
  EXPECT_EQ(0, second.count);
  // The Total row alone opens nothing and sums nothing.
  List().DeselectAll();
  List().SelectRowAtIndex(3);
  EXPECT_FALSE(List().GetSelectedTotals(&first, &second));
}

TEST_F(ReportPanelTest, AccountPayeeReportCountsTheChosenAccountOnly) {
  Open(CReportPanel::kByAccountPayee);
  CComboBox* accounts = panel->GetAccountList();
  ASSERT_EQ(2, accounts->GetCount());
  EXPECT_EQ("Main", accounts->GetLBText(0));
  EXPECT_EQ("Visa", accounts->GetLBText(1));
  EXPECT_EQ(main, panel->GetSelectedAccountId());
  // The payment without a payee has a line of its own; the gift counts only with excluded
  // categories shown.
  EXPECT_EQ((std::vector<std::string>{"Green Market", "Fast Fuel", "", "Total"}), Column(1));
  EXPECT_EQ("Expenses by Payee for Main", Text(List().m_publishTitle));
  ASSERT_TRUE(panel->SelectAccount(visa));
  EXPECT_EQ((std::vector<std::string>{"Green Market", "Total"}), Column(1));
  EXPECT_EQ("$100.00", Cell(0, 3));
  EXPECT_EQ("Expenses by Payee for Visa", Text(List().m_publishTitle));
}

// Publish to PDF from the report's context menu command: the report's title, its lines, and the
// red "Uncategorized" line red on the rendered page.
TEST_F(ReportPanelTest, PublishesTheReportAsShownWithItsColours) {
  Open(CReportPanel::kByCategory);
  RECT r;
  ::GetClientRect(panel->GetSwitch()->m_hWnd, &r);
  gui::Click(panel->GetSwitch()->m_hWnd, 6, r.bottom / 2);
  gui::SettleInput();
  ASSERT_EQ((std::vector<std::string>{"Groceries", "Fuel", "Uncategorized", "Gifts", "Total"}), Column(1));
  const std::string path = folder + "report.pdf";
  std::string opened;
  AfxModalSeams().saveFileDialog = [&](OPENFILENAMEA* ofn) {
    lstrcpynA(ofn->lpstrFile, path.c_str(), (int)ofn->nMaxFile);
    return true;
  };
  AfxModalSeams().shellOpen = [&](const char* target, HWND) {
    opened = target;
    return true;
  };
  List().SendMessage(WM_COMMAND, CReportDisplayControl::kPublishCommand, 0);
  ResetModalSeams();
  ASSERT_EQ(path, opened);
  const std::string file = unixtools::UnixPath(path);
  int status = -1;
  const std::string text = unixtools::Run(scratch.Root(), "pdftotext -q -layout '" + file + "' -", &status);
  ASSERT_EQ(0, status) << text;
  for (const char* expected : {"Expenses by Category", "Groceries", "Uncategorized", "Gifts", "$300.00", "$475.00",
                               "Page 1"}) {
    EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
  }
  // The page rendered as a PPM: some pixels are the list's red.
  unixtools::Run(scratch.Root(),
                 "pdftoppm -r 200 -singlefile '" + file + "' '" + unixtools::UnixPath(scratch.Root()) + "/page'", &status);
  ASSERT_EQ(0, status);
  const std::string ppm = unixtools::ReadText(folder + "page.ppm");
  int width = 0, height = 0, depth = 0, offset = 0;
  ASSERT_EQ(3, sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &offset));
  const size_t pixels = (size_t)offset + 1;
  int red = 0;
  for (size_t i = pixels; i + 2 < ppm.size(); i += 3) {
    const unsigned char* p = (const unsigned char*)&ppm[i];
    if (p[0] > 180 && p[1] < 60 && p[2] < 60) ++red;
  }
  EXPECT_GT(red, 5);
}

// The main display makes each report of its task, and the help key the frame passes on opens
// the report's topic.
TEST_F(ReportPanelTest, DisplayMakesTheReportsOfTheirTasksWithTheirHelp) {
  CMainDisplay display;
  RegisterReportPanels(display);
  const struct {
    int32_t task;
    CReportPanel::Kind kind;
    int topic;
  } tasks[] = {{4017, CReportPanel::kByCategory, 1047},
               {4071, CReportPanel::kByPayee, 1048},
               {4070, CReportPanel::kByAccountPayee, 1049},
               {4066, CReportPanel::kNetIncomeSummary, 1046},
               {4065, CReportPanel::kNetIncomeDetail, 1045}};
  for (const auto& t : tasks) {
    std::unique_ptr<CClientTaskPanelControlBase> made = display.GetPanelFactory().Create(t.task);
    ASSERT_NE(nullptr, made) << t.task;
    CReportPanel* report = dynamic_cast<CReportPanel*>(made.get());
    ASSERT_NE(nullptr, report) << t.task;
    EXPECT_EQ(t.kind, report->GetKind());
    Open(t.kind);
    frame.topics.clear();
    panel->SendMessage(WM_COMMAND, ID_HELP, 0);
    EXPECT_EQ(std::vector<int>{t.topic}, frame.topics) << t.task;
  }
}

}  // namespace

namespace {

class NetIncomePanelTest : public ReportPanelTest {
 protected:
  int FindRow(const char* label) {
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      if (Cell(i, 1) == label) return i;
    }
    return -1;
  }
};

TEST_F(NetIncomePanelTest, SummaryTotalsExcludedCategoriesAndTheNet) {
  Open(CReportPanel::kNetIncomeSummary);
  // Income: the deposit and the card's credit; expenses: the payments (the one without a
  // category too) and the card's charge.
  ASSERT_GE(FindRow("Total Income"), 0);
  EXPECT_EQ("$1,076.00", Cell(FindRow("Total Income"), 3));
  EXPECT_EQ("$450.00", Cell(FindRow("Total Expense"), 3));
  EXPECT_EQ("$626.00", Cell(FindRow("Net Income"), 3));
  // Excluding the fuel line takes it out of the totals and leaves its row in place.
  int fuel = FindRow("Fuel");
  ASSERT_GE(fuel, 0);
  List().DeselectAll();
  List().SelectRowAtIndex(fuel);
  EXPECT_TRUE(panel->CanExcludeSelected(true));
  EXPECT_FALSE(panel->CanExcludeSelected(false));
  ASSERT_TRUE(panel->ExcludeSelectedItems(true));
  EXPECT_EQ("$350.00", Cell(FindRow("Total Expense"), 3));
  EXPECT_EQ("$726.00", Cell(FindRow("Net Income"), 3));
  List().DeselectAll();
  List().SelectRowAtIndex(FindRow("Fuel"));
  EXPECT_TRUE(panel->CanExcludeSelected(false));
  ASSERT_TRUE(panel->ExcludeSelectedItems(false));
  EXPECT_EQ("$626.00", Cell(FindRow("Net Income"), 3));
}

// The detail's popup offers Publish to CSV, and its command writes the file; both net income
// publications carry their period as the subtitle.
TEST_F(NetIncomePanelTest, TheDetailsPopupPublishesToCsvUnderItsPeriod) {
  Open(CReportPanel::kNetIncomeSummary);
  const ExpenseFilter& summaryFilter = panel->GetFilter();
  const std::string summaryPeriod = "Period " + Text(FormatDate(summaryFilter.start, false, false)) + " - " +
                                    Text(FormatDate(summaryFilter.end, false, false));
  EXPECT_EQ("Net Income Summary", Text(List().m_publishTitle));
  EXPECT_EQ(summaryPeriod, Text(List().m_publishSubtitle));
  HMENU summaryMenu = List().BuildContextMenu();
  EXPECT_EQ((UINT)-1, ::GetMenuState(summaryMenu, CReportDisplayControl::kPublishCsvCommand, MF_BYCOMMAND));
  ::DestroyMenu(summaryMenu);

  Open(CReportPanel::kNetIncomeDetail);
  const ExpenseFilter& filter = panel->GetFilter();
  const std::string period = "Period " + Text(FormatDate(filter.start, false, false)) + " - " +
                             Text(FormatDate(filter.end, false, false));
  const std::string path = folder + "detail.csv";
  std::string opened;
  AfxModalSeams().saveFileDialog = [&](OPENFILENAMEA* ofn) {
    lstrcpynA(ofn->lpstrFile, path.c_str(), (int)ofn->nMaxFile);
    return true;
  };
  AfxModalSeams().shellOpen = [&](const char* target, HWND) {
    opened = target;
    return true;
  };
  // The detail's popup ends with Publish to CSV and Publish to PDF, both enabled; the summary's
  // has no CSV item.
  HMENU menu = List().BuildContextMenu();
  const int count = ::GetMenuItemCount(menu);
  ASSERT_GE(count, 2);
  EXPECT_EQ(CReportDisplayControl::kPublishCsvCommand, ::GetMenuItemID(menu, count - 2));
  EXPECT_EQ(CReportDisplayControl::kPublishCommand, ::GetMenuItemID(menu, count - 1));
  EXPECT_EQ(0u, ::GetMenuState(menu, CReportDisplayControl::kPublishCsvCommand, MF_BYCOMMAND) & MF_GRAYED);
  char text[64] = "";
  ::GetMenuStringA(menu, CReportDisplayControl::kPublishCsvCommand, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string("Publish to CSV..."), text);
  ::DestroyMenu(menu);
  List().PostMessage(WM_COMMAND, CReportDisplayControl::kPublishCsvCommand, 0);
  gui::PumpUntil([&] { return !opened.empty(); }, 15000);
  ResetModalSeams();
  ASSERT_EQ(path, opened);
  const std::string csv = unixtools::ReadText(path);
  const std::string head = ",,,Net Income Detail\r\n,,," + period + "\r\n\r\n";
  EXPECT_EQ(head, csv.substr(0, head.size())) << csv;
  EXPECT_NE(std::string::npos, csv.find("Fuel")) << csv;
}

TEST_F(NetIncomePanelTest, SelectedLinesShowTheirTotalsInTheTotalsDialog) {
  Open(CReportPanel::kNetIncomeSummary);
  const int fuel = FindRow("Fuel");
  ASSERT_GE(fuel, 0);
  List().DeselectAll();
  List().SelectRowAtIndex(fuel);
  std::string title, firstCaption, firstCount, firstTotal, secondCount, secondTotal;
  bool difference = true;
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, CReportDisplayControl::kShowTotalCommand, 0); },
                  [&](HWND dialog) {
                    auto item = [&](int id) {
                      char text[128] = "";
                      ::GetDlgItemTextA(dialog, id, text, sizeof text);
                      return std::string(text);
                    };
                    char text[128] = "";
                    ::GetWindowTextA(dialog, text, sizeof text);
                    title = text;
                    firstCaption = item(2187);
                    firstCount = item(2197);
                    firstTotal = item(2200);
                    secondCount = item(2196);
                    secondTotal = item(2199);
                    difference = ::IsWindowVisible(::GetDlgItem(dialog, 2188)) != FALSE;
                    ::PostMessage(dialog, WM_COMMAND, IDOK, 0);
                  });
  EXPECT_EQ("Selected Transaction Information", title);
  EXPECT_EQ("Payment", firstCaption);
  EXPECT_EQ("1", firstCount);
  EXPECT_EQ("$100.00", firstTotal);
  EXPECT_EQ("0", secondCount);
  EXPECT_EQ("", secondTotal);
  EXPECT_FALSE(difference);
}

// A detail panel that counts the rows whose texts its list has it write.
class CCountingDetail : public CReportPanel {
 public:
  CCountingDetail() : CReportPanel(kNetIncomeDetail) {}
  const ReportRow* WritePendingRow(size_t reportRow) override {
    ++written;
    return CReportPanel::WritePendingRow(reportRow);
  }
  int written = 0;
};

// Opens a counting detail over every date, as the panel shows it.
CCountingDetail* OpenCountingDetail(CMainFrame* frame, CWnd* host, std::unique_ptr<CReportPanel>* panel) {
  CCountingDetail* detail = new CCountingDetail();
  panel->reset(detail);
  (*panel)->m_pMainFrame = frame;
  if (!(*panel)->Create(host)) return nullptr;
  (*panel)->SetDateRange(0, 0, false);
  (*panel)->MoveWindow(0, 0, 980, 560, TRUE);
  (*panel)->UpdateWindow();
  gui::PumpPending();
  return detail;
}

// The detail's transaction rows get their texts when the list first shows them: a book of 400
// payments opens with the rows in view written, and a sizing of the last column (empty in those
// rows) writes none; the texts of a row read beyond the view are its own.
TEST_F(NetIncomePanelTest, TheDetailWritesTheTextsOfTheRowsItShows) {
  CLedgerineDatabaseInterface* db = frame.GetDatabase();
  int64_t id = -1;
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(db->AddTransaction(main, now - 40 * kDay + i * 600000000LL, 0, "", 0, -1, fuel, 1.0 + i, 0, "", &id));
  }
  // The widths are stored, as after the first opening.
  ASSERT_TRUE(frame.SetOptionString(CLedgerineConfiguration::kColumnWidthsSection, CKeelString("NetIncomeDetailReport"),
                                    CKeelString("40,80,80,80,80,80,80,80")));
  CCountingDetail* detail = OpenCountingDetail(&frame, &host, &panel);
  ASSERT_NE(nullptr, detail);
  ASSERT_GT(List().GetDisplayRowCount(), 400);
  EXPECT_GT(detail->written, 0);
  EXPECT_LT(detail->written, 60);
  const int shown = detail->written;
  List().GetColumnContentWidth(List().GetColumnCount() - 1);
  EXPECT_EQ(shown, detail->written);
  // The row above the fuel line's Total, found without reading a transaction row: the newest
  // fuel payment, 100.00 of ten days ago.
  int fuelTotal = -1;
  bool inFuel = false;
  for (int i = 0; i < List().GetDisplayRowCount() && fuelTotal < 0; ++i) {
    if (static_cast<CReportDisplayEntry*>(List().GetRowAt(i))->m_pTransaction != nullptr) continue;
    inFuel = inFuel || Cell(i, 1) == "Fuel";
    if (inFuel && Cell(i, 1) == "Total") fuelTotal = i;
  }
  ASSERT_GT(fuelTotal, 60);
  EXPECT_EQ(shown, detail->written);
  EXPECT_EQ("$100.00", Cell(fuelTotal - 1, 6));
  EXPECT_EQ("Fast Fuel", Cell(fuelTotal - 1, 3));
  EXPECT_EQ(shown + 1, detail->written);
}

// Sized on its first opening, the detail fits each column to every row without writing the rows
// it does not show: the widest payee, account, memo and amount, far above the rows in view (the
// list opens at its end), make the same widths as when every row is written and measured.
TEST_F(NetIncomePanelTest, TheDetailSizesItsColumnsToRowsItHasNotWritten) {
  CLedgerineDatabaseInterface* db = frame.GetDatabase();
  int64_t wideAccount = -1, widePayee = -1, id = -1;
  ASSERT_TRUE(db->AddAccount("Joint Checking Held With The Credit Union", "", 0, &wideAccount));
  ASSERT_TRUE(db->AddPayee("The Fuel Station At The Far End Of The Highway", &widePayee));
  for (int i = 0; i < 400; ++i) {
    const bool wide = i == 150;
    ASSERT_TRUE(db->AddTransaction(wide ? wideAccount : main, now - 40 * kDay + i * 600000000LL, 0, "", 0,
                                   wide ? widePayee : -1, fuel, wide ? 98765.43 : 1.0 + i % 7, 0,
                                   wide ? "a memo much wider than any other of the list" : "", &id));
  }
  frame.GetLists().LoadAll();
  CCountingDetail* detail = OpenCountingDetail(&frame, &host, &panel);
  ASSERT_NE(nullptr, detail);
  ASSERT_GT(List().GetDisplayRowCount(), 400);
  EXPECT_LT(detail->written, 60);
  // Wide enough for the widths as sized: none gives way to fit the list.
  panel->MoveWindow(0, 0, 2400, 560, TRUE);
  gui::PumpPending();
  std::vector<int> sized;
  for (int c = 0; c < List().GetColumnCount(); ++c) sized.push_back(List().GetColumnWidth(c));
  for (int i = 0; i < List().GetDisplayRowCount(); ++i) Cell(i, 1);
  EXPECT_GT(detail->written, 400);
  List().NoteContentChanged();
  List().AutoSizeAllColumns();
  List().WidenColumnsToTitles();
  std::vector<int> measured;
  for (int c = 0; c < List().GetColumnCount(); ++c) measured.push_back(List().GetColumnWidth(c));
  EXPECT_EQ(measured, sized);
}

TEST_F(NetIncomePanelTest, DetailListsEachCategorysTransactions) {
  Open(CReportPanel::kNetIncomeDetail);
  ASSERT_EQ(8, List().GetColumnCount());
  int transactions = 0;
  for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
    if (static_cast<CReportDisplayEntry*>(List().GetRowAt(i))->m_pTransaction != nullptr) ++transactions;
  }
  EXPECT_EQ(6, transactions);
  EXPECT_EQ("$626.00", Cell(FindRow("Net Income"), 7));
  const int fuelPayment = FindRow("Fuel") + 1;
  EXPECT_EQ((std::vector<std::string>{Text(FormatDate(now - 10 * kDay, false, false)), "Main", "Fast Fuel", "full tank",
                                      "", "$100.00"}),
            (std::vector<std::string>{Cell(fuelPayment, 1), Cell(fuelPayment, 2), Cell(fuelPayment, 3),
                                      Cell(fuelPayment, 4), Cell(fuelPayment, 5), Cell(fuelPayment, 6)}));
  // "Show Memos" clicked off: the memo column goes and the rows follow.
  CReportSwitch* memos = panel->GetMemosSwitch();
  ASSERT_TRUE(memos->IsWindowValid());
  ASSERT_TRUE(memos->IsChecked());
  RECT r;
  ::GetClientRect(memos->m_hWnd, &r);
  gui::Click(memos->m_hWnd, 6, r.bottom / 2);
  gui::SettleInput();
  ASSERT_FALSE(memos->IsChecked());
  ASSERT_EQ(7, List().GetColumnCount());
  EXPECT_EQ("Transactions", Text(List().GetColumnAt(4)->m_title));
  EXPECT_EQ("$100.00", Cell(FindRow("Fuel") + 1, 5));
  EXPECT_EQ("$626.00", Cell(FindRow("Net Income"), 6));
}

}  // namespace

namespace {

class BudgetPanelTest : public ReportPanelTest {
 protected:
  void OpenBudget() {
    budget.reset(new CBudgetPanel());
    budget->m_pMainFrame = &frame;
    ASSERT_TRUE(budget->Create(&host));
    budget->MoveWindow(0, 0, 980, 560, TRUE);
    gui::PumpPending();
  }
  void TearDown() override {
    if (budget != nullptr && budget->IsWindowValid()) {
      budget->OnClose();
      if (budget->IsWindowValid()) budget->DestroyWindow();
    }
    budget.reset();
    ReportPanelTest::TearDown();
  }
  CReportDisplayControl& Rows() { return *budget->GetList(); }
  std::string At(int row, int column) { return Text(Rows().GetRowAt(row)->GetColumnText(column)); }
  int Find(const char* label, const char* type = nullptr) {
    for (int i = 0; i < Rows().GetDisplayRowCount(); ++i) {
      if (At(i, 0) == label && (type == nullptr || At(i, 1) == type)) return i;
    }
    return -1;
  }
  std::unique_ptr<CBudgetPanel> budget;
};

TEST_F(BudgetPanelTest, CreateUpdateAndDeleteTheBudget) {
  OpenBudget();
  EXPECT_EQ(-1, Find("Groceries"));
  EXPECT_TRUE(budget->CanCreateBudget());
  EXPECT_FALSE(budget->CanUpdateBudget());
  // Create Budget: each category's income and expense per month, then the totals and savings.
  // The book's month of transactions may fall in one calendar month or in two.
  ASSERT_TRUE(budget->CreateBudget(false));
  const int32_t months = CountCalendarMonths(now - 30 * kDay, now - 3 * kDay);
  EXPECT_EQ(months, budget->GetMonths());
  auto perMonth = [&](double amount) { return FormatCurrencyCentsNarrow(AmountToCents(amount / months)); };
  // Headings in the 24-pixel font; a summary's label and amount in the 16-pixel one.
  auto height = [&](int row, int column) { return Rows().GetFontHeight(Rows().GetRowAt(row)->GetColumnFont(column)); };
  ASSERT_GE(Find("Income"), 0);
  EXPECT_EQ(24, height(Find("Income"), 0));
  ASSERT_GE(Find("Total Income"), 0);
  EXPECT_EQ(16, height(Find("Total Income"), 0));
  EXPECT_EQ(16, height(Find("Total Income"), 3));
  ASSERT_GE(Find("Groceries", "Income"), 0);
  ASSERT_GE(Find("Groceries", "Expense"), 0);
  EXPECT_EQ(perMonth(300), At(Find("Groceries", "Expense"), 3));
  EXPECT_EQ(perMonth(400), At(Find("Total Expenses"), 3));
  EXPECT_EQ(perMonth(676), At(Find("Total Monthly Savings"), 3));
  EXPECT_EQ(perMonth(676 * 12), At(Find("Total Yearly Savings"), 3));
  gui::SavePng(gui::Capture(budget->m_hWnd, true), std::string(LEDGERINE_SOURCE_DIR) + "/build/win/budget.png");
  // The fuel item changed by hand goes back to its average with Update Budget for Selected.
  const CBudgetItem* fuelItem = nullptr;
  CKeelOptimizedMap& items = frame.GetLists().GetBudgetItems();
  for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
    if (static_cast<CBudgetItem*>(v)->CategoryID == fuel) fuelItem = static_cast<CBudgetItem*>(v);
  }
  items.EndIteration();
  ASSERT_NE(nullptr, fuelItem);
  ASSERT_TRUE(frame.GetDatabase()->UpdateBudgetItem(fuelItem->ID, fuel, fuelItem->ItemType, 40.0));
  budget->RefreshBudgetList();
  EXPECT_EQ("$40.00", At(Find("Fuel"), 3));
  Rows().DeselectAll();
  Rows().SelectRowAtIndex(Find("Fuel"));
  ASSERT_TRUE(budget->UpdateBudget(true, false));
  EXPECT_EQ(perMonth(100), At(Find("Fuel"), 3));
  // Deleting the selected item leaves the others.
  Rows().DeselectAll();
  Rows().SelectRowAtIndex(Find("Fuel"));
  ASSERT_TRUE(budget->DeleteSelectedItems(false));
  EXPECT_EQ(-1, Find("Fuel"));
  EXPECT_EQ(perMonth(300), At(Find("Total Expenses"), 3));
}

}  // namespace

namespace {

// The text of every static child of a dialog, joined.
std::string DialogTexts(HWND dialog) {
  std::string all;
  ::EnumChildWindows(dialog, [](HWND child, LPARAM data) -> BOOL {
    char text[256] = "";
    ::GetWindowTextA(child, text, sizeof text);
    *reinterpret_cast<std::string*>(data) += std::string(text) + "|";
    return TRUE;
  }, (LPARAM)&all);
  return all;
}

// While open() runs, the first shown dialog other than `except` (the program's message box)
// has its text read and is answered with the button (IDC_MESSAGE_BUTTON1 the first).
struct MessageAnswer {
  HWND except = nullptr;
  int button = IDOK;
  std::string texts;
  bool done = false;
};
MessageAnswer* g_answer = nullptr;

void CALLBACK AnswerTimer(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_answer == nullptr || g_answer->done) return;
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    char cls[16] = "";
    ::GetClassNameA(top, cls, sizeof cls);
    if (top != g_answer->except && ::IsWindowVisible(top) && std::string(cls) == "#32770") *(HWND*)data = top;
    return *(HWND*)data == nullptr;
  }, (LPARAM)&found);
  if (found == nullptr) return;
  ::KillTimer(nullptr, id);
  g_answer->done = true;
  CMessageBoxDialog* box = dynamic_cast<CMessageBoxDialog*>(CWnd::FromHandlePermanent(found));
  g_answer->texts = box != nullptr ? Text(box->GetMessageText()) : DialogTexts(found);
  ::PostMessage(found, WM_COMMAND, (WPARAM)g_answer->button, 0);
}

std::string AnswerMessage(HWND except, int button, const std::function<void()>& open) {
  MessageAnswer answer;
  answer.except = except;
  answer.button = button;
  g_answer = &answer;
  ::SetTimer(nullptr, 0, 30, AnswerTimer);
  open();
  gui::PumpUntil([&] { return answer.done; }, 3000);
  g_answer = nullptr;
  return answer.texts;
}

// Real input may reach the window after the input call has returned: the modal dialog it opens
// is waited for, and driven, before the test goes on. The dialog is found by its title, as the
// first dialog the harness sees need not be it.
HWND FindTitled(const char* title) {
  struct Search {
    const char* title;
    HWND found;
  } search = {title, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    Search* s = reinterpret_cast<Search*>(data);
    char text[128] = "";
    ::GetWindowTextA(top, text, sizeof text);
    if (::IsWindowVisible(top) && std::string(text) == s->title) s->found = top;
    return s->found == nullptr;
  }, (LPARAM)&search);
  return search.found;
}

void DriveModal(const char* title, const std::function<void()>& input, const std::function<void(HWND)>& drive) {
  bool driven = false;
  gui::WhileModal([&] {
    input();
    gui::PumpUntil([&] { return driven; }, 10000);
  }, [&](HWND shown) {
    HWND dialog = nullptr;
    gui::PumpUntil([&] { return (dialog = FindTitled(title)) != nullptr; }, 5000);
    drive(dialog != nullptr ? dialog : shown);
    driven = true;
  });
}


void ClickItem(HWND dialog, int id) {
  HWND button = ::GetDlgItem(dialog, id);
  RECT r;
  ::GetClientRect(button, &r);
  gui::Click(button, r.right / 2, r.bottom / 2);
  gui::SettleInput();
}

TEST_F(BudgetPanelTest, TheToolbarAddsAnItemThroughItsDialog) {
  OpenBudget();
  CXTPToolBar* bar = budget->GetToolBar();
  ASSERT_NE(nullptr, bar);
  CXTPControl* add = bar->GetControls()->FindControl(CBudgetPanel::kAddCommand);
  ASSERT_NE(nullptr, add);
  EXPECT_EQ("Add Category...", add->GetCaption());
  // The list stands below the toolbar.
  RECT barRect, listRect;
  bar->GetWindowRect(&barRect);
  Rows().GetWindowRect(&listRect);
  EXPECT_GE(listRect.top, barRect.bottom);

  // Add: OK waits for an amount; 125 as a Fuel expense is stored.
  bool okAtFirst = true, okAfterTyping = false, icon = false;
  std::string title;
  DriveModal(
      "Add Budget Category", [&] { budget->SendMessage(WM_COMMAND, CBudgetPanel::kAddCommand, 0); },
      [&](HWND dialog) {
        char text[64] = "";
        ::GetWindowTextA(dialog, text, sizeof text);
        title = text;
        okAtFirst = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
        icon = ::SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0) != 0;
        HWND amount = ::GetDlgItem(dialog, 2027);
        gui::Click(amount, 5, 5);
        gui::TypeText(amount, "125");
        gui::SettleInput();
        okAfterTyping = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
        // The book has the program's own categories besides its two.
        ::SendMessageA(::GetDlgItem(dialog, 2028), CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Fuel");
        HWND kind = ::GetDlgItem(dialog, 2029);
        ::SetFocus(kind);
        gui::PostKey(kind, VK_END);
        gui::SettleInput();
        ClickItem(dialog, IDOK);
      });
  EXPECT_EQ("Add Budget Category", title);
  EXPECT_FALSE(okAtFirst);
  EXPECT_TRUE(okAfterTyping);
  EXPECT_TRUE(icon);  // the program's icon in the caption
  ASSERT_GE(Find("Fuel", "Expense"), 0);
  EXPECT_EQ("$125.00", At(Find("Fuel", "Expense"), 3));

}

TEST_F(BudgetPanelTest, AnItemOfTheSameCategoryAndKindIsRefusedAndTheDialogStaysOpen) {
  OpenBudget();
  int64_t id = -1;
  ASSERT_TRUE(frame.GetDatabase()->AddBudgetItem(fuel, CBudgetItem::kExpense, 125.0, &id));
  budget->RefreshBudgetList();
  ASSERT_GE(Find("Fuel", "Expense"), 0);
  // The same category and kind again: refused with a message, the dialog stays open.
  std::string message;
  bool stayed = false;
  DriveModal("Add Budget Category", [&] { budget->SendMessage(WM_COMMAND, CBudgetPanel::kAddCommand, 0); },
                  [&](HWND dialog) {
                    ::SendMessageA(::GetDlgItem(dialog, 2028), CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Fuel");
                    ::SendMessageA(::GetDlgItem(dialog, 2029), CB_SETCURSEL, 1, 0);
                    ::SetWindowTextA(::GetDlgItem(dialog, 2027), "");
                    CAddBudgetCategoryDialog* d =
                        static_cast<CAddBudgetCategoryDialog*>(CWnd::FromHandlePermanent(dialog));
                    d->GetAmountField()->SetText("30");
                    d->UpdateOkButton();
                    message = AnswerMessage(dialog, IDC_MESSAGE_BUTTON1, [&] { ClickItem(dialog, IDOK); });
                    stayed = ::IsWindowVisible(dialog) != FALSE;
                    ClickItem(dialog, IDCANCEL);
                  });
  EXPECT_NE(std::string::npos, message.find("The Expense category 'Fuel' already exists.")) << message;
  EXPECT_TRUE(stayed);

}

TEST_F(BudgetPanelTest, ADoubleClickEditsTheItemAndTheDeleteKeyRemovesIt) {
  OpenBudget();
  int64_t id = -1;
  ASSERT_TRUE(frame.GetDatabase()->AddBudgetItem(fuel, CBudgetItem::kExpense, 125.0, &id));
  budget->RefreshBudgetList();
  ASSERT_GE(Find("Fuel", "Expense"), 0);
  // Edit Category on the selected item: the dialog shows it, and the new amount is stored.
  std::string shownAmount, shownKind;
  Rows().DeselectAll();
  const int row = Find("Fuel", "Expense");
  Rows().SelectRowAtIndex(row);
  DriveModal("Edit Budget Category", [&] { budget->SendMessage(WM_COMMAND, CBudgetPanel::kEditCommand, 0); },
                  [&](HWND dialog) {
                    CAddBudgetCategoryDialog* d =
                        static_cast<CAddBudgetCategoryDialog*>(CWnd::FromHandlePermanent(dialog));
                    shownAmount = Text(d->GetAmountField()->GetText());
                    shownKind = d->GetKindList()->GetLBText(d->GetKindList()->GetCurSel());
                    d->GetAmountField()->SetText("90");
                    d->UpdateOkButton();
                    ClickItem(dialog, IDOK);
                  });
  EXPECT_EQ("125.00", shownAmount);
  EXPECT_EQ("Expense", shownKind);
  EXPECT_EQ("$90.00", At(Find("Fuel", "Expense"), 3));
  gui::SavePng(gui::Capture(budget->m_hWnd, true), std::string(LEDGERINE_SOURCE_DIR) + "/build/win/budget-items.png");

  // Delete with the key, answered Yes.
  Rows().DeselectAll();
  Rows().SelectRowAtIndex(Find("Fuel", "Expense"));
  const std::string question = AnswerMessage(nullptr, IDC_MESSAGE_BUTTON1, [&] {
    ::SetFocus(Rows().m_hWnd);
    gui::PostKey(Rows().m_hWnd, VK_DELETE);
    gui::SettleInput();
  });
  EXPECT_NE(std::string::npos, question.find("Are you sure you want to delete the selected budget categories?"));
  EXPECT_EQ(-1, Find("Fuel", "Expense"));
}

}  // namespace

namespace {

// Chooses a command from the popup menu that opens meanwhile, as a user would with the keys: a
// timer inside the menu's own loop waits for the menu, goes to the item and presses Enter. The
// menu's commands and their enabling are noted; a missing command closes the menu.
struct MenuChoice {
  UINT command = 0;
  std::vector<UINT> commands;
  std::vector<bool> enabled;
  bool shown = false;
};
MenuChoice* g_menuChoice = nullptr;

void CALLBACK ChooseFromMenu(HWND, UINT, UINT_PTR id, DWORD) {
  HWND menuWindow = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    char cls[16] = "";
    ::GetClassNameA(top, cls, sizeof cls);
    if (::IsWindowVisible(top) && std::string(cls) == "#32768") *reinterpret_cast<HWND*>(data) = top;
    return *reinterpret_cast<HWND*>(data) == nullptr;
  }, (LPARAM)&menuWindow);
  if (menuWindow == nullptr || g_menuChoice == nullptr) return;
  ::KillTimer(nullptr, id);
  MenuChoice* choice = g_menuChoice;
  choice->shown = true;
  HMENU menu = (HMENU)::SendMessageA(menuWindow, MN_GETHMENU, 0, 0);
  int steps = 0, target = -1;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    if (::GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR) continue;
    const UINT command = ::GetMenuItemID(menu, i);
    choice->commands.push_back(command);
    choice->enabled.push_back((::GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_GRAYED) == 0);
    if (command == choice->command) target = steps;
    ++steps;
  }
  if (target < 0) {
    gui::PostKey(nullptr, VK_ESCAPE);
    return;
  }
  // Home takes the first item whatever the pointer lit up.
  gui::PostKey(nullptr, VK_HOME);
  for (int i = 0; i < target; ++i) gui::PostKey(nullptr, VK_DOWN);
  gui::PostKey(nullptr, VK_RETURN);
}

// Right-clicks the point of the window and chooses the command from the menu that opens.
// The menu opened by the input (a right click, a key); false when no menu showed.
bool ChooseFromMenuOpenedBy(const std::function<void()>& open, UINT command) {
  MenuChoice choice;
  choice.command = command;
  g_menuChoice = &choice;
  ::SetTimer(nullptr, 0, 30, ChooseFromMenu);
  open();
  gui::PumpUntil([&] { return choice.shown; }, 10000);
  gui::SettleInput();
  g_menuChoice = nullptr;
  return choice.shown;
}

void ChooseFromContextMenu(HWND window, POINT at, UINT command) {
  ChooseFromMenuOpenedBy([&] { gui::RightClick(window, at.x, at.y); }, command);
}

// A right click with Shift held.
void ShiftRightClick(HWND window, POINT at) {
  INPUT key = {};
  key.type = INPUT_KEYBOARD;
  key.ki.wVk = VK_SHIFT;
  ::SendInput(1, &key, sizeof key);
  gui::RightClick(window, at.x, at.y);
  key.ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(1, &key, sizeof key);
  gui::SettleInput();
}

POINT RowPoint(CColumnViewControl& list, int index) {
  const auto& r = list.GetRowAt(index)->m_rect;
  return POINT{60, (LONG)((r.top + r.bottom) / 2)};
}

// What the totals dialog shows: the captions and the count and total of each column, the
// difference when it shows, and whether its caption carries the program's icon.
struct TotalsShown {
  std::string captions, first, second, difference;
  bool icon = false;
};
TotalsShown ReadTotals(HWND dialog) {
  auto item = [&](int id) {
    char text[128] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return std::string(text);
  };
  TotalsShown shown;
  shown.captions = item(2187) + "|" + item(2186);
  shown.first = item(2197) + " " + item(2200);
  shown.second = item(2196) + " " + item(2199);
  if (::IsWindowVisible(::GetDlgItem(dialog, 2188))) shown.difference = item(2188);
  shown.icon = ::SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0) != 0;
  return shown;
}

// The totals dialog that the input opens, read and closed.
TotalsShown TotalsOpenedBy(const std::function<void()>& input) {
  TotalsShown shown;
  DriveModal("Selected Transaction Information", input, [&](HWND dialog) {
    shown = ReadTotals(dialog);
    ::PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  return shown;
}

// The lines selected with the mouse (a click, then Ctrl+clicks).
void SelectRows(CColumnViewControl& list, std::initializer_list<int> rows) {
  bool first = true;
  for (int row : rows) {
    const POINT p = RowPoint(list, row);
    gui::Click(list.m_hWnd, p.x, p.y, first ? 0 : VK_CONTROL);
    first = false;
  }
  gui::SettleInput();
}

// Show Total for Selected Transactions, from the right-click menu, by a right click with
// Shift held and from the menu Shift+F10 opens, shows the selected lines in the two columns of
// the totals dialog.
TEST_F(ReportPanelTest, ShowTotalOpensTheTwoColumnTotalsFromTheMenuAndWithShift) {
  Open(CReportPanel::kByCategory);
  SelectRows(List(), {0, 1, 3});  // Groceries, Fuel and the Total row
  const TotalsShown menu = TotalsOpenedBy([&] {
    ChooseFromContextMenu(List().m_hWnd, RowPoint(List(), 1), CReportDisplayControl::kShowTotalCommand);
  });
  EXPECT_EQ("Payment|Deposit", menu.captions);
  EXPECT_EQ("2 $400.00", menu.first);
  EXPECT_EQ("0 ", menu.second);
  EXPECT_EQ("", menu.difference);
  EXPECT_TRUE(menu.icon);
  const TotalsShown shifted = TotalsOpenedBy([&] { ShiftRightClick(List().m_hWnd, RowPoint(List(), 1)); });
  EXPECT_EQ(menu.first, shifted.first);
  EXPECT_EQ(menu.captions, shifted.captions);
  // Shift+F10 opens the menu for the selected lines: its Shift is the key's, not a Shift+right-click.
  bool menuShown = false;
  const TotalsShown keyed = TotalsOpenedBy([&] {
    menuShown = ChooseFromMenuOpenedBy([&] { gui::PostKey(List().m_hWnd, VK_F10, VK_SHIFT); },
                                       CReportDisplayControl::kShowTotalCommand);
  });
  EXPECT_TRUE(menuShown);
  EXPECT_EQ(menu.first, keyed.first);
}

// Enter on an income line of the net income summary opens its deposits: the "Deposit" column,
// the "Total Income" row in blue, the program's icon, and the totals of its rows on the deposit
// side.
TEST_F(NetIncomePanelTest, AnIncomeLinesDrillDownShowsItsDepositsAndTotalIncome) {
  Open(CReportPanel::kNetIncomeSummary);
  const int groceries = FindRow("Groceries");  // the income line comes first
  ASSERT_GE(groceries, 0);
  SelectRows(List(), {groceries});
  std::string title, lastColumn, label, amount;
  uint32_t labelColour = 0;
  bool icon = false, iconDrawn = false;
  SideTotals payments, deposits;
  DriveModal("Transactions For Category", [&] { gui::PostKey(List().m_hWnd, VK_RETURN); }, [&](HWND dialog) {
    CReportDrillDownDialog* d = static_cast<CReportDrillDownDialog*>(CWnd::FromHandlePermanent(dialog));
    CReportDisplayControl* list = d->GetList();
    const int rows = list->GetDisplayRowCount();
    if (rows > 1) {
      lastColumn = Text(list->GetColumnAt(7)->m_title);
      label = Text(list->GetRowAt(rows - 1)->GetColumnText(1));
      amount = Text(list->GetRowAt(rows - 1)->GetColumnText(7));
      labelColour = list->GetRowAt(rows - 1)->GetColumnTextColor(1);
      list->DeselectAll();
      list->SelectRowAtIndex(0);
      list->SelectRowAtIndex(1);
      list->GetSelectedTotals(&payments, &deposits);
    }
    icon = ::SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0) != 0 || ::SendMessageA(dialog, WM_GETICON, ICON_BIG, 0) != 0;
    // The caption shows the icon: its corner differs from the same caption without one.
    const gui::Picture with = gui::Capture(dialog);
    HICON small = (HICON)::SendMessageA(dialog, WM_SETICON, ICON_SMALL, 0);
    HICON big = (HICON)::SendMessageA(dialog, WM_SETICON, ICON_BIG, 0);
    ::SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    const gui::Picture without = gui::Capture(dialog);
    ::SendMessageA(dialog, WM_SETICON, ICON_SMALL, (LPARAM)small);
    ::SendMessageA(dialog, WM_SETICON, ICON_BIG, (LPARAM)big);
    for (int y = 2; y < 24 && y < with.height && y < without.height; ++y) {
      for (int x = 2; x < 26; ++x) iconDrawn = iconDrawn || with.At(x, y) != without.At(x, y);
    }
    char text[128] = "";
    ::GetWindowTextA(dialog, text, sizeof text);
    title = text;
    ::PostMessage(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ("Transactions for Groceries", title);
  EXPECT_EQ("Deposit", lastColumn);
  EXPECT_EQ("Total Income", label);
  EXPECT_EQ("$1,076.00", amount);  // the deposit and the card's credit
  EXPECT_EQ(kNetIncomeBlue, labelColour);
  EXPECT_TRUE(icon);
  EXPECT_TRUE(iconDrawn);
  EXPECT_EQ(0, payments.count);
  EXPECT_EQ(2, deposits.count);
  EXPECT_EQ(107600, deposits.sumCents);
}

// "Uncategorized" is excluded from the net income summary through the right-click menu like any
// category: its row stays, red, and its payment leaves the totals.
TEST_F(NetIncomePanelTest, UncategorizedIsExcludedFromTheMenuLikeAnyCategory) {
  Open(CReportPanel::kNetIncomeSummary);
  const int row = FindRow("Uncategorized");
  ASSERT_GE(row, 0);
  SelectRows(List(), {row});
  ChooseFromContextMenu(List().m_hWnd, RowPoint(List(), row), CReportPanel::kExcludeCommand);
  gui::PumpUntil([&] { return Cell(FindRow("Total Expense"), 3) == "$400.00"; }, 3000);
  EXPECT_EQ("$400.00", Cell(FindRow("Total Expense"), 3));
  EXPECT_EQ("$676.00", Cell(FindRow("Net Income"), 3));
  EXPECT_EQ(kReportExcludedColour, List().GetRowAt(FindRow("Uncategorized"))->GetColumnTextColor(3));
  SelectRows(List(), {FindRow("Uncategorized")});
  ChooseFromContextMenu(List().m_hWnd, RowPoint(List(), FindRow("Uncategorized")), CReportPanel::kIncludeCommand);
  gui::PumpUntil([&] { return Cell(FindRow("Net Income"), 3) == "$626.00"; }, 3000);
  EXPECT_EQ("$626.00", Cell(FindRow("Net Income"), 3));
}

// Create Budget from the toolbar says how many items it wrote over how many months, and the
// totals of selected items show their budget amounts, spending beside income.
TEST_F(BudgetPanelTest, CreateBudgetReportsItsMonthsAndSelectedItemsShowTheirTotals) {
  OpenBudget();
  const int32_t months = CountCalendarMonths(now - 30 * kDay, now - 3 * kDay);
  RECT r = {};
  HWND bar = budget->GetToolBar()->m_hWnd;
  ASSERT_TRUE(::SendMessageA(bar, TB_GETRECT, CBudgetPanel::kCreateCommand, (LPARAM)&r));
  const std::string message = AnswerMessage(nullptr, IDC_MESSAGE_BUTTON1, [&] {
    gui::Click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    gui::SettleInput();
  });
  EXPECT_NE(std::string::npos, message.find("The budget was created with 3 items.")) << message;
  if (months == 1) {
    EXPECT_NE(std::string::npos, message.find("one month")) << message;
  } else {
    EXPECT_NE(std::string::npos, message.find("of the 2 months from")) << message;
  }
  auto perMonth = [&](double amount) { return FormatCurrencyCentsNarrow(AmountToCents(amount / months)); };
  ASSERT_GE(Find("Fuel"), 0);
  SelectRows(Rows(), {Find("Groceries", "Income"), Find("Groceries", "Expense"), Find("Fuel"), Find("Total Expenses")});
  const TotalsShown shown = TotalsOpenedBy([&] {
    ChooseFromContextMenu(Rows().m_hWnd, RowPoint(Rows(), Find("Fuel")), CReportDisplayControl::kShowTotalCommand);
  });
  EXPECT_EQ("Expense|Income", shown.captions);
  EXPECT_EQ("2 " + perMonth(400), shown.first);
  EXPECT_EQ("1 " + perMonth(1076), shown.second);
  EXPECT_EQ(perMonth(676), shown.difference);
}

}  // namespace

namespace {

// Ctrl+W sizes a report's columns to their contents and stores the widths; Ctrl+F opens the
// find dialog over the list, as in every list.
TEST_F(ReportPanelTest, CtrlWSizesTheColumnsAndCtrlFFinds) {
  Open(CReportPanel::kByCategory);
  for (int c = 0; c < List().GetColumnCount(); ++c) List().SetColumnWidth(c, 12);
  gui::Click(List().m_hWnd, RowPoint(List(), 0).x, RowPoint(List(), 0).y);
  gui::PostKey(List().m_hWnd, 'W', VK_CONTROL);
  gui::SettleInput();
  EXPECT_GT(List().GetColumnWidth(1), 40);  // "Uncategorized" is read in full
  CKeelString stored;
  frame.GetOptionString(CLedgerineConfiguration::kColumnWidthsSection, CKeelString("CategoryExpenseReport"), &stored);
  EXPECT_EQ(std::to_string(List().GetColumnWidth(0)) + "," + std::to_string(List().GetColumnWidth(1)),
            Text(stored).substr(0, Text(stored).find(',', Text(stored).find(',') + 1)));
  bool found = false;
  DriveModal("Find Text", [&] { gui::PostKey(List().m_hWnd, 'F', VK_CONTROL); }, [&](HWND dialog) {
    found = dialog != nullptr && ::IsWindowVisible(dialog);
    ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(found);
}

}  // namespace

// The detail at its opening size shows its amounts and totals without scrolling: a book of
// imported rows with long memos, no payee and no category, in an account of a long name.
TEST_F(NetIncomePanelTest, TheDetailShowsItsTotalsAtItsOpeningSize) {
  CLedgerineDatabaseInterface* db = frame.GetDatabase();
  int64_t everyday = -1, id = -1;
  ASSERT_TRUE(db->AddAccount("Everyday Checking", "", 0, &everyday));
  const char* memos[] = {"INSTANT TELLER WITHDRAWAL;7-ELEVEN 32C1A;Automated Banking Machine",
                         "SERVICE CHARGE REWARDS;In-branch banking",
                         "GOV'T DEPOSIT WITH S/C CREDIT;K2 GA FE;GOVT CANADA DEPOSIT"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(db->AddTransaction(everyday, now - (8 - i) * kDay, 0, "", i == 2 ? 1 : 0, -1, -1, 60.0 + i, 0,
                                   memos[i], &id));
  }
  frame.GetLists().LoadAll();
  Open(CReportPanel::kNetIncomeDetail);
  auto widths = [&] {
    std::vector<int> shown;
    for (int c = 0; c < List().GetColumnCount(); ++c) shown.push_back(List().GetColumnWidth(c));
    return shown;
  };
  // The right edge of the Total column, against the list's rows area.
  auto fits = [&] {
    RECT client;
    List().GetClientRect(&client);
    int right = 0;
    for (int w : widths()) right += w;
    return right - List().GetStretchSurplus() <= client.right - ::GetSystemMetrics(SM_CXVSCROLL);
  };
  ASSERT_EQ(8, List().GetColumnCount());
  EXPECT_TRUE(fits());
  const std::vector<int> opened = widths();
  // The memos gave way; the account's name and the amounts keep their widths.
  EXPECT_GE(opened[2], List().GetColumnContentWidth(2));
  EXPECT_GE(opened[6], List().GetColumnContentWidth(6));
  EXPECT_LT(opened[4], List().GetColumnContentWidth(4));
  // A wider panel gives the memos their room back, a narrower one takes it again; neither is
  // stored.
  panel->MoveWindow(0, 0, 1560, 560, TRUE);
  gui::PumpPending();
  EXPECT_GE(List().GetColumnWidth(4), List().GetColumnContentWidth(4));
  panel->MoveWindow(0, 0, 900, 560, TRUE);
  gui::PumpPending();
  EXPECT_TRUE(fits());
  EXPECT_LT(List().GetColumnWidth(4), opened[4]);
}

// Widths stored when other rows were shown (a date column as wide as headings it no longer
// holds): at the opening size the columns give up what they hold beyond their cells, and the
// totals are in view; the stored widths stay as they were.
TEST_F(NetIncomePanelTest, TheDetailGivesUpStoredRoomBeyondItsCells) {
  CLedgerineDatabaseInterface* db = frame.GetDatabase();
  int64_t id = -1;
  ASSERT_TRUE(db->AddTransaction(main, now - kDay, 0, "", 0, -1, -1, 60.0, 0,
                                 "INSTANT TELLER WITHDRAWAL;7-ELEVEN 32C1A;Automated Banking Machine", &id));
  const CKeelString stored("61,275,110,197,400,101,73,69");
  ASSERT_TRUE(frame.SetOptionString(CLedgerineConfiguration::kColumnWidthsSection, CKeelString("NetIncomeDetailReport"),
                                    stored));
  Open(CReportPanel::kNetIncomeDetail);
  ASSERT_EQ(8, List().GetColumnCount());
  RECT client;
  List().GetClientRect(&client);
  int right = -List().GetStretchSurplus();
  for (int c = 0; c < List().GetColumnCount(); ++c) right += List().GetColumnWidth(c);
  EXPECT_LE(right, client.right - ::GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(std::max(List().GetColumnContentWidth(1), List().GetColumnTitleWidth(1)), List().GetColumnWidth(1));
  EXPECT_EQ(std::max(List().GetColumnContentWidth(3), List().GetColumnTitleWidth(3)), List().GetColumnWidth(3));
  CKeelString value;
  frame.GetOptionString(CLedgerineConfiguration::kColumnWidthsSection, CKeelString("NetIncomeDetailReport"), &value);
  EXPECT_EQ(Text(stored), Text(value));
}
