// The bank reconciliation dialog under Wine on a seeded checking account, driven with real input
// from a second thread while this thread runs the modal loops: opened from the ledger's toolbar,
// the bank balance typed, Calculate and Highlight clicked on the dialog's toolbar, several
// solutions narrowed by clicking a cleared transaction, and the bounds of the parameters.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "accounts/AccountLedgerPanel.h"
#include "accounts/BankReconciliationDialog.h"
#include "foundation/DateTime.h"
#include "foundation/tests/TempFolder.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/TransactionEntry.h"
#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/maintenance_resource.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/tests/ModalDriver.h"

namespace {

const int64_t kDay = 864000000000LL;
const char* const kTitle = "Bank Reconciliation Report";

std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

HWND FindToolBar(HWND parent) {
  HWND found = nullptr;
  ::EnumChildWindows(parent, [](HWND child, LPARAM data) -> BOOL {
    char name[32] = "";
    ::GetClassNameA(child, name, sizeof name);
    if (std::string(name) != "ToolbarWindow32") return TRUE;
    *reinterpret_cast<HWND*>(data) = child;
    return FALSE;
  }, (LPARAM)&found);
  return found;
}

bool ToolButtonEnabled(HWND bar, UINT id) { return ::SendMessageA(bar, TB_ISBUTTONENABLED, id, 0) != 0; }

void ClickToolButton(HWND bar, UINT id) {
  RECT r = {};
  ::SendMessageA(bar, TB_GETRECT, id, (LPARAM)&r);
  modal::Click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Answers the next message box (any dialog other than the reconciliation dialog) with Enter or
// Esc; false when none showed.
bool AnswerMessageBox(DWORD thread, HWND except, WORD key) {
  HWND box = modal::WaitForDialog(thread, nullptr, except);
  if (box == nullptr) return false;
  modal::PressKey(key);
  return modal::WaitGone(box);
}

class ReconciliationWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    ASSERT_TRUE(db->AddAccount("Checking", "", 0, &checking));
    ASSERT_TRUE(db->AddPayee("Acme Payroll", &payroll));
    ASSERT_TRUE(db->AddPayee("City Power", &power));
    ASSERT_TRUE(db->AddPayee("Green Market", &market));
    now = GetCurrentFileTime();
    int64_t id = -1;
    ASSERT_TRUE(db->AddTransaction(checking, now - 40 * kDay, 0, "EFT", 1, payroll, -1, 1000.0, 0, "", &id));
  }
  void TearDown() override {
    if (panel.IsWindowValid()) panel.DestroyWindow();
    if (host.IsWindowValid()) host.DestroyWindow();
    frame.GetDatabase()->Close();
  }
  void AddPayment(int daysAgo, int64_t payee, double amount, int64_t* id) {
    ASSERT_TRUE(frame.GetDatabase()->AddTransaction(checking, now - daysAgo * kDay, 0, "EFT", 0, payee, -1, amount, 0,
                                                    "", id));
  }
  void OpenLedger() {
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "ledger host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(0, 0, 1560, 640), nullptr, 0));
    panel.SetMainFrame(&frame);
    panel.SetAccountId(checking);
    ASSERT_TRUE(panel.CreatePanel(&host, 500));
    // Wide enough for every button of the toolbar with its caption.
    panel.MoveWindow(0, 0, 1540, 580, TRUE);
    ASSERT_TRUE(panel.RefreshData());
    gui::PumpPending();
  }
  CAccountDisplayControl& List() { return *panel.GetList(); }
  CAccountDisplayControlEntry* LedgerRow(int64_t transactionId) {
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      auto* row = static_cast<CAccountDisplayControlEntry*>(List().GetRowAt(i));
      if (row->m_pRecord != nullptr && row->m_pRecord->ID == transactionId) return row;
    }
    return nullptr;
  }
  std::string Option(const char* section, const char* key) {
    CKeelString value;
    frame.GetOptionString(section, key, &value);
    return Text(value);
  }
  // Runs the dialog over the ledger on this thread while drive works it from a second one.
  void RunDialog(CBankReconciliationDialog* dialog, const std::function<void(HWND)>& drive) {
    dialog->m_pFrame = &frame;
    dialog->m_pList = &List();
    const DWORD thread = ::GetCurrentThreadId();
    modal::WhileDriving(
        [&] {
          HWND shown = modal::WaitForDialog(thread, kTitle);
          if (shown != nullptr) drive(shown);
        },
        [&] { return dialog->DoModal(); });
  }

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  CMainFrame frame;
  CWnd host;
  CAccountLedgerPanel panel;
  int64_t checking = -1, payroll = -1, power = -1, market = -1, now = 0;
};

TEST_F(ReconciliationWindowsTest, TheLedgersCommandFindsTheFiftyPaymentAndHighlightsIt) {
  int64_t payment = -1, older = -1;
  AddPayment(12, market, 84.17, &older);  // cleared, inside the look-back window
  int64_t deposit = -1;
  ASSERT_TRUE(frame.GetDatabase()->AddTransaction(checking, now - 11 * kDay, 0, "EFT", 1, payroll, -1, 84.17, 0, "",
                                                  &deposit));
  AddPayment(3, power, 50.0, &payment);
  OpenLedger();
  // Ledger balance 950.00: the bank's 1,000.00 is explained by the outstanding 50.00 payment.
  HWND ledgerBar = panel.GetToolBar() != nullptr ? panel.GetToolBar()->m_hWnd : nullptr;
  ASSERT_NE(nullptr, ledgerBar);
  panel.UpdateToolBarState();
  ASSERT_TRUE(ToolButtonEnabled(ledgerBar, ID_BANK_RECONCILIATION));

  const DWORD thread = ::GetCurrentThreadId();
  bool highlightEnabled = false;
  std::string messages;
  gui::Picture picture;
  std::thread driver([&] {
    HWND dialog = modal::WaitForDialog(thread, kTitle);
    if (dialog == nullptr) return;
    HWND bar = FindToolBar(dialog);
    modal::ClickControl(dialog, IDC_RECONCILE_BANK_BALANCE);
    modal::Type("1000");
    modal::WaitFor([&] { return ToolButtonEnabled(bar, ID_CALCULATE_RECONCILIATION); });
    ClickToolButton(bar, ID_CALCULATE_RECONCILIATION);
    highlightEnabled = modal::WaitFor([&] { return ToolButtonEnabled(bar, ID_HIGHLIGHT_RESULTS); });
    // One solution: no message.
    if (modal::WaitForDialog(thread, nullptr, dialog, 500) != nullptr) {
      messages = "a message";
      AnswerMessageBox(thread, dialog, VK_RETURN);
    }
    ClickToolButton(bar, ID_HIGHLIGHT_RESULTS);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_FRAME);
    ::Sleep(500);
    picture = gui::Capture(dialog, false);
    modal::PressKey(VK_ESCAPE);
  });
  // A real click on the ledger's toolbar button opens the dialog over this thread's modal loop.
  RECT r = {};
  ::SendMessageA(ledgerBar, TB_GETRECT, ID_BANK_RECONCILIATION, (LPARAM)&r);
  gui::Click(ledgerBar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  gui::PumpUntil([&] { return !driver.joinable() || ::FindWindowA(nullptr, kTitle) != nullptr; });
  gui::PumpUntil([&] { return ::FindWindowA(nullptr, kTitle) == nullptr; }, 30000);
  driver.join();

  EXPECT_TRUE(highlightEnabled);
  EXPECT_EQ("", messages);
  // Only the payment is highlighted, and the highlight outlives the dialog.
  ASSERT_NE(nullptr, LedgerRow(payment));
  EXPECT_TRUE(List().IsRowHighlighted(LedgerRow(payment)));
  EXPECT_FALSE(List().IsRowHighlighted(LedgerRow(older)));
  EXPECT_FALSE(List().IsRowHighlighted(LedgerRow(deposit)));
  EXPECT_EQ(RGB(255, 210, 210), List().m_highlightTop);
  // The parameters were stored at Calculate, the place and widths at closing.
  EXPECT_EQ("30", Option("BankReconciliation", "LookBackDays"));
  EXPECT_EQ("10", Option("BankReconciliation", "MaxTransactions"));
  EXPECT_FALSE(Option("LastPosition", "BankReconciliationDialog").empty());
  EXPECT_FALSE(Option("ColumnWidths", "BankReconciliation").empty());
  // The totals row's red texts are on the screen.
  ASSERT_GT(picture.width, 0);
  RECT all = {0, 0, picture.width, picture.height};
  EXPECT_GT(picture.CountColor(all, RGB(220, 0, 0)), 10);
  gui::SavePng(picture, std::string(LEDGERINE_SOURCE_DIR) + "/build/win/bank-reconciliation.png");
}

TEST_F(ReconciliationWindowsTest, TwoPairsAreNarrowedByClickingAClearedTransaction) {
  int64_t ten = -1, forty = -1, fifteen = -1, thirtyFive = -1;
  AddPayment(9, market, 10.0, &ten);
  AddPayment(8, power, 40.0, &forty);
  AddPayment(7, market, 15.0, &fifteen);
  AddPayment(6, power, 35.0, &thirtyFive);
  OpenLedger();
  // Ledger balance 900.00, bank 950.00: 10+40 and 15+35 each explain the 50.00.
  CBankReconciliationDialog dialog(&List());
  std::string multiple, info, reconciled;
  RunDialog(&dialog, [&](HWND shown) {
    const DWORD thread = ::GetWindowThreadProcessId(shown, nullptr);
    HWND bar = FindToolBar(shown);
    modal::ClickControl(shown, IDC_RECONCILE_MAXIMUM);
    modal::PressKey(VK_BACK);
    modal::PressKey(VK_BACK);
    modal::Type("2");
    modal::ClickControl(shown, IDC_RECONCILE_BANK_BALANCE);
    modal::Type("950");
    modal::WaitFor([&] { return ToolButtonEnabled(bar, ID_CALCULATE_RECONCILIATION); });
    ClickToolButton(bar, ID_CALCULATE_RECONCILIATION);
    AnswerMessageBox(thread, shown, VK_RETURN);
    multiple = Text(dialog.GetLastMessage());
    info = Text(dialog.GetInformation()->GetText());
    // The rows stand in load order: 10, 40, 15, 35. Clicking 10 clears the first pair.
    CBankRecDisplayControl* results = dialog.GetResults();
    const RECT first = {results->GetRowAt(0)->m_rect.left, results->GetRowAt(0)->m_rect.top,
                        results->GetRowAt(0)->m_rect.right, results->GetRowAt(0)->m_rect.bottom};
    modal::Click(results->m_hWnd, 40, (first.top + first.bottom) / 2);
    AnswerMessageBox(thread, shown, VK_RETURN);
    reconciled = Text(dialog.GetLastMessage());
    modal::PressKey(VK_ESCAPE);
  });
  EXPECT_NE(std::string::npos, multiple.find("Multiple solutions were found that satisfy the reconciliation amount of $50.00."))
      << multiple;
  EXPECT_EQ("There are 2 potential solutions", info);
  EXPECT_NE(std::string::npos, reconciled.find("You have successfully reconciled the $50.00 difference")) << reconciled;
  ASSERT_EQ(1u, dialog.GetSolutions().size());
  // What is left is the other pair, with its totals row.
  CBankRecDisplayControl* results = dialog.GetResults();
  ASSERT_EQ(3, results->GetDisplayRowCount());
  EXPECT_EQ("$15.00", Text(results->GetRowAt(0)->GetColumnText(6)));
  EXPECT_EQ("$35.00", Text(results->GetRowAt(1)->GetColumnText(6)));
  EXPECT_EQ("Totals", Text(results->GetRowAt(2)->GetColumnText(1)));
  EXPECT_EQ("$50.00", Text(results->GetRowAt(2)->GetColumnText(6)));
  EXPECT_EQ("$0.00", Text(results->GetRowAt(2)->GetColumnText(7)));
  EXPECT_EQ("$50.00", Text(results->GetRowAt(2)->GetColumnText(8)));
}

TEST_F(ReconciliationWindowsTest, ParametersAreBoundedStoredAndAReducedMaximumIsAskedFirst) {
  for (int i = 0; i < 40; ++i) {
    int64_t id = -1;
    AddPayment(20, market, 1.0 + i, &id);
  }
  OpenLedger();
  CBankReconciliationDialog dialog(&List());
  bool disabledAtZero = false, disabledImplausible = false;
  std::string reduced;
  RunDialog(&dialog, [&](HWND shown) {
    const DWORD thread = ::GetWindowThreadProcessId(shown, nullptr);
    HWND bar = FindToolBar(shown);
    // A bank balance beyond any plausible amount cannot be reconciled.
    modal::ClickControl(shown, IDC_RECONCILE_BANK_BALANCE);
    modal::Type("1000000000000");
    disabledImplausible = modal::WaitFor([&] { return !ToolButtonEnabled(bar, ID_CALCULATE_RECONCILIATION); });
    modal::PressKey(VK_END);
    for (int i = 0; i < 13; ++i) modal::PressKey(VK_BACK);
    modal::Type("5");
    modal::ClickControl(shown, IDC_RECONCILE_MAXIMUM);
    modal::PressKey(VK_END);
    for (int i = 0; i < 3; ++i) modal::PressKey(VK_BACK);
    modal::Type("0");
    disabledAtZero = modal::WaitFor([&] { return !ToolButtonEnabled(bar, ID_CALCULATE_RECONCILIATION); });
    modal::PressKey(VK_BACK);
    modal::Type("60");
    modal::ClickControl(shown, IDC_RECONCILE_LOOK_BACK);
    modal::PressKey(VK_END);
    for (int i = 0; i < 3; ++i) modal::PressKey(VK_BACK);
    modal::Type("120");
    modal::WaitFor([&] { return ToolButtonEnabled(bar, ID_CALCULATE_RECONCILIATION); });
    ClickToolButton(bar, ID_CALCULATE_RECONCILIATION);
    // No to the reduced maximum: nothing is searched.
    AnswerMessageBox(thread, shown, VK_ESCAPE);
    reduced = Text(dialog.GetLastMessage());
    modal::PressKey(VK_ESCAPE);
  });
  EXPECT_TRUE(disabledAtZero);
  EXPECT_TRUE(disabledImplausible);
  // Ninety days hold the forty payments and the salary.
  EXPECT_NE(std::string::npos, reduced.find("The look back days contain 41 transactions.")) << reduced;
  EXPECT_NE(std::string::npos, reduced.find("was reduced to 11."));
  EXPECT_TRUE(dialog.GetSolutions().empty());
  EXPECT_EQ(0, dialog.GetResults()->GetDisplayRowCount());
  EXPECT_EQ("90", Text(dialog.GetLookBackField()->GetText()));
  EXPECT_EQ("90", Option("BankReconciliation", "LookBackDays"));
  EXPECT_EQ("60", Option("BankReconciliation", "MaxTransactions"));
}

}  // namespace
