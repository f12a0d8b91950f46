// The ribbon's account commands and the task tree in the real program, driven from a second
// process with real input: add, edit (a refused change of type, then inactivation) and delete.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/resource.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const char kDialogClass[] = "#32770";
// Ribbon places in the ribbon's client coordinates.
const POINT kDatabaseTab = {50, 40};
const POINT kAccountTab = {120, 40};
const POINT kBackupButton = {45, 90};
const POINT kRestoreButton = {125, 90};
const POINT kSetFolderButton = {305, 90};
const POINT kHelpTab = {258, 40};
const POINT kProgramHelpButton = {47, 90};
const POINT kEmailSupportButton = {140, 90};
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

// Makes a database with one account, security off.
bool MakeDatabase(const std::string& folder, const char* accountName) {
  CLedgerineDatabaseInterface db;
  if (!e2e::OpenNewDatabase(&db, folder)) return false;
  int64_t account = -1;
  const bool ok = db.AddAccount(accountName, "", 1, &account);
  return db.Close() && ok;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
  return names;
}

std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

// Pixels that differ inside the area; -1 when a picture does not cover it.
int CountDifferent(const gui::Picture& a, const gui::Picture& b, const RECT& area) {
  if (a.width < area.right || b.width < area.right || a.height < area.bottom || b.height < area.bottom) return -1;
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += a.At(x, y) != b.At(x, y) ? 1 : 0;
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

// Takes the system's default mail client away while it lives, and gives it back.
class NoDefaultMailClient {
 public:
  NoDefaultMailClient() {
    DWORD size = sizeof m_saved;
    m_had = ::RegGetValueA(HKEY_LOCAL_MACHINE, kKey, nullptr, RRF_RT_REG_SZ, nullptr, m_saved, &size) == ERROR_SUCCESS;
    ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, kKey, nullptr, REG_SZ, "", 1);
  }
  ~NoDefaultMailClient() {
    if (m_had) ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, kKey, nullptr, REG_SZ, m_saved, (DWORD)strlen(m_saved) + 1);
  }

 private:
  static constexpr const char* kKey = "Software\\Clients\\Mail";
  char m_saved[256] = {};
  bool m_had = false;
};

class ProgramWithAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    {
      CLedgerineDatabaseInterface db;
      ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
      int64_t account = -1, payee = -1, transaction = -1;
      ASSERT_TRUE(db.AddAccount("Checking", "", 0, &account));
      ASSERT_TRUE(db.AddPayee("Grocer", &payee));
      ASSERT_TRUE(db.AddTransaction(account, 133000000000000000LL, 0, "", 0, payee, -1, 12.5, 0, "", &transaction));
      ASSERT_TRUE(db.Close());
    }
    m_frame = e2e::StartOnDatabase(m_installation, m_folder, &m_program);
    ASSERT_NE(nullptr, m_frame);
    // The title comes with the open; the lists, the tree and the commands' enabling follow it.
    EXPECT_TRUE(m_program->WaitForIdle());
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
    EXPECT_TRUE(gui::PumpUntil([&] { return CountDifferent(gui::Capture(m_frame), before, buttons) > 20; }, 20000));
  }
  HWND Dialog(const char* title, int milliseconds = 5000) {
    return m_program->WaitForWindow(title, milliseconds, kDialogClass);
  }
  // Answers the message box that shows: Enter takes the default, a button id clicks it once the
  // box has come to rest.
  void Answer(int buttonId = 0) { AnswerMessage(nullptr, 0, buttonId); }
  // The same, once the box has been seen to say the text (asked for when the box is there: a
  // command's outcome is known by then) with the icon of the type.
  void AnswerMessage(const std::function<std::string()>& text, UINT type, int buttonId = 0) {
    // The backup and the restore run under a wait cursor before their message; on a busy machine
    // that takes a while.
    HWND box = Dialog("Ledgerine", 30000);
    if (box == nullptr) gui::SavePng(gui::CaptureWithPopups(m_frame), CapturePath("failed.png"));
    ASSERT_NE(nullptr, box);
    if (text) {
      const std::string expected = text();
      EXPECT_TRUE(e2e::ShowsMessage(box, expected, type)) << expected;
    }
    e2e::Focus(box);
    if (buttonId == 0) {
      e2e::PressKey(VK_RETURN);
    } else {
      RECT last = {};
      int still = 0;
      gui::PumpUntil([&] {
        RECT now = {};
        ::GetWindowRect(::GetDlgItem(box, buttonId), &now);
        still = ::EqualRect(&now, &last) && ::IsWindowVisible(::GetDlgItem(box, buttonId)) ? still + 1 : 0;
        last = now;
        ::Sleep(50);
        return still >= 3;
      }, 3000);
      e2e::ClickControl(box, buttonId);
    }
    EXPECT_TRUE(e2e::WaitGone(box));
  }
  static std::function<std::string()> Says(const std::string& text) {
    return [text] { return text; };
  }
  // Replaces an edit's text by typing.
  void Enter(HWND dialog, int editId, const std::string& text) {
    ::SendMessageA(::GetDlgItem(dialog, editId), WM_SETTEXT, 0, (LPARAM) "");
    e2e::Focus(dialog);
    e2e::ClickControl(dialog, editId);
    e2e::Type(std::u16string(text.begin(), text.end()));
    HWND edit = ::GetDlgItem(dialog, editId);
    EXPECT_TRUE(gui::PumpUntil([&] { return e2e::WindowText(edit) == text; }, 20000)) << e2e::WindowText(edit);
  }
  std::string Config() { return e2e::ReadFile(m_installation.Path("Ledgerine.cfg")); }
  std::string Title(const std::string& folder) { return "Ledgerine Database [" + folder + "\\]"; }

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
  EXPECT_TRUE(e2e::Settle(m_ribbon));
  EXPECT_EQ(nullptr, Dialog("Edit Account", 1500));

  // Add: a new account has no Active box and is always active.
  Ribbon(kAddAccountButton);
  HWND add = Dialog("Add Account");
  ASSERT_NE(nullptr, add);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(add, IDC_ACCOUNT_ACTIVE)));
  // A name of blanks is no name: said, and the dialog stays.
  e2e::Focus(add);
  e2e::ClickControl(add, IDC_ACCOUNT_NAME);
  e2e::Type(u"  ");
  e2e::ClickControl(add, IDOK);
  AnswerMessage(Says("Please enter a name for the account."), MB_ICONHAND);
  ASSERT_TRUE(::IsWindowVisible(add));
  Enter(add, IDC_ACCOUNT_NAME, "");
  e2e::Focus(add);
  e2e::ClickControl(add, IDC_ACCOUNT_NAME);
  e2e::Type(u"Visa");
  PickType(add, 3);
  e2e::ClickControl(add, IDOK);
  EXPECT_TRUE(e2e::WaitGone(add));
  AnswerMessage(Says("The account 'Visa' was added successfully."), MB_ICONASTERISK);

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
  EXPECT_TRUE(e2e::Settle(m_ribbon));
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

// A name typed in other languages (Unicode key events into the real program) is stored as typed,
// and the message naming the account shows it whole.
TEST_F(ProgramWithAccounts, AnAccountNamedInOtherLanguagesIsStoredAndNamedAsTyped) {
  const char16_t* typed = u"\u00c9pargne \u0141\u00f3d\u017a \u041c\u043e\u0441\u043a\u0432\u0430 \u6771\u4eac \U0001F3E6";
  Ribbon(kAccountTab);
  Ribbon(kAddAccountButton);
  HWND add = Dialog("Add Account");
  ASSERT_NE(nullptr, add);
  e2e::Focus(add);
  e2e::ClickControl(add, IDC_ACCOUNT_NAME);
  e2e::Type(typed);
  e2e::ClickControl(add, IDOK);
  EXPECT_TRUE(e2e::WaitGone(add));
  AnswerMessage(Says("The account '\u00c9pargne \u0141\u00f3d\u017a \u041c\u043e\u0441\u043a\u0432\u0430 "
                     "\u6771\u4eac \U0001F3E6' was added successfully."),
                MB_ICONASTERISK);
  ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, m_program->WaitForExit());
  m_frame = nullptr;
  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((m_folder + "\\").c_str());
  ASSERT_TRUE(db.OpenDatabase());
  CKeelOptimizedMap accounts;
  db.LoadAccounts(&accounts);
  int found = 0;
  for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
    CAccountEntry* account = static_cast<CAccountEntry*>(v);
    CKeelString name(account->Name);
    name.ConvertToWide();
    found += std::u16string(name.GetWideText()) == typed ? 1 : 0;
    delete account;
  }
  accounts.RemoveAll();
  db.Close();
  EXPECT_EQ(1, found);
}

// How much of the shown pop-up menu is written in the menu's text colour: enabled items are,
// disabled ones are greyed.
int EnabledTextPixels(HWND menu) {
  e2e::WaitStill(menu);  // the menu has painted
  const gui::Picture picture = e2e::OnScreen(menu);
  const RECT all = {0, 0, picture.width, picture.height};
  return picture.CountColor(all, ::GetSysColor(COLOR_MENUTEXT));
}

TEST_F(ProgramWithAccounts, TheTreeFoldsAllItsGroupsAndItsContextMenuRunsTheAccountCommands) {
  // Collapse All folds every group (the accounts' rows go), Expand All brings them back as they
  // were; the commands reach the tree as any command does.
  const RECT accounts = {0, 0, 240, kFirstCheckingItem.y + 12};
  const gui::Picture unfolded = e2e::OnScreen(m_tree);
  ::PostMessageA(m_tree, WM_COMMAND, ID_COLLAPSE_ALL, 0);
  EXPECT_TRUE(gui::PumpUntil([&] { return CountDifferent(e2e::OnScreen(m_tree), unfolded, accounts) > 50; }, 5000));
  ::PostMessageA(m_tree, WM_COMMAND, ID_EXPAND_ALL, 0);
  EXPECT_TRUE(gui::PumpUntil([&] { return CountDifferent(e2e::OnScreen(m_tree), unfolded, accounts) == 0; }, 5000));

  // Nothing current: a right click offers Add and Show All Inactive, not the commands on one account.
  e2e::Focus(m_frame);
  e2e::RightClickClient(m_tree, 120, 400);
  HWND menu = m_program->WaitForWindow("", 5000, "#32768");
  ASSERT_NE(nullptr, menu);
  const int enabledWithoutAccount = EnabledTextPixels(menu);
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(menu));

  // On the account: its commands are there, and Edit Account opens it.
  Ribbon(kAccountTab);
  SelectInTree(kFirstCheckingItem);
  e2e::RightClickClient(m_tree, kFirstCheckingItem.x, kFirstCheckingItem.y);
  menu = m_program->WaitForWindow("", 5000, "#32768");
  ASSERT_NE(nullptr, menu);
  // Three more items are enabled: Edit, Inactivate and Delete.
  EXPECT_GT(EnabledTextPixels(menu), enabledWithoutAccount + 100);
  e2e::PressKey(VK_DOWN);
  e2e::PressKey(VK_DOWN);
  e2e::PressKey(VK_RETURN);
  HWND edit = Dialog("Edit Account");
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ("Checking", e2e::WindowText(::GetDlgItem(edit, IDC_ACCOUNT_NAME)));
  e2e::Focus(edit);
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(edit));
}

TEST_F(ProgramWithAccounts, BackupAndRestoreRunFromTheRibbonAndRefuseTheInstallationFolderHoweverSpelled) {
  e2e::Installation scratch;  // a folder outside the program's own
  ASSERT_TRUE(scratch.IsValid());
  const std::string backups = scratch.Path("backups");
  Ribbon(kDatabaseTab);
  Ribbon(kBackupButton);
  HWND backup = Dialog("Backup Database");
  ASSERT_NE(nullptr, backup);
  // No folder, and one that cannot be made (below a file): said, and the dialog stays.
  Enter(backup, IDC_BACKUP_FOLDER, "");
  e2e::ClickControl(backup, IDOK);
  AnswerMessage(Says("Please enter the folder that the backup goes to."), MB_ICONHAND);
  ASSERT_TRUE(::IsWindowVisible(backup));
  const std::string aFile = scratch.Path("notes.txt");
  FILE* notes = fopen(aFile.c_str(), "wb");
  ASSERT_NE(nullptr, notes);
  fclose(notes);
  const std::string belowAFile = aFile + "\\backups";
  Enter(backup, IDC_BACKUP_FOLDER, belowAFile);
  e2e::ClickControl(backup, IDOK);
  AnswerMessage(Says("The folder '" + belowAFile + "' cannot be used for the backup: it is no folder and cannot be made one.\n\n'" +
                     aFile + "' is a file."),
                MB_ICONHAND);
  ASSERT_TRUE(::IsWindowVisible(backup));
  // The installation folder in other case, with the other separator and a detour.
  std::string spelled = m_installation.Folder() + "/DB/../Sub";
  for (char& c : spelled) c = (char)toupper((unsigned char)c);
  Enter(backup, IDC_BACKUP_FOLDER, spelled);
  e2e::ClickControl(backup, IDOK);
  AnswerMessage(Says("The folder '" + spelled + "' is in the installation folder."), MB_ICONHAND);
  ASSERT_TRUE(::IsWindowVisible(backup));
  Enter(backup, IDC_BACKUP_FOLDER, backups);
  e2e::ClickControl(backup, IDOK);
  EXPECT_TRUE(e2e::WaitGone(backup));
  AnswerMessage([&] {
    const std::vector<std::string> made = FilesIn(backups);
    return "The backup of the database to '" + backups + "\\" + (made.empty() ? "" : made[0]) +
           "' completed successfully.";
  }, MB_ICONASTERISK);

  // One file named after the local time, the folder remembered.
  const std::vector<std::string> files = FilesIn(backups);
  ASSERT_EQ(1u, files.size()) << (files.empty() ? std::string("none") : files[0]);
  std::smatch stamp;
  ASSERT_TRUE(std::regex_match(files[0], stamp,
                               std::regex(R"(LedgerineDatabase_(\d\d)_(\d\d)_(\d{4})_(\d\d)_(\d\d)_(\d\d)_(AM|PM)\.dat)")))
      << files[0];
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  EXPECT_EQ(now.wYear, std::stoi(stamp[3]));
  EXPECT_EQ(now.wMonth, std::stoi(stamp[1]));
  EXPECT_EQ((now.wHour + 11) % 12 + 1, std::stoi(stamp[4]) % 24) << "hour on a 12-hour clock";
  EXPECT_EQ(now.wHour < 12 ? "AM" : "PM", stamp[7].str());
  EXPECT_NE(std::string::npos, Config().find("DatabaseBackupPath=" + backups));
  const std::string file = backups + "\\" + files[0];

  // A folder that cannot be had (no such drive, below a file) or that holds something is refused,
  // each with its own reason, the dialog open and the database in use as it was; an empty one
  // takes the backup, which opens.
  Ribbon(kRestoreButton);
  HWND restore = Dialog("Restore Database");
  ASSERT_NE(nullptr, restore);
  Enter(restore, IDC_RESTORE_FILE, file);
  const std::string unusable = "' cannot be used: it is no folder and cannot be made one.";
  const struct {
    std::string folder, says;
  } refusals[] = {
      {"Q:\\nowhere", "The database restore folder 'Q:\\nowhere" + unusable + "\n\nThe drive Q: does not exist."},
      {belowAFile, "The database restore folder '" + belowAFile + unusable + "\n\n'" + aFile + "' is a file."},
      {scratch.Folder(), "The database restore folder '" + scratch.Folder() + "' is not empty."},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.folder);
    Enter(restore, IDC_RESTORE_FOLDER, refusal.folder);
    e2e::ClickControl(restore, IDOK);
    AnswerMessage(Says(refusal.says), MB_ICONHAND);
    ASSERT_TRUE(::IsWindowVisible(restore));
    EXPECT_EQ(Title(m_folder), e2e::WindowText(m_frame));
  }
  const DWORD stillAFile = ::GetFileAttributesA(aFile.c_str());
  EXPECT_TRUE(stillAFile != INVALID_FILE_ATTRIBUTES && !(stillAFile & FILE_ATTRIBUTE_DIRECTORY));
  const std::string restored = scratch.Path("restored");
  Enter(restore, IDC_RESTORE_FOLDER, restored);
  e2e::ClickControl(restore, IDOK);
  EXPECT_TRUE(e2e::WaitGone(restore));
  AnswerMessage(Says("The backup file '" + file + "' was restored successfully."), MB_ICONASTERISK);
  EXPECT_TRUE(m_program->WaitForTitle(m_frame, Title(restored)));
  EXPECT_NE(std::string::npos, Config().find("DatabasePath=" + restored + "\\"));
  EXPECT_NE(std::string::npos, Config().find("DatabaseRestoreSourceFilePath=" + file));

  // A damaged backup fails, reported with its reason, and the database in use stays open with
  // its accounts in the tree.
  const std::string damaged = scratch.Path("damaged.dat");
  FILE* out = fopen(damaged.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  fputs("not a backup", out);
  fclose(out);
  e2e::Focus(m_frame);
  const RECT accounts = {0, 0, 240, kFirstCheckingItem.y + 12};
  const gui::Picture tree = e2e::OnScreen(m_tree);
  Ribbon(kRestoreButton);
  restore = Dialog("Restore Database");
  ASSERT_NE(nullptr, restore);
  Enter(restore, IDC_RESTORE_FILE, damaged);
  Enter(restore, IDC_RESTORE_FOLDER, scratch.Path("again"));
  e2e::ClickControl(restore, IDOK);
  EXPECT_TRUE(e2e::WaitGone(restore));
  AnswerMessage(Says("An error occurred restoring the backup file '" + damaged +
                     "'.\n\nThe file is not a Ledgerine backup, or it is damaged. The database in use stays open."),
                MB_ICONHAND);
  EXPECT_TRUE(gui::PumpUntil([&] { return CountDifferent(e2e::OnScreen(m_tree), tree, accounts) == 0; }, 5000));
  EXPECT_EQ(Title(restored), e2e::WindowText(m_frame));
  EXPECT_NE(std::string::npos, Config().find("DatabasePath=" + restored + "\\"));
}

TEST_F(ProgramWithAccounts, SetDatabaseFolderOpensTheDatabaseThereAndRefusesTheInstallationFolder) {
  e2e::Installation scratch;
  ASSERT_TRUE(scratch.IsValid());
  const std::string other = scratch.Path("other");
  ASSERT_TRUE(MakeDatabase(other, "Reserve"));
  Ribbon(kDatabaseTab);
  Ribbon(kSetFolderButton);
  HWND dialog = Dialog("Set Database Folder");
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(m_folder + "\\", e2e::WindowText(::GetDlgItem(dialog, IDC_DATABASE_FOLDER)));
  Enter(dialog, IDC_DATABASE_FOLDER, m_installation.Folder() + "\\.");
  e2e::ClickControl(dialog, IDOK);
  AnswerMessage(Says("The folder '" + m_installation.Folder() + "\\.' is in the installation folder."), MB_ICONHAND);
  ASSERT_TRUE(::IsWindowVisible(dialog));

  // A folder whose database another program holds open is refused after the dialog: the
  // database in use opens again and stays configured.
  {
    CLedgerineDatabaseInterface holder;
    holder.SetDatabaseFolder((other + "\\").c_str());
    ASSERT_TRUE(holder.OpenDatabase());
    Enter(dialog, IDC_DATABASE_FOLDER, other);
    e2e::ClickControl(dialog, IDOK);
    EXPECT_TRUE(e2e::WaitGone(dialog));
    AnswerMessage(Says("The database in " + other + " is open in another Ledgerine window.\n"
                       "The database folder was not changed."),
                  MB_ICONEXCLAMATION);
    EXPECT_TRUE(m_program->WaitForTitle(m_frame, Title(m_folder)));
    EXPECT_NE(std::string::npos, Config().find("DatabasePath=" + m_folder + "\\\r\n"));
    ASSERT_TRUE(holder.Close());
  }
  e2e::Focus(m_frame);
  Ribbon(kSetFolderButton);
  dialog = Dialog("Set Database Folder");
  ASSERT_NE(nullptr, dialog);
  Enter(dialog, IDC_DATABASE_FOLDER, other);
  e2e::ClickControl(dialog, IDOK);
  EXPECT_TRUE(e2e::WaitGone(dialog));
  EXPECT_TRUE(m_program->WaitForTitle(m_frame, Title(other)));
  EXPECT_NE(std::string::npos, Config().find("DatabasePath=" + other + "\r\n"));
}

// A folder that cannot be made (no such drive, a path below a file) is refused in the dialog,
// before the database in use is closed or the folder stored: its accounts stay in the tree, and
// the next start opens it again.
TEST_F(ProgramWithAccounts, SetDatabaseFolderRefusesAFolderThatCannotBeMadeAndKeepsTheDatabaseInUse) {
  e2e::Installation scratch;
  ASSERT_TRUE(scratch.IsValid());
  const std::string plain = scratch.Path("plain");
  FILE* file = fopen(plain.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  fclose(file);
  const std::string stored = "DatabasePath=" + m_folder + "\\\r\n";
  ASSERT_NE(std::string::npos, Config().find(stored));
  const RECT accounts = {0, 0, 240, kFirstCheckingItem.y + 12};
  const gui::Picture tree = e2e::OnScreen(m_tree);
  Ribbon(kDatabaseTab);
  const struct {
    std::string folder;
    std::string why;
  } cases[] = {{"Q:\\nowhere", "The drive Q: does not exist."}, {plain + "\\db", "'" + plain + "' is a file."}};
  for (const auto& [folder, why] : cases) {
    e2e::Focus(m_frame);
    Ribbon(kSetFolderButton);
    HWND dialog = Dialog("Set Database Folder");
    ASSERT_NE(nullptr, dialog);
    Enter(dialog, IDC_DATABASE_FOLDER, folder);
    e2e::ClickControl(dialog, IDOK);
    AnswerMessage(Says("The folder '" + folder + "' cannot be used for the database: it is no folder and cannot be made one.\n\n" + why),
                  MB_ICONHAND);
    ASSERT_TRUE(::IsWindowVisible(dialog)) << folder;
    EXPECT_EQ(folder, e2e::WindowText(::GetDlgItem(dialog, IDC_DATABASE_FOLDER)));
    e2e::ClickControl(dialog, IDCANCEL);
    EXPECT_TRUE(e2e::WaitGone(dialog));
    EXPECT_EQ(Title(m_folder), e2e::WindowText(m_frame)) << folder;
    EXPECT_TRUE(gui::PumpUntil([&] { return CountDifferent(e2e::OnScreen(m_tree), tree, accounts) == 0; }, 5000))
        << "the accounts of the database in use, after " << folder;
    EXPECT_NE(std::string::npos, Config().find(stored)) << folder;
  }
  EXPECT_FALSE(e2e::FileExists(plain + "\\db"));

  ASSERT_TRUE(e2e::EndProgram(m_program.get(), m_frame));
  m_program.reset(new e2e::RunningProgram(m_installation.Program()));
  m_frame = m_program->WaitForWindow(Title(m_folder), 30000);
  EXPECT_NE(nullptr, m_frame) << "the next start opens the database in use";
}

TEST_F(ProgramWithAccounts, HelpOpensTheProgramsHelpFileAndMailWithoutAMailProgramSaysSo) {
  Ribbon(kHelpTab);
  Ribbon(kProgramHelpButton);
  // The system's help viewer takes some seconds to come up under the test system.
  HWND help = m_program->WaitForWindow("Ledgerine Help", 30000);
  ASSERT_NE(nullptr, help);
  ::PostMessageA(help, WM_CLOSE, 0, 0);
  EXPECT_TRUE(e2e::WaitGone(help));

  // With no mail program set up, the command says so instead of doing nothing.
  NoDefaultMailClient none;
  e2e::Focus(m_frame);
  Ribbon(kEmailSupportButton);
  Answer();
}


// The picture of the task tree in the documentation: accounts of every kind with their balances.
TEST(TaskTreeCapture, AccountsOfEveryKindWithTheirBalances) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  const std::string folder = installation.Path("db");
  {
    CLedgerineDatabaseInterface db;
    ASSERT_TRUE(e2e::OpenNewDatabase(&db, folder));
    const struct {
      const char* name;
      int32_t type;
      double balance;
    } accounts[] = {{"Everyday Checking", 0, 2418.37}, {"Bills", 0, 512.00},      {"Rainy Day", 1, 10250.00},
                    {"Brokerage", 2, 48210.55},        {"Visa", 3, -1284.19},     {"Store Card", 3, -86.40},
                    {"Car Loan", 4, -9350.00},         {"Old Savings", 1, 15.00}};
    for (const auto& a : accounts) {
      int64_t id = -1;
      ASSERT_TRUE(db.AddAccount(a.name, "", a.type, &id));
      ASSERT_TRUE(db.SetAccountBalance(id, a.balance));
      if (std::string(a.name) == "Old Savings") {
        ASSERT_TRUE(db.SetAccountActive(id));  // inactive: no item
      }
    }
    ASSERT_TRUE(db.Close());
  }
  std::unique_ptr<e2e::RunningProgram> program;
  HWND frame = e2e::StartOnDatabase(installation, folder, &program);
  ASSERT_NE(nullptr, frame);
  HWND tree = ::GetDlgItem(::GetDlgItem(frame, IDC_MAIN_DISPLAY), IDC_TASK_TREE);
  ASSERT_NE(nullptr, tree);
  gui::PumpUntil([] { return false; }, 800);
  gui::SavePng(gui::Capture(frame), CapturePath("task-tree.png"));
  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, program->WaitForExit());
}

}  // namespace
