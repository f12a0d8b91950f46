// The reports and the budget in the real program, driven from a second process. Each report
// opens from the task tree on the period stored by the one before, is published to CSV under that
// period, has its period changed through the range dialog (a typed year), drills into a line by
// the keyboard (its list published to CSV) and is published to PDF through its context menu; the
// files are read back with qpdf and pdftotext. The net income detail publishes to CSV from its
// own menu. Manage Budget creates the budget from its toolbar,
// an item is edited below its average (the comparison marks it), Update Budget sets it back, and
// the stored items are read after the program closed. Over a budget already stored, Create Budget
// asks first: No keeps it, Yes replaces every stored item by those of the averages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounts/tests/UnixTools.h"
#include "foundation/DateFormat.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/BudgetItem.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/reports_resource.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/tests/ProgramDriver.h"
#include "ui/ColumnViewControl.h"
#include "ui/ColumnViewControlHeader.h"

namespace {

const char kDialogClass[] = "#32770";
const UINT kPublishCsvCommand = 4075;
const int kDateRangeId = 2203;
// The task tree of a book with a checking, a savings and a credit account: the "Charts" group's
// header (open at the start), and once it is closed the "Reports" and "Setup" headers, the
// report tasks below the open "Reports", and "Manage Budget" below the open "Setup".
const struct {
  int charts, reports, setup;
} kHeaderY = {309, 344, 379};
enum { kNetIncomeSummary, kNetIncomeDetail, kExpensesByCategory, kExpensesByPayee, kAccountExpensesByPayee };
const int kReportTaskY[] = {373, 397, 421, 445, 469};
const int kManageBudgetY = 407;

std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

// The book: in 2023 one grocery payment; in 2024 pay in, groceries and fuel from checking and
// the card, and a payment from savings, which only the payee reports and the net income count.
// With a stored budget: the salary planned at 5,000.00 a month, far above what came in, and rent,
// which no transaction has, at 500.00.
struct SBook {
  int64_t groceries = -1, fuel = -1, salary = -1, rent = -1;
};

bool WriteBook(const std::string& folder, bool storedBudget, SBook* book) {
  CLedgerineDatabaseInterface db;
  if (!e2e::OpenNewDatabase(&db, folder)) return false;
  enum { kChecking, kSavings, kVisa };
  const std::pair<const char*, int32_t> accounts[] = {{"Checking", 0}, {"Savings", 1}, {"Visa", 3}};
  const std::pair<const char*, int64_t*> categories[] = {
      {"Groceries", &book->groceries}, {"Fuel", &book->fuel}, {"Salary", &book->salary}};
  enum { kMarket, kFuelStation, kPayroll, kCorner };
  const char* payees[] = {"Green Market", "Fast Fuel", "Acme Payroll", "Corner Shop"};
  int64_t accountIds[3] = {}, payeeIds[4] = {}, id = -1;
  bool ok = true;
  for (int i = 0; i < 3; ++i) ok = ok && db.AddAccount(accounts[i].first, "", accounts[i].second, &accountIds[i]);
  for (const auto& [name, category] : categories) {
    ok = ok && db.AddCategory(name, true, true, false, true, true, true, true, category);
  }
  for (int i = 0; i < 4; ++i) ok = ok && db.AddPayee(payees[i], &payeeIds[i]);
  const struct {
    int account;
    const char* date;
    int32_t check;
    const char* kind;
    int32_t type;
    int payee;
    int64_t category;
    double amount;
    const char* memo;
  } rows[] = {
      {kChecking, "2023-02-10 12:00", 0, "EFT", 0, kMarket, book->groceries, 40.0, ""},
      {kChecking, "2024-03-01 12:00", 0, "EFT", 1, kPayroll, book->salary, 2000.0, ""},
      {kChecking, "2024-03-05 12:00", 1001, "", 0, kMarket, book->groceries, 120.0, "weekly"},
      {kVisa, "2024-03-12 12:00", 0, "", 2, kMarket, book->groceries, 80.0, ""},
      {kChecking, "2024-04-02 12:00", 0, "ATM", 0, kFuelStation, book->fuel, 60.0, ""},
      {kVisa, "2024-05-20 12:00", 0, "", 2, kFuelStation, book->fuel, 30.0, ""},
      {kSavings, "2024-06-01 12:00", 0, "", 0, kCorner, book->groceries, 10.0, ""},
  };
  for (const auto& r : rows) {
    ok = ok && db.AddTransaction(accountIds[r.account], ParseDateTime(CKeelString(r.date)), r.check, r.kind, r.type,
                                 payeeIds[r.payee], r.category, r.amount, 0, r.memo, &id);
  }
  // The balances the ledgers store when they open (payments lower them, deposits and the card's
  // charges raise them), so that the task tree shows them.
  const double balances[3] = {1780.0, -10.0, 110.0};
  for (int i = 0; i < 3; ++i) ok = ok && db.SetAccountBalance(accountIds[i], balances[i]);
  if (storedBudget) {
    ok = ok && db.AddCategory("Rent", true, true, false, true, true, true, true, &book->rent) &&
         db.AddBudgetItem(book->salary, CBudgetItem::kIncome, 5000.0, &id) &&
         db.AddBudgetItem(book->rent, CBudgetItem::kExpense, 500.0, &id);
  }
  return db.Close() && ok;
}

// The stored budget items by category: kind and amount.
std::map<int64_t, std::pair<int32_t, double>> StoredBudget(const std::string& folder) {
  std::map<int64_t, std::pair<int32_t, double>> stored;
  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((folder + "\\").c_str());
  CKeelOptimizedMap items;
  if (!db.OpenDatabase() || !db.LoadBudgetItems(&items)) return stored;
  for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
    const CBudgetItem* item = static_cast<CBudgetItem*>(v);
    stored[item->CategoryID] = {item->ItemType, item->Amount};
  }
  items.EndIteration();
  for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) delete static_cast<CBudgetItem*>(v);
  items.EndIteration();
  db.Close();
  return stored;
}

class ReportsInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    ASSERT_TRUE(WriteBook(m_folder, m_storedBudget, &m_book));
    // The reports start on 2023, the period every report's range field shares.
    m_frame = e2e::StartOnDatabase(m_installation, m_folder, &m_program,
                                   "[DateRange]\r\nLastDate=2023-01-01 00:00||2023-12-31 23:59||0\r\n");
    ASSERT_NE(nullptr, m_frame);
    m_display = ::GetDlgItem(m_frame, IDC_MAIN_DISPLAY);
    m_tree = ::GetDlgItem(m_display, IDC_TASK_TREE);
    ASSERT_NE(nullptr, m_tree);
    EXPECT_TRUE(m_program->WaitForIdle());
    e2e::Focus(m_frame);
    // The charts' group closes so that the reports and setup tasks stand in view.
    e2e::ClickClient(m_tree, 40, kHeaderY.charts);
    EXPECT_TRUE(e2e::WaitStill(m_tree));
  }
  void TearDown() override { EXPECT_TRUE(e2e::EndProgram(m_program.get(), m_frame)) << "the program did not end; stopped"; }
  HWND Dialog(const std::string& title, int milliseconds = 20000) {
    return m_program->WaitForWindow(title, milliseconds, kDialogClass);
  }
  void Failed(const char* what) { gui::SavePng(gui::CaptureWithPopups(m_frame), CapturePath(what)); }

  // Opens a task of a tree group (opened first when it is not) and returns the list of the
  // panel that shows, once that panel has replaced the one before. One group is opened per test.
  HWND OpenTask(int groupY, int taskY) {
    if (m_openGroup != groupY) {
      e2e::ClickClient(m_tree, 40, groupY);
      EXPECT_TRUE(e2e::WaitStill(m_tree));
      m_openGroup = groupY;
    }
    HWND before = e2e::FindChild(m_display, CColumnViewControl::kControlId);
    HWND beforePanel = before != nullptr ? ::GetParent(before) : nullptr;
    e2e::ClickClient(m_tree, 80, taskY);
    HWND list = nullptr;
    gui::PumpUntil([&] {
      list = e2e::FindChild(m_display, CColumnViewControl::kControlId);
      return list != nullptr && (beforePanel == nullptr || !::IsWindow(beforePanel) || ::GetParent(list) != beforePanel);
    }, 20000);
    if (list == nullptr) Failed("reports-failed.png");
    if (list != nullptr) e2e::WaitStill(m_frame);
    return list;
  }
  // The period of the panel's range field becomes the typed year, through the range dialog.
  void ChangeYear(HWND panel, const char* year) {
    HWND field = ::GetDlgItem(panel, kDateRangeId);
    ASSERT_NE(nullptr, field);
    e2e::ClickClient(field, 60, 10);
    HWND dialog = Dialog("Select Date Range");
    if (dialog == nullptr) Failed("reports-failed.png");
    ASSERT_NE(nullptr, dialog);
    e2e::ClickControl(dialog, IDC_RANGE_SPECIFIED_YEAR);
    ASSERT_TRUE(gui::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, IDC_RANGE_YEAR)) != FALSE; }, 10000));
    e2e::ClickControl(dialog, IDC_RANGE_YEAR);
    e2e::Type(std::u16string(year, year + strlen(year)));
    e2e::ClickControl(dialog, IDOK);
    const bool gone = e2e::WaitGone(dialog);
    if (!gone) Failed("reports-range-failed.png");
    EXPECT_TRUE(gone);
    EXPECT_TRUE(e2e::Settle(panel));
  }
  // Publishes the list to CSV by its command (the lists publish to CSV though only the detail's
  // menu names it) and returns the file.
  std::string PublishCsv(HWND list, const char* name) {
    const std::string path = m_installation.Path(name);
    EXPECT_TRUE(e2e::Settle(list));
    ::PostMessageA(list, WM_COMMAND, kPublishCsvCommand, 0);
    EXPECT_TRUE(e2e::SaveAs(*m_program, "Publish to CSV", path)) << name;
    return e2e::WrittenFile(path);
  }
  // Publishes the list to PDF through the last item of its context menu and returns the file's
  // text as pdftotext reads it, once qpdf found the file sound.
  std::string PublishPdf(HWND list, const char* name) {
    const std::string path = m_installation.Path(name);
    e2e::Focus(m_frame);
    e2e::RightClickClient(list, 200, HeaderBottom(list) + 14);
    HWND menu = m_program->WaitForWindow("", 20000, "#32768");
    if (menu == nullptr) Failed("reports-failed.png");
    EXPECT_NE(nullptr, menu);
    if (menu == nullptr) return std::string();
    e2e::WaitStill(menu);
    e2e::PressKey(VK_UP);
    e2e::PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::WaitGone(menu));
    EXPECT_TRUE(e2e::SaveAs(*m_program, "Publish to PDF", path)) << name;
    EXPECT_FALSE(e2e::WrittenFile(path).empty()) << name;
    int status = -1;
    const std::string file = unixtools::UnixPath(path);
    const std::string check = unixtools::Run(m_installation.Folder(), "qpdf --check '" + file + "'", &status);
    EXPECT_EQ(0, status) << name << "\n" << check;
    const std::string text = unixtools::Run(m_installation.Folder(), "pdftotext -q -layout '" + file + "' -", &status);
    EXPECT_EQ(0, status) << name;
    return text;
  }
  int HeaderBottom(HWND list) {
    RECT r = {0, 0, 0, 22};
    HWND header = ::GetDlgItem(list, CColumnViewControlHeader::kControlId);
    if (header != nullptr) ::GetClientRect(header, &r);
    return r.bottom;
  }
  // Selects the list's row at that place alone, by the keyboard, and presses Enter, which opens
  // what the row shows; returns the dialog of that title. The lists select several rows: a click
  // selects the first row, Down moves the caret without selecting, Right toggles the caret's row.
  HWND OpenRow(HWND list, int row, const std::string& title) {
    e2e::Focus(m_frame);
    e2e::ClickClient(list, 40, HeaderBottom(list) + 10);
    if (row > 0) {
      e2e::PressKey(VK_RIGHT);
      for (int i = 0; i < row; ++i) e2e::PressKey(VK_DOWN);
      e2e::PressKey(VK_RIGHT);
    }
    e2e::PressKey(VK_RETURN);
    HWND dialog = Dialog(title);
    if (dialog == nullptr) Failed("reports-failed.png");
    return dialog;
  }
  // The drill-down's list published to CSV, then the dialog closed with Esc.
  std::string DrillDownCsv(HWND dialog, const char* name) {
    HWND list = e2e::FindChild(dialog, CColumnViewControl::kControlId);
    EXPECT_NE(nullptr, list);
    if (list == nullptr) return std::string();
    const std::string csv = PublishCsv(list, name);
    e2e::Focus(dialog);
    e2e::PressKey(VK_ESCAPE);
    EXPECT_TRUE(e2e::WaitGone(dialog));
    return csv;
  }

  // Create Budget's report of what it wrote, answered with Enter.
  void ExpectTheCreatedBudgetReported() {
    HWND box = Dialog("Ledgerine");
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(e2e::ShowsMessage(box,
                                  "The budget was created with 3 items.\n\nEach amount is the monthly average of the 4 "
                                  "months from 03/01/2024 to 06/01/2024.",
                                  MB_OK | MB_ICONINFORMATION));
    e2e::Focus(box);
    e2e::PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::WaitGone(box));
  }

  // Once the program has closed, the stored items are read: the monthly averages of the three
  // categories over the four calendar months of 2024, groceries from every account, kept to cents.
  void ExpectTheAveragesStored() {
    ASSERT_TRUE(e2e::EndProgram(m_program.get(), m_frame));
    m_frame = nullptr;
    const std::map<int64_t, std::pair<int32_t, double>> stored = StoredBudget(m_folder);
    const std::pair<int64_t, std::pair<int32_t, double>> expected[] = {
        {m_book.salary, {CBudgetItem::kIncome, 2000.0 / 4}},
        {m_book.groceries, {CBudgetItem::kExpense, 210.0 / 4}},
        {m_book.fuel, {CBudgetItem::kExpense, 90.0 / 4}}};
    ASSERT_EQ(3u, stored.size());
    for (const auto& [category, item] : expected) {
      ASSERT_EQ(1u, stored.count(category)) << category;
      EXPECT_EQ(item.first, stored.at(category).first) << category;
      EXPECT_NEAR(item.second, stored.at(category).second, 1e-6) << category;
    }
  }

  e2e::Installation m_installation;
  std::string m_folder;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
  int m_openGroup = 0;
  bool m_storedBudget = false;
  SBook m_book;
};

class StoredBudgetInTheProgram : public ReportsInTheProgram {
 protected:
  StoredBudgetInTheProgram() { m_storedBudget = true; }
};

// Whether the list marks an item's type in red: its average lies on the wrong side of its amount.
bool MarksAnItem(HWND list) {
  const gui::Picture shown = e2e::OnScreen(list);
  const RECT all = {0, 0, shown.width, shown.height};
  return shown.CountColor(all, RGB(255, 0, 0)) > 10;
}

bool Holds(const std::string& text, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    if (text.find(part) == std::string::npos) return false;
  }
  return true;
}

// What one report shows: on the period it opens with (in its CSV), in the drill-down of a line
// on the year typed next, and on that year (in its PDF); each with a text it must not hold.
struct SReportCase {
  int task;
  const char* name;
  std::vector<std::string> opened;
  const char* notOpened;
  const char* year;
  int lineRow;
  const char* drillTitle;
  std::vector<std::string> drilled;
  const char* notDrilled;
  std::vector<std::string> published;
  const char* notPublished;
};

void ExpectHolds(const std::string& text, const std::vector<std::string>& parts, const char* absent,
                 const std::string& what) {
  EXPECT_TRUE(Holds(text, parts)) << what << "\n" << text;
  EXPECT_EQ(std::string::npos, text.find(absent)) << what << ": " << absent << "\n" << text;
}

TEST_F(ReportsInTheProgram, EveryReportChangesItsPeriodDrillsDownAndPublishes) {
  // The period is shared: each report opens on the year the one before chose. Checking spent 40
  // on groceries in 2023; in 2024 groceries 120 (checking), 80 (card) and 10 (savings), fuel 60
  // (checking) and 30 (card), against a salary of 2,000.
  const SReportCase cases[] = {
      {kExpensesByCategory, "category", {"Expenses by Category", "Groceries", "40.00"}, "Fuel", "2024", 0,
       "Transactions for Groceries",
       {"Transactions for Groceries", "Period 01/01/2024 - 12/31/2024", "Checking", "Visa", "1001", "weekly",
        "120.00", "80.00", "Total", "200.00"},
       "Savings",
       {"Expenses by Category", "Groceries", "$200.00", "68.97", "Fuel", "$90.00", "31.03", "Total", "$290.00"},
       "$40.00"},
      {kExpensesByPayee, "payee",
       {"Expenses by Payee", "Green Market", "200.00", "Fast Fuel", "90.00", "Corner Shop", "10.00", "300.00"},
       "40.00", "2023", 0, "Transactions for Green Market",
       {"Period 01/01/2023 - 12/31/2023", "Checking", "40.00", "Total"}, "120.00",
       {"Expenses by Payee", "Green Market", "$40.00"}, "Fast Fuel"},
      // The account report starts on the first account by name, Checking: not the card's spending.
      {kAccountExpensesByPayee, "account-payee",
       {"Expenses by Payee for Checking", "Period 01/01/2023 - 12/31/2023", "Green Market", "40.00"}, "Fast Fuel",
       "2024", 0, "Transactions for Green Market", {"Period 01/01/2024 - 12/31/2024", "1001", "120.00", "Total"},
       "80.00",
       {"Expenses by Payee for Checking", "Period 01/01/2024 - 12/31/2024", "Green Market", "$120.00", "Fast Fuel",
        "$60.00", "$180.00"},
       "Corner Shop"},
      // The summary's rows on 2023, without income: Income, a spacer, a spacer, Expenses, a
      // spacer, then Groceries.
      {kNetIncomeSummary, "net-income",
       {"Net Income Summary", "Period 01/01/2024 - 12/31/2024", "Salary", "2000.00", "Total Expense", "300.00",
        "Net Income", "1700.00"},
       "Net Loss", "2023", 5, "Transactions for Groceries", {"Period 01/01/2023 - 12/31/2023", "Checking", "40.00"},
       "Salary", {"Net Income Summary", "Period 01/01/2023 - 12/31/2023", "Groceries", "$40.00", "Net Loss", "$-40.00"},
       "Salary"},
  };
  for (const SReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND list = OpenTask(kHeaderY.reports, kReportTaskY[c.task]);
    ASSERT_NE(nullptr, list);
    ExpectHolds(PublishCsv(list, (std::string(c.name) + "-opened.csv").c_str()), c.opened, c.notOpened, "opened");
    ChangeYear(::GetParent(list), c.year);
    if (c.task == kExpensesByCategory) {
      gui::SavePng(e2e::OnScreen(m_frame), CapturePath("report-expenses-by-category.png"));
    }
    HWND drill = OpenRow(list, c.lineRow, c.drillTitle);
    ASSERT_NE(nullptr, drill);
    ExpectHolds(DrillDownCsv(drill, (std::string(c.name) + "-line.csv").c_str()), c.drilled, c.notDrilled,
                "drilled");
    ExpectHolds(PublishPdf(list, (std::string(c.name) + ".pdf").c_str()), c.published, c.notPublished, "published");
  }

  // The detail opens on 2023 and lists each transaction under its category; its own menu
  // publishes to CSV, here on 2024 with the memos.
  HWND list = OpenTask(kHeaderY.reports, kReportTaskY[kNetIncomeDetail]);
  ASSERT_NE(nullptr, list);
  ExpectHolds(PublishPdf(list, "detail-2023.pdf"),
              {"Net Income Detail", "Period 01/01/2023 - 12/31/2023", "Groceries", "02/10/2023", "Green Market",
               "Net Loss"},
              "Salary", "published");
  ChangeYear(::GetParent(list), "2024");
  const std::string path = m_installation.Path("detail-2024.csv");
  e2e::Focus(m_frame);
  e2e::RightClickClient(list, 200, HeaderBottom(list) + 14);
  HWND menu = m_program->WaitForWindow("", 20000, "#32768");
  ASSERT_NE(nullptr, menu);
  e2e::WaitStill(menu);
  e2e::PressKey(VK_UP);  // Publish to PDF...
  e2e::PressKey(VK_UP);  // Publish to CSV...
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(menu));
  ASSERT_TRUE(e2e::SaveAs(*m_program, "Publish to CSV", path));
  ExpectHolds(e2e::WrittenFile(path),
              {"Net Income Detail", "Period 01/01/2024 - 12/31/2024", "Index,Date,Account,Payee,Memo",
               "03/05/2024,Checking,Green Market,weekly,,120.00", "05/20/2024,Visa,Fast Fuel",
               "Net Income,,,,,,1700.00"},
              "02/10/2023", "the detail's CSV");
  gui::SavePng(e2e::OnScreen(m_frame), CapturePath("report-net-income-detail.png"));
}

TEST_F(ReportsInTheProgram, TheBudgetIsCreatedComparedAndUpdatedAndStored) {
  HWND list = OpenTask(kHeaderY.setup, kManageBudgetY);
  ASSERT_NE(nullptr, list);
  HWND panel = ::GetParent(list);
  HWND bar = e2e::WaitForToolbar(panel);
  ASSERT_NE(nullptr, bar);
  // The twelve months up to the newest transaction hold 1 March to 1 June 2024: four calendar
  // months, which Create Budget names when it is done.
  ASSERT_TRUE(e2e::ClickToolbarButton(*m_program, bar, ID_CREATE_BUDGET));
  ExpectTheCreatedBudgetReported();
  EXPECT_TRUE(e2e::Settle(list));

  // Fuel's item (rows: a spacer, Income, Salary, Total Income, a spacer, Expenses, Fuel) is set
  // to 10.00, below its average of 22.50: its type is marked in red.
  HWND edit = OpenRow(list, 6, "Edit Budget Category");
  ASSERT_NE(nullptr, edit);
  HWND amount = ::GetDlgItem(edit, IDC_BUDGET_AMOUNT);
  e2e::ClickControl(edit, IDC_BUDGET_AMOUNT);
  ::SendMessageA(amount, EM_SETSEL, 0, -1);
  e2e::Type(u"10");
  ASSERT_TRUE(gui::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(edit, IDOK)) != FALSE; }, 10000));
  e2e::ClickControl(edit, IDOK);
  ASSERT_TRUE(e2e::WaitGone(edit));
  const auto marked = [&] { return MarksAnItem(list); };
  EXPECT_TRUE(gui::PumpUntil(marked, 10000));
  // The pointer leaves the place of the dialog's OK button, over the ribbon.
  RECT area = {};
  ::GetClientRect(list, &area);
  e2e::ClickClient(list, area.right - 40, area.bottom - 20);
  e2e::WaitStill(m_frame);
  gui::SavePng(e2e::OnScreen(m_frame), CapturePath("budget.png"));

  // Update Budget asks, and Yes (the default) sets every item to its average again.
  ASSERT_TRUE(e2e::ClickToolbarButton(*m_program, bar, ID_UPDATE_BUDGET));
  HWND box = Dialog("Ledgerine");
  ASSERT_NE(nullptr, box);
  EXPECT_TRUE(e2e::ShowsMessage(box, "Are you sure you want to update the amounts for each budget item to their "
                                     "average amounts?",
                                MB_YESNO | MB_ICONSTOP));
  e2e::Focus(box);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(box));
  EXPECT_TRUE(gui::PumpUntil([&] { return !marked(); }, 10000));

  ExpectTheAveragesStored();
}

TEST_F(StoredBudgetInTheProgram, CreateBudgetAsksAndReplacesTheStoredItems) {
  HWND list = OpenTask(kHeaderY.setup, kManageBudgetY);
  ASSERT_NE(nullptr, list);
  HWND bar = e2e::WaitForToolbar(::GetParent(list));
  ASSERT_NE(nullptr, bar);
  const auto marked = [&] { return MarksAnItem(list); };
  // The salary's 5,000.00 lies above its average of 500.00.
  EXPECT_TRUE(gui::PumpUntil(marked, 10000));
  const char question[] = "There are currently budget categories defined.\n\nAre you sure you want to recreate the budget?";

  // No keeps the stored budget.
  ASSERT_TRUE(e2e::ClickToolbarButton(*m_program, bar, ID_CREATE_BUDGET));
  HWND box = Dialog("Ledgerine");
  ASSERT_NE(nullptr, box);
  EXPECT_TRUE(e2e::ShowsMessage(box, question, MB_YESNO | MB_ICONSTOP));
  e2e::ClickControl(box, IDC_MESSAGE_BUTTON2);
  EXPECT_TRUE(e2e::WaitGone(box));
  EXPECT_TRUE(e2e::WaitStill(m_frame));
  EXPECT_TRUE(marked());

  // Yes (the default) makes the budget again from the four months of transactions.
  ASSERT_TRUE(e2e::ClickToolbarButton(*m_program, bar, ID_CREATE_BUDGET));
  box = Dialog("Ledgerine");
  ASSERT_NE(nullptr, box);
  EXPECT_TRUE(e2e::ShowsMessage(box, question, MB_YESNO | MB_ICONSTOP));
  e2e::Focus(box);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(box));
  ExpectTheCreatedBudgetReported();
  EXPECT_TRUE(gui::PumpUntil([&] { return !marked(); }, 10000));

  // The rent's item went with the salary's planned 5,000.00.
  ExpectTheAveragesStored();
}

}  // namespace
