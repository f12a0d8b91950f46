// The scheduled transactions' windows under Wine on a seeded database, driven with real input:
// the pane under the ledger (due order, icons, amounts, title strip), Record through the
// transaction dialog (the date moves on only when a transaction was stored), Skip with its
// question, Add and Edit through the scheduled dialog, Move and Delete, the context menu's
// enabling, and the list of all scheduled transactions with its totals and its hand-over to the
// frame.
#include <gtest/gtest.h>

#include <string>

#include "accounts/AccountLedgerPanel.h"
#include "accounts/LedgerDialogs.h"
#include "accounts/ScheduledDialogs.h"
#include "accounts/TransactionReportDialog.h"
#include "accounts/tests/WideTextCases.h"
#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/tests/TempFolder.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/TransactionEntry.h"
#include "platform/framework/Menu.h"
#include "platform/harness/GuiHarness.h"
#include "resources/ledger_resource.h"
#include "resources/resource.h"
#include "resources/schedules_resource.h"
#include "shell/MainFrame.h"
#include "shell/tests/DateFieldCheck.h"

namespace {

// One day in FILETIME units of 100 ns: 86,400 seconds times 10,000,000. The tests add and subtract
// whole multiples of it from one stored moment, so dates can be compared for exact equality.
const int64_t kDay = 864000000000LL;

// Converts from a copy, so the caller's string is left alone. An empty string is answered before
// the narrow text is asked for.
std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

// Walks the top-level windows of the calling thread, so it has to run on the thread that owns the
// dialog. The callback captures nothing, as a plain Windows callback cannot, and reaches the title
// and the result through the LPARAM. Null means that no visible window carries exactly this title.
HWND FindThreadWindow(const char* title) {
  struct Search {
    const char* title;
    HWND found;
  } search = {title, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    Search* s = reinterpret_cast<Search*>(data);
    char text[128] = "";
    ::GetWindowTextA(top, text, sizeof text);
    // A dialog that exists but is not shown yet does not count, so input is not sent to it too
    // early.
    if (::IsWindowVisible(top) && std::string(text) == s->title) s->found = top;
    // Returning FALSE ends the enumeration, which makes the first match the result.
    return s->found == nullptr;
  }, (LPARAM)&search);
  return search.found;
}

// Repeats the search while messages are pumped, since the dialog can appear only if its messages
// are handled. When the wait runs out the result is null, so callers assert on it before they use
// the handle.
HWND WaitForDialog(const char* title) {
  HWND found = nullptr;
  gui::PumpUntil([&] { return (found = FindThreadWindow(title)) != nullptr; }, 5000);
  return found;
}

// Clicks the middle of the control with mouse input instead of sending a command, then lets the
// input settle, so the effects of the click are there when the caller goes on.
void ClickItem(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  RECT r;
  ::GetClientRect(item, &r);
  gui::Click(item, r.right / 2, r.bottom / 2);
  gui::SettleInput();
}

// The visible button of this thread's windows whose text, without "&", is the text.
void ClickButton(const char* text) {
  // One Search serves both enumerations: the outer callback hands its own LPARAM on to the inner
  // one, and a hit in the inner one stops both.
  struct Search {
    const char* text;
    HWND found;
  } search = {text, nullptr};
  // The search is repeated because the question box may not be up yet when the callback starts. No
  // window title is needed, which suits message boxes.
  gui::PumpUntil([&] {
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
      if (!::IsWindowVisible(top)) return TRUE;
      ::EnumChildWindows(top, [](HWND child, LPARAM data) -> BOOL {
        Search* s = reinterpret_cast<Search*>(data);
        char title[64] = "";
        ::GetWindowTextA(child, title, sizeof title);
        std::string plain;
        // Drops the mnemonic marks before comparing, so a button titled "&Yes" is found as "Yes".
        for (const char* c = title; *c; ++c) if (*c != '&') plain += *c;
        if (plain == s->text && ::IsWindowVisible(child)) s->found = child;
        return s->found == nullptr;
      }, data);
      return reinterpret_cast<Search*>(data)->found == nullptr;
    }, (LPARAM)&search);
    return search.found != nullptr;
  });
  // A fatal assertion leaves just this helper, before a null handle could be measured and clicked;
  // the calling test goes on with the failure recorded.
  ASSERT_NE(nullptr, search.found) << text;
  RECT r;
  ::GetClientRect(search.found, &r);
  gui::Click(search.found, r.right / 2, r.bottom / 2);
  gui::SettleInput();
}

// Chooses the combo box item with that text as the user's pick does (selection, then the
// change notice to the dialog).
void ChooseItem(HWND dialog, int id, const char* text) {
  // Starting at -1 searches the whole list for an item equal to the text, not just beginning with
  // it. CB_SETCURSEL sends no CBN_SELCHANGE of its own, so without the notice sent by hand below
  // the dialog would not update the fields that depend on this choice.
  const LRESULT at = ::SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
  ASSERT_NE(CB_ERR, at) << text;
  ::SendDlgItemMessageA(dialog, id, CB_SETCURSEL, at, 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)::GetDlgItem(dialog, id));
}

// Gives an empty string when nothing is selected: CB_GETCURSEL then returns CB_ERR, which is
// negative, and the buffer keeps its initial value.
std::string SelectedText(HWND dialog, int id) {
  char text[128] = "";
  const LRESULT at = ::SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  if (at >= 0) ::SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, at, (LPARAM)text);
  return text;
}

// Gives each test a fresh folder, database, frame and panel with the same seed. Checking has three
// transactions and three schedules, Card one schedule and no transactions, Savings neither, and
// Old Loan one schedule.
class ScheduledWindowsTest : public ::testing::Test {
 protected:
  // The order matters: folders before the database is opened, accounts and payees before the rows
  // that use their identifiers, and the frame's lists loaded after seeding. A failed assertion
  // here skips the test body, but TearDown still runs.
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    ASSERT_TRUE(db->AddAccount("Checking", "", 0, &checking));
    ASSERT_TRUE(db->AddAccount("Savings", "", 1, &savings));
    ASSERT_TRUE(db->AddAccount("Card", "", 3, &card));
    ASSERT_TRUE(db->AddAccount("Old Loan", "", 4, &oldLoan));
    ASSERT_TRUE(db->AddCategory("Groceries", true, true, false, true, true, true, true, &groceries));
    int64_t id = -1;
    ASSERT_TRUE(db->AddPayee("Green Market", &market));
    ASSERT_TRUE(db->AddPayee("eBay", &ebay));
    ASSERT_TRUE(db->AddPayee("Acme Payroll", &payroll));
    ASSERT_TRUE(db->AddPayee("Gone Gym", &gym));
    // Read once and kept, so that seeded dates and later expectations rest on the same moment, to
    // the tick.
    now = GetCurrentFileTime();
    // These three transactions also supply the amounts the schedules show: 1,000.00 for the
    // payroll, 84.17 for the market and 15.83 for eBay. The gym gets none, so its schedule has no
    // last amount.
    ASSERT_TRUE(db->AddTransaction(checking, now - 20 * kDay, 0, "EFT", 1, payroll, -1, 1000.0, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(checking, now - 10 * kDay, 101, "", 0, market, groceries, 84.17, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(checking, now - 5 * kDay, 0, "EFT", 0, ebay, -1, 15.83, 0, "cable", &id));
    // Later by a month, due tomorrow, and overdue by three days.
    ASSERT_TRUE(db->AddMemorizedTransaction(checking, 0, market, groceries, 2, now - 10 * kDay, 0, "food", &monthly));
    // Period 0 is weekly and 2 is monthly. Last served six days ago plus seven gives tomorrow; the
    // payroll below, ten days ago plus seven, was due three days ago; the market above, ten days
    // ago plus a month, lies about three weeks ahead.
    ASSERT_TRUE(db->AddMemorizedTransaction(checking, 0, ebay, -1, 0, now - 6 * kDay, 0, "", &weekly));
    ASSERT_TRUE(db->AddMemorizedTransaction(checking, 1, payroll, -1, 0, now - 10 * kDay, 0, "pay", &overdue));
    // A card schedule whose payee has no transactions; an inactive account's schedule.
    ASSERT_TRUE(db->AddMemorizedTransaction(card, 2, gym, -1, 2, now - 40 * kDay, 0, "", &cardGym));
    ASSERT_TRUE(db->AddMemorizedTransaction(oldLoan, 3, payroll, -1, 2, now, 0, "", &id));
    ASSERT_TRUE(db->SetAccountActive(oldLoan));
    // The seed went straight to the database, so the lists are loaded after it and before the
    // panel is filled from them.
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "ledger host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(10, 10, 1010, 650), nullptr, 0));
    panel.SetMainFrame(&frame);
    panel.SetAccountId(checking);
    ASSERT_TRUE(panel.CreatePanel(&host, 500));
    panel.MoveWindow(0, 0, 980, 600, TRUE);
    ASSERT_TRUE(panel.RefreshData());
    gui::PumpPending();
  }
  // Also runs after a SetUp that stopped early, hence the check on the panel. The child panel goes
  // before its host, and the database is closed while its folder still exists.
  void TearDown() override {
    if (panel.IsWindowValid()) panel.DestroyWindow();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }

  // The list of schedules in the lower pane, not the ledger's own list, which is panel.GetList().
  CMemorizedTransactionsDisplayControl& List() { return *panel.GetScheduledPane()->GetList(); }
  // Columns as the tests use them: 1 payee, 2 category, 3 period, 4 amount, 5 notes.
  std::string Cell(int row, int column) { return Text(List().GetRowAt(row)->GetColumnText(column)); }
  // Returns the first row with this payee, or -1. Tests look a row up again after a date has
  // changed, because the list is in due order and the row may have moved.
  int FindRow(const char* payee) {
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      if (Cell(i, 1) == payee) return i;
    }
    return -1;
  }
  // The middle of a shown row, in the list's client coordinates.
  POINT RowPoint(int row) {
    // Starts below the header and adds the heights of the rows from the top visible one down to
    // the wanted one. With top index 0 and row 2, that is the header's bottom, rows 0 and 1, and
    // half of row 2. The row must not lie above the top index, as the loop would then add nothing.
    int y = List().GetHeaderRect().bottom;
    for (int i = List().m_nTopIndex; i < row; ++i) y += List().GetRowHeightAt(i);
    return POINT{120, y + List().GetRowHeightAt(row) / 2};
  }
  void ClickRow(int row) {
    const POINT p = RowPoint(row);
    gui::Click(List().m_hWnd, p.x, p.y);
    gui::SettleInput();
  }
  // The stored schedule (its last service date, account, payee), read back from the database.
  bool Stored(int64_t account, int64_t id, CMemorizedTransactionEntry* out) {
    // The map is filled with entries that this method must delete itself. The loop therefore runs
    // to the end even after a match, and a match is copied to the caller before its entry is
    // freed.
    CKeelOptimizedMap loaded;
    frame.GetDatabase()->LoadMemorizedTransactions(account, &loaded);
    bool found = false;
    for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) {
      auto* s = static_cast<CMemorizedTransactionEntry*>(v);
      // A null out asks merely whether the schedule exists.
      if (s->ID == id && out != nullptr) {
        *out = *s;
        found = true;
      } else if (s->ID == id) {
        found = true;
      }
      delete s;
    }
    loaded.EndIteration();
    return found;
  }
  int CountSchedules(int64_t account) {
    CKeelOptimizedMap loaded;
    frame.GetDatabase()->LoadMemorizedTransactions(account, &loaded);
    // Taken before the loop below frees the entries. The count comes from the database, so it
    // shows what was stored and not just what the pane displays.
    const int count = loaded.GetCount();
    for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) delete static_cast<CMemorizedTransactionEntry*>(v);
    loaded.EndIteration();
    return count;
  }
  int CountTransactions(int64_t account) {
    CKeelOptimizedMap loaded;
    frame.GetDatabase()->LoadAccountTransactions(account, &loaded, false);
    const int count = loaded.GetCount();
    for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) delete static_cast<CTransactionEntry*>(v);
    loaded.EndIteration();
    return count;
  }

  // Members are destroyed in reverse order, so the panel, host and frame are gone before the
  // scratch folder that holds their database.
  TempFolder scratch;
  std::string folder;
  CMainFrame frame;
  CWnd host;
  CAccountLedgerPanel panel;
  int64_t now = 0;
  // Identifiers stay -1 until the Add calls in SetUp fill them in; -1 also stands for "no
  // category" in the seeded rows.
  int64_t checking = -1, savings = -1, card = -1, oldLoan = -1, groceries = -1;
  int64_t market = -1, ebay = -1, payroll = -1, gym = -1;
  int64_t monthly = -1, weekly = -1, overdue = -1, cardGym = -1;
};

TEST_F(ScheduledWindowsTest, PaneListsDueOrderWithIconsAmountsAndItsTitle) {
  ASSERT_EQ(6, List().GetColumnCount());
  ASSERT_EQ(3, List().GetDisplayRowCount());
  struct Row { const char* payee; int image; const char* period; const char* amount; const char* notes; };
  // Expected in due order: three days ago, tomorrow, then next month. The amounts are not part of
  // the schedules; they match the seeded transactions of the same payees.
  const Row rows[] = {{"Acme Payroll", kDueOverdue, "Weekly", "$1,000.00", "pay"},
                      {"eBay", kDueSoon, "Weekly", "$15.83", ""},
                      {"Green Market", kDueLater, "Monthly", "$84.17", "food"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].payee, Cell(i, 1));
    EXPECT_EQ(rows[i].image, List().GetRowAt(i)->m_nImage) << i;
    EXPECT_EQ(rows[i].period, Cell(i, 3));
    EXPECT_EQ(rows[i].amount, Cell(i, 4));
    EXPECT_EQ(rows[i].notes, Cell(i, 5));
  }
  EXPECT_EQ("Groceries", Cell(2, 2));
  // A column the user resizes is kept under the list's own key.
  List().SetColumnWidth(3, 133);
  // Called directly in place of a header drag; the width set above is what it should save.
  List().OnColumnResized(3);
  CKeelString widths;
  ASSERT_TRUE(frame.GetOptionString("ColumnWidths", "MemorizedTransactions", &widths));
  // The commas on both sides make 133 match as a whole value, so a width such as 1133 would not
  // pass.
  EXPECT_NE(std::string::npos, Text(widths).find(",133,")) << Text(widths);
  // The green title strip above the list.
  gui::PumpPending();
  gui::Picture strip = gui::Capture(panel.GetScheduledPane()->m_hWnd, true);
  // Limits the count to the title strip, so colours in the list below cannot contribute. The two
  // counts are lower bounds, which leaves room for differences in how the text is drawn.
  RECT top = {0, 0, strip.width, CMemorizedTransactionManager::kTitleHeight};
  EXPECT_GT(strip.CountColor(top, RGB(198, 255, 179)), 1000);
  EXPECT_GT(strip.CountColor(top, RGB(47, 185, 0)), 200);
}

TEST_F(ScheduledWindowsTest, RecordStoresTheTransactionAndMovesTheDateOnlyWhenStored) {
  const int row = FindRow("eBay");
  ASSERT_GE(row, 0);
  // Read before anything is recorded. It is tomorrow, seven days after the last service six days
  // ago, and later serves as the expected new service date.
  const int64_t due = static_cast<CMemorizedTransactionsDisplayControlEntry*>(List().GetRowAt(row))->m_nDueDate;
  // Asked by identifier (as the frame does for the list of all), then cancelled: nothing
  // stored, nothing moved.
  gui::WhileModal([&] { EXPECT_TRUE(panel.RecordScheduledTransactionById(weekly)); },
                  [&] {
                    // Runs while the call above is still inside the dialog's modal loop. The
                    // checks on the database come after both callbacks, when the dialog has
                    // closed.
                    HWND dialog = WaitForDialog("Record Transaction");
                    ASSERT_NE(nullptr, dialog);
                    ClickItem(dialog, IDCANCEL);
                  });
  CMemorizedTransactionEntry stored;
  ASSERT_TRUE(Stored(checking, weekly, &stored));
  EXPECT_EQ(now - 6 * kDay, stored.LastServiceDate);
  EXPECT_EQ(3, CountTransactions(checking));
  // A double click records; the dialog comes filled from the schedule.
  const int again = FindRow("eBay");
  const POINT p = RowPoint(again);
  gui::WhileModal([&] { gui::DoubleClick(List().m_hWnd, p.x, p.y); },
                  [&] {
                    HWND dialog = WaitForDialog("Record Transaction");
                    ASSERT_NE(nullptr, dialog);
                    char payee[64] = "";
                    ::GetDlgItemTextA(dialog, IDC_TRANSACTION_PAYEE, payee, sizeof payee);
                    EXPECT_STREQ("eBay", payee);
                    // The amount is typed in as a user would enter it, while the payee is expected
                    // to be filled in already.
                    gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT), "15.83");
                    ClickItem(dialog, IDOK);
                  });
  EXPECT_EQ(4, CountTransactions(checking));
  ASSERT_TRUE(Stored(checking, weekly, &stored));
  // The service date becomes the date that was due, not the moment of recording. Last served at
  // now minus 6 days and due at now plus 1, the schedule now stores plus 1 and falls due next at
  // plus 8.
  EXPECT_EQ(due, stored.LastServiceDate);
  // The row shows the following week.
  const int moved = FindRow("eBay");
  ASSERT_GE(moved, 0);
  EXPECT_EQ(due + 7 * kDay, static_cast<CMemorizedTransactionsDisplayControlEntry*>(List().GetRowAt(moved))->m_nDueDate);
  // The ledger above the pane shows the new transaction too, without the test refreshing it.
  EXPECT_EQ(4, panel.GetList()->GetDisplayRowCount());
}

TEST_F(ScheduledWindowsTest, SkipAnsweredNoKeepsAndYesMovesOnWithoutATransaction) {
  const int row = FindRow("Acme Payroll");
  ASSERT_GE(row, 0);
  // Ten days ago plus a week: three days before now. Skipping should make this the new service
  // date.
  const int64_t due = static_cast<CMemorizedTransactionsDisplayControlEntry*>(List().GetRowAt(row))->m_nDueDate;
  ClickRow(row);
  // The command acts on the row clicked before. SendMessage does not return until the question has
  // been answered, so the button is pressed from the second callback.
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_SKIP_SCHEDULED, 0); }, [] { ClickButton("No"); });
  CMemorizedTransactionEntry stored;
  ASSERT_TRUE(Stored(checking, overdue, &stored));
  EXPECT_EQ(now - 10 * kDay, stored.LastServiceDate);
  ClickRow(FindRow("Acme Payroll"));
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_SKIP_SCHEDULED, 0); }, [] { ClickButton("Yes"); });
  ASSERT_TRUE(Stored(checking, overdue, &stored));
  EXPECT_EQ(due, stored.LastServiceDate);
  EXPECT_EQ(3, CountTransactions(checking));
  // Skipped once, it is due in four days: no longer overdue.
  const int moved = FindRow("Acme Payroll");
  ASSERT_GE(moved, 0);
  // The new service date is three days ago, so the next due date is four days ahead. That already
  // counts as later, while the eBay schedule due tomorrow is shown as soon.
  EXPECT_EQ(kDueLater, List().GetRowAt(moved)->m_nImage);
}

TEST_F(ScheduledWindowsTest, QuickReportOpensOnTheSchedulesPayee) {
  ClickRow(FindRow("Green Market"));
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_QUICK_REPORT, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Transaction Report");
                    ASSERT_NE(nullptr, dialog);
                    // The payee and category lists start on the schedule's.
                    char payee[64] = "", category[64] = "";
                    ::GetDlgItemTextA(dialog, CTransactionReportDialog::kPayeeListId, payee, sizeof payee);
                    ::GetDlgItemTextA(dialog, CTransactionReportDialog::kCategoryListId, category, sizeof category);
                    EXPECT_STREQ("Green Market", payee);
                    EXPECT_STREQ("Groceries", category);
                    ::PostMessageA(dialog, WM_CLOSE, 0, 0);
                  });
}

TEST_F(ScheduledWindowsTest, AddTwicePerMonthThenEditKeepsAPayeeWithoutTransactions) {
  // Declared outside the callbacks because the picked date is compared after the dialog has
  // closed.
  datefield::SPicked picked;
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Add Memorized Transaction");
                    ASSERT_NE(nullptr, dialog);
                    // Only this account's payees, the first one taken with its last category.
                    EXPECT_EQ(3, ::SendDlgItemMessageA(dialog, IDC_SCHEDULED_PAYEE, CB_GETCOUNT, 0, 0));
                    // The days rule applies to the twice-monthly period alone, so it is locked
                    // while the dialog starts on another one.
                    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_SCHEDULED_DAYS)));
                    ChooseItem(dialog, IDC_SCHEDULED_PAYEE, "Green Market");
                    // The category follows from the payee: the market's seeded transaction was in
                    // Groceries.
                    EXPECT_EQ("Groceries", SelectedText(dialog, IDC_SCHEDULED_CATEGORY));
                    ChooseItem(dialog, IDC_SCHEDULED_PERIOD, "Twice Per Month");
                    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_SCHEDULED_DAYS)));
                    ChooseItem(dialog, IDC_SCHEDULED_DAYS, "15th and Last Day of Month");
                    // Another period puts the days back to the first rule and locks them.
                    ChooseItem(dialog, IDC_SCHEDULED_PERIOD, "Quarterly");
                    EXPECT_EQ("1st and 15th", SelectedText(dialog, IDC_SCHEDULED_DAYS));
                    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_SCHEDULED_DAYS)));
                    ChooseItem(dialog, IDC_SCHEDULED_PERIOD, "Twice Per Month");
                    ChooseItem(dialog, IDC_SCHEDULED_DAYS, "15th and Last Day of Month");
                    gui::TypeText(::GetDlgItem(dialog, IDC_SCHEDULED_NOTES), "half");
                    // The last service date is picked in the calendar its field drops.
                    picked = datefield::PickDay(dialog, 0, 10);
                    ClickItem(dialog, IDOK);
                  });
  EXPECT_TRUE(picked.buttonShown);
  EXPECT_TRUE(picked.calendarShown);
  // Compared as local calendar days, since the time of day within the picked date does not matter
  // here.
  EXPECT_EQ(datefield::DayOfMonth(picked.before, 10), datefield::LocalDay(picked.date));
  EXPECT_EQ(4, CountSchedules(checking));
  EXPECT_EQ(4, List().GetDisplayRowCount());
  bool found = false;
  for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
    auto* row = static_cast<CMemorizedTransactionsDisplayControlEntry*>(List().GetRowAt(i));
    // The notes typed in the dialog identify the new row, as the market now has two schedules.
    if (Cell(i, 5) != "half") continue;
    found = true;
    // Period 3 is "Twice Per Month". The rule below it is 1 for "15th and Last Day of Month", the
    // one after "1st and 15th".
    EXPECT_EQ(3, row->m_pScheduled->PeriodType);
    EXPECT_EQ(1, row->m_pScheduled->TwiceAMonthType);
    EXPECT_EQ(groceries, row->m_pScheduled->CategoryID);
    EXPECT_EQ(datefield::LocalDay(picked.date), datefield::LocalDay(row->m_pScheduled->LastServiceDate));
    EXPECT_EQ("Twice Per Month", Cell(i, 3));
  }
  EXPECT_TRUE(found);

  // The card's schedule pays a payee that no transaction names: editing keeps it.
  panel.SetAccountId(card);
  // Changing the account does not by itself promise new rows, so the panel is refreshed before the
  // list is read.
  panel.RefreshData();
  ASSERT_EQ(1, List().GetDisplayRowCount());
  ClickRow(0);
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_EDIT_TRANSACTION, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Edit Memorized Transaction");
                    ASSERT_NE(nullptr, dialog);
                    EXPECT_EQ("Gone Gym", SelectedText(dialog, IDC_SCHEDULED_PAYEE));
                    EXPECT_EQ("Charge", SelectedText(dialog, IDC_SCHEDULED_TYPE));
                    EXPECT_EQ("Monthly", SelectedText(dialog, IDC_SCHEDULED_PERIOD));
                    // It has no category: none is shown, and OK keeps it so.
                    EXPECT_EQ("", SelectedText(dialog, IDC_SCHEDULED_CATEGORY));
                    // A real change, so the test can tell that OK stored something: the type goes
                    // from 2, shown as "Charge", to 0, while payee and category must stay as they
                    // were.
                    ChooseItem(dialog, IDC_SCHEDULED_TYPE, "Payment");
                    ClickItem(dialog, IDOK);
                  });
  CMemorizedTransactionEntry stored;
  ASSERT_TRUE(Stored(card, cardGym, &stored));
  EXPECT_EQ(gym, stored.PayeeID);
  EXPECT_EQ(0, stored.TransactionType);
  EXPECT_EQ(-1, stored.CategoryID);
}

// A schedule for a payee named outside ASCII, with such notes typed as Unicode key events: the
// payee is offered and stored whole, the notes as typed, the list shows both, and an edit closed
// with OK keeps them.
TEST_F(ScheduledWindowsTest, PayeesAndNotesOutsideAsciiAreStoredShownAndKept) {
  using ledger_windows::Wide;
  for (const ledger_windows::WideCase& c : ledger_windows::kWideCases) {
    CKeelString payee;
    payee.Assign(c.payee);
    int64_t payeeId = -1, id = -1;
    ASSERT_TRUE(frame.GetDatabase()->AddPayee(payee, &payeeId));
    // The Add dialog offers the payees found in this account's transactions, so the new payee
    // needs one before it can be chosen.
    ASSERT_TRUE(frame.GetDatabase()->AddTransaction(checking, now - 3 * kDay, 0, "", 0, payeeId, -1, 9.0, 0, "", &id));
    // Both steps are needed before the dialog opens: the payee was added straight to the database,
    // so the frame's lists and the panel have to be loaded again.
    frame.GetLists().LoadAll();
    ASSERT_TRUE(panel.RefreshData());
    gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
                    [&] {
                      HWND dialog = WaitForDialog("Add Memorized Transaction");
                      ASSERT_NE(nullptr, dialog);
                      // Uses the wide messages instead of ChooseItem, whose narrow text would pass
                      // through the ANSI code page and could lose these characters.
                      const LRESULT at = ::SendDlgItemMessageW(dialog, IDC_SCHEDULED_PAYEE, CB_FINDSTRINGEXACT,
                                                               (WPARAM)-1, (LPARAM)c.payee);
                      ASSERT_NE(CB_ERR, at) << c.label;
                      ::SendDlgItemMessageW(dialog, IDC_SCHEDULED_PAYEE, CB_SETCURSEL, at, 0);
                      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_SCHEDULED_PAYEE, CBN_SELCHANGE),
                                     (LPARAM)::GetDlgItem(dialog, IDC_SCHEDULED_PAYEE));
                      gui::TypeWideText(::GetDlgItem(dialog, IDC_SCHEDULED_NOTES), c.memo);
                      EXPECT_TRUE(ledger_windows::ItemText(dialog, IDC_SCHEDULED_NOTES) == c.memo) << c.label;
                      ClickItem(dialog, IDOK);
                    });
    // Finds the row by its notes, because the due order decides where a new schedule lands.
    auto shownRow = [&] {
      for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
        if (Wide(List().GetRowAt(i)->GetColumnText(5)) == c.memo) return i;
      }
      return -1;
    };
    const int row = shownRow();
    ASSERT_GE(row, 0) << c.label;
    auto* entry = static_cast<CMemorizedTransactionsDisplayControlEntry*>(List().GetRowAt(row));
    // Kept as a number, so the check after the edit does not depend on a row object from before
    // it.
    const int64_t scheduleId = entry->m_pScheduled->ID;
    EXPECT_TRUE(Wide(List().GetRowAt(row)->GetColumnText(1)) == c.payee) << c.label;
    ClickRow(row);
    gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_EDIT_TRANSACTION, 0); },
                    [&] {
                      HWND dialog = WaitForDialog("Edit Memorized Transaction");
                      ASSERT_NE(nullptr, dialog);
                      EXPECT_TRUE(ledger_windows::ItemText(dialog, IDC_SCHEDULED_NOTES) == c.memo) << c.label;
                      // Nothing was changed in the dialog, so any difference found afterwards came
                      // from loading the text into the fields and saving it back.
                      ClickItem(dialog, IDOK);
                    });
    CMemorizedTransactionEntry stored;
    ASSERT_TRUE(Stored(checking, scheduleId, &stored)) << c.label;
    EXPECT_EQ(payeeId, stored.PayeeID) << c.label;
    EXPECT_TRUE(Wide(stored.Notes) == c.memo) << c.label;
  }
}

TEST_F(ScheduledWindowsTest, MoveOffersOtherAccountsAndDeleteAsksOnceForTheSelection) {
  ClickRow(0);
  // With Ctrl held, the click adds the second row to the selection instead of replacing the first.
  gui::Click(List().m_hWnd, RowPoint(1).x, RowPoint(1).y, VK_CONTROL);
  gui::SettleInput();
  ASSERT_EQ(2, List().GetSelectedCount());
  CMenu menu;
  CMenu* popup = nullptr;
  ASSERT_TRUE(List().BuildContextMenu(&menu, &popup));
  // An identifier that is not in the menu yields -1 from GetMenuState, which has both bits set,
  // and so reads as disabled.
  auto enabled = [&](UINT id) { return (popup->GetMenuState(id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0; };
  struct Case { UINT id; bool on; };
  // The first four commands work on a single schedule and are off with two rows selected. Move and
  // Delete take the whole selection, and Add and Show All do not depend on it.
  for (const Case& c : {Case{ID_RECORD_SCHEDULED, false}, Case{ID_SKIP_SCHEDULED, false}, Case{ID_EDIT_TRANSACTION, false},
                        Case{ID_QUICK_REPORT, false},
                        Case{ID_MOVE_SCHEDULED, true}, Case{ID_DELETE_TRANSACTION, true}, Case{ID_ADD_TRANSACTION, true},
                        Case{ID_SHOW_ALL, true}}) {
    EXPECT_EQ(c.on, enabled(c.id)) << c.id;
  }
  // Copied as text before the move, since the rows themselves leave the list.
  const std::string first = Cell(0, 1), second = Cell(1, 1);
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_MOVE_SCHEDULED, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Move Memorized Transaction");
                    ASSERT_NE(nullptr, dialog);
                    EXPECT_EQ(CB_ERR, ::SendDlgItemMessageA(dialog, IDC_MOVE_SCHEDULED_ACCOUNT, CB_FINDSTRINGEXACT,
                                                           (WPARAM)-1, (LPARAM)"Checking"));
                    // Four accounts less Checking, where the schedules already are: Savings, Card
                    // and Old Loan. The inactive account is counted here, although the list of all
                    // schedules leaves it out.
                    EXPECT_EQ(3, ::SendDlgItemMessageA(dialog, IDC_MOVE_SCHEDULED_ACCOUNT, CB_GETCOUNT, 0, 0));
                    ChooseItem(dialog, IDC_MOVE_SCHEDULED_ACCOUNT, "Savings");
                    ClickItem(dialog, IDOK);
                  });
  EXPECT_EQ(1, CountSchedules(checking));
  EXPECT_EQ(2, CountSchedules(savings));
  ASSERT_EQ(1, List().GetDisplayRowCount());
  EXPECT_NE(first, Cell(0, 1));
  EXPECT_NE(second, Cell(0, 1));
  // The Delete key asks; Yes deletes.
  ClickRow(0);
  gui::WhileModal([&] {
    // Posting returns at once. The key is handled while the next line pumps messages, so the
    // question opens inside that call and is answered by the second callback.
    gui::PostKey(List().m_hWnd, VK_DELETE);
    gui::SettleInput();
  }, [] { ClickButton("Yes"); });
  EXPECT_EQ(0, CountSchedules(checking));
  EXPECT_EQ(0, List().GetDisplayRowCount());
}

TEST_F(ScheduledWindowsTest, AllScheduledListsActiveAccountsTotalsAndHandsRecordToTheFrame) {
  // Lets the second callback reach the dialog, which lives on the first callback's stack. The
  // pointer is valid only while DoModal runs and is cleared right after it.
  CAllMemorizedTransactionsDialog* shown = nullptr;
  gui::WhileModal(
      [&] {
        CAllMemorizedTransactionsDialog dialog(&host);
        dialog.m_pFrame = &frame;
        shown = &dialog;
        dialog.DoModal();
        shown = nullptr;
      },
      [&] {
        HWND window = WaitForDialog("All Memorized Transactions");
        ASSERT_NE(nullptr, window);
        CAllMemorizedDisplayControl* list = shown->GetList();
        // The condition never holds, so this simply pumps messages for the given time and lets the
        // dialog finish filling its list.
        gui::PumpUntil([] { return false; }, 300);
        // Checking's three and the card's (an account without transactions); not the inactive loan's.
        ASSERT_EQ(4, list->GetDisplayRowCount());
        ASSERT_EQ(6, list->GetColumnCount());
        int cardRow = -1;
        for (int i = 0; i < 4; ++i) {
          // Column 3 is the account here, whereas in the pane under the ledger it is the period.
          if (Text(list->GetRowAt(i)->GetColumnText(3)) == "Card") cardRow = i;
        }
        ASSERT_GE(cardRow, 0);
        EXPECT_EQ("", Text(list->GetRowAt(cardRow)->GetColumnText(5)));
        // Payroll (a deposit), eBay (a payment) and the card's charge without a last amount
        // selected: one in each group, the charge not counted.
        list->DeselectAll();
        for (int i = 0; i < 4; ++i) {
          const std::string payee = Text(list->GetRowAt(i)->GetColumnText(1));
          if (payee == "Acme Payroll" || payee == "eBay" || payee == "Gone Gym") list->SelectRowAtIndex(i);
        }
        // The first group holds payments and the second deposits, in whole cents: 15.83 gives 1583
        // and 1,000.00 gives 100000. Three rows are selected, yet the counts add up to two,
        // because the gym's charge has no amount to add.
        const SSelectionTotals totals = shown->ComputeSelectedTotals();
        EXPECT_EQ(1, totals.first.count);
        EXPECT_EQ(1583, totals.first.sumCents);
        EXPECT_EQ(1, totals.second.count);
        EXPECT_EQ(100000, totals.second.sumCents);
        // One row and Enter: the frame is told, the dialog closes.
        list->DeselectAll();
        list->SelectRowAtIndex(cardRow);
        // The caret is put on the selected row as well, so Enter finds both in the same place.
        list->m_nCaretIndex = cardRow;
        gui::PostKey(list->m_hWnd, VK_RETURN);
        gui::PumpUntil([&] { return !::IsWindow(window); });
      });
  // The dialog does not record anything itself. It leaves the account and the schedule with the
  // frame, and both values outlive it.
  EXPECT_EQ(card, frame.m_pendingAccountId);
  EXPECT_EQ(cardGym, frame.m_pendingScheduledId);
  CKeelString widths;
  // No column was resized in this test, so using and closing the dialog is enough to save the
  // widths. The key differs from the pane's, which keeps the two layouts apart.
  EXPECT_TRUE(frame.GetOptionString("ColumnWidths", "AllMemorizedTransactions", &widths));
  EXPECT_FALSE(widths.IsEmpty());
}

}  // namespace
