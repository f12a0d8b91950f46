// An account's ledger in the real program, driven from a second process: the ledger opened from
// the task tree and captured, a transaction added as "100-20" with one OK, edited, a transfer to
// savings, a payee and a category assigned, a filter and Show All, a deletion; then the stored
// rows and the configuration keys the ledger wrote.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/PayeeEntry.h"
#include "model/TransactionEntry.h"
#include "resources/ledger_resource.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/tests/ProgramDriver.h"
#include "ui/ColumnViewControl.h"

namespace {

const char kDialogClass[] = "#32770";
const POINT kFirstCheckingItem = {80, 43};
const int64_t kDay = 864000000000LL;

std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

// Clicks the visible button of the window whose text, without "&", is the text.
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


class LedgerInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    {
      CLedgerineDatabaseInterface db;
      ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
      int64_t checking = -1, savings = -1, payroll = -1, market = -1, ebay = -1, power = -1, id = -1, groceries = -1;
      ASSERT_TRUE(db.AddAccount("Checking", "", 0, &checking));
      ASSERT_TRUE(db.AddAccount("Savings", "", 1, &savings));
      ASSERT_TRUE(db.AddCategory("Groceries", true, true, false, true, true, true, true, &groceries));
      ASSERT_TRUE(db.AddPayee("Acme Payroll", &payroll));
      ASSERT_TRUE(db.AddPayee("Green Valley Market", &market));
      ASSERT_TRUE(db.AddPayee("eBay", &ebay));
      ASSERT_TRUE(db.AddPayee("City Power & Light", &power));
      const int64_t now = e2e::NowFileTime();
      ASSERT_TRUE(db.AddTransaction(checking, now - 30 * kDay, 0, "EFT", 1, payroll, -1, 2500.0, 0, "December pay", &id));
      ASSERT_TRUE(db.AddTransaction(checking, now - 25 * kDay, 1041, "", 0, market, groceries, 84.17, 0, "", &id));
      ASSERT_TRUE(db.AddTransaction(checking, now - 20 * kDay, 0, "EFT", 0, power, -1, 112.40, 0, "Electric", &id));
      ASSERT_TRUE(db.AddTransaction(checking, now - 12 * kDay, 0, "ATM", 0, ebay, -1, 36.99, 0, "Cable", &id));
      ASSERT_TRUE(db.AddTransaction(checking, now - 6 * kDay, 1042, "", 0, market, groceries, 61.05, 0, "", &id));
      ASSERT_TRUE(db.AddTransaction(checking, now + 4 * kDay, 1043, "", 0, power, -1, 98.10, 0, "Due next week", &id));
      ASSERT_TRUE(db.Close());
    }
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
  // The ledger's list: the list control (8888) of the panel in the main display.
  HWND OpenLedger() {
    e2e::ClickClient(m_tree, kFirstCheckingItem.x, kFirstCheckingItem.y);
    HWND list = nullptr;
    gui::PumpUntil([&] { return (list = e2e::FindPanelChild(m_display, 8888)) != nullptr; }, 10000);
    return list;
  }
  // Clicks the list's row at a display position: single-line rows of 18 pixels from 5 pixels
  // under the header; the today line takes a row's height above the row it marks.
  void ClickRow(HWND list, int position, bool belowTodayLine = false) {
    HWND header = e2e::FindChild(list, 0, "Header");
    RECT r = {0, 0, 0, 22};
    if (header != nullptr) ::GetClientRect(header, &r);
    const int y = r.bottom + 5 + 18 * (position + (belowTodayLine ? 1 : 0)) + 9;
    EXPECT_TRUE(e2e::ClickListRow(*m_program, list, 40, y));
  }
  // A command as the toolbar and the context menu send it. Posted messages overtake input that
  // is still queued: the program takes the input sent before first.
  void Command(HWND list, UINT id) {
    ASSERT_TRUE(e2e::Settle(list));
    ::PostMessageA(list, WM_COMMAND, id, 0);
  }
  std::string Config() { return e2e::ReadFile(m_installation.Path("Ledgerine.cfg")); }

  e2e::Installation m_installation;
  std::string m_folder;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
};

TEST_F(LedgerInTheProgram, AddEditTransferAssignFilterAndDelete) {
  HWND list = OpenLedger();
  ASSERT_NE(nullptr, list);
  gui::Picture opened;
  const auto todayLine = [&] {
    opened = gui::Capture(m_frame);
    return opened.CountColor(RECT{0, 0, opened.width, opened.height}, RGB(255, 53, 53)) > 20;
  };
  EXPECT_TRUE(gui::PumpUntil(todayLine, 10000));
  gui::SavePng(opened, CapturePath("ledger.png"));

  // Add, from the toolbar's first button: "100-20" is worked out as the click on OK leaves the
  // field, and that one OK stores 80.00.
  HWND toolbar = e2e::WaitForToolbar(::GetParent(list));
  ASSERT_NE(nullptr, toolbar);
  RECT bar;
  ::GetClientRect(toolbar, &bar);
  e2e::ClickClient(toolbar, 14, bar.bottom / 2);
  HWND add = Dialog("Add Transaction");
  ASSERT_NE(nullptr, add);
  e2e::ClickControl(add, IDC_TRANSACTION_PAYEE);
  e2e::Type(u"corner shop");
  e2e::ClickControl(add, IDC_TRANSACTION_AMOUNT);
  e2e::Type(u"100-20");
  Ok(add);
  EXPECT_TRUE(e2e::WaitGone(add, 20000));

  // Edit the eBay row (twelve days old, above the today line whatever the hour): its amount
  // becomes 75 and its payee keeps its spelling.
  ClickRow(list, 3);
  e2e::PressKey(VK_RETURN);
  HWND edit = Dialog("Edit Transaction");
  ASSERT_NE(nullptr, edit);
  e2e::ClickControl(edit, IDC_TRANSACTION_AMOUNT);
  e2e::Type(u"75");
  Ok(edit);
  EXPECT_TRUE(e2e::WaitGone(edit, 20000));

  // Transfer 250 to Savings.
  Command(list, ID_TRANSFER_FUNDS);
  HWND transfer = Dialog("Transfer Funds");
  ASSERT_NE(nullptr, transfer);
  e2e::ClickControl(transfer, IDC_TRANSFER_AMOUNT);
  e2e::Type(u"250");
  Ok(transfer);
  EXPECT_TRUE(e2e::WaitGone(transfer, 20000));

  // Assign a payee, then a category, to the first row.
  ClickRow(list, 0);
  Command(list, ID_ASSIGN_PAYEE);
  HWND payee = Dialog("Assign Payee to Transactions");
  ASSERT_NE(nullptr, payee);
  e2e::ClickControl(payee, IDC_ASSIGN_PAYEE_NAME);
  e2e::Type(u"joe's a&w-stand");
  Ok(payee);
  EXPECT_TRUE(e2e::WaitGone(payee, 20000));
  Command(list, ID_ASSIGN_CATEGORY);
  HWND category = Dialog("Assign Category to Transactions");
  ASSERT_NE(nullptr, category);
  Ok(category);
  EXPECT_TRUE(e2e::WaitGone(category, 20000));

  // Filter on "market", then Show All.
  Command(list, ID_SHOW_CONTAINING_TEXT);
  HWND filter = Dialog("Show Entries Containing Text");
  ASSERT_NE(nullptr, filter);
  e2e::ClickControl(filter, IDC_FILTER_TEXT);
  e2e::Type(u"market");
  Ok(filter);
  EXPECT_TRUE(e2e::WaitGone(filter, 20000));
  gui::PumpUntil([] { return false; }, 500);
  const gui::Picture filtered = gui::Capture(m_frame);
  gui::SavePng(filtered, CapturePath("ledger-filtered.png"));
  Command(list, ID_SHOW_ALL);
  EXPECT_TRUE(gui::PumpUntil([&] { return gui::Capture(m_frame).pixels != filtered.pixels; }, 10000));

  // Show Total over the first row (the pay, a deposit): the totals dialog, no difference.
  ClickRow(list, 0);
  Command(list, ID_SHOW_TOTAL);
  HWND totals = Dialog("Selected Transaction Information");
  ASSERT_NE(nullptr, totals);
  auto field = [&](int id) {
    char text[64] = "";
    ::GetDlgItemTextA(totals, id, text, sizeof text);
    return std::string(text);
  };
  gui::PumpUntil([&] { return !field(IDC_TOTALS_SECOND_TOTAL).empty(); }, 5000);
  EXPECT_EQ("0", field(IDC_TOTALS_FIRST_COUNT));
  EXPECT_EQ("1", field(IDC_TOTALS_SECOND_COUNT));
  EXPECT_EQ("$2,500.00", field(IDC_TOTALS_SECOND_TOTAL));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(totals, IDC_TOTALS_DIFFERENCE)));
  e2e::ClickControl(totals, IDOK);
  EXPECT_TRUE(e2e::WaitGone(totals, 20000));

  // Find "market": Next highlights the first cell holding it; closing the dialog clears it.
  Command(list, ID_FIND_IN_LIST);
  HWND find = Dialog("Find Text");
  ASSERT_NE(nullptr, find);
  e2e::ClickControl(find, IDC_FIND_TEXT);
  e2e::Type(u"market");
  e2e::ClickControl(find, IDC_FIND_NEXT);
  const COLORREF foundCell = CColumnViewControl::kFindMatchColor;
  auto highlight = [&] {
    const gui::Picture frame = gui::Capture(m_frame);
    return frame.CountColor(RECT{0, 0, frame.width, frame.height}, foundCell);
  };
  bool highlighted = gui::PumpUntil([&] { return highlight() > 50; }, 10000);
  EXPECT_TRUE(highlighted);
  ::PostMessageA(find, WM_CLOSE, 0, 0);
  EXPECT_TRUE(e2e::WaitGone(find, 20000));
  EXPECT_TRUE(gui::PumpUntil([&] { return highlight() == 0; }, 10000));

  // Delete the third row (the electric bill) with the Delete key, confirmed with Yes.
  ClickRow(list, 2);
  e2e::PressKey(VK_DELETE);
  HWND box = Dialog("Ledgerine");
  ASSERT_NE(nullptr, box);
  ClickButtonText(box, "Yes");  // No is the default
  EXPECT_TRUE(e2e::WaitGone(box, 20000));

  // Closing the program stores the splitter; then the database can be read.
  ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, m_program->WaitForExit());
  m_frame = nullptr;

  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((m_folder + "\\").c_str());
  ASSERT_TRUE(db.OpenDatabase());
  CKeelOptimizedMap all2, payees, accounts;
  ASSERT_TRUE(db.LoadAllTransactions(&all2));
  db.LoadPayees(&payees);
  db.LoadAccounts(&accounts);
  int64_t checkingId = -1, savingsId = -1;
  for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
    auto* account = static_cast<CAccountEntry*>(v);
    if (Narrow(account->Name) == "Checking") checkingId = account->ID;
    if (Narrow(account->Name) == "Savings") savingsId = account->ID;
  }
  accounts.EndIteration();
  int checkingRows = 0, savingsRows = 0, joes = 0, electric = 0;
  bool edited = false, added = false;
  const CTransactionEntry* toSavings = nullptr;
  const CTransactionEntry* fromChecking = nullptr;
  std::vector<std::unique_ptr<CTransactionEntry>> owned;
  for (void* v = all2.GetFirst(); v != nullptr; v = all2.GetNext()) {
    auto* t = static_cast<CTransactionEntry*>(v);
    owned.emplace_back(t);
    auto* payee = static_cast<CPayeeEntry*>(payees.Lookup(t->PayeeID));
    const std::string payeeName = payee != nullptr ? Narrow(payee->Name) : std::string();
    if (t->AccountID == checkingId) ++checkingRows;
    if (t->AccountID == savingsId) ++savingsRows;
    if (payeeName == "eBay" && t->Amount == 75.0) edited = true;
    if (payeeName == "Corner Shop" && t->Amount == 80.0) added = true;
    if (payeeName == "Transfer To Savings" && t->AccountID == checkingId) toSavings = t;
    if (payeeName == "Transfer From Checking" && t->AccountID == savingsId) fromChecking = t;
    if (Narrow(t->Memo) == "Electric") ++electric;
    // The pay took the assigned payee and the category (the first of the dialog's list).
    if (payeeName == "Joe's A&W-Stand") {
      ++joes;
      EXPECT_EQ(2500.0, t->Amount);
      EXPECT_NE(-1, t->CategoryID);
    }
  }
  all2.EndIteration();
  db.Close();
  // Six seeded + one added + one transfer half - one deleted.
  EXPECT_EQ(7, checkingRows);
  EXPECT_EQ(1, savingsRows);
  EXPECT_EQ(0, electric);
  EXPECT_TRUE(edited);
  EXPECT_TRUE(added);
  EXPECT_EQ(1, joes);
  // Both halves of the transfer, alike but for their direction and payee.
  ASSERT_NE(nullptr, toSavings);
  ASSERT_NE(nullptr, fromChecking);
  EXPECT_EQ(0, toSavings->TransactionType);
  EXPECT_EQ(1, fromChecking->TransactionType);
  for (const CTransactionEntry* half : {toSavings, fromChecking}) {
    EXPECT_EQ("EFT", Narrow(half->EletronicPaymentType));
    EXPECT_EQ(250.0, half->Amount);
    EXPECT_EQ(0, half->Check);
  }
  EXPECT_EQ(toSavings->ServiceDate, fromChecking->ServiceDate);
  EXPECT_EQ(toSavings->CategoryID, fromChecking->CategoryID);
  const std::string config = Config();
  EXPECT_NE(std::string::npos, config.find("CheckingAccount="));
  EXPECT_NE(std::string::npos, config.find("LastShowContainingText=market"));
  EXPECT_NE(std::string::npos, config.find("LastTransferFundsCategory="));
  EXPECT_NE(std::string::npos, config.find("AccountLedgerSplitter_CH_Checking="));
  for (const char* dialog : {"AddTransactionDialog=", "TransferFundsDialog=", "AssignPayeeDialog=",
                             "AssignCategoryDialog=", "ShowEntriesContainingTextDialog="}) {
    EXPECT_NE(std::string::npos, config.find(dialog)) << dialog;
  }
}

}  // namespace
