// Scheduled transactions in the real program, driven from a second process: under the checking
// ledger the overdue one is recorded through the transaction dialog, one skipped, one moved to
// savings and one deleted; the ribbon's list of all scheduled transactions hands the moved one to
// the savings ledger for recording; back in checking one is added through the scheduled dialog.
// The stored rows are checked after the program closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/TransactionEntry.h"
#include "resources/ledger_resource.h"
#include "resources/resource.h"
#include "resources/schedules_resource.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const char kDialogClass[] = "#32770";
const POINT kFirstCheckingItem = {80, 43};
const int64_t kDay = 864000000000LL;
const int kScheduledPaneId = 377;
const int kListId = 8888;

std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

void ClickButtonText(HWND window, const char* text) {
  struct Search {
    const char* text;
    HWND found;
  } search = {text, nullptr};
  ::EnumChildWindows(window, [](HWND child, LPARAM data) -> BOOL {
    Search* s = reinterpret_cast<Search*>(data);
    char title[64] = "";
    ::GetWindowTextA(child, title, sizeof title);
    std::string plain;
    for (const char* c = title; *c; ++c) if (*c != '&') plain += *c;
    if (plain == s->text && ::IsWindowVisible(child)) s->found = child;
    return s->found == nullptr;
  }, (LPARAM)&search);
  ASSERT_NE(nullptr, search.found);
  RECT r;
  ::GetClientRect(search.found, &r);
  e2e::ClickClient(search.found, r.right / 2, r.bottom / 2);
}

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

void Pause(int milliseconds) { gui::PumpUntil([] { return false; }, milliseconds); }

class ScheduledInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    CLedgerineDatabaseInterface db;
    ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
    int64_t payroll = -1, market = -1, ebay = -1, power = -1, id = -1, groceries = -1;
    ASSERT_TRUE(db.AddAccount("Checking", "", 0, &m_checking));
    ASSERT_TRUE(db.AddAccount("Savings", "", 1, &m_savings));
    ASSERT_TRUE(db.AddCategory("Groceries", true, true, false, true, true, true, true, &groceries));
    ASSERT_TRUE(db.AddPayee("Acme Payroll", &payroll));
    ASSERT_TRUE(db.AddPayee("Green Valley Market", &market));
    ASSERT_TRUE(db.AddPayee("eBay", &ebay));
    ASSERT_TRUE(db.AddPayee("City Power & Light", &power));
    m_now = e2e::NowFileTime();
    ASSERT_TRUE(db.AddTransaction(m_checking, m_now - 30 * kDay, 0, "EFT", 1, payroll, -1, 2500.0, 0, "", &id));
    ASSERT_TRUE(db.AddTransaction(m_checking, m_now - 25 * kDay, 1041, "", 0, market, groceries, 84.17, 0, "", &id));
    ASSERT_TRUE(db.AddTransaction(m_checking, m_now - 20 * kDay, 0, "EFT", 0, power, -1, 112.40, 0, "", &id));
    ASSERT_TRUE(db.AddTransaction(m_checking, m_now - 12 * kDay, 0, "ATM", 0, ebay, -1, 36.99, 0, "", &id));
    // Weekly: overdue by two days, due tomorrow, due in six days.
    ASSERT_TRUE(db.AddMemorizedTransaction(m_checking, 1, payroll, -1, 0, m_now - 9 * kDay, 0, "pay", &m_payrollId));
    ASSERT_TRUE(db.AddMemorizedTransaction(m_checking, 0, ebay, -1, 0, m_now - 6 * kDay, 0, "", &m_ebayId));
    ASSERT_TRUE(db.AddMemorizedTransaction(m_checking, 0, market, groceries, 0, m_now - 1 * kDay, 0, "", &m_marketId));
    ASSERT_TRUE(db.Close());
    m_frame = e2e::StartOnDatabase(m_installation, m_folder, &m_program);
    ASSERT_NE(nullptr, m_frame);
    m_display = ::GetDlgItem(m_frame, IDC_MAIN_DISPLAY);
    m_tree = ::GetDlgItem(m_display, IDC_TASK_TREE);
    ASSERT_NE(nullptr, m_tree);
    e2e::Focus(m_frame);
  }
  void TearDown() override {
    if (m_program && m_frame != nullptr) {
      ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
      EXPECT_EQ(0, m_program->WaitForExit());
    }
  }
  HWND Dialog(const char* title, int milliseconds = 20000) { return m_program->WaitForWindow(title, milliseconds, kDialogClass); }
  void Ok(HWND dialog) {
    e2e::Settle(dialog);
    gui::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }, 10000);
    e2e::ClickControl(dialog, IDOK);
  }
  // A row of a list: single-line rows of 18 pixels from 5 pixels under the header.
  void ClickRow(HWND list, int position) {
    HWND header = e2e::FindChild(list, 0, "Header");
    RECT r = {0, 0, 0, 22};
    if (header != nullptr) ::GetClientRect(header, &r);
    EXPECT_TRUE(e2e::ClickListRow(*m_program, list, 60, r.bottom + 5 + 18 * position + 9));
  }
  // A command as the toolbar sends it; posted messages overtake queued input, so the program
  // takes the input sent before first.
  void Command(HWND list, UINT id) {
    ASSERT_TRUE(e2e::Settle(list));
    ::PostMessageA(list, WM_COMMAND, id, 0);
  }
  void AnswerYes() {
    HWND box = Dialog("Ledgerine");
    ASSERT_NE(nullptr, box);
    ClickButtonText(box, "Yes");  // No is the default
    EXPECT_TRUE(e2e::WaitGone(box, 20000));
  }
  e2e::Installation m_installation;
  std::string m_folder;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
  int64_t m_now = 0, m_checking = -1, m_savings = -1;
  int64_t m_payrollId = -1, m_ebayId = -1, m_marketId = -1;
};

TEST_F(ScheduledInTheProgram, AddRecordSkipMoveDeleteAndRecordFromTheListOfAll) {
  e2e::ClickClient(m_tree, kFirstCheckingItem.x, kFirstCheckingItem.y);
  HWND pane = nullptr;
  gui::PumpUntil([&] { return (pane = e2e::FindChild(m_display, kScheduledPaneId, nullptr)) != nullptr; }, 10000);
  ASSERT_NE(nullptr, pane);
  HWND list = nullptr;
  gui::PumpUntil([&] { return (list = e2e::FindChild(pane, kListId, nullptr)) != nullptr; }, 10000);
  ASSERT_NE(nullptr, list);
  Pause(500);
  gui::SavePng(gui::Capture(m_frame), CapturePath("scheduled.png"));

  // Record the overdue payroll (the first row) with Enter: the transaction dialog, 2500.
  ClickRow(list, 0);
  e2e::PressKey(VK_RETURN);
  HWND record = Dialog("Record Transaction");
  ASSERT_NE(nullptr, record);
  e2e::ClickControl(record, IDC_TRANSACTION_AMOUNT);
  e2e::Type(u"2500");
  Ok(record);
  EXPECT_TRUE(e2e::WaitGone(record, 20000));

  // The payroll is due in five days now; eBay, due tomorrow, comes first: skip it.
  ClickRow(list, 0);
  Command(list, ID_SKIP_SCHEDULED);
  AnswerYes();

  // Payroll, market, eBay: move the market's (the second row) to Savings, the only other account.
  ClickRow(list, 1);
  Command(list, ID_MOVE_SCHEDULED);
  HWND move = Dialog("Move Memorized Transaction");
  ASSERT_NE(nullptr, move);
  Ok(move);
  EXPECT_TRUE(e2e::WaitGone(move, 20000));

  // Payroll, eBay: delete eBay with the Delete key, confirmed.
  ClickRow(list, 1);
  e2e::PressKey(VK_DELETE);
  AnswerYes();

  // The ribbon's command lists every account's schedules, the savings one too although that
  // account has no transactions; Enter on the moved one (the second) opens the savings ledger and
  // records it there.
  ASSERT_TRUE(e2e::Settle(m_frame));
  ::PostMessageA(m_frame, WM_COMMAND, ID_ALL_MEMORIZED_TRANSACTIONS, 0);
  HWND all = Dialog("All Memorized Transactions");
  ASSERT_NE(nullptr, all);
  HWND allList = nullptr;
  gui::PumpUntil([&] { return (allList = e2e::FindChild(all, kListId, nullptr)) != nullptr; }, 10000);
  ASSERT_NE(nullptr, allList);
  Pause(500);
  gui::SavePng(gui::Capture(all), CapturePath("all-scheduled.png"));
  ClickRow(allList, 1);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(all, 20000));
  HWND fromAll = Dialog("Record Transaction");
  ASSERT_NE(nullptr, fromAll);
  e2e::ClickControl(fromAll, IDC_TRANSACTION_AMOUNT);
  e2e::Type(u"61");
  Ok(fromAll);
  EXPECT_TRUE(e2e::WaitGone(fromAll, 20000));

  // Back in the checking ledger, Add: the first payee and a monthly period as the dialog offers
  // them, with a note typed.
  // The savings ledger's pane stands until the checking ledger replaces it.
  HWND savingsPane = e2e::FindChild(m_display, kScheduledPaneId, nullptr);
  e2e::ClickClient(m_tree, kFirstCheckingItem.x, kFirstCheckingItem.y);
  ASSERT_TRUE(e2e::Settle(m_tree));
  pane = nullptr;
  gui::PumpUntil([&] {
    pane = e2e::FindChild(m_display, kScheduledPaneId, nullptr);
    return pane != nullptr && pane != savingsPane;
  }, 10000);
  ASSERT_NE(nullptr, pane);
  list = nullptr;
  gui::PumpUntil([&] { return (list = e2e::FindChild(pane, kListId, nullptr)) != nullptr; }, 10000);
  ASSERT_NE(nullptr, list);
  Command(list, ID_ADD_TRANSACTION);
  HWND add = Dialog("Add Memorized Transaction");
  ASSERT_NE(nullptr, add);
  e2e::ClickControl(add, IDC_SCHEDULED_NOTES);
  e2e::Type(u"rent");
  Ok(add);
  EXPECT_TRUE(e2e::WaitGone(add, 20000));

  ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, m_program->WaitForExit());
  m_frame = nullptr;

  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((m_folder + "\\").c_str());
  ASSERT_TRUE(db.OpenDatabase());
  CKeelOptimizedMap checkingRows, savingsRows, checkingSchedules, savingsSchedules;
  db.LoadAccountTransactions(m_checking, &checkingRows, false);
  db.LoadAccountTransactions(m_savings, &savingsRows, false);
  db.LoadMemorizedTransactions(m_checking, &checkingSchedules);
  db.LoadMemorizedTransactions(m_savings, &savingsSchedules);
  // Four seeded + the recorded payroll; the savings one recorded from the list of all.
  EXPECT_EQ(5, checkingRows.GetCount());
  EXPECT_EQ(1, savingsRows.GetCount());
  bool payrollRecorded = false;
  for (void* v = checkingRows.GetFirst(); v != nullptr; v = checkingRows.GetNext()) {
    auto* t = static_cast<CTransactionEntry*>(v);
    if (t->Amount == 2500.0 && t->ServiceDate > m_now - 10 * kDay) payrollRecorded = true;
    delete t;
  }
  checkingRows.EndIteration();
  for (void* v = savingsRows.GetFirst(); v != nullptr; v = savingsRows.GetNext()) {
    EXPECT_EQ(61.0, static_cast<CTransactionEntry*>(v)->Amount);
    delete static_cast<CTransactionEntry*>(v);
  }
  savingsRows.EndIteration();
  EXPECT_TRUE(payrollRecorded);
  // Checking keeps the payroll (recorded: a week on) and the added monthly one; eBay is gone.
  EXPECT_EQ(2, checkingSchedules.GetCount());
  EXPECT_EQ(nullptr, checkingSchedules.Lookup(m_ebayId));
  auto* payroll = static_cast<CMemorizedTransactionEntry*>(checkingSchedules.Lookup(m_payrollId));
  ASSERT_NE(nullptr, payroll);
  EXPECT_EQ(m_now - 2 * kDay, payroll->LastServiceDate);
  bool added = false;
  for (void* v = checkingSchedules.GetFirst(); v != nullptr; v = checkingSchedules.GetNext()) {
    auto* s = static_cast<CMemorizedTransactionEntry*>(v);
    if (s->ID != m_payrollId && s->PeriodType == 2 && Narrow(s->Notes) == "rent") added = true;
    delete s;
  }
  checkingSchedules.EndIteration();
  EXPECT_TRUE(added);
  // The moved one lives in savings, recorded once there: its date a week on.
  ASSERT_EQ(1, savingsSchedules.GetCount());
  auto* market = static_cast<CMemorizedTransactionEntry*>(savingsSchedules.Lookup(m_marketId));
  ASSERT_NE(nullptr, market);
  EXPECT_EQ(m_now + 6 * kDay, market->LastServiceDate);
  delete market;
  db.Close();
  const std::string config = e2e::ReadFile(m_installation.Path("Ledgerine.cfg"));
  EXPECT_NE(std::string::npos, config.find("\nMemorizedTransactions="));
  EXPECT_NE(std::string::npos, config.find("AllMemorizedTransactionsDialog="));
}

}  // namespace
