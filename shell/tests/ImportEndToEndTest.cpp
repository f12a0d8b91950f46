// Statement import in the real program, driven from a second process with real input: the
// ribbon's Import tab, the system's open dialog answered by typing a real bank statement's path,
// the result message; the same file again is offered from where it was and adds nothing. The
// stored rows, the stored balance and the remembered path are read back afterwards.
#include <gtest/gtest.h>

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
// Ribbon places in the ribbon's client coordinates, and the first Checking item of the tree.
const POINT kImportTab = {190, 40};
const POINT kImportQfxButton = {150, 90};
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
  // The Import tab's QFX button, as a user clicks it; the open dialog it brings. On a loaded
  // machine a click that came while the tab was still being laid out can be lost (the button
  // shows the mouse over it and nothing opens), so a user's second click is allowed: while the
  // dialog is open the frame takes no clicks, so a second one never opens a second dialog.
  HWND OpenQfxDialog() {
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 2 && dialog == nullptr; ++attempt) {
      e2e::Focus(m_frame);
      e2e::ClickClient(m_ribbon, kImportTab.x, kImportTab.y);
      EXPECT_TRUE(e2e::Settle(m_ribbon));
      e2e::ClickClient(m_ribbon, kImportQfxButton.x, kImportQfxButton.y);
      dialog = m_program->WaitForWindow("Import QFX Transaction Data", 15000, kDialogClass);
    }
    if (dialog == nullptr) gui::SavePng(gui::CaptureWithPopups(m_frame), CapturePath("import-failed.png"));
    return dialog;
  }
  std::string FileNameShown(HWND dialog) {
    HWND box = ::GetDlgItem(dialog, kFileNameCombo);
    return box != nullptr ? e2e::WindowText(box) : std::string();
  }
  // Puts the path into the dialog's file name box by typing and opens it with Enter.
  void Choose(HWND dialog, const std::string& path) {
    HWND box = ::GetDlgItem(dialog, kFileNameCombo);
    ASSERT_NE(nullptr, box);
    ::SendMessageA(box, WM_SETTEXT, 0, (LPARAM) "");
    e2e::Focus(dialog);
    e2e::Type(std::u16string(path.begin(), path.end()));
    // A key lost on a loaded machine is not what is under test: the path is put in whole.
    if (!gui::PumpUntil([&] { return FileNameShown(dialog) == path; }, 2000)) {
      ::SendMessageA(box, WM_SETTEXT, 0, (LPARAM)path.c_str());
    }
    e2e::PressKey(VK_RETURN);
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
  HWND m_frame = nullptr, m_ribbon = nullptr, m_tree = nullptr;
};

TEST_F(ImportInTheProgram, AStatementPickedThroughTheOpenDialogIsImportedOnce) {
  e2e::ClickClient(m_tree, kFirstCheckingItem.x, kFirstCheckingItem.y);
  const std::string statement = StatementPath("ofx/jseutter_ofxparse_checking.ofx");

  HWND dialog = OpenQfxDialog();
  ASSERT_NE(nullptr, dialog);
  Choose(dialog, statement);
  AnswerMessage();

  // Again: the dialog offers the same file, and importing it adds nothing.
  dialog = OpenQfxDialog();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ("jseutter_ofxparse_checking.ofx", FileNameShown(dialog));
  Choose(dialog, statement);
  AnswerMessage();

  ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
  ASSERT_EQ(0, m_program->WaitForExit());
  // The file is remembered for the account (as the dialog spelled it: the path made whole).
  const std::string config = e2e::ReadFile(m_installation.Path("Ledgerine.cfg"));
  const size_t key = config.find("ImportFilePath_CH_Checking=");
  ASSERT_NE(std::string::npos, key) << config;
  const std::string remembered = config.substr(key, config.find_first_of("\r\n", key) - key);
  EXPECT_NE(std::string::npos, remembered.find("\\ofx\\jseutter_ofxparse_checking.ofx")) << remembered;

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
  EXPECT_EQ(3, rows.GetCount());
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
