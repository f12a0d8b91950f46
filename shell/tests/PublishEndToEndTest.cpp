// Publishing and check printing in the real program, driven from a second process: the open
// ledger published as PDF through its context menu and the system's save dialog (the file read
// back with qpdf and pdftotext, the status bar naming it), as CSV the same way (quoting and the
// formula guard in the file), and Print Check from the context menu on a prefix without a printer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accounts/tests/UnixTools.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/ledger_resource.h"
#include "resources/publish_resource.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const char kDialogClass[] = "#32770";
const POINT kFirstCheckingItem = {80, 43};
const int64_t kDay = 864000000000LL;

// A visible dialog of the process, whatever its title; null when none shows within the time.
HWND AnyDialogOf(HANDLE process, int milliseconds) {
  struct Search {
    DWORD process;
    HWND found;
  } search = {::GetProcessId(process), nullptr};
  gui::PumpUntil([&] {
    ::EnumWindows([](HWND window, LPARAM data) -> BOOL {
      Search* s = reinterpret_cast<Search*>(data);
      DWORD owner = 0;
      ::GetWindowThreadProcessId(window, &owner);
      char name[64] = {};
      ::GetClassNameA(window, name, sizeof name);
      if (owner == s->process && ::IsWindowVisible(window) && std::string(name) == "#32770") s->found = window;
      return s->found == nullptr;
    }, (LPARAM)&search);
    return search.found != nullptr;
  }, milliseconds);
  return search.found;
}

class PublishInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    {
      CLedgerineDatabaseInterface db;
      ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
      int64_t checking = -1, payroll = -1, market = -1, smith = -1, id = -1;
      ASSERT_TRUE(db.AddAccount("Checking", "", 0, &checking));
      ASSERT_TRUE(db.AddPayee("Acme Payroll", &payroll));
      ASSERT_TRUE(db.AddPayee("GREEN MARKET", &market));
      ASSERT_TRUE(db.AddPayee("Smith, John", &smith));
      const int64_t now = e2e::NowFileTime();
      ASSERT_TRUE(db.AddTransaction(checking, now - 30 * kDay, 0, "EFT", 1, payroll, -1, 2500.0, 0, "pay", &id));
      ASSERT_TRUE(db.AddTransaction(checking, now - 20 * kDay, 0, "EFT", 0, market, -1, 84.17, 0, "=2+3", &id));
      ASSERT_TRUE(db.AddTransaction(checking, now - 10 * kDay, 1041, "", 0, smith, -1, 1234.50, 0, "rent", &id));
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
  HWND Dialog(const char* title, int milliseconds = 20000) {
    return m_program->WaitForWindow(title, milliseconds, kDialogClass);
  }
  // The ledger's list once the first checking account's ledger is open.
  HWND OpenLedger() {
    e2e::ClickClient(m_tree, kFirstCheckingItem.x, kFirstCheckingItem.y);
    HWND list = nullptr;
    gui::PumpUntil([&] { return (list = e2e::FindPanelChild(m_display, 8888)) != nullptr; }, 10000);
    Settle(800);
    return list;
  }
  // Waits a moment for what the program still has to do before the next input.
  static void Settle(int milliseconds = 400) {
    gui::PumpUntil([] { return false; }, milliseconds);
  }
  // Right-clicks the list and chooses the menu's item that far from its end with the keys.
  void ChooseFromTheEndOfTheMenu(HWND list, int fromEnd) {
    e2e::RightClickClient(list, 200, 60);
    HWND menu = m_program->WaitForWindow("", 10000, "#32768");
    ASSERT_NE(nullptr, menu);
    e2e::WaitStill(menu);  // a loaded machine may show the menu before its loop takes keys
    for (int i = 0; i < fromEnd; ++i) e2e::PressKey(VK_UP);
    e2e::PressKey(VK_RETURN);
  }
  // The system's save dialog: the path typed into its file name box and confirmed.
  void Save(const char* title, const std::string& path) { EXPECT_TRUE(e2e::SaveAs(*m_program, title, path)) << title; }

  e2e::Installation m_installation;
  std::string m_folder;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
};

TEST_F(PublishInTheProgram, LedgerToPdfThroughItsContextMenuAndToCsv) {
  HWND list = OpenLedger();
  ASSERT_NE(nullptr, list);

  // PDF: the context menu's item before the last, "Publish to PDF...", then the save dialog.
  const std::string pdf = m_installation.Path("ledger.pdf");
  ChooseFromTheEndOfTheMenu(list, 2);
  Save("Publish to PDF", pdf);
  ASSERT_FALSE(e2e::WrittenFile(pdf).empty());
  // The status bar says where the file went.
  HWND statusBar = ::GetDlgItem(m_frame, AFX_IDW_STATUS_BAR);
  ASSERT_NE(nullptr, statusBar);
  EXPECT_TRUE(gui::PumpUntil([&] { return e2e::WindowText(statusBar).find("Published to ") == 0; }, 10000))
      << e2e::WindowText(statusBar);
  const std::string scratch = m_installation.Folder();
  int status = -1;
  const std::string file = unixtools::UnixPath(pdf);
  const std::string check = unixtools::Run(scratch, "qpdf --check '" + file + "'", &status);
  EXPECT_EQ(0, status) << check;
  const std::string text = unixtools::Run(scratch, "pdftotext -q -layout '" + file + "' -", &status);
  ASSERT_EQ(0, status) << text;
  for (const char* expected : {"Checking", "Acme Payroll", "GREEN MARKET", "Smith, John", "$1,234.50", "Page 1"}) {
    EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
  }

  // CSV: the context menu's last item, "Publish to CSV...", then the save dialog.
  const std::string csvPath = m_installation.Path("ledger.csv");
  Settle();
  ChooseFromTheEndOfTheMenu(list, 1);
  Save("Publish to CSV", csvPath);
  const std::string csv = e2e::WrittenFile(csvPath);
  EXPECT_EQ(0u, csv.find(",,,Checking\r\n,,,As of ")) << csv;
  EXPECT_NE(std::string::npos, csv.find("\r\n\r\nIndex,Date,Check/Type,Payee,Category,Memo,Payment,Deposit,Balance\r\n"))
      << csv;
  EXPECT_NE(std::string::npos, csv.find(",1041,\"Smith, John\",,rent,1234.50,,")) << csv;
  EXPECT_NE(std::string::npos, csv.find(",EFT,GREEN MARKET,,'=2+3,84.17,,")) << csv;
  int lines = 0;
  for (char c : csv) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(4 + 3, lines) << csv;
}

// Print Check from the context menu on the check's row: the memo dialog, then the system's
// printing, which has no printer here. Nothing is printed, and the program stays responsive.
TEST_F(PublishInTheProgram, PrintCheckFromTheContextMenuWithoutAPrinter) {
  HWND list = OpenLedger();
  ASSERT_NE(nullptr, list);
  // The bottom row, the newest transaction: single-line rows of 18 pixels from 5 pixels under
  // the header. Its menu: Print Check is fourth from the end (Bank Reconciliation, Publish to PDF,
  // Publish to CSV).
  RECT header = {0, 0, 0, 22};
  for (HWND child = ::GetWindow(list, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    ::GetClassNameA(child, name, sizeof name);
    if (std::string(name).find("Header") != std::string::npos) ::GetClientRect(child, &header);
  }
  const int y = header.bottom + 5 + 18 * 2 + 9;
  e2e::ClickClient(list, 40, y);
  Settle();
  e2e::RightClickClient(list, 40, y);
  HWND menu = m_program->WaitForWindow("", 10000, "#32768");
  ASSERT_NE(nullptr, menu);
  e2e::WaitStill(menu);  // a loaded machine may show the menu before its loop takes keys
  for (int i = 0; i < 4; ++i) e2e::PressKey(VK_UP);
  e2e::PressKey(VK_RETURN);
  HWND memo = Dialog("Specify Check Memo");
  ASSERT_NE(nullptr, memo);
  e2e::ClickControl(memo, IDC_CHECK_MEMO);
  e2e::Type(u"December");
  Settle();
  e2e::ClickControl(memo, IDOK);
  EXPECT_TRUE(e2e::WaitGone(memo, 20000));
  // Whatever the system shows about the missing printer is closed as a user would close it.
  for (int i = 0; i < 3; ++i) {
    HWND shown = AnyDialogOf(m_program->Process(), 5000);
    if (shown == nullptr) break;
    e2e::Focus(shown);
    e2e::PressKey(VK_ESCAPE);
    EXPECT_TRUE(e2e::WaitGone(shown, 10000));
  }
  EXPECT_TRUE(m_program->IsRunning());
  EXPECT_TRUE(m_program->WaitForIdle(20000));
}

}  // namespace
