// Statement import in the real program, driven from a second process with real input: each of
// the ribbon's three import commands, and the ledger toolbar's QFX import, opens the import file
// dialog for the current account, its
// "..." opens the system's open dialog, answered by typing a statement's path, and OK imports the
// file; the result message says what the file held. Each dialog offers the account's last file.
// The stored rows, the stored balance and the remembered path are read back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/TransactionEntry.h"
#include "resources/import_resource.h"
#include "resources/resource.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const char kDialogClass[] = "#32770";
// Ribbon places in the ribbon's client coordinates, and the first Checking item of the tree.
const POINT kImportTab = {190, 40};
const POINT kImportQifButton = {50, 90};
const POINT kImportQfxButton = {150, 90};
const POINT kImportCsvButton = {250, 90};
const POINT kFirstCheckingItem = {80, 43};
// The file name box of the system's open dialog.
const int kFileNameCombo = 1148;

std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

// The statement as the program sees it: the source tree through Wine's Z: drive.
std::string StatementPath(const char* name) {
  std::string path = std::string("Z:") + LEDGERINE_SHARED_DIR + "/acceptance/statements/" + name;
  for (char& c : path) if (c == '/') c = '\\';
  return path;
}

class ImportInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    {
      CLedgerineDatabaseInterface db;
      ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
      ASSERT_TRUE(db.AddAccount("Checking", "", 0, &m_checking));
      ASSERT_TRUE(db.Close());
    }
    m_frame = e2e::StartOnDatabase(m_installation, m_folder, &m_program);
    ASSERT_NE(nullptr, m_frame);
    m_ribbon = ::GetDlgItem(m_frame, AFX_IDW_RIBBON_BAR);
    m_tree = ::GetDlgItem(::GetDlgItem(m_frame, IDC_MAIN_DISPLAY), IDC_TASK_TREE);
    ASSERT_NE(nullptr, m_ribbon);
    ASSERT_NE(nullptr, m_tree);
    e2e::Focus(m_frame);
  }
  void TearDown() override {
    if (m_program && m_frame != nullptr && m_program->IsRunning()) {
      ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
      EXPECT_EQ(0, m_program->WaitForExit());
    }
  }
  // A button of the Import tab, as a user clicks it; the import file dialog it brings. On a
  // loaded machine a click that came while the tab was still being laid out can be lost (the
  // button shows the mouse over it and nothing opens), so a user's second click is allowed:
  // while the dialog is open the frame takes no clicks, so a second one never opens a second
  // dialog.
  HWND OpenImportDialog(POINT button, const char* title) {
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 2 && dialog == nullptr; ++attempt) {
      e2e::Focus(m_frame);
      e2e::ClickClient(m_ribbon, kImportTab.x, kImportTab.y);
      EXPECT_TRUE(e2e::Settle(m_ribbon));
      e2e::ClickClient(m_ribbon, button.x, button.y);
      dialog = WaitForDialog(title, false, 15000);
    }
    if (dialog == nullptr) gui::SavePng(gui::CaptureWithPopups(m_frame), CapturePath("import-failed.png"));
    return dialog;
  }
  // The program's window of that title: the import file dialog, or (chooser) the system's open
  // dialog, which has the same title and a file name box.
  HWND WaitForDialog(const char* title, bool chooser, int milliseconds = 20000) {
    struct SFind {
      DWORD process;
      std::string title;
      bool chooser;
      HWND found;
    } find = {::GetProcessId(m_program->Process()), title, chooser, nullptr};
    gui::PumpUntil([&] {
      find.found = nullptr;
      ::EnumWindows([](HWND window, LPARAM data) -> BOOL {
        SFind* f = reinterpret_cast<SFind*>(data);
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        char cls[16] = "";
        ::GetClassNameA(window, cls, sizeof cls);
        if (process != f->process || !::IsWindowVisible(window) || std::string(cls) != kDialogClass ||
            e2e::WindowText(window) != f->title ||
            (::GetDlgItem(window, kFileNameCombo) != nullptr) != f->chooser) {
          return TRUE;
        }
        f->found = window;
        return FALSE;
      }, reinterpret_cast<LPARAM>(&find));
      return find.found != nullptr;
    }, milliseconds);
    return find.found;
  }
  // The toolbar of the ledger panel: the one that carries the QFX import.
  HWND LedgerToolbar() {
    struct SFind {
      HWND found;
    } find = {nullptr};
    gui::PumpUntil([&] {
      ::EnumChildWindows(m_frame, [](HWND child, LPARAM data) -> BOOL {
        char cls[64] = "";
        ::GetClassNameA(child, cls, sizeof cls);
        if (std::string(cls).find("Toolbar") == std::string::npos || !::IsWindowVisible(child)) return TRUE;
        if (::SendMessageA(child, TB_COMMANDTOINDEX, ID_IMPORT_QFX, 0) < 0) return TRUE;
        reinterpret_cast<SFind*>(data)->found = child;
        return FALSE;
      }, reinterpret_cast<LPARAM>(&find));
      return find.found != nullptr;
    }, 10000);
    return find.found;
  }
  std::string FieldText(HWND dialog, int id) {
    HWND field = ::GetDlgItem(dialog, id);
    return field != nullptr ? e2e::WindowText(field) : std::string();
  }
  // "..." in the import file dialog, the path typed into the system's open dialog and opened
  // with Enter; the path the import file dialog then shows.
  std::string Browse(HWND dialog, const char* title, const std::string& path) {
    e2e::ClickControl(dialog, IDC_IMPORT_BROWSE);
    HWND chooser = WaitForDialog(title, true);
    EXPECT_NE(nullptr, chooser);
    if (chooser == nullptr) return std::string();
    HWND box = ::GetDlgItem(chooser, kFileNameCombo);
    ::SendMessageA(box, WM_SETTEXT, 0, (LPARAM) "");
    e2e::Focus(chooser);
    e2e::Type(std::u16string(path.begin(), path.end()));
    // A key lost on a loaded machine is not what is under test: the path is put in whole.
    if (!gui::PumpUntil([&] { return e2e::WindowText(box) == path; }, 2000)) {
      ::SendMessageA(box, WM_SETTEXT, 0, (LPARAM)path.c_str());
    }
    e2e::PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::WaitGone(chooser, 20000));
    gui::PumpUntil([&] { return !FieldText(dialog, IDC_IMPORT_FILE_PATH).empty(); }, 5000);
    return FieldText(dialog, IDC_IMPORT_FILE_PATH);
  }
  // The program's result message is the text; closed with Enter.
  void ExpectMessage(const std::string& text) {
    HWND box = m_program->WaitForWindow("Ledgerine", 30000, kDialogClass);
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(e2e::ShowsMessage(box, text, MB_OK | MB_ICONINFORMATION)) << text;
    e2e::Focus(box);
    e2e::PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::WaitGone(box));
  }

  e2e::Installation m_installation;
  std::string m_folder;
  int64_t m_checking = -1;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_ribbon = nullptr, m_tree = nullptr;
};

TEST_F(ImportInTheProgram, EachImportCommandBringsItsStatementIntoTheLedger) {
  const std::string csv = m_installation.Path("statement.csv");
  {
    FILE* file = fopen(csv.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fputs("Date,Reference,Description,Memo,Amount\r\n01/05/2024,1001,Corner Grocer,weekly,\"-45,10\"\r\n"
          "01/06/2024,1002,Salary,,\"1.234,56\"\r\n",
          file);
    fclose(file);
  }
  e2e::ClickClient(m_tree, kFirstCheckingItem.x, kFirstCheckingItem.y);
  const struct {
    POINT button;
    const char* title;
    std::string file;
    const char* done;  // the success text's head, before the counts
    int rows;
  } commands[] = {
      {kImportQfxButton, "Import QFX Transaction Data", StatementPath("ofx/jseutter_ofxparse_checking.ofx"),
       "The QFX data file '%s' was imported successfully.\n\nTotal transactions in file:   3\n"
       "Transactions imported:     3",
       3},
      {kImportCsvButton, "Import CSV Transaction Data", csv,
       "The CSV data file '%s' was imported successfully.\n\nTotal transactions in file:   2\n"
       "Transactions imported:     2",
       2},
      {kImportQifButton, "Import QIF Account Definition",
       StatementPath("qif/isaacharrisholt_quiffen_test_FMQifTest2023-10-18.qif"),
       "The QIF data file '%s' was imported successfully.\n\nTotal transactions in file:   2\n"
       "Transactions imported:     2\nCategories created:          2",
       2},
  };
  std::string last;
  for (const auto& c : commands) {
    SCOPED_TRACE(c.title);
    HWND dialog = OpenImportDialog(c.button, c.title);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("Checking", FieldText(dialog, IDC_IMPORT_ACCOUNT_NAME));
    // The account's last file is offered; without one, OK waits for a file chosen with "...".
    EXPECT_EQ(last, FieldText(dialog, IDC_IMPORT_FILE_PATH));
    EXPECT_EQ(!last.empty(), ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE);
    const std::string chosen = Browse(dialog, c.title, c.file);
    ASSERT_FALSE(chosen.empty());
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
    e2e::Focus(dialog);
    e2e::PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::WaitGone(dialog, 20000));
    char text[2048];
    snprintf(text, sizeof text, c.done, chosen.c_str());
    ExpectMessage(text);
    last = chosen;
  }

  // The ledger's toolbar carries the QFX import too: the same statement again adds nothing.
  HWND toolbar = LedgerToolbar();
  ASSERT_NE(nullptr, toolbar);
  ASSERT_TRUE(e2e::ClickToolbarButton(*m_program, toolbar, ID_IMPORT_QFX));
  HWND dialog = WaitForDialog("Import QFX Transaction Data", false);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(last, FieldText(dialog, IDC_IMPORT_FILE_PATH));
  last = Browse(dialog, "Import QFX Transaction Data", commands[0].file);
  e2e::Focus(dialog);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(dialog, 20000));
  char again[2048];
  snprintf(again, sizeof again,
           "The QFX data file '%s' was imported successfully.\n\nTotal transactions in file:   3\n"
           "Transactions imported:     0",
           last.c_str());
  ExpectMessage(again);

  ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
  ASSERT_EQ(0, m_program->WaitForExit());
  // The last file is remembered for the account.
  const std::string config = e2e::ReadFile(m_installation.Path("Ledgerine.cfg"));
  EXPECT_NE(std::string::npos, config.find("ImportFilePath_CH_Checking=" + last)) << config;

  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((m_folder + "\\").c_str());
  ASSERT_TRUE(db.OpenDatabase());
  CKeelOptimizedMap rows;
  ASSERT_TRUE(db.LoadAccountTransactions(m_checking, &rows, false));
  double sum = 0;
  for (void* v = rows.GetFirst(); v != nullptr; v = rows.GetNext()) {
    const CTransactionEntry* row = static_cast<CTransactionEntry*>(v);
    sum += row->TransactionType == CTransactionEntry::kDeposit ? row->Amount : -row->Amount;
    delete row;
  }
  rows.EndIteration();
  EXPECT_EQ(7, rows.GetCount());
  rows.RemoveAll();
  CKeelOptimizedMap accounts;
  ASSERT_TRUE(db.LoadAccounts(&accounts));
  for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
    const CAccountEntry* account = static_cast<CAccountEntry*>(v);
    if (account->ID == m_checking) {
      EXPECT_NEAR(sum, account->CurrentBalance, 0.005);
    }
    delete account;
  }
  accounts.EndIteration();
  accounts.RemoveAll();
  db.Close();
}

}  // namespace
