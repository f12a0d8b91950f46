// The charts in the real program, driven from a second process: chart kinds opened from the task
// tree's chart groups, the display interval and the payee and category chosen in the filter bar
// with real input, what each chart draws read back from the screen, and the choices remembered
// in the configuration and shown again after the program was started anew. Every step waits on
// what the program shows, not on time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "model/BudgetItem.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/resource.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const int64_t kDay = 864000000000LL;
const UINT kChartId = 560;
const UINT kFilterBarId = 225;
const UINT kIntervalListId = 2076;
const UINT kPayeeListId = 2077;
const UINT kCategoryListId = 2074;
const UINT kUpdateChartCommand = 4018;

// The task tree of a book with one checking and one savings account, in a window 990 pixels
// high, "Charts" open as it starts: its groups' headers and, once a group is open, its tasks
// (headers 35 pixels apart while closed; tasks from 28 pixels below their header, 24 apart).
const POINT kIncomeWorthGroup = {80, 316};
const POINT kNetIncome = {80, 344};
const POINT kNetWorth = {80, 368};
// With "Income and Worth" open.
const POINT kPayeeGroup = {80, 438};
const POINT kPayeeIncome = {80, 466};
const POINT kPayeeBalance = {80, 514};
const POINT kBudgetGroup = {80, 608};
const POINT kBudgetExpense = {80, 684};
// After a new start, with only "Payee / Category" opened.
const POINT kPayeeGroupAlone = {80, 386};
const POINT kPayeeIncomeAlone = {80, 414};

std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

int64_t Now() {
  FILETIME ft;
  ::GetSystemTimeAsFileTime(&ft);
  return (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
}

// Pixels of the colour in the picture.
int CountColour(const gui::Picture& picture, COLORREF colour) {
  const RECT all = {0, 0, picture.width, picture.height};
  return picture.CountColor(all, colour);
}

int64_t CategoryNamed(CLedgerineDatabaseInterface* db, const char* name) {
  CKeelOptimizedMap all;
  int64_t found = -1;
  if (!db->LoadCategories(&all)) return -1;
  for (void* v = all.GetFirst(); v != nullptr; v = all.GetNext()) {
    CCategoryEntry* c = static_cast<CCategoryEntry*>(v);
    CKeelString n(c->Name);
    if (found == -1 && !n.IsEmpty() && std::string(n.GetNarrowText()) == name) found = c->ID;
  }
  all.EndIteration();
  for (void* v = all.GetFirst(); v != nullptr; v = all.GetNext()) delete static_cast<CCategoryEntry*>(v);
  all.EndIteration();
  return found;
}

class ChartsInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    CLedgerineDatabaseInterface db;
    ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
    int64_t main = -1, savings = -1, groceries = -1, salary = -1, market = -1, id = -1;
    ASSERT_TRUE(db.AddAccount("Main", "", 0, &main));
    ASSERT_TRUE(db.AddAccount("Reserve", "", 1, &savings));
    // A new book has its groceries already.
    groceries = CategoryNamed(&db, "Groceries");
    ASSERT_NE(-1, groceries);
    ASSERT_TRUE(db.AddCategory("Salary", true, true, true, true, true, true, true, &salary));
    ASSERT_TRUE(db.AddPayee("Green Market", &market));
    ASSERT_TRUE(db.AddPayee("Employer", &m_employer));
    // Twenty months of pay and groceries, and a transfer to savings each quarter.
    const int64_t now = Now();
    for (int i = 0; i < 20; ++i) {
      const int64_t date = now - (600 - 30 * i) * kDay;
      ASSERT_TRUE(db.AddTransaction(main, date, 0, "", 1, m_employer, salary, 2000.0 + 10 * i, 0, "", &id));
      ASSERT_TRUE(db.AddTransaction(main, date + kDay, 0, "", 0, market, groceries, 300.0 + i, 0, "", &id));
      if (i % 3 == 0) {
        ASSERT_TRUE(db.AddTransaction(savings, date + 2 * kDay, 0, "", 1, -1, salary, 500.0, 0, "", &id));
      }
    }
    ASSERT_TRUE(db.AddBudgetItem(groceries, CBudgetItem::kExpense, 280, &id));
    ASSERT_TRUE(db.AddBudgetItem(salary, CBudgetItem::kIncome, 2100, &id));
    m_salary = salary;
    ASSERT_TRUE(db.Close());
    Start();
  }
  void TearDown() override { Stop(); }
  void Start() {
    // The first start writes the folder and a tall window; a later one keeps what the program wrote.
    if (!m_started) {
      ASSERT_TRUE(m_installation.WriteConfig("[FileFolder]\r\nDatabasePath=" + m_folder +
                                             "\\\r\n[LastPosition]\r\nMainFrame=0,0,1500,990\r\n"));
    }
    m_started = true;
    m_program.reset(new e2e::RunningProgram(m_installation.Program()));
    m_frame = m_program->WaitForWindow("Ledgerine Database [" + m_folder + "\\]", 30000, nullptr);
    ASSERT_NE(nullptr, m_frame);
    EXPECT_TRUE(m_program->WaitForIdle());
    m_display = ::GetDlgItem(m_frame, IDC_MAIN_DISPLAY);
    m_tree = ::GetDlgItem(m_display, IDC_TASK_TREE);
    ASSERT_NE(nullptr, m_tree);
    e2e::Focus(m_frame);
  }
  void Stop() {
    if (m_program && m_program->IsRunning()) {
      if (m_frame != nullptr) ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
      if (m_program->WaitForExit(30000) == -1) {
        ADD_FAILURE() << "the program did not end; stopped";
        ::TerminateProcess(m_program->Process(), 1);
        m_program->WaitForExit();
      }
    }
    m_frame = nullptr;
  }
  void ClickTree(POINT p) {
    e2e::ClickClient(m_tree, p.x, p.y);
    EXPECT_TRUE(e2e::WaitStill(m_tree));
  }
  // Opens a chart task at the point of the tree; the chart window once a chart is drawn in it
  // with the title's colour around, or null.
  HWND OpenChart(POINT task, const char* failure) {
    HWND previous = e2e::FindChild(m_display, kChartId);
    e2e::ClickClient(m_tree, task.x, task.y);
    HWND chart = nullptr;
    gui::PumpUntil([&] {
      chart = e2e::FindChild(m_display, kChartId);
      return chart != nullptr && chart != previous;
    }, 20000);
    if (chart == nullptr || chart == previous) {
      gui::SavePng(gui::Capture(m_frame), CapturePath(failure));
      return nullptr;
    }
    e2e::WaitStill(m_frame);
    return chart;
  }
  // The place of the text among a list's items (the system carries the text over to the
  // program's process); -1 when it has no such item.
  int IndexOf(HWND list, const std::string& text) {
    return (int)::SendMessageA(list, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
  }
  // From the first item down to the one with the text.
  std::vector<WORD> KeysTo(HWND list, const std::string& text) {
    const int index = IndexOf(list, text);
    EXPECT_GT(index, 0) << text;
    std::vector<WORD> keys = {VK_HOME};
    for (int i = 0; i < index; ++i) keys.push_back(VK_DOWN);
    return keys;
  }
  // Chooses an item of one of the bar's lists as a person would: a click drops the list down,
  // the keys move to the item, Enter takes it.
  void ChooseInList(HWND list, const std::vector<WORD>& keys) {
    RECT r;
    ::GetClientRect(list, &r);
    e2e::ClickClient(list, r.right / 2, 10);
    EXPECT_TRUE(e2e::Settle(list));
    // The list is down before the keys go to it.
    EXPECT_TRUE(gui::PumpUntil([&] { return ::SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 10000));
    for (WORD key : keys) e2e::PressKey(key);
    e2e::PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::Settle(list));
    EXPECT_TRUE(gui::PumpUntil([&] { return ::SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 10000));
  }

  e2e::Installation m_installation;
  std::string m_folder;
  bool m_started = false;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
  int64_t m_employer = -1, m_salary = -1;
};

TEST_F(ChartsInTheProgram, KindsOpenFromTheTreeDrawAndKeepTheirChoicesAcrossAStart) {
  // Net worth: its series drawn in their colours, monthly at first.
  ClickTree(kIncomeWorthGroup);
  HWND chart = OpenChart(kNetWorth, "charts-net-worth-failed.png");
  ASSERT_NE(nullptr, chart);
  HWND panel = ::GetParent(chart);
  const gui::Picture monthly = e2e::OnScreen(chart);
  EXPECT_GT(CountColour(monthly, RGB(80, 175, 253)), 50);   // "Net Worth"
  EXPECT_GT(CountColour(monthly, RGB(214, 199, 20)), 50);   // "Checking"
  EXPECT_GT(CountColour(monthly, RGB(162, 222, 158)), 50);  // "Savings"
  HWND interval = e2e::FindChild(panel, kIntervalListId);
  ASSERT_NE(nullptr, interval);
  EXPECT_EQ("Month", e2e::WindowText(interval));
  // The chart was just drawn with the bar's choices: "Update" waits for the next change.
  HWND toolbar = e2e::WaitForToolbar(panel);
  ASSERT_NE(nullptr, toolbar);
  EXPECT_EQ(1, (int)::SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
  EXPECT_EQ(0, (int)::SendMessageA(toolbar, TB_ISBUTTONENABLED, kUpdateChartCommand, 0));

  // Weeks as the interval redraw the chart at once with more points.
  ChooseInList(interval, {VK_UP});
  ASSERT_TRUE(gui::PumpUntil([&] { return e2e::WindowText(interval) == "Week"; }, 10000));
  e2e::WaitStill(chart);
  const gui::Picture weekly = e2e::OnScreen(chart);
  int differ = 0;
  for (int y = 0; y < weekly.height && y < monthly.height; ++y) {
    for (int x = 0; x < weekly.width && x < monthly.width; ++x) differ += weekly.At(x, y) != monthly.At(x, y);
  }
  EXPECT_GT(differ, 500);
  EXPECT_EQ(0, (int)::SendMessageA(toolbar, TB_ISBUTTONENABLED, kUpdateChartCommand, 0));
  // A click on the chart takes the keys away from the list.
  e2e::ClickClient(chart, 200, 20);
  EXPECT_TRUE(e2e::Settle(chart));

  chart = OpenChart(kNetIncome, "charts-net-income-failed.png");
  ASSERT_NE(nullptr, chart);
  EXPECT_GT(CountColour(e2e::OnScreen(chart), RGB(224, 32, 0)), 50);  // "Total Expenses"

  // Payee / category balance of the groceries: the category chosen with the keys.
  e2e::ClickClient(chart, 200, 20);
  EXPECT_TRUE(e2e::Settle(chart));
  ClickTree(kPayeeGroup);
  chart = OpenChart(kPayeeBalance, "charts-payee-balance-failed.png");
  ASSERT_NE(nullptr, chart);
  panel = ::GetParent(chart);
  HWND category = e2e::FindChild(panel, kCategoryListId);
  ASSERT_NE(nullptr, category);
  ChooseInList(category, KeysTo(category, "Groceries"));
  const bool groceries = gui::PumpUntil([&] { return e2e::WindowText(category) == "Groceries"; }, 10000);
  if (!groceries) gui::SavePng(gui::CaptureWithPopups(m_frame), CapturePath("charts-category-failed.png"));
  ASSERT_TRUE(groceries) << e2e::WindowText(category);
  e2e::WaitStill(chart);
  EXPECT_GT(CountColour(e2e::OnScreen(chart), RGB(94, 182, 253)), 50);  // "Running Balance"

  // Payee / category income: the employer and the salary.
  chart = OpenChart(kPayeeIncome, "charts-payee-income-failed.png");
  ASSERT_NE(nullptr, chart);
  panel = ::GetParent(chart);
  HWND payee = e2e::FindChild(panel, kPayeeListId);
  category = e2e::FindChild(panel, kCategoryListId);
  ASSERT_NE(nullptr, payee);
  ASSERT_NE(nullptr, category);
  EXPECT_EQ("", e2e::WindowText(payee));
  ChooseInList(payee, KeysTo(payee, "Employer"));
  ASSERT_TRUE(gui::PumpUntil([&] { return e2e::WindowText(payee) == "Employer"; }, 10000));
  ChooseInList(category, KeysTo(category, "Salary"));
  ASSERT_TRUE(gui::PumpUntil([&] { return e2e::WindowText(category) == "Salary"; }, 10000));
  e2e::WaitStill(chart);
  EXPECT_GT(CountColour(e2e::OnScreen(chart), RGB(22, 144, 12)), 50);

  // The budget's expense comparison: the groceries over their budget, in red.
  ClickTree(kBudgetGroup);
  chart = OpenChart(kBudgetExpense, "charts-budget-failed.png");
  ASSERT_NE(nullptr, chart);

  // The choices are in the configuration once the program has ended...
  Stop();
  const std::string config = e2e::ReadFile(m_installation.Path("Ledgerine.cfg"));
  EXPECT_NE(std::string::npos, config.find("LastPayeeCatIncomePayee=" + std::to_string(m_employer))) << config;
  EXPECT_NE(std::string::npos, config.find("LastPayeeCatIncomeCat=" + std::to_string(m_salary))) << config;

  // ...and the chart shows them again after a new start.
  Start();
  ClickTree(kPayeeGroupAlone);
  chart = OpenChart(kPayeeIncomeAlone, "charts-restart-failed.png");
  ASSERT_NE(nullptr, chart);
  panel = ::GetParent(chart);
  EXPECT_EQ("Employer", e2e::WindowText(e2e::FindChild(panel, kPayeeListId)));
  EXPECT_EQ("Salary", e2e::WindowText(e2e::FindChild(panel, kCategoryListId)));
  EXPECT_GT(CountColour(e2e::OnScreen(chart), RGB(22, 144, 12)), 50);
}

}  // namespace

namespace {

SYSTEMTIME LocalFields(int64_t date) {
  FILETIME utc = {(DWORD)date, (DWORD)(date >> 32)}, local;
  SYSTEMTIME fields = {};
  ::FileTimeToLocalFileTime(&utc, &local);
  ::FileTimeToSystemTime(&local, &fields);
  return fields;
}

// Noon of the first day of the month that lies the given number of months from this one.
int64_t MonthStart(int months) {
  SYSTEMTIME t = LocalFields(Now());
  int month = t.wYear * 12 + (t.wMonth - 1) + months;
  SYSTEMTIME first = {};
  first.wYear = (WORD)(month / 12);
  first.wMonth = (WORD)(month % 12 + 1);
  first.wDay = 1;
  first.wHour = 12;
  FILETIME local, utc;
  ::SystemTimeToFileTime(&first, &local);
  ::LocalFileTimeToFileTime(&local, &utc);
  return (int64_t)(((uint64_t)utc.dwHighDateTime << 32) | utc.dwLowDateTime);
}

// Three years of a household's money, dated back from today, for a picture of every chart kind:
// pay, rent, groceries, power and dining out from checking and a card, the card paid off each
// month, savings, two investment accounts with deposits and dividends, and a budget of income
// and expense items. The charts' choices (accounts, categories, a payee) and a period of this
// month and the eleven before it stand in the configuration the program starts with.
class ChartPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    CLedgerineDatabaseInterface db;
    ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
    int64_t checking = -1, savings = -1, card = -1, broker = -1, retirement = -1;
    ASSERT_TRUE(db.AddAccount("Everyday Checking", "", 0, &checking));
    ASSERT_TRUE(db.AddAccount("Rainy Day Savings", "", 1, &savings));
    ASSERT_TRUE(db.AddAccount("Brokerage", "", 2, &broker));
    ASSERT_TRUE(db.AddAccount("Retirement", "", 2, &retirement));
    ASSERT_TRUE(db.AddAccount("Visa Card", "", 3, &card));
    m_groceries = CategoryNamed(&db, "Groceries");
    ASSERT_NE(-1, m_groceries);
    int64_t salary = -1, rent = -1, power = -1, dining = -1, dividends = -1, id = -1;
    ASSERT_TRUE(db.AddCategory("Salary", true, true, true, true, true, true, true, &salary));
    ASSERT_TRUE(db.AddCategory("Rent", true, true, true, true, true, true, true, &rent));
    ASSERT_TRUE(db.AddCategory("Power", true, true, true, true, true, true, true, &power));
    ASSERT_TRUE(db.AddCategory("Dining Out", true, true, true, true, true, true, true, &dining));
    ASSERT_TRUE(db.AddCategory("Dividends", true, true, true, true, true, true, true, &dividends));
    int64_t payroll = -1, market = -1, landlord = -1, utility = -1, bistro = -1;
    ASSERT_TRUE(db.AddPayee("Acme Payroll", &payroll));
    ASSERT_TRUE(db.AddPayee("Green Market", &market));
    ASSERT_TRUE(db.AddPayee("Landlord", &landlord));
    ASSERT_TRUE(db.AddPayee("City Power", &utility));
    ASSERT_TRUE(db.AddPayee("Corner Bistro", &bistro));
    const int64_t now = Now();
    for (int month = 35; month >= 0; --month) {
      const int64_t start = MonthStart(-month);
      const double wave = (month * 37 % 11) - 5;  // some variation month to month
      auto add = [&](int64_t account, int64_t date, int32_t check, const char* kind, int32_t type, int64_t payee,
                     int64_t category, double amount) {
        // Nothing is dated after today.
        return date > now || db.AddTransaction(account, date, check, kind, type, payee, category, amount, 0, "", &id);
      };
      ASSERT_TRUE(add(checking, start, 0, "", 1, payroll, salary, 3200 + 20 * wave));
      ASSERT_TRUE(add(checking, start + kDay, 101, "", 0, landlord, rent, 1250));
      ASSERT_TRUE(add(checking, start + 4 * kDay, 0, "", 0, market, m_groceries, 182.35 + 6 * wave));
      ASSERT_TRUE(add(checking, start + 16 * kDay, 0, "", 0, market, m_groceries, 164.80 - 4 * wave));
      ASSERT_TRUE(add(checking, start + 9 * kDay, 0, "EFT", 0, utility, power, 96.40 + 9 * wave));
      ASSERT_TRUE(add(card, start + 6 * kDay, 0, "", 2, bistro, dining, 64.25 + 3 * wave));
      ASSERT_TRUE(add(card, start + 20 * kDay, 0, "", 2, bistro, dining, 48.10 - 2 * wave));
      // The card is paid off from checking at the month's end; the payment has no category.
      ASSERT_TRUE(add(card, start + 27 * kDay, 0, "", 0, -1, -1, 112.35 + wave));
      ASSERT_TRUE(add(checking, start + 27 * kDay, 0, "Transfer", 0, -1, -1, 112.35 + wave));
      // Money moved to savings and the investments is no income: it has no category.
      ASSERT_TRUE(add(savings, start + 2 * kDay, 0, "", 1, -1, -1, 300));
      ASSERT_TRUE(add(checking, start + 2 * kDay, 0, "Transfer", 0, -1, -1, 300));
      ASSERT_TRUE(add(broker, start + 3 * kDay, 0, "", 1, -1, -1, 400));
      ASSERT_TRUE(add(broker, start + 18 * kDay, 0, "", 1, -1, dividends, 35 + 2 * (35 - month)));
      if (month % 2 == 0) {
        ASSERT_TRUE(add(retirement, start + 5 * kDay, 0, "", 1, -1, -1, 650));
        ASSERT_TRUE(add(retirement, start + 21 * kDay, 0, "", 1, -1, dividends, 22 + (35 - month)));
      }
    }
    const std::pair<int64_t, double> expenses[] = {{m_groceries, 360}, {rent, 1300}, {power, 90}, {dining, 100}};
    for (const auto& [category, amount] : expenses) {
      ASSERT_TRUE(db.AddBudgetItem(category, CBudgetItem::kExpense, amount, &id));
    }
    ASSERT_TRUE(db.AddBudgetItem(salary, CBudgetItem::kIncome, 3300, &id));
    ASSERT_TRUE(db.AddBudgetItem(dividends, CBudgetItem::kIncome, 60, &id));
    ASSERT_TRUE(db.Close());

    // The last twelve months as the period, and the choices of the kinds that ask for them.
    char range[96];
    SYSTEMTIME a = LocalFields(MonthStart(-11)), b = LocalFields(now);
    // To the end of today: an account counts in the investment charts from the moment it was made.
    snprintf(range, sizeof range, "%02d/%02d/%04d||%02d/%02d/%04d 11:59 PM||0", a.wMonth, a.wDay, a.wYear, b.wMonth,
             b.wDay, b.wYear);
    const std::string ids[] = {std::to_string(broker), std::to_string(retirement)};
    std::string config = "[FileFolder]\r\nDatabasePath=" + m_folder + "\\\r\n[LastPosition]\r\nMainFrame=0,0,1500,990\r\n" +
                         "[DateRange]\r\nLastDate=" + range + "\r\n[LastSelection]\r\n" +
                         "LastIndividualReturnAccount=" + ids[0] + "\r\nLastIndividualBalanceAccount=" + ids[0] +
                         "\r\nLastSelectedReturnAccount_0=" + ids[0] + "\r\nLastSelectedReturnAccount_1=" + ids[1] +
                         "\r\nLastSelectedBalanceAccount_0=" + ids[0] + "\r\nLastSelectedBalanceAccount_1=" + ids[1] +
                         "\r\nLastIndividualBalanceCategory=" + std::to_string(dividends) +
                         "\r\nLastPayeeCatExpenseCat=" + std::to_string(m_groceries) +
                         "\r\nLastPayeeCatIncomePayee=" + std::to_string(payroll) +
                         "\r\nLastPayeeCatIncomeCat=" + std::to_string(salary) +
                         "\r\nLastPayeeCatBalanceCat=" + std::to_string(dining) +
                         "\r\nLastPayeeThreeYearCat=" + std::to_string(m_groceries) + "\r\n";
    ASSERT_TRUE(m_installation.WriteConfig(config));
    m_program.reset(new e2e::RunningProgram(m_installation.Program()));
    m_frame = m_program->WaitForWindow("Ledgerine Database [" + m_folder + "\\]", 30000, nullptr);
    ASSERT_NE(nullptr, m_frame);
    EXPECT_TRUE(m_program->WaitForIdle());
    m_display = ::GetDlgItem(m_frame, IDC_MAIN_DISPLAY);
    m_tree = ::GetDlgItem(m_display, IDC_TASK_TREE);
    ASSERT_NE(nullptr, m_tree);
    e2e::Focus(m_frame);
  }
  void TearDown() override { EXPECT_TRUE(e2e::EndProgram(m_program.get(), m_frame)); }

  e2e::Installation m_installation;
  std::string m_folder;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
  int64_t m_groceries = -1;
};

}  // namespace

// Each chart kind opened from its group of the task tree with the mouse, drawn with its labels,
// and pictured as the user sees it (the README's pictures). The groups' headers stand 35 pixels
// apart while closed; an open group's tasks follow 28 pixels below its header, 24 apart, and
// move the headers below it down by their height and 4 pixels. A group that holds the chosen
// task stays open: the next group is opened and its first task chosen before the one above it
// is closed.
TEST_F(ChartPictures, EveryKindIsPicturedFromTheProgram) {
  const struct {
    int header;              // while every group above it is closed
    std::vector<int> kinds;  // in the order of the group's tasks
  } groups[] = {
      {397, {1, 0}},                    // "Income and Worth"
      {432, {2, 3, 4, 5, 6, 7, 8}},     // "Investments"
      {467, {10, 9, 11, 12}},           // "Payee / Category"
      {502, {17, 16}},                  // "Total Income / Expense"
      {537, {13, 14, 15}},              // "Budget"
  };
  int pictured = 0;
  for (size_t g = 0; g < sizeof groups / sizeof groups[0]; ++g) {
    const int above = g == 0 ? 0 : 24 * (int)groups[g - 1].kinds.size() + 4;
    int header = groups[g].header + above;
    e2e::ClickClient(m_tree, 80, header);
    EXPECT_TRUE(e2e::WaitStill(m_tree));
    for (size_t i = 0; i < groups[g].kinds.size(); ++i) {
      const int kind = groups[g].kinds[i];
      SCOPED_TRACE(kind);
      HWND previous = e2e::FindChild(m_display, kChartId);
      e2e::ClickClient(m_tree, 80, header + 28 + 24 * (int)i);
      HWND chart = nullptr;
      const bool opened = gui::PumpUntil([&] {
        chart = e2e::FindChild(m_display, kChartId);
        return chart != nullptr && chart != previous;
      }, 20000);
      if (!opened) gui::SavePng(gui::Capture(m_frame), CapturePath(("chart-kind-" + std::to_string(kind) + "-failed.png").c_str()));
      ASSERT_TRUE(opened);
      EXPECT_TRUE(e2e::WaitStill(m_frame));
      // Drawn with its texts: a title, the axes' values and categories, and labels at points.
      EXPECT_GT(CountColour(e2e::OnScreen(chart), RGB(40, 40, 40)), 1500);
      gui::SavePng(e2e::OnScreen(::GetParent(chart)), CapturePath(("chart-kind-" + std::to_string(kind) + ".png").c_str()));
      ++pictured;
      if (i == 0 && g > 0) {
        e2e::ClickClient(m_tree, 80, groups[g - 1].header);
        EXPECT_TRUE(e2e::WaitStill(m_tree));
        header = groups[g].header;
      }
    }
  }
  EXPECT_EQ(18, pictured);
}
