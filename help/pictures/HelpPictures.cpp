// Takes the help pages' pictures from the real program: a book with an account of each type,
// categories, memorized transactions, a budget and stock positions is written, the program is
// started on it, and each dialog and view that a page is about is opened as a user opens it
// (ribbon and toolbar commands, clicks in the task tree, a list's rows and a date field) and
// pictured as it stands on the screen. Not a test: help/tools/take_pictures.sh runs it and puts
// the pictures into help/images.
//   help_pictures.exe --gtest_also_run_disabled_tests <folder>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CheckPrintFormat.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/maintenance_resource.h"
#include "resources/reports_resource.h"
#include "resources/resource.h"
#include "resources/schedules_resource.h"
#include "resources/stocks_resource.h"
#include "shell/tests/ProgramDriver.h"
#include "ui/ColumnViewControl.h"

namespace {

const char kDialogClass[] = "#32770";
const int64_t kDay = 864000000000LL;
const int kListId = CColumnViewControl::kControlId;
const int kReportRangeId = 2203;
const int kChartAccountsId = 2151;
std::string g_folder;

int64_t Now() {
  SYSTEMTIME st;
  ::GetSystemTime(&st);
  FILETIME ft;
  ::SystemTimeToFileTime(&st, &ft);
  return (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
}

// The book the pictures show: five accounts (checking, savings, investment, card, loan), a year
// of pay, rent, groceries and bills, memorized transactions, a budget and three stocks.
bool WriteBook(const std::string& folder) {
  CLedgerineDatabaseInterface db;
  if (!e2e::OpenNewDatabase(&db, folder)) return false;
  bool ok = true;
  int64_t checking = -1, savings = -1, brokerage = -1, visa = -1, loan = -1, id = -1;
  ok = ok && db.AddAccount("Everyday Checking", "Main bank account", 0, &checking);
  ok = ok && db.AddAccount("Rainy Day", "", 1, &savings);
  ok = ok && db.AddAccount("Brokerage", "", 2, &brokerage);
  ok = ok && db.AddAccount("Visa", "", 3, &visa);
  ok = ok && db.AddAccount("Car Loan", "", 4, &loan);
  struct Named {
    const char* name;
    int64_t id;
  };
  Named categories[] = {{"Salary", -1}, {"Rent", -1}, {"Groceries", -1}, {"Electricity", -1},
                        {"Fuel", -1}, {"Dining Out", -1}, {"Transfer", -1}, {"Dividends", -1}, {"Car Payment", -1}};
  for (Named& c : categories) ok = ok && db.AddCategory(c.name, true, true, true, true, true, true, true, &c.id);
  Named payees[] = {{"Acme Payroll", -1}, {"Oak Street Rentals", -1}, {"Green Valley Market", -1},
                    {"City Power & Light", -1}, {"Fast Fuel", -1}, {"Luigi's Pizzeria", -1},
                    {"Auto Finance Co.", -1}, {"Brokerage Dividends", -1}};
  for (Named& p : payees) ok = ok && db.AddPayee(p.name, &p.id);
  const int64_t now = Now();
  // Twelve months, newest last: pay in, rent and the power bill out by check, groceries twice.
  int32_t check = 1040;
  double balance[5] = {};
  for (int month = 11; month >= 0; --month) {
    const int64_t at = now - (month * 30 + 10) * kDay;
    ok = ok && db.AddTransaction(checking, at, 0, "EFT", 1, payees[0].id, categories[0].id, 3250.0, 0, "Monthly pay", &id);
    ok = ok && db.AddTransaction(checking, at + 1 * kDay, ++check, "", 0, payees[1].id, categories[1].id, 1200.0, 0, "", &id);
    ok = ok && db.AddTransaction(checking, at + 3 * kDay, 0, "EFT", 0, payees[3].id, categories[3].id,
                                 95.0 + 7 * (month % 4), 0, "Electric", &id);
    ok = ok && db.AddTransaction(checking, at + 4 * kDay, 0, "ATM", 0, payees[2].id, categories[2].id,
                                 84.17 + month, 0, "", &id);
    ok = ok && db.AddTransaction(visa, at + 9 * kDay, 0, "", 2, payees[2].id, categories[2].id, 61.05 + 2 * month, 0, "", &id);
    ok = ok && db.AddTransaction(visa, at + 12 * kDay, 0, "", 2, payees[4].id, categories[4].id, 45.0, 0, "", &id);
    ok = ok && db.AddTransaction(visa, at + 15 * kDay, 0, "", 2, payees[5].id, categories[5].id, 38.5, 0, "Friday", &id);
    ok = ok && db.AddTransaction(savings, at + 2 * kDay, 0, "EFT", 1, payees[0].id, categories[6].id, 250.0, 0, "", &id);
    ok = ok && db.AddTransaction(brokerage, at + 20 * kDay, 0, "EFT", 1, payees[7].id, categories[7].id, 40.0 + month, 0, "", &id);
    ok = ok && db.AddTransaction(loan, at + 5 * kDay, 0, "EFT", 0, payees[6].id, categories[8].id, 310.0, 0, "", &id);
    balance[0] += 3250.0 - 1200.0 - (95.0 + 7 * (month % 4)) - (84.17 + month);
    balance[1] += 250.0;
    balance[2] += 40.0 + month;
    balance[3] += 61.05 + 2 * month + 45.0 + 38.5;
    balance[4] -= 310.0;
  }
  ok = ok && db.AddMemorizedTransaction(checking, 0, payees[1].id, categories[1].id, 2, now - 29 * kDay, 0, "Rent", &id);
  ok = ok && db.AddMemorizedTransaction(checking, 1, payees[0].id, categories[0].id, 2, now - 28 * kDay, 0, "Pay day", &id);
  ok = ok && db.AddMemorizedTransaction(checking, 0, payees[3].id, categories[3].id, 2, now - 20 * kDay, 0, "", &id);
  ok = ok && db.AddBudgetItem(categories[0].id, 0, 3250.0, &id) && db.AddBudgetItem(categories[1].id, 1, 1200.0, &id) &&
       db.AddBudgetItem(categories[2].id, 1, 250.0, &id) && db.AddBudgetItem(categories[5].id, 1, 120.0, &id);
  ok = ok && db.AddRenamingRule("GRN VLY", "Green Valley Market", &id) &&
       db.AddRenamingRule("CITY PWR", "City Power & Light", &id);
  int64_t tech = -1, energy = -1;
  ok = ok && db.AddStockSector("Technology", &tech) && db.AddStockSector("Energy", &energy);
  ok = ok && db.SetInvestmentAmount(10000) && db.SetCoreAccountBalance(4250);
  ok = ok && db.AddStockOpenPosition(now - 200 * kDay, "ACME", "Acme Corporation", tech, 100, 20, 25, 23.4, 2000, 500,
                                     0.25, "Long term", &id);
  ok = ok && db.AddStockOpenPosition(now - 90 * kDay, "OILX", "Oil Exploration Inc.", energy, 40, 55, 70, 61.2, 2200,
                                     600, 0.2727, "", &id);
  ok = ok && db.AddStockClosedPosition(now - 300 * kDay, now - 60 * kDay, "WIDG", "Widget Works", tech, 50, 12, 15, 14.5,
                                       5, 600, 150, 120, 0.2, 0.8, "Took the profit", &id);
  ok = ok && db.AddStockWatchListEntry(now - 14 * kDay, "SOLR", "Solar Roofs Ltd.", energy, "Buy below 30", &id);
  ok = ok && db.AddStockWatchListEntry(now - 3 * kDay, "CHIP", "Chip Foundry Co.", tech, "After earnings", &id);
  // The balances the ledgers store when they open, so that the task tree shows them at once.
  const int64_t ids[5] = {checking, savings, brokerage, visa, loan};
  for (int i = 0; i < 5; ++i) ok = ok && db.SetAccountBalance(ids[i], balance[i]);
  return db.Close() && ok;
}

class HelpPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    ASSERT_TRUE(WriteBook(m_folder));
    m_frame = e2e::StartOnDatabase(m_installation, m_folder, &m_program);
    ASSERT_NE(nullptr, m_frame);
    m_display = ::GetDlgItem(m_frame, IDC_MAIN_DISPLAY);
    m_tree = ::GetDlgItem(m_display, IDC_TASK_TREE);
    ASSERT_NE(nullptr, m_tree);
    EXPECT_TRUE(m_program->WaitForIdle());
    e2e::Focus(m_frame);
  }
  void TearDown() override { e2e::EndProgram(m_program.get(), m_frame); }

  // A dialog with a text field never stands still (its caret blinks): once it has handled what
  // was sent, it is given the time of a paint.
  void Save(HWND window, const std::string& name, bool onScreen = false) {
    if (onScreen || window == m_frame) {
      e2e::WaitStill(window);
    } else {
      e2e::Settle(window);
      ::Sleep(400);
    }
    const gui::Picture picture = onScreen ? e2e::OnScreen(window) : gui::Capture(window);
    EXPECT_TRUE(gui::SavePng(picture, g_folder + "\\" + name + ".png")) << name;
  }
  HWND Dialog(const std::string& title) { return m_program->WaitForWindow(title, 15000, kDialogClass); }
  void Close(HWND dialog) {
    if (dialog == nullptr) return;
    // As a user closes it: Escape, else the Cancel button, else the close box's message.
    e2e::Focus(dialog);
    e2e::PressKey(VK_ESCAPE);
    if (e2e::WaitGone(dialog, 5000)) return;
    if (::GetDlgItem(dialog, IDCANCEL) != nullptr) e2e::ClickControl(dialog, IDCANCEL);
    if (e2e::WaitGone(dialog, 5000)) return;
    ::PostMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(e2e::WaitGone(dialog)) << "a dialog stayed open";
  }
  // Posts the command to the window, pictures the dialog of the title and closes it.
  // A resizable dialog whose list would cut its columns off is given the size first.
  void Picture(HWND target, UINT command, const std::string& title, const std::string& name,
               const std::function<void(HWND)>& inside = nullptr, SIZE size = {0, 0}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(e2e::Settle(target));
    ::PostMessageA(target, WM_COMMAND, command, 0);
    HWND dialog = Dialog(title);
    ASSERT_NE(nullptr, dialog) << title;
    if (size.cx > 0) {
      RECT r;
      ::GetWindowRect(dialog, &r);
      ::MoveWindow(dialog, r.left, r.top, size.cx, size.cy, TRUE);
    }
    Save(dialog, name);
    if (inside) inside(dialog);
    Close(dialog);
  }
  // The visible lists (id 8888) of the main display, top first.
  std::vector<HWND> Lists() {
    std::vector<HWND> lists;
    struct Walk {
      std::vector<HWND>* out;
    } walk = {&lists};
    ::EnumChildWindows(
        m_display,
        [](HWND w, LPARAM p) -> BOOL {
          if (::GetDlgCtrlID(w) == kListId && ::IsWindowVisible(w)) reinterpret_cast<Walk*>(p)->out->push_back(w);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    std::sort(lists.begin(), lists.end(), [](HWND a, HWND b) {
      RECT ra, rb;
      ::GetWindowRect(a, &ra);
      ::GetWindowRect(b, &rb);
      return ra.top < rb.top;
    });
    return lists;
  }
  HWND FirstList() {
    std::vector<HWND> lists = Lists();
    return lists.empty() ? nullptr : lists.front();
  }
  // Clicks a task of the tree and waits until the view on the right has changed.
  HWND OpenTask(int y) {
    HWND first = FirstList();
    HWND before = first != nullptr ? ::GetParent(first) : nullptr;
    HWND beforeChart = e2e::FindChild(m_display, kChartAccountsId);
    e2e::ClickClient(m_tree, 80, y);
    HWND panel = nullptr;
    gui::PumpUntil([&] {
      std::vector<HWND> lists = Lists();
      panel = lists.empty() ? nullptr : ::GetParent(lists.front());
      return (panel != nullptr && panel != before) || e2e::FindChild(m_display, kChartAccountsId) != beforeChart;
    }, 20000);
    e2e::WaitStill(m_frame);
    return panel;
  }
  void ToggleGroup(int y, int x = 40) {
    e2e::ClickClient(m_tree, x, y);
    e2e::WaitStill(m_tree);
  }
  // A row of a list: single-line rows of 18 pixels below the header, counted from the list's
  // first row (a ledger opens at its newest rows, so its scroll bar is dragged to the top first).
  void ClickRow(HWND list, int position) {
    ASSERT_NE(nullptr, list);
    ScrollToTop(list);
    HWND header = e2e::FindChild(list, 0, "Header");
    RECT r = {0, 0, 0, 22};
    if (header != nullptr) ::GetClientRect(header, &r);
    EXPECT_TRUE(e2e::ClickListRow(*m_program, list, 60, r.bottom + 5 + 18 * position + 9));
  }
  void ScrollToTop(HWND list) {
    HWND bar = nullptr;
    for (HWND child = ::GetWindow(list, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
      char cls[32] = {};
      ::GetClassNameA(child, cls, sizeof cls);
      if (std::string(cls) == "ScrollBar" && (::GetWindowLongA(child, GWL_STYLE) & SBS_VERT) != 0) bar = child;
    }
    if (bar == nullptr || !::IsWindowVisible(bar)) return;
    ::SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), (LPARAM)bar);
    e2e::WaitStill(list);
  }
  // A borderless window of the program that shows besides the known ones (the calendar).
  HWND NewPopup(HWND except) {
    HWND found = nullptr;
    gui::PumpUntil([&] {
      DWORD pid = ::GetProcessId(m_program->Process());
      struct Find {
        DWORD pid;
        HWND except, frame, found;
      } find = {pid, except, m_frame, nullptr};
      ::EnumWindows(
          [](HWND w, LPARAM p) -> BOOL {
            Find* f = reinterpret_cast<Find*>(p);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(w, &owner);
            char cls[32] = {};
            ::GetClassNameA(w, cls, sizeof cls);
            if (owner == f->pid && w != f->except && w != f->frame && ::IsWindowVisible(w) &&
                std::string(cls) == "#32770") {
              f->found = w;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&find));
      found = find.found;
      return found != nullptr;
    }, 10000);
    return found;
  }

  // A managing panel of the task tree and the dialogs its commands open: those that need no row
  // first, then one row is clicked (by its position in the list, or at a height of the list's
  // client area where rows are not all alike) and those that act on the row.
  struct SCommandPicture {
    UINT command;
    const char* title;
    const char* name;
  };
  struct SManagePanel {
    int task;  // the task's height in the tree
    const char* name;
    std::vector<SCommandPicture> withoutRow;
    int rowY;  // when not 0, where the row is clicked instead of at its position
    int row;
    std::vector<SCommandPicture> onRow;
  };
  // False when the panel did not open: the pictures after it would show the wrong screens.
  bool PictureManagePanel(const SManagePanel& p) {
    SCOPED_TRACE(p.name);
    HWND panel = OpenTask(p.task);
    EXPECT_NE(nullptr, panel);
    if (panel == nullptr) return false;
    Save(panel, p.name, true);
    for (const SCommandPicture& c : p.withoutRow) Picture(panel, c.command, c.title, c.name);
    if (p.rowY != 0) {
      EXPECT_TRUE(e2e::ClickListRow(*m_program, FirstList(), 60, p.rowY));
    } else {
      ClickRow(FirstList(), p.row);
    }
    for (const SCommandPicture& c : p.onRow) Picture(panel, c.command, c.title, c.name);
    return true;
  }

  e2e::Installation m_installation;
  std::string m_folder;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
};

// The task tree of the book: five account groups of one account each, then the closed groups.
// A group's header is 35 pixels below the last line above it, its tasks 28 pixels below its
// header and 24 apart.
const int kCheckingItem = 43;
const int kStockHeader = 330, kChartsHeader = 365, kReportsHeader = 400, kSetupHeader = 435;
// The budget's salary row, below the income heading.
const int kSalaryRowY = 95;

TEST_F(HelpPictures, DISABLED_EveryScreenOfThePages) {
  // The ribbon's commands.
  Picture(m_frame, ID_APP_ABOUT, "About Ledgerine", "about");
  Picture(m_frame, ID_ADD_ACCOUNT, "Add Account", "add-account");
  Picture(m_frame, ID_BACKUP_DATABASE, "Backup Database", "backup-database");
  Picture(m_frame, ID_RESTORE_DATABASE, "Restore Database", "restore-database");
  Picture(m_frame, ID_SET_DATABASE_FOLDER, "Set Database Folder", "set-database-folder");
  Picture(m_frame, ID_SET_DATABASE_PASSWORD, "Set Database Password", "set-database-password");
  Picture(m_frame, ID_ALL_MEMORIZED_TRANSACTIONS, "All Memorized Transactions", "all-memorized-transactions");

  // The checking account's ledger and its dialogs.
  e2e::ClickClient(m_tree, 80, kCheckingItem);
  HWND ledger = nullptr;
  std::vector<HWND> lists;
  gui::PumpUntil([&] { return (lists = Lists()).size() >= 2; }, 20000);
  ASSERT_GE(lists.size(), 2u);
  ledger = lists[0];
  HWND scheduled = lists[1];
  e2e::WaitStill(m_frame);
  Save(m_frame, "ledger");
  Picture(m_frame, ID_EDIT_ACCOUNT, "Edit Account", "edit-account");
  Picture(m_frame, ID_IMPORT_QFX, "Import QFX Transaction Data", "import-qfx");
  Picture(m_frame, ID_IMPORT_CSV, "Import CSV Transaction Data", "import-csv");
  Picture(m_frame, ID_IMPORT_QIF_ACCOUNT, "Import QIF Account Definition", "import-qif");
  Picture(ledger, ID_ADD_TRANSACTION, "Add Transaction", "add-transaction", [&](HWND dialog) {
    // The date field's calendar opens at the pointer.
    HWND field = e2e::FindChild(dialog, 265);
    if (field == nullptr) return;
    RECT r;
    ::GetClientRect(field, &r);
    e2e::ClickClient(field, r.right - 8, r.bottom / 2);
    HWND calendar = NewPopup(dialog);
    if (calendar == nullptr) return;
    Save(calendar, "calendar");
    e2e::PressKey(VK_ESCAPE);
    e2e::WaitGone(calendar);
  });
  Picture(ledger, ID_TRANSFER_FUNDS, "Transfer Funds", "transfer-funds");
  ClickRow(ledger, 3);
  Picture(ledger, ID_EDIT_TRANSACTION, "Edit Transaction", "edit-transaction");
  Picture(ledger, ID_ASSIGN_CATEGORY, "Assign Category to Transactions", "assign-category");
  Picture(ledger, ID_ASSIGN_PAYEE, "Assign Payee to Transactions", "assign-payee");
  Picture(ledger, ID_SHOW_CONTAINING_TEXT, "Show Entries Containing Text", "show-entries-containing-text");
  Picture(ledger, ID_QUICK_REPORT, "Transaction Report", "transaction-report", nullptr, {760, 420});
  // The rent, paid by check.
  ClickRow(ledger, 1);
  Picture(ledger, ID_PRINT_CHECK, "Specify Check Memo", "check-memo");
  Picture(ledger, ID_BANK_RECONCILIATION, "Bank Reconciliation Report", "bank-reconciliation");
  Picture(scheduled, ID_ADD_TRANSACTION, "Add Memorized Transaction", "add-memorized-transaction");
  ClickRow(scheduled, 0);
  Picture(scheduled, ID_EDIT_TRANSACTION, "Edit Memorized Transaction", "edit-memorized-transaction");
  Picture(scheduled, ID_RECORD_SCHEDULED, "Record Transaction", "record-transaction");
  ClickRow(scheduled, 0);
  Picture(scheduled, ID_MOVE_SCHEDULED, "Move Memorized Transaction", "move-memorized-transaction");

  // Setup: the budget, categories, renaming rules and check printing.
  ToggleGroup(kChartsHeader);
  ToggleGroup(kSetupHeader);
  const SManagePanel setup[] = {
      {kSetupHeader + 28, "manage-budget",
       {{ID_ADD_BUDGET_ITEM, "Add Budget Category", "add-budget-category"}},
       kSalaryRowY, 0,
       {{ID_EDIT_BUDGET_ITEM, "Edit Budget Category", "edit-budget-category"}}},
      {kSetupHeader + 52, "manage-categories",
       {{ID_ADD_CATEGORY, "Add Category", "add-category"}},
       0, 1,
       {{ID_EDIT_CATEGORY, "Edit Category", "edit-category"}}},
      {kSetupHeader + 76, "manage-renaming-rules",
       {{ID_ADD_RENAMING_RULE, "Add Renaming Rule", "add-renaming-rule"}},
       0, 0,
       {{ID_EDIT_RENAMING_RULE, "Edit Renaming Rule", "edit-renaming-rule"}}},
  };
  for (const SManagePanel& panel : setup) {
    if (!PictureManagePanel(panel)) return;
  }
  e2e::ClickClient(m_tree, 80, kSetupHeader + 100);
  gui::PumpUntil([&] { return Lists().empty(); }, 10000);
  e2e::WaitStill(m_frame);
  Save(m_frame, "manage-check-printing");
  ToggleGroup(kSetupHeader);

  // The reports, and the date range of one.
  ToggleGroup(kReportsHeader);
  const struct {
    int task;
    const char* name;
  } reports[] = {{0, "net-income-summary"}, {1, "net-income-detail"}, {2, "expenses-by-category"},
                 {3, "expenses-by-payee"}, {4, "account-expenses-by-payee"}};
  for (const auto& report : reports) {
    HWND panel = OpenTask(kReportsHeader + 28 + 24 * report.task);
    ASSERT_NE(nullptr, panel) << report.name;
    Save(panel, report.name, true);
  }
  {
    HWND range = e2e::FindChild(m_display, kReportRangeId);
    ASSERT_NE(nullptr, range);
    RECT r;
    ::GetClientRect(range, &r);
    e2e::ClickClient(range, r.right / 2, r.bottom / 2);
    HWND dialog = Dialog("Select Date Range");
    ASSERT_NE(nullptr, dialog);
    Save(dialog, "select-date-range");
    Close(dialog);
  }
  ToggleGroup(kReportsHeader);

  // The stocks.
  ToggleGroup(kStockHeader);
  const SManagePanel stocks[] = {
      {kStockHeader + 28, "manage-open-positions",
       {{ID_STOCK_ADD, "Add Stock Position", "add-stock-position"},
        {ID_STOCK_UPDATE_CORE_CASH, "Update Core Cash Position", "update-core-cash-position"},
        {ID_STOCK_UPDATE_INVESTMENT, "Update Investment Amount", "update-investment-amount"},
        {ID_STOCK_SELECT_QUOTE_SERVICE, "Select Stock Quote Service", "select-stock-quote-service"}},
       0, 0,
       {{ID_STOCK_EDIT, "Edit Stock Position", "edit-stock-position"},
        {ID_STOCK_CLOSE_POSITION, "Close Stock Position", "close-stock-position"}}},
      {kStockHeader + 52, "manage-closed-positions",
       {},
       0, 0,
       {{ID_STOCK_EDIT, "Edit Closed Stock Position", "edit-closed-stock-position"}}},
      {kStockHeader + 76, "manage-watch-list",
       {{ID_STOCK_ADD, "Add Watch List Stock", "add-watch-list-stock"}},
       0, 0,
       {{ID_STOCK_EDIT, "Edit Watch List Stock", "edit-watch-list-stock"}}},
  };
  for (const SManagePanel& panel : stocks) {
    if (!PictureManagePanel(panel)) return;
  }

  // The chart of selected investment accounts and its accounts field. A group that holds the
  // chosen task stays open, so the stock group does; the account groups close to make room.
  for (int i = 0; i < 5; ++i) ToggleGroup(15 + 35 * i);
  const int charts = 15 + 35 * 5 + 28 + 24 * 2 + 35;
  ToggleGroup(charts);
  const int investments = charts + 70;
  ToggleGroup(investments, 80);
  e2e::ClickClient(m_tree, 80, investments + 28 + 24 * 4);
  HWND field = nullptr;
  gui::PumpUntil([&] { return (field = e2e::FindChild(m_display, kChartAccountsId)) != nullptr; }, 20000);
  if (field == nullptr) Save(m_frame, "failed-charts");
  ASSERT_NE(nullptr, field);
  e2e::WaitStill(m_frame);
  RECT r;
  ::GetClientRect(field, &r);
  e2e::ClickClient(field, r.right / 2, r.bottom / 2);
  HWND accounts = Dialog("Select Investment Accounts");
  ASSERT_NE(nullptr, accounts);
  Save(accounts, "select-investment-accounts");
  Close(accounts);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  g_folder = argc > 1 ? argv[1] : ".";
  return RUN_ALL_TESTS();
}
