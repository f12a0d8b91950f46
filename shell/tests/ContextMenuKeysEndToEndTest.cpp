// The lists' context menus from the keyboard in the real program, driven from a second process
// with real keys: Shift+F10 and the Menu key open the menu a right click opens, for the picked
// row, below that row at its left; a choice made with the keys then runs for that row.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/LedgerineDatabaseInterface.h"
#include "resources/ledger_resource.h"
#include "resources/resource.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const char kDialogClass[] = "#32770";
const char kMenuClass[] = "#32768";
const POINT kFirstCheckingItem = {80, 43};
const int64_t kDay = 864000000000LL;
const int kScheduledPaneId = 377;
const int kListId = 8888;

struct Shown {
  RECT place = {};
  gui::Picture picture;
};

class ContextMenuKeysInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    {
      CLedgerineDatabaseInterface db;
      ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
      int64_t checking = -1, savings = -1, payroll = -1, market = -1, smith = -1, id = -1;
      ASSERT_TRUE(db.AddAccount("Checking", "", 0, &checking));
      ASSERT_TRUE(db.AddAccount("Savings", "", 1, &savings));
      ASSERT_TRUE(db.AddPayee("Acme Payroll", &payroll));
      ASSERT_TRUE(db.AddPayee("GREEN MARKET", &market));
      ASSERT_TRUE(db.AddPayee("Smith, John", &smith));
      const int64_t now = e2e::NowFileTime();
      ASSERT_TRUE(db.AddTransaction(checking, now - 30 * kDay, 0, "EFT", 1, payroll, -1, 2500.0, 0, "pay", &id));
      ASSERT_TRUE(db.AddTransaction(checking, now - 20 * kDay, 0, "EFT", 0, market, -1, 84.17, 0, "", &id));
      ASSERT_TRUE(db.AddTransaction(checking, now - 10 * kDay, 1041, "", 0, smith, -1, 1234.50, 0, "rent", &id));
      // Weekly, due in a few days.
      ASSERT_TRUE(db.AddMemorizedTransaction(checking, 1, payroll, -1, 0, now - 4 * kDay, 0, "pay", &id));
      ASSERT_TRUE(db.AddMemorizedTransaction(checking, 0, market, -1, 0, now - 2 * kDay, 0, "", &id));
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
  HWND Dialog(const char* title, int milliseconds = 20000) {
    return m_program->WaitForWindow(title, milliseconds, kDialogClass);
  }
  // Opens the first checking account: its ledger and, below it, its scheduled transactions.
  void OpenAccount() {
    e2e::ClickClient(m_tree, kFirstCheckingItem.x, kFirstCheckingItem.y);
    gui::PumpUntil([&] { return (m_pane = e2e::FindChild(m_display, kScheduledPaneId)) != nullptr; }, 10000);
    ASSERT_NE(nullptr, m_pane);
    gui::PumpUntil([&] { return (m_scheduled = e2e::FindChild(m_pane, kListId)) != nullptr; }, 10000);
    ASSERT_NE(nullptr, m_scheduled);
    // The ledger: the account view's own list, which may show a moment after the pane.
    gui::PumpUntil([&] { return (m_ledger = e2e::FindPanelChild(m_display, kListId)) != nullptr; }, 10000);
    ASSERT_NE(nullptr, m_ledger);
    e2e::WaitStill(m_frame);
  }
  // The client y of the row's bottom line: single-line rows of 18 pixels from 5 pixels under the
  // header.
  static int RowBottom(HWND list, int position) {
    HWND header = e2e::FindChild(list, 0, "Header");
    RECT r = {0, 0, 0, 22};
    if (header != nullptr) ::GetClientRect(header, &r);
    return r.bottom + 5 + 18 * position + 17;
  }
  // The pop-up menu once it shows and has stopped changing: where it is and what it shows.
  Shown WaitForMenu() {
    Shown shown;
    HWND menu = m_program->WaitForWindow("", 10000, kMenuClass);
    EXPECT_NE(nullptr, menu);
    if (menu == nullptr) return shown;
    e2e::WaitStill(menu);  // a loaded machine may show the menu before its loop takes keys
    ::GetWindowRect(menu, &shown.place);
    shown.picture = e2e::OnScreen(menu);
    m_menu = menu;
    return shown;
  }
  void CloseMenu() {
    e2e::PressKey(VK_ESCAPE);
    EXPECT_TRUE(e2e::WaitGone(m_menu));
  }
  // Clicks the row to pick it, then right-clicks it: the menu a right click opens there, closed.
  Shown PickRowAndReadItsRightClickMenu(HWND list, int position) {
    const int y = RowBottom(list, position) - 8;
    e2e::ClickClient(list, 40, y);
    EXPECT_TRUE(e2e::Settle(list));
    e2e::RightClickClient(list, 40, y);
    Shown shown = WaitForMenu();
    CloseMenu();
    return shown;
  }
  // The menu a key opened: the right click's, with its top-left corner at the row's left just
  // below it.
  void ExpectTheRightClicksMenuBelowTheRow(const Shown& keyed, const Shown& clicked, HWND list, int position,
                                           const char* what) {
    POINT corner = {0, RowBottom(list, position) + 1};
    ::ClientToScreen(list, &corner);
    EXPECT_EQ(corner.x, keyed.place.left) << what;
    EXPECT_EQ(corner.y, keyed.place.top) << what;
    EXPECT_EQ(clicked.picture.width, keyed.picture.width) << what;
    EXPECT_EQ(clicked.picture.height, keyed.picture.height) << what;
    EXPECT_TRUE(clicked.picture.pixels == keyed.picture.pixels) << what << ": the menu shows other items";
  }

  e2e::Installation m_installation;
  std::string m_folder;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
  HWND m_pane = nullptr, m_ledger = nullptr, m_scheduled = nullptr, m_menu = nullptr;
};

// Shift+F10 on the ledger's picked row, then Edit Transaction... chosen with the keys: the dialog
// edits that row's transaction.
TEST_F(ContextMenuKeysInTheProgram, ShiftF10OnALedgerRowOpensItsMenuAndEditsThatRow) {
  ASSERT_NO_FATAL_FAILURE(OpenAccount());
  const Shown clicked = PickRowAndReadItsRightClickMenu(m_ledger, 1);
  e2e::PressKeyWith(VK_SHIFT, VK_F10);
  const Shown keyed = WaitForMenu();
  ExpectTheRightClicksMenuBelowTheRow(keyed, clicked, m_ledger, 1, "Shift+F10 on the ledger");
  // Home takes the first item, Add Transaction...; Edit Transaction... is the next.
  e2e::PressKey(VK_HOME);
  e2e::PressKey(VK_DOWN);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(m_menu));
  HWND edit = Dialog("Edit Transaction");
  ASSERT_NE(nullptr, edit);
  EXPECT_TRUE(gui::PumpUntil([&] { return e2e::WindowText(::GetDlgItem(edit, IDC_TRANSACTION_PAYEE)) == "GREEN MARKET"; },
                             10000))
      << e2e::WindowText(::GetDlgItem(edit, IDC_TRANSACTION_PAYEE));
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(edit));
}

// The Menu key on each list of the account's view opens the list's own menu at the picked row.
TEST_F(ContextMenuKeysInTheProgram, TheMenuKeyOpensEachListsMenuAtThePickedRow) {
  ASSERT_NO_FATAL_FAILURE(OpenAccount());
  const struct {
    const char* what;
    HWND list;
    int row;
  } lists[] = {
      {"ledger", m_ledger, 2},
      {"scheduled transactions", m_scheduled, 0},
  };
  for (const auto& c : lists) {
    const Shown clicked = PickRowAndReadItsRightClickMenu(c.list, c.row);
    e2e::PressKey(VK_APPS);
    const Shown keyed = WaitForMenu();
    ExpectTheRightClicksMenuBelowTheRow(keyed, clicked, c.list, c.row, c.what);
    CloseMenu();
  }
}

}  // namespace
