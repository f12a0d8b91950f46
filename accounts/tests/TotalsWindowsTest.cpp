// The money totals the ledger's windows show over the shared book (uncategorised rows, both
// halves of a transfer, rounded and decimal-comma amounts, a zero amount, a zero balance, dates
// out of order), each read back as the user sees it and compared with the rows it covers: the
// running balance and the stored balance, the selection totals of rows chosen with the mouse and
// the keyboard, the quick report's total row, the reconciliation's totals row, the published
// CSV, and the list of all scheduled transactions.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "accounts/AccountLedgerPanel.h"
#include "accounts/BankReconciliationDialog.h"
#include "accounts/ScheduledDialogs.h"
#include "accounts/TransactionReportDialog.h"
#include "accounts/core/AccountLayout.h"
#include "accounts/core/LedgerMoney.h"
#include "accounts/core/TransactionReport.h"
#include "accounts/core/tests/TotalsBook.h"
#include "accounts/tests/LedgerWindowsFixture.h"
#include "accounts/tests/UnixTools.h"
#include "platform/framework/ModalSeams.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/ledger_resource.h"
#include "resources/maintenance_resource.h"
#include "resources/publish_resource.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/MainDisplay.h"
#include "shell/core/DateRangeRules.h"
#include "shell/tests/ModalDriver.h"
#include "ui/EditField.h"

namespace {

using namespace ledger_windows;
using namespace totals_book;

// Cents of a shown amount ("$1,034.84", "-5.00", "1034.84"); 0 for an empty cell.
int64_t ShownCents(const std::string& shown) {
  // Only digits, the minus sign and the point are kept, so "$1,034.84" becomes "1034.84" and then
  // 103484. Comparing whole cents keeps floating-point drift out of the sums the tests build.
  std::string digits;
  for (char c : shown) {
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') digits += c;
  }
  return digits.empty() ? 0 : AmountToCents(std::strtod(digits.c_str(), nullptr));
}

// Text longer than 63 characters is cut to the buffer, and the buffer starts empty so that a
// control without text reads as "".
std::string Field(HWND dialog, int id) {
  char text[64] = "";
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// The totals dialog's figures as "count total / count total" of the two groups.
std::string ReadTotals(HWND dialog) {
  // The first group holds the money going out and the second the money coming in, so three
  // payments of $110.36 and two deposits of $512.50 read "3 $110.36 / 2 $512.50".
  return Field(dialog, IDC_TOTALS_FIRST_COUNT) + " " + Field(dialog, IDC_TOTALS_FIRST_TOTAL) + " / " +
         Field(dialog, IDC_TOTALS_SECOND_COUNT) + " " + Field(dialog, IDC_TOTALS_SECOND_TOTAL);
}

// The frame's own window is not made (it would open its database); its task tree takes the
// place the frame reports.
class CTotalsFrame : public CMainFrame {
 public:
  // The caller's rectangle is filled and the same pointer handed back, so the result can be used
  // directly in an expression; out must not be null.
  RECT* GetClientAreaRect(RECT* out) override {
    *out = {0, 0, 900, 700};
    return out;
  }
};

// GoogleTest builds a new fixture for each test, so every test starts from its own folder,
// database and seeded book, and may add rows without disturbing the others.
class TotalsWindowsTest : public ::testing::Test {
 protected:
  // The steps depend on each other: the folders are set before the database is opened, the book is
  // seeded before the lists load so that they include it, and the host window exists before Open
  // makes the panel inside it. A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    std::string failed;
    ASSERT_TRUE(Seed(db, folder, &book, &failed)) << failed;
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "ledger host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(10, 10, 1210, 710), nullptr, 0));
    panel.SetMainFrame(&frame);
    Open(book.checking);
  }
  void TearDown() override {
    // The panel may never have been created if SetUp stopped early. It goes before its parent
    // window, and the database is closed only when no ledger window is left to use it.
    if (panel.IsWindowValid()) panel.DestroyWindow();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }
  // Shows another account by destroying the panel's window and making it again. The account ID is
  // set before CreatePanel, and the pending messages are pumped so that the layout is settled
  // before a test reads cells or clicks.
  void Open(int64_t account) {
    if (panel.IsWindowValid()) panel.DestroyWindow();
    panel.SetAccountId(account);
    ASSERT_TRUE(panel.CreatePanel(&host, 500));
    panel.MoveWindow(0, 0, 1180, 660, TRUE);
    ASSERT_TRUE(panel.RefreshData());
    gui::PumpPending();
  }

  // Asked of the panel at each use, because Open replaces the panel's window in the middle of a
  // test.
  CAccountDisplayControl& List() { return *panel.GetList(); }
  std::string Cell(int row, int column) { return Text(List().GetRowAt(row)->GetColumnText(column)); }
  // The column of that title in the shown account's ledger.
  int Column(const char* title) {
    // The columns depend on the account type, so a position found for one account must not be kept
    // for the next one opened. The result is -1 when the account has no column with that title.
    const std::vector<SLedgerColumn> columns = GetLedgerColumns(frame.GetAccount(panel.GetAccountId())->AccountType);
    for (size_t c = 0; c < columns.size(); ++c) {
      if (std::string(columns[c].title) == title) return (int)c;
    }
    return -1;
  }
  int FindRow(const char* payee) {
    // Searches from the top and stops at the first match, so for a payee with several rows the
    // topmost is the one found. A missing payee gives -1, which ClickRow turns into a test
    // failure.
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      if (Cell(i, 3) == payee) return i;
    }
    return -1;
  }
  POINT RowPoint(int row) {
    // Scrolling can change m_nTopIndex, so the row is brought into view before the index is read.
    // With top row 2 and wanted row 4, y is the header's bottom plus the heights of rows 2 and 3
    // plus half of row 4. Heights are added one by one because rows need not be equally tall.
    List().EnsureRowVisible(row);
    List().Redraw();
    gui::PumpPending();
    int y = List().GetHeaderRect().bottom;
    for (int i = List().m_nTopIndex; i < row; ++i) y += List().GetRowHeightAt(i);
    return POINT{60, y + List().GetRowHeightAt(row) / 2};
  }
  void ClickRow(int row, UINT modifier = 0) {
    // Catches the -1 of a failed FindRow. The ASSERT leaves only this method, so the calling test
    // carries on with the selection it had.
    ASSERT_GE(row, 0);
    const POINT p = RowPoint(row);
    gui::Click(List().m_hWnd, p.x, p.y, modifier);
    gui::SettleInput();
  }
  // A real click on the ledger's toolbar button.
  void ClickTool(UINT id) {
    HWND bar = panel.GetToolBar()->m_hWnd;
    // The buttons are brought up to date with the current selection first, since a disabled
    // toolbar button sends no command when clicked.
    panel.UpdateToolBarState();
    // TB_GETRECT looks the button up by its command ID, not its position, and answers in the bar's
    // client coordinates, which are the ones the click at the button's centre needs.
    RECT r = {};
    ::SendMessageA(bar, TB_GETRECT, id, (LPARAM)&r);
    gui::Click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The totals dialog that the toolbar's Total opens over the selection, read and closed.
  std::string ShowTotal() {
    // This text stays if the dialog never appears, so the failed comparison in the test says what
    // went wrong. Otherwise the second function runs while the first is held in the modal dialog,
    // and PressOk is what lets the first return.
    std::string shown = "(no dialog)";
    gui::WhileModal([&] { ClickTool(ID_SHOW_TOTAL); },
                    [&] {
                      HWND dialog = WaitForDialog("Selected Transaction Information");
                      if (dialog == nullptr) return;
                      shown = ReadTotals(dialog);
                      PressOk(dialog);
                    });
    return shown;
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlives the frame
  // whose database files lie in it.
  TempFolder scratch;
  std::string folder;
  CTotalsFrame frame;
  CWnd host;
  CAccountLedgerPanel panel;
  SBook book;
};

TEST_F(TotalsWindowsTest, TheBalanceColumnRunsOverTheRowsAndTheLastIsStored) {
  // The task tree beside the ledger, as the main window shows it.
  CWnd treeHost;
  ASSERT_TRUE(treeHost.CreateEx(0, nullptr, "tree host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                CRect(20, 20, 920, 720), nullptr, 0));
  CMainDisplay& display = frame.GetMainDisplay();
  // The display belongs to the frame but is created here under a window of the test's own, so it
  // is given its frame before it is created and builds its tree.
  display.m_pFrame = &frame;
  ASSERT_TRUE(display.Create(&treeHost, 260));
  display.RecalcLayout();
  ASSERT_TRUE(display.RebuildTaskTree());
  // Takes what follows the last space of the tree item's text, so an item reading "Checking
  // $1,034.84" gives "$1,034.84". Without a space, rfind gives npos, and npos + 1 wraps to 0,
  // which returns the whole text. A missing item gives "-", which matches no formatted amount.
  auto treeBalance = [&](int64_t account) {
    CTaskPanelItem* item = display.GetTaskTree()->FindAccountItem(account);
    const std::string text = item != nullptr ? CKeelString(item->m_text).GetNarrowText() : "-";
    return text.substr(text.rfind(' ') + 1);
  };
  const int payment = Column("Payment"), deposit = Column("Deposit"), balance = Column("Balance");
  ASSERT_EQ(kCheckingRows, List().GetDisplayRowCount());
  // Each row is checked twice. The sum of the shown amounts proves that the window agrees with
  // itself, and kRunning ties it to the book's known figures, which a mistake made alike in
  // amounts and balances would not match. An empty payment or deposit cell counts as 0.
  int64_t sum = 0;
  for (int i = 0; i < kCheckingRows; ++i) {
    SCOPED_TRACE(Cell(i, 3));
    sum += ShownCents(Cell(i, deposit)) - ShownCents(Cell(i, payment));
    EXPECT_EQ(sum, ShownCents(Cell(i, balance)));
    EXPECT_EQ(kRunning[i], ShownCents(Cell(i, balance)));
  }
  EXPECT_EQ(Text(FormatCurrencyCents(kCheckingBalance)), Cell(kCheckingRows - 1, balance));
  EXPECT_EQ(kCheckingBalance, AmountToCents(frame.GetAccount(book.checking)->CurrentBalance));
  EXPECT_EQ(Text(FormatCurrencyCents(kCheckingBalance)), treeBalance(book.checking));
  // Both halves of the transfer and the zero balance are stored as their ledgers show them.
  const struct {
    int64_t account;
    int64_t cents;
  } others[] = {{book.savings, kSavingsBalance}, {book.cash, 0}};
  for (const auto& other : others) {
    // Column is called again after each Open because it looks at the account now shown.
    Open(other.account);
    EXPECT_EQ(Text(FormatCurrencyCents(other.cents)), Cell(List().GetDisplayRowCount() - 1, Column("Balance")));
    EXPECT_EQ(other.cents, AmountToCents(frame.GetAccount(other.account)->CurrentBalance));
    EXPECT_EQ(Text(FormatCurrencyCents(other.cents)), treeBalance(other.account));
  }
  // The accounts are read again from the database into new entries, so this compares what was
  // stored with what the frame holds in memory. The map carries plain void pointers and the loop
  // owns the entries: each is cast back to its type and deleted once compared.
  CKeelOptimizedMap stored;
  ASSERT_TRUE(frame.GetDatabase()->LoadAccounts(&stored));
  for (void* v = stored.GetFirst(); v != nullptr; v = stored.GetNext()) {
    const CAccountEntry* a = static_cast<CAccountEntry*>(v);
    EXPECT_EQ(AmountToCents(frame.GetAccount(a->ID)->CurrentBalance), AmountToCents(a->CurrentBalance)) << Text(a->Name);
    delete a;
  }
  stored.EndIteration();
  // Savings and Cash have been opened since the first look, and that must leave the figure for
  // Checking in the tree as it was.
  EXPECT_EQ(Text(FormatCurrencyCents(kCheckingBalance)), treeBalance(book.checking));
  // The display outlives this test body while treeHost is local to it, so the display's window is
  // taken down before its parent.
  display.ResetCurrentPanel();
  display.DestroyWindow();
  treeHost.DestroyWindow();
}

// An amount typed with three decimals is the cent the database stores, whichever dialog takes it:
// a deposit typed 0.285 and a transfer typed 0.285 both move the balances by 0.29 (the transfer
// wrote 0.28), and the ledgers, the stored balances and a new load agree.
TEST_F(TotalsWindowsTest, AnAmountTypedWithThreeDecimalsIsTheCentItIsStoredAs) {
  // The value is typed as a user would, with the point as a key press between the digits. 0.285
  // has no exact double and the nearest one lies just below it, so it is a hard case for rounding
  // to 0.29.
  auto typeAmount = [](HWND field) {
    gui::TypeText(field, "0");
    gui::PostKey(field, VK_OEM_PERIOD);
    gui::TypeText(field, "285");
  };
  gui::WhileModal([&] { ClickTool(ID_ADD_TRANSACTION); },
                  [&] {
                    HWND dialog = WaitForDialog("Add Transaction");
                    if (dialog == nullptr) return;
                    gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_PAYEE), "kiosk");
                    ChooseDeposit(dialog);
                    typeAmount(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT));
                    PressOk(dialog);
                  });
  // The transfer is started by sending its command straight to the list, not by a toolbar click.
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_TRANSFER_FUNDS, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Transfer Funds");
                    if (dialog == nullptr) return;
                    typeAmount(::GetDlgItem(dialog, IDC_TRANSFER_AMOUNT));
                    PressOk(dialog);
                  });
  // Both dated today, after the book's rows.
  const int count = List().GetDisplayRowCount();
  ASSERT_EQ(kCheckingRows + 2, count);
  // Each row has only one of its two amount cells filled, so joining Payment and Deposit gives the
  // single amount. The two rows share a date, so they are sorted here and their order does not
  // matter.
  std::vector<std::string> added = {Cell(count - 2, 3) + " " + Cell(count - 2, Column("Payment")) + Cell(count - 2, Column("Deposit")),
                                    Cell(count - 1, 3) + " " + Cell(count - 1, Column("Payment")) + Cell(count - 1, Column("Deposit"))};
  std::sort(added.begin(), added.end());
  EXPECT_EQ((std::vector<std::string>{"Kiosk $0.29", "Transfer To Cash $0.29"}), added);
  // The deposit adds 29 cents and the transfer takes 29 away, so the balance is back at $1,034.84.
  // A transfer of 28 cents would leave $1,034.85.
  EXPECT_EQ(Text(FormatCurrencyCents(kCheckingBalance)), Cell(count - 1, Column("Balance")));
  EXPECT_EQ(kCheckingBalance, AmountToCents(frame.GetAccount(book.checking)->CurrentBalance));
  // The grid is built anew so that the amounts and the balance are seen to hold beyond the rows
  // added while the dialogs were open.
  ASSERT_TRUE(List().RebuildGrid());
  EXPECT_EQ("$0.29", Cell(List().GetDisplayRowCount() - 1, Column("Payment")));
  EXPECT_EQ(Text(FormatCurrencyCents(kCheckingBalance)), Cell(List().GetDisplayRowCount() - 1, Column("Balance")));
  // The other half, in Cash (the dialog's first target), whose balance was zero.
  EXPECT_EQ(29, AmountToCents(frame.GetAccount(book.cash)->CurrentBalance));
  Open(book.cash);
  const int half = List().GetDisplayRowCount() - 1;
  EXPECT_EQ("$0.29", Cell(half, Column("Deposit")));
  EXPECT_EQ("$0.29", Cell(half, Column("Balance")));
  // Checked before and after Open, since showing the ledger must not add the 29 cents a second
  // time.
  EXPECT_EQ(29, AmountToCents(frame.GetAccount(book.cash)->CurrentBalance));
}

TEST_F(TotalsWindowsTest, SelectionTotalsFollowRowsChosenWithTheMouseAndTheKeyboard) {
  // A click on the back-dated opening deposit, Shift+click on the imported refund: the first
  // five rows in date order.
  ClickRow(FindRow("Opening"));
  // Shift extends the selection from the row clicked before. The two deposits in the range are the
  // opening 500.00 and the refund of 12.50, hence $512.50.
  ClickRow(FindRow("Refund"), VK_SHIFT);
  EXPECT_EQ(5, List().GetSelectedCount());
  EXPECT_EQ("3 $110.36 / 2 $512.50", ShowTotal());
  // Ctrl+click adds the zero fee (counted in neither group) and the rounded 33.125.
  ClickRow(FindRow("Bank Fee"), VK_CONTROL);
  ClickRow(FindRow("Corner Shop"), VK_CONTROL);
  // Seven rows are selected but the dialog counts 4 + 2, as the zero fee belongs to neither group.
  // The rounded row enters as 33.13, taking the payments from 110.36 to 143.49.
  EXPECT_EQ(7, List().GetSelectedCount());
  EXPECT_EQ("4 $143.49 / 2 $512.50", ShowTotal());
  // Ctrl+click again takes the refund out.
  ClickRow(FindRow("Refund"), VK_CONTROL);
  EXPECT_EQ("4 $143.49 / 1 $500.00", ShowTotal());
  // Ctrl+A: every row, whose difference is the balance.
  gui::PostKey(List().m_hWnd, 'A', VK_CONTROL);
  gui::SettleInput();
  EXPECT_EQ(kCheckingRows, List().GetSelectedCount());
  std::string difference;
  gui::WhileModal([&] { ClickTool(ID_SHOW_TOTAL); },
                  [&] {
                    HWND dialog = WaitForDialog("Selected Transaction Information");
                    if (dialog == nullptr) return;
                    difference = ReadTotals(dialog) + " = " + Field(dialog, IDC_TOTALS_DIFFERENCE);
                    PressOk(dialog);
                  });
  // The difference is the second group less the first: 1,512.50 - 477.66 = 1,034.84.
  EXPECT_EQ("6 $477.66 / 3 $1,512.50 = $1,034.84", difference);

  // The transfer's other half in Savings, under that account's captions.
  Open(book.savings);
  // Open has just made this list, so a row is clicked before Ctrl+A is posted to it.
  ClickRow(0);
  gui::PostKey(List().m_hWnd, 'A', VK_CONTROL);
  gui::SettleInput();
  std::string savings;
  gui::WhileModal([&] { ClickTool(ID_SHOW_TOTAL); },
                  [&] {
                    HWND dialog = WaitForDialog("Selected Transaction Information");
                    if (dialog == nullptr) return;
                    savings = Field(dialog, IDC_TOTALS_FIRST_CAPTION) + " " + Field(dialog, IDC_TOTALS_SECOND_CAPTION) +
                              ": " + ReadTotals(dialog) + " = " + Field(dialog, IDC_TOTALS_DIFFERENCE);
                    PressOk(dialog);
                  });
  EXPECT_EQ("Withdrawal Deposit: 1 $20.00 / 1 $250.00 = $230.00", savings);
}

TEST_F(TotalsWindowsTest, TheQuickReportsTotalRowIsTheSumOfItsRows) {
  // The report's range cleared, as its dialog's Clear leaves it: every date of the book counts.
  SDateRange everything = {};
  // The range is stored in the configuration before the report opens, because the report is opened
  // by the toolbar and the test has no other chance to set it beforehand.
  ClearRange(&everything, GetCurrentFileTime());
  ASSERT_TRUE(SaveFieldRange(&frame.GetConfiguration(), "LastDate", everything));
  // Bank Fee is the zero case: its sums are 0, and the total row must still show two formatted
  // zeros, not empty cells.
  for (const char* payee : {"Green Market", "Grocer", "Bank Fee"}) {
    SCOPED_TRACE(payee);
    ClickRow(FindRow(payee));
    std::vector<std::string> rows;
    int64_t payments = 0, deposits = 0;
    std::string total;
    gui::WhileModal([&] { ClickTool(ID_QUICK_REPORT); },
                    [&](HWND window) {
                      // The cast gives null for a window that is not the report. Nothing is read
                      // then, and the check for empty rows after the dialog fails the test.
                      auto* report = dynamic_cast<CTransactionReportDialog*>(CWnd::FromHandlePermanent(window));
                      if (report == nullptr) return;
                      // The condition is never true, so this pumps messages for the full time and
                      // lets the report finish filling.
                      gui::PumpUntil([] { return false; }, 200);
                      CTransactionReportDisplayControl* list = report->GetList();
                      int pay = -1, dep = -1;
                      const std::vector<SLedgerColumn> columns = GetTransactionReportColumns(0);
                      for (size_t c = 0; c < columns.size(); ++c) {
                        if (std::string(columns[c].title) == "Payment") pay = (int)c;
                        if (std::string(columns[c].title) == "Deposit") dep = (int)c;
                      }
                      for (int i = 0; i < list->GetDisplayRowCount(); ++i) {
                        CColumnViewControlEntry* row = list->GetRowAt(i);
                        const std::string p = Text(row->GetColumnText(pay)), d = Text(row->GetColumnText(dep));
                        // The total row is told apart by its pointer, not its text, and is kept
                        // out of the sums it is compared with.
                        if (row == list->GetTotalRow()) {
                          total = p + " " + d;
                          continue;
                        }
                        rows.push_back(Text(row->GetColumnText(3)));
                        payments += ShownCents(p);
                        deposits += ShownCents(d);
                      }
                      ::PostMessageA(window, WM_CLOSE, 0, 0);
                    });
    // Needed before the loop below, which would pass without checking anything if no row had been
    // read.
    ASSERT_FALSE(rows.empty());
    for (const std::string& shown : rows) EXPECT_EQ(payee, shown);
    EXPECT_EQ(Text(FormatCurrencyCents(payments)) + " " + Text(FormatCurrencyCents(deposits)), total);
  }
}

TEST_F(TotalsWindowsTest, TheReconciliationTotalsAreThoseOfTheOutstandingRows) {
  // The bank has not seen the last payment (typed 33.125) nor the imported refund.
  std::vector<std::string> totals;
  std::vector<std::string> outstanding;
  gui::WhileModal([&] { ClickTool(ID_BANK_RECONCILIATION); },
                  [&](HWND window) {
                    auto* dialog = dynamic_cast<CBankReconciliationDialog*>(CWnd::FromHandlePermanent(window));
                    if (dialog == nullptr) return;
                    // The bank balance of 1055.47 follows from the ledger: 1,034.84 plus the
                    // outstanding payment of 33.13, less the outstanding deposit of 12.50.
                    gui::TypeText(dialog->GetBankBalanceField()->m_hWnd, "1055");
                    gui::PostKey(dialog->GetBankBalanceField()->m_hWnd, VK_OEM_PERIOD);
                    gui::TypeText(dialog->GetBankBalanceField()->m_hWnd, "47");
                    gui::SettleInput();
                    // The toolbar is found by its window class. The callback cannot capture, as
                    // EnumChildWindows takes a plain function pointer, so the variable's address
                    // travels in the LPARAM; returning FALSE stops at the first match.
                    HWND bar = nullptr;
                    ::EnumChildWindows(window, [](HWND child, LPARAM data) -> BOOL {
                      char name[32] = "";
                      ::GetClassNameA(child, name, sizeof name);
                      if (std::string(name) != "ToolbarWindow32") return TRUE;
                      *reinterpret_cast<HWND*>(data) = child;
                      return FALSE;
                    }, (LPARAM)&bar);
                    if (bar == nullptr) return;
                    // Waits for the button to become enabled, as a click sent earlier would do
                    // nothing.
                    gui::PumpUntil([&] { return ::SendMessageA(bar, TB_ISBUTTONENABLED, ID_CALCULATE_RECONCILIATION, 0) != 0; });
                    RECT r = {};
                    ::SendMessageA(bar, TB_GETRECT, ID_CALCULATE_RECONCILIATION, (LPARAM)&r);
                    gui::Click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
                    CBankRecDisplayControl* results = dialog->GetResults();
                    gui::PumpUntil([&] { return results->GetDisplayRowCount() > 0; }, 10000);
                    for (int i = 0; i < results->GetDisplayRowCount(); ++i) {
                      std::string line;
                      // Column 0 is left out, and the others are joined with bars so that empty
                      // cells show too: four of them lie between "Totals" and $33.13 in the
                      // expected line.
                      for (int c = 1; c < results->GetColumnCount(); ++c) {
                        line += (c > 1 ? "|" : "") + Text(results->GetRowAt(i)->GetColumnText(c));
                      }
                      if (Text(results->GetRowAt(i)->GetColumnText(1)) == "Totals") {
                        totals.push_back(line);
                      } else {
                        outstanding.push_back(Text(results->GetRowAt(i)->GetColumnText(3)));
                      }
                    }
                    ::PostMessageA(window, WM_CLOSE, 0, 0);
                  });
  EXPECT_EQ((std::vector<std::string>{"Refund", "Corner Shop"}), outstanding);
  // Exactly one totals line is expected, and its last figure is 33.13 - 12.50 = 20.63, which is
  // also the bank balance less the ledger's.
  EXPECT_EQ((std::vector<std::string>{"Totals|||||$33.13|$12.50|$20.63"}), totals);
}

TEST_F(TotalsWindowsTest, ThePublishedCsvAddsUpToTheShownBalance) {
  const std::string chosen = folder + "book.csv";
  // Stands in for the save dialog by filling in the path and reporting success. The path is
  // captured by value, so the stored function does not depend on the test's local variable.
  AfxModalSeams().saveFileDialog = [chosen](OPENFILENAMEA* ofn) {
    lstrcpynA(ofn->lpstrFile, chosen.c_str(), (int)ofn->nMaxFile);
    return true;
  };
  AfxModalSeams().shellOpen = [](const char*, HWND) { return true; };
  List().SendMessage(WM_COMMAND, ID_PUBLISH_CSV, 0);
  // The seams are shared by the whole program, so they are put back before any check can leave the
  // test early.
  ResetModalSeams();
  std::istringstream csv(unixtools::ReadText(chosen));
  std::string line;
  // Skips whatever precedes the column headings. The heading line is consumed as well, so the next
  // loop starts at the first data row; if it never comes, the row count below fails.
  while (std::getline(csv, line) && line.rfind("Index,", 0) != 0) {
  }
  int rows = 0;
  int64_t sum = 0;
  std::string lastBalance;
  while (std::getline(csv, line)) {
    // getline stops at the line feed, so a file with Windows line ends leaves a carriage return
    // that would stick to the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::string field;
    // Quotes are dropped and only switch the state, so a comma between them stays in its field:
    // 5,"a,b",2 gives three fields. The last field has no comma after it and is added once the
    // loop ends.
    bool quoted = false;
    for (char c : line) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    fields.push_back(field);
    ASSERT_EQ(9u, fields.size()) << line;
    // Fields 6, 7 and 8 are the payment, the deposit and the running balance.
    sum += ShownCents(fields[7]) - ShownCents(fields[6]);
    EXPECT_EQ(kRunning[rows], ShownCents(fields[8])) << line;
    lastBalance = fields[8];
    ++rows;
  }
  EXPECT_EQ(kCheckingRows, rows);
  EXPECT_EQ(kCheckingBalance, sum);
  EXPECT_EQ("1034.84", lastBalance);
}

TEST_F(TotalsWindowsTest, AllScheduledTotalsAreThoseOfTheRowsLastAmounts) {
  // The dialog lives on the stack of the first function, so the second reaches it through this
  // pointer, which is set only while the dialog exists.
  CAllMemorizedTransactionsDialog* shown = nullptr;
  std::vector<std::string> amounts;
  std::string totals;
  gui::WhileModal(
      [&] {
        CAllMemorizedTransactionsDialog dialog(&host);
        dialog.m_pFrame = &frame;
        shown = &dialog;
        dialog.DoModal();
        shown = nullptr;
      },
      [&] {
        if (WaitForDialog("All Memorized Transactions") == nullptr || shown == nullptr) return;
        CAllMemorizedDisplayControl* list = shown->GetList();
        gui::PumpUntil([] { return false; }, 300);
        for (int i = 0; i < list->GetDisplayRowCount(); ++i) {
          amounts.push_back(Text(list->GetRowAt(i)->GetColumnText(1)) + " " + Text(list->GetRowAt(i)->GetColumnText(5)));
        }
        // Every row chosen with the mouse (a click, then Shift+click on the last), the totals
        // asked for through the list's context menu.
        auto point = [&](int row) {
          int y = list->GetHeaderRect().bottom;
          for (int i = list->m_nTopIndex; i < row; ++i) y += list->GetRowHeightAt(i);
          return POINT{60, y + list->GetRowHeightAt(row) / 2};
        };
        const POINT first = point(0), last = point(list->GetDisplayRowCount() - 1);
        gui::Click(list->m_hWnd, first.x, first.y);
        gui::Click(list->m_hWnd, last.x, last.y, VK_SHIFT);
        gui::SettleInput();
        // With only part of the rows chosen the totals would mean nothing, so they stay empty and
        // the last check fails.
        if (list->GetSelectedCount() != list->GetDisplayRowCount()) return;
        // The menu and the totals dialog are answered from a second thread, as a user would.
        const DWORD thread = ::GetCurrentThreadId();
        // The handle is copied here so that the driver thread does not have to reach into the
        // dialog object.
        HWND all = shown->m_hWnd;
        std::atomic<bool> done(false);
        std::thread driver([&, thread, all] {
          // "#32768" is the window class Windows gives to popup menus. Down and Return then run
          // the menu's first item, so the totals command has to stay the first that can be chosen.
          HWND menu = nullptr;
          modal::WaitFor([&] { return (menu = ::FindWindowA("#32768", nullptr)) != nullptr && ::IsWindowVisible(menu); });
          modal::PressKey(VK_DOWN);
          modal::PressKey(VK_RETURN);
          HWND dialog = modal::WaitForDialog(thread, "Selected Transaction Information");
          if (dialog != nullptr) {
            totals = ReadTotals(dialog);
            modal::PressKey(VK_RETURN);
            modal::WaitGone(dialog);
          }
          ::PostMessageA(all, WM_CLOSE, 0, 0);
          done = true;
        });
        gui::RightClick(list->m_hWnd, last.x, last.y);
        // This thread has to keep pumping while the driver works, as the windows the driver waits
        // for belong to it. Only then is the driver joined, which also makes totals ready to read
        // and keeps the captured locals alive until the thread has ended.
        gui::PumpUntil([&] { return done.load(); }, 15000);
        driver.join();
      });
  // Sorted because the order of the list is not what is tested here.
  std::sort(amounts.begin(), amounts.end());
  // Green Market's last payment is that of 03-10, not the back-dated one entered after it.
  EXPECT_EQ((std::vector<std::string>{"Acme Payroll $1,000.00", "Cash Out $40.10", "Corner Shop $33.13",
                                       "Green Market $84.17"}),
            amounts);
  // The payments are 40.10 + 33.13 + 84.17 = 157.40, against the one deposit of 1,000.00.
  EXPECT_EQ("3 $157.40 / 1 $1,000.00", totals);
}

}  // namespace
