// The ledger's right-click imports in the real program, driven from a second process with real
// input: the list's context menu, "Import QFX Transaction Data..." and then "Import CSV
// Transaction Data...", the file picked through whatever dialog the import opens, the result
// message; the rows are read back from the database once the program has closed, with the
// balance the ledger stored after it reloaded. And the toolbar's import after an account was
// added while the ledger was open.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/TransactionEntry.h"
#include "resources/resource.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const char kDialogClass[] = "#32770";
const POINT kFirstCheckingItem = {80, 43};
const int64_t kDay = 864000000000LL;
// The file name box of the system's open dialog; the path field and "..." of the program's own
// import dialog.
const int kFileNameCombo = 1148;
const int kImportPathField = 2103;
const int kImportBrowse = 2102;

std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

// The statement as the program sees it: the source tree through Wine's Z: drive.
std::string StatementPath(const char* name) {
  std::string path = std::string("Z:") + LEDGERINE_SHARED_DIR + "/acceptance/statements/" + name;
  for (char& c : path) if (c == '/') c = '\\';
  return path;
}

// A visible dialog of the process that holds the control; null when none shows within the time.
HWND DialogWithControl(HANDLE process, int control, int milliseconds) {
  struct Search {
    DWORD process;
    int control;
    HWND found;
  } search = {::GetProcessId(process), control, nullptr};
  gui::PumpUntil([&] {
    ::EnumWindows([](HWND window, LPARAM data) -> BOOL {
      Search* s = reinterpret_cast<Search*>(data);
      DWORD owner = 0;
      ::GetWindowThreadProcessId(window, &owner);
      char name[16] = {};
      ::GetClassNameA(window, name, sizeof name);
      if (owner == s->process && ::IsWindowVisible(window) && std::string(name) == kDialogClass &&
          ::GetDlgItem(window, s->control) != nullptr) {
        s->found = window;
      }
      return s->found == nullptr;
    }, (LPARAM)&search);
    return search.found != nullptr;
  }, milliseconds);
  return search.found;
}

class LedgerImportInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    {
      CLedgerineDatabaseInterface db;
      ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
      int64_t savings = -1, payee = -1, id = -1;
      ASSERT_TRUE(db.AddAccount("Checking", "", 0, &m_checking));
      // A second asset account enables Transfer Funds, so every item above the imports is
      // enabled and the keys count the same items whatever the menu does with greyed ones.
      ASSERT_TRUE(db.AddAccount("Savings", "", 1, &savings));
      ASSERT_TRUE(db.AddPayee("Opening", &payee));
      const int64_t now = e2e::NowFileTime();
      ASSERT_TRUE(db.AddTransaction(m_checking, now - 2 * kDay, 0, "EFT", 1, payee, -1, 100.0, 0, "", &id));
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
    if (m_program && m_frame != nullptr && m_program->IsRunning()) {
      ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
      EXPECT_EQ(0, m_program->WaitForExit());
    }
  }
  HWND OpenLedger() {
    e2e::ClickClient(m_tree, kFirstCheckingItem.x, kFirstCheckingItem.y);
    HWND list = nullptr;
    gui::PumpUntil([&] { return (list = e2e::FindPanelChild(m_display, 8888)) != nullptr; }, 10000);
    if (list != nullptr) e2e::WaitStill(m_frame);
    return list;
  }
  // Selects the first row with a click, then right-clicks it and goes down the menu to the
  // item'th item (separators are passed over) and chooses it with Enter.
  void ChooseFromRowMenu(HWND list, int item) {
    HWND header = e2e::FindChild(list, 0, "Header");
    RECT r = {0, 0, 0, 22};
    if (header != nullptr) ::GetClientRect(header, &r);
    const int y = r.bottom + 5 + 9;
    e2e::ClickClient(list, 40, y);
    ASSERT_TRUE(e2e::Settle(list));
    e2e::RightClickClient(list, 40, y);
    HWND menu = m_program->WaitForWindow("", 20000, "#32768");
    ASSERT_NE(nullptr, menu);
    e2e::WaitStill(menu);  // a loaded machine may show the menu before its loop takes keys
    for (int i = 0; i < item; ++i) e2e::PressKey(VK_DOWN);
    e2e::PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::WaitGone(menu));
  }
  // Types the path into the file name box of the system's open dialog and opens it with Enter.
  void OpenInFileDialog(HWND dialog, const std::string& path) {
    HWND box = ::GetDlgItem(dialog, kFileNameCombo);
    ASSERT_NE(nullptr, box);
    ::SendMessageA(box, WM_SETTEXT, 0, (LPARAM) "");
    e2e::Focus(dialog);
    e2e::Type(std::u16string(path.begin(), path.end()));
    // A key lost on a loaded machine is not what is under test: the path is put in whole.
    if (!gui::PumpUntil([&] { return e2e::WindowText(box) == path; }, 2000)) {
      ::SendMessageA(box, WM_SETTEXT, 0, (LPARAM)path.c_str());
    }
    e2e::PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::WaitGone(dialog, 20000));
  }
  // The menu's item'th item chosen, and the import's dialog of the title it opens. On a loaded
  // machine the keys can reach a menu that is not yet taking them; a user then opens the menu
  // again, and so does this (while a dialog is open the list takes no clicks, so a second try
  // never opens a second dialog).
  HWND OpenImport(HWND list, int item, const char* title) {
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 2 && dialog == nullptr; ++attempt) {
      ChooseFromRowMenu(list, item);
      dialog = m_program->WaitForWindow(title, 15000, kDialogClass);
    }
    if (dialog == nullptr) gui::SavePng(gui::CaptureWithPopups(m_frame), CapturePath("ledger-import-failed.png"));
    return dialog;
  }
  // The file picked through the dialog the import opened: the system's open dialog itself, or
  // the program's import dialog, whose "..." opens the system's and whose OK then imports.
  void PickFile(HWND dialog, const char* title, const std::string& path) {
    ASSERT_NE(nullptr, dialog) << title;
    if (::GetDlgItem(dialog, kFileNameCombo) != nullptr) {
      OpenInFileDialog(dialog, path);
      return;
    }
    ASSERT_NE(nullptr, ::GetDlgItem(dialog, kImportPathField)) << title;
    e2e::ClickControl(dialog, kImportBrowse);
    HWND open = DialogWithControl(m_program->Process(), kFileNameCombo, 20000);
    ASSERT_NE(nullptr, open);
    OpenInFileDialog(open, path);
    ASSERT_TRUE(gui::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }, 10000));
    e2e::ClickControl(dialog, IDOK);
    EXPECT_TRUE(e2e::WaitGone(dialog, 20000));
  }
  // Closes the program's result message with Enter.
  void AnswerMessage() {
    HWND box = m_program->WaitForWindow("Ledgerine", 30000, kDialogClass);
    ASSERT_NE(nullptr, box);
    e2e::Focus(box);
    e2e::PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::WaitGone(box));
  }

  e2e::Installation m_installation;
  std::string m_folder;
  int64_t m_checking = -1;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
};

TEST_F(LedgerImportInTheProgram, TheContextMenusImportsBringTheStatementsRowsIntoTheShownAccount) {
  // A statement of the five columns the CSV import reads, one amount with more than two decimals.
  const std::string csv = m_installation.Path("statement.csv");
  {
    std::ofstream out(csv, std::ios::binary);
    out << "Date,Reference,Description,Memo,Amount\r\n"
           "01/05/2024,9001,Corner Bakery,bread,-12.345\r\n"
           "01/06/2024,9002,Refund Desk,,20.00\r\n";
  }
  HWND list = OpenLedger();
  ASSERT_NE(nullptr, list);

  // In the checking menu: Add, Edit, Delete, Transfer, Quick Report, then the two imports.
  const char* qfx = "Import QFX Transaction Data";
  PickFile(OpenImport(list, 6, qfx), qfx, StatementPath("ofx/jseutter_ofxparse_checking.ofx"));
  AnswerMessage();
  const char* csvTitle = "Import CSV Transaction Data";
  PickFile(OpenImport(list, 7, csvTitle), csvTitle, csv);
  AnswerMessage();

  ASSERT_TRUE(e2e::EndProgram(m_program.get(), m_frame));
  m_frame = nullptr;
  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((m_folder + "\\").c_str());
  ASSERT_TRUE(db.OpenDatabase());
  CKeelOptimizedMap rows;
  ASSERT_TRUE(db.LoadAccountTransactions(m_checking, &rows, false));
  double sum = 0;
  bool bakery = false;
  for (void* v = rows.GetFirst(); v != nullptr; v = rows.GetNext()) {
    const CTransactionEntry* row = static_cast<CTransactionEntry*>(v);
    sum += row->TransactionType == CTransactionEntry::kDeposit ? row->Amount : -row->Amount;
    if (row->Memo == CKeelString("bread")) {
      bakery = true;
      EXPECT_EQ(12.35, row->Amount);  // kept to cents as it was stored
    }
    delete row;
  }
  rows.EndIteration();
  // The opening deposit, the statement's three rows and the CSV file's two.
  EXPECT_EQ(1 + 3 + 2, rows.GetCount());
  EXPECT_TRUE(bakery);
  rows.RemoveAll();
  CKeelOptimizedMap accounts;
  ASSERT_TRUE(db.LoadAccounts(&accounts));
  for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
    const CAccountEntry* account = static_cast<CAccountEntry*>(v);
    if (account->ID == m_checking) EXPECT_NEAR(sum, account->CurrentBalance, 1e-9);
    delete account;
  }
  accounts.EndIteration();
  accounts.RemoveAll();
  db.Close();
}

// Adding an account while a ledger is open keeps that ledger's account current: the toolbar's
// Import QFX still opens the import for it.
TEST_F(LedgerImportInTheProgram, TheLedgersImportStillWorksAfterAnAccountIsAdded) {
  HWND list = OpenLedger();
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(e2e::Settle(m_frame));
  ::PostMessageA(m_frame, WM_COMMAND, ID_ADD_ACCOUNT, 0);
  HWND add = m_program->WaitForWindow("Add Account", 20000, kDialogClass);
  ASSERT_NE(nullptr, add);
  e2e::ClickControl(add, IDC_ACCOUNT_NAME);
  e2e::Type(u"Holiday Fund");
  e2e::ClickControl(add, IDOK);
  EXPECT_TRUE(e2e::WaitGone(add, 20000));
  AnswerMessage();  // the account was added

  HWND bar = e2e::WaitForToolbar(::GetParent(list));
  ASSERT_NE(nullptr, bar);
  ASSERT_TRUE(e2e::ClickToolbarButton(*m_program, bar, ID_IMPORT_QFX));
  HWND dialog = m_program->WaitForWindow("Import QFX Transaction Data", 20000, kDialogClass);
  if (dialog == nullptr) gui::SavePng(gui::CaptureWithPopups(m_frame), CapturePath("ledger-import-after-add.png"));
  ASSERT_NE(nullptr, dialog);
  e2e::Focus(dialog);
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(dialog, 20000));
}

}  // namespace
