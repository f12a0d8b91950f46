// The ribbon's account commands and the task tree in the real program, driven from a second
// process with real input: add, edit (a refused change of type, then inactivation) and delete.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/resource.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const char kDialogClass[] = "#32770";
// Ribbon places in the ribbon's client coordinates.
const POINT kAccountTab = {120, 40};
const POINT kAddAccountButton = {44, 90};
const POINT kEditAccountButton = {112, 90};
const POINT kDeleteAccountButton = {179, 90};
// Task tree places in the tree's client coordinates: the first item of the Checking group, and
// the first of the Credit group while the groups before it hold no account.
const POINT kFirstCheckingItem = {80, 43};
const POINT kFirstCreditItem = {80, 148};

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

int CountDifferent(const gui::Picture& a, const gui::Picture& b, const RECT& area) {
  if (a.width != b.width || a.height != b.height) return -1;
  int count = 0;
  for (int y = area.top; y < area.bottom && y < a.height; ++y) {
    for (int x = area.left; x < area.right && x < a.width; ++x) count += a.At(x, y) != b.At(x, y) ? 1 : 0;
  }
  return count;
}

struct SStoredAccount {
  int32_t type;
  bool active;
};

std::map<std::string, SStoredAccount> StoredAccounts(const std::string& folder) {
  std::map<std::string, SStoredAccount> out;
  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((folder + "\\").c_str());
  if (!db.OpenDatabase()) return out;
  CKeelOptimizedMap accounts;
  db.LoadAccounts(&accounts);
  for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
    const CAccountEntry* account = static_cast<CAccountEntry*>(v);
    out[Narrow(account->Name)] = {account->AccountType, account->Active};
    delete account;
  }
  accounts.RemoveAll();
  db.Close();
  return out;
}

class ProgramWithAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    ::CreateDirectoryA(m_folder.c_str(), nullptr);
    {
      CLedgerineDatabaseInterface db;
      db.SetDatabaseFolder((m_folder + "\\").c_str());
      ASSERT_TRUE(db.OpenDatabase());
      int64_t account = -1, payee = -1, transaction = -1;
      ASSERT_TRUE(db.SetSecurityEnabled(false));
      ASSERT_TRUE(db.AddAccount("Checking", "", 0, &account));
      ASSERT_TRUE(db.AddPayee("Grocer", &payee));
      ASSERT_TRUE(db.AddTransaction(account, 133000000000000000LL, 0, "", 0, payee, -1, 12.5, 0, "", &transaction));
      ASSERT_TRUE(db.Close());
    }
    ASSERT_TRUE(m_installation.WriteConfig("[FileFolder]\r\nDatabasePath=" + m_folder + "\\\r\n"));
    m_program.reset(new e2e::RunningProgram(m_installation.Program()));
    m_frame = m_program->WaitForWindow("Ledgerine Database [" + m_folder + "\\]", 30000, nullptr);
    ASSERT_NE(nullptr, m_frame);
    m_ribbon = ::GetDlgItem(m_frame, AFX_IDW_RIBBON_BAR);
    m_tree = ::GetDlgItem(::GetDlgItem(m_frame, IDC_MAIN_DISPLAY), IDC_TASK_TREE);
    ASSERT_NE(nullptr, m_ribbon);
    ASSERT_NE(nullptr, m_tree);
    e2e::Focus(m_frame);
  }
  void TearDown() override {
    if (m_program && m_frame != nullptr) {
      ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
      EXPECT_EQ(0, m_program->WaitForExit());
    }
  }
  void Ribbon(POINT p) { e2e::ClickClient(m_ribbon, p.x, p.y); }
  // Clicks an account item, then waits until the ribbon has caught up: the account commands'
  // buttons turn from grey to coloured.
  void SelectInTree(POINT item) {
    RECT buttons = {kEditAccountButton.x - 30, 60, kDeleteAccountButton.x + 30, 120};
    ::MapWindowPoints(m_ribbon, nullptr, (POINT*)&buttons, 2);
    RECT frame = {};
    ::GetWindowRect(m_frame, &frame);
    ::OffsetRect(&buttons, -frame.left, -frame.top);
    const gui::Picture before = gui::Capture(m_frame);
    e2e::ClickClient(m_tree, item.x, item.y);
    EXPECT_TRUE(gui::PumpUntil([&] { return CountDifferent(gui::Capture(m_frame), before, buttons) > 20; }, 3000));
  }
  HWND Dialog(const char* title, int milliseconds = 5000) {
    return m_program->WaitForWindow(title, milliseconds, kDialogClass);
  }
  // Answers the message box that shows with the given button (Enter takes the default).
  void Answer(int buttonId = 0) {
    HWND box = Dialog("Ledgerine", 10000);
    ASSERT_NE(nullptr, box);
    e2e::Focus(box);
    if (buttonId == 0) {
      e2e::PressKey(VK_RETURN);
    } else {
      e2e::ClickControl(box, buttonId);
    }
    EXPECT_TRUE(e2e::WaitGone(box));
  }
  // Picks a type in the dialog's list by its position, with the keyboard.
  void PickType(HWND dialog, int position) {
    HWND list = ::GetDlgItem(dialog, IDC_ACCOUNT_TYPE);
    ::SetFocus(list);
    e2e::Focus(dialog);
    e2e::ClickControl(dialog, IDC_ACCOUNT_TYPE);
    e2e::PressKey(VK_HOME);
    for (int i = 0; i < position; ++i) e2e::PressKey(VK_DOWN);
    e2e::PressKey(VK_RETURN);
    ASSERT_TRUE(gui::PumpUntil([&] { return ::SendMessageA(list, CB_GETCURSEL, 0, 0) == position; }, 3000));
  }

  e2e::Installation m_installation;
  std::string m_folder;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_ribbon = nullptr, m_tree = nullptr;
};

TEST_F(ProgramWithAccounts, AccountsAreAddedEditedAndDeletedFromTheRibbonAndTheTree) {
  Ribbon(kAccountTab);
  // No account is current yet: Edit opens nothing.
  Ribbon(kEditAccountButton);
  EXPECT_EQ(nullptr, Dialog("Edit Account", 1500));

  // Add: a new account has no Active box and is always active.
  Ribbon(kAddAccountButton);
  HWND add = Dialog("Add Account");
  ASSERT_NE(nullptr, add);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(add, IDC_ACCOUNT_ACTIVE)));
  e2e::Focus(add);
  e2e::ClickControl(add, IDC_ACCOUNT_NAME);
  e2e::Type(u"Visa");
  PickType(add, 3);
  e2e::ClickControl(add, IDOK);
  EXPECT_TRUE(e2e::WaitGone(add));
  Answer();

  // Edit the account with a transaction: another type is refused, the dialog stays.
  e2e::Focus(m_frame);
  SelectInTree(kFirstCheckingItem);
  Ribbon(kEditAccountButton);
  HWND edit = Dialog("Edit Account");
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ("Checking", e2e::WindowText(::GetDlgItem(edit, IDC_ACCOUNT_NAME)));
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(edit, IDC_ACCOUNT_ACTIVE)));
  EXPECT_EQ(BST_CHECKED, ::SendMessageA(::GetDlgItem(edit, IDC_ACCOUNT_ACTIVE), BM_GETCHECK, 0, 0));
  PickType(edit, 3);
  e2e::ClickControl(edit, IDOK);
  Answer();
  ASSERT_TRUE(::IsWindowVisible(edit));
  EXPECT_TRUE(gui::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(edit, IDOK)) != FALSE; }, 3000));
  // Back to its own type and inactive: stored, and gone from the tree with the current account.
  PickType(edit, 0);
  e2e::ClickControl(edit, IDC_ACCOUNT_ACTIVE);
  e2e::ClickControl(edit, IDOK);
  EXPECT_TRUE(e2e::WaitGone(edit));
  Answer();
  e2e::Focus(m_frame);
  Ribbon(kEditAccountButton);
  EXPECT_EQ(nullptr, Dialog("Edit Account", 1500));

  // Delete asks with No as the default; Yes deletes.
  SelectInTree(kFirstCreditItem);
  gui::SavePng(gui::Capture(m_frame), CapturePath("accounts.png"));
  Ribbon(kDeleteAccountButton);
  Answer();
  // The ribbon reacts to a button the pointer comes to, so it leaves the button first.
  e2e::ClickClient(::GetDlgItem(m_frame, IDC_MAIN_DISPLAY), 600, 300);
  Ribbon(kDeleteAccountButton);
  Answer(IDC_MESSAGE_BUTTON1);

  ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, m_program->WaitForExit());
  m_frame = nullptr;
  const std::map<std::string, SStoredAccount> stored = StoredAccounts(m_folder);
  ASSERT_EQ(1u, stored.size());
  ASSERT_EQ(1u, stored.count("Checking"));
  EXPECT_EQ(0, stored.at("Checking").type);
  EXPECT_FALSE(stored.at("Checking").active);
}

}  // namespace
