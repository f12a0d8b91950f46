// The real program in a second process, driven with real input: first start, the password set
// and asked for, a wrong password, a cancelled login, a second instance, the close.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "foundation/ProgramFolders.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/PayeeEntry.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/core/Configuration.h"
#include "shell/core/DatabaseCommandRules.h"
#include "shell/core/ShellServices.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const char kDialogClass[] = "#32770";
const char kSetPasswordTitle[] = "Set Database Password";
const char kLoginTitle[] = "Enter the Database Password";
// Ribbon buttons of the Database tab, in the ribbon's client coordinates.
const POINT kDatabaseTab = {50, 40};
const POINT kBackupButton = {45, 90};
const POINT kRestoreButton = {125, 90};
const POINT kIntegrityButton = {215, 90};
const POINT kSetPasswordButton = {400, 90};
// The Help tab and its About button, in the ribbon's client coordinates.
const POINT kHelpTab = {258, 42};
const POINT kAboutButton = {314, 90};

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

// Where captures for the documentation go: beside the test program.
std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

// A database made before the program starts: security on with a password, or off.
bool PrepareDatabase(const std::string& folder, const char* password, bool withPayees = false) {
  ::CreateDirectoryA(folder.c_str(), nullptr);
  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((folder + "\\").c_str());
  db.SetPasswordIterations(1000);
  if (!db.OpenDatabase()) return false;
  bool ok = password != nullptr ? db.SetPassword(password) : db.SetSecurityEnabled(false);
  // An account, so the start goes straight to the main window.
  int64_t account = -1;
  ok = ok && db.AddAccount("Checking", "", 0, &account);
  if (withPayees) {
    int64_t used = -1, unused = -1, transaction = -1;
    ok = ok && db.AddPayee("Used", &used) &&
         db.AddPayee("Unused", &unused) &&
         db.AddTransaction(account, 133000000000000000LL, 0, "", 0, used, -1, 1.0, 0, "", &transaction);
  }
  return db.Close() && ok;
}

std::string ConfigWithDatabase(const std::string& folder) {
  return "[FileFolder]\r\nDatabasePath=" + folder + "\\\r\n";
}

std::string DatabaseTitle(const std::string& folder) { return "Ledgerine Database [" + folder + "\\]"; }

// Answers the message box of the process that is showing, with Enter.
// Answers the program's message box; with a text, once it was seen to say it with the icon of the type.
void ConfirmMessage(e2e::RunningProgram& program, const std::string& text = std::string(), UINT type = 0) {
  // The password steps hash before they answer; on a busy machine that takes a while.
  HWND box = program.WaitForWindow("Ledgerine", 30000, kDialogClass);
  ASSERT_NE(nullptr, box);
  if (!text.empty()) {
    EXPECT_TRUE(e2e::ShowsMessage(box, text, type)) << text;
  }
  e2e::Focus(box);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(box));
}

// Pixels darker than mid-grey (text, outlines) in the rectangle of the picture.
int CountDarkPixels(const gui::Picture& picture, const RECT& area) {
  int count = 0;
  for (int y = area.top; y < area.bottom && y < picture.height; ++y) {
    for (int x = area.left; x < area.right && x < picture.width; ++x) {
      const COLORREF c = picture.ColorAt(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++count;
    }
  }
  return count;
}

// The window's centre lies on its owner's, within a pixel or two of rounding.
void ExpectCentredOver(HWND window, HWND owner) {
  RECT a = {}, b = {};
  ::GetWindowRect(window, &a);
  ::GetWindowRect(owner, &b);
  EXPECT_NEAR((b.left + b.right) / 2, (a.left + a.right) / 2, 2);
  EXPECT_NEAR((b.top + b.bottom) / 2, (a.top + a.bottom) / 2, 2);
}

// The welcome's text fits its window: nothing is drawn in the strip along its right edge, and
// the band of the OK button holds nothing but the button.
void ExpectWelcomeFits(HWND welcome) {
  const gui::Picture shown = e2e::OnScreen(welcome);
  RECT window = {}, client = {}, ok = {};
  ::GetWindowRect(welcome, &window);
  ::GetClientRect(welcome, &client);
  POINT origin = {0, 0};
  ::ClientToScreen(welcome, &origin);
  ::GetWindowRect(::GetDlgItem(welcome, IDOK), &ok);
  const int left = origin.x - window.left, top = origin.y - window.top;
  // Below the picture across the top.
  const RECT rightEdge = {left + client.right - 8, top + 70, left + client.right, top + client.bottom};
  EXPECT_EQ(0, CountDarkPixels(shown, rightEdge));
  const RECT beside = {left, ok.top - window.top - 4, ok.left - window.left - 2, ok.bottom - window.top};
  EXPECT_EQ(0, CountDarkPixels(shown, beside));
  const RECT above = {left, ok.top - window.top - 4, left + client.right, ok.top - window.top - 1};
  EXPECT_EQ(0, CountDarkPixels(shown, above));
}

// A database without accounts greets with the welcome, then offers Add Account; both go.
void DismissWelcome(e2e::RunningProgram& program, const char* capture = nullptr) {
  HWND welcome = program.WaitForWindow("Welcome to Ledgerine", 30000, kDialogClass);
  ASSERT_NE(nullptr, welcome);
  if (capture != nullptr) {
    EXPECT_TRUE(e2e::WaitStill(welcome));
    ExpectWelcomeFits(welcome);
    ExpectCentredOver(welcome, ::GetWindow(welcome, GW_OWNER));
    gui::SavePng(gui::Capture(welcome), CapturePath(capture));
  }
  e2e::Focus(welcome);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(welcome));
  HWND add = program.WaitForWindow("Add Account", 30000, kDialogClass);
  ASSERT_NE(nullptr, add);
  if (capture != nullptr) ExpectCentredOver(add, ::GetWindow(add, GW_OWNER));
  e2e::Focus(add);
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(add));
}

// Keeps the per-user configuration and the default database folder of the prefix out of the
// way while a first start runs, and puts them back afterwards.
class AsideFromFirstStart {
 public:
  AsideFromFirstStart()
      : m_config(Narrow(GetAppDataFolder()) + "Ledgerine.cfg"), m_database("C:\\LedgerineDatabase") {
    ::MoveFileExA(m_config.c_str(), (m_config + ".aside").c_str(), MOVEFILE_REPLACE_EXISTING);
    ::MoveFileA(m_database.c_str(), (m_database + ".aside").c_str());
  }
  ~AsideFromFirstStart() {
    ::DeleteFileA(m_config.c_str());
    ::MoveFileA((m_config + ".aside").c_str(), m_config.c_str());
    Remove(m_database);
    ::MoveFileA((m_database + ".aside").c_str(), m_database.c_str());
  }
  const std::string& Config() const { return m_config; }
  const std::string& Database() const { return m_database; }

 private:
  static void Remove(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        ::DeleteFileA((folder + "\\" + found.cFileName).c_str());
      } while (::FindNextFileA(find, &found));
      ::FindClose(find);
    }
    ::RemoveDirectoryA(folder.c_str());
  }
  std::string m_config;
  std::string m_database;
};

TEST(EndToEnd, FirstStartWritesTheConfigurationCreatesTheDatabaseAndAsksForAPassword) {
  AsideFromFirstStart aside;
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  e2e::RunningProgram program(installation.Program());
  HWND dialog = program.WaitForWindow(kSetPasswordTitle, 30000, kDialogClass);
  ASSERT_NE(nullptr, dialog);

  // The default text, then the default folder at the root of the program's drive.
  EXPECT_EQ(std::string(CLedgerineConfiguration::GetDefaultConfigText()) +
                "[FileFolder]\r\nDatabasePath=C:\\LedgerineDatabase\\\r\n",
            e2e::ReadFile(aside.Config()));
  EXPECT_TRUE(e2e::FileExists(aside.Database() + "\\DatabaseSchema_blobdict.dat"));
  HWND frame = program.WaitForWindow("Ledgerine", 20000, nullptr);
  ASSERT_NE(nullptr, frame);
  // The default place, brought onto the screen's work area when the screen is smaller.
  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const SWindowPlacement fitted = FitPlacementToWorkArea({227, 44, 1427, 879}, work.left, work.top, work.right, work.bottom);
  RECT window = {};
  ::GetWindowRect(frame, &window);
  EXPECT_EQ(fitted.left, window.left);
  EXPECT_EQ(fitted.top, window.top);
  EXPECT_EQ(fitted.width, window.right - window.left);
  EXPECT_EQ(fitted.height, window.bottom - window.top);
  // The dialog stands centred over the frame, which stays painted around it: the ribbon's tabs
  // and buttons left of the dialog are on the screen.
  EXPECT_TRUE(e2e::WaitStill(frame));
  ExpectCentredOver(dialog, frame);
  gui::SavePng(e2e::OnScreen(::GetDesktopWindow()), CapturePath("first-start.png"));
  RECT shown = {};
  ::GetWindowRect(dialog, &shown);
  const gui::Picture behind = e2e::OnScreen(frame);
  const RECT ribbon = {0, 30, shown.left - window.left, 150};
  EXPECT_GT(CountDarkPixels(behind, ribbon), 400);

  // Protection is on and OK waits for two equal entries; switched off, OK is at hand.
  EXPECT_EQ(BST_CHECKED, ::SendMessageA(::GetDlgItem(dialog, IDC_SET_PASSWORD_ENABLE), BM_GETCHECK, 0, 0));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
  e2e::Focus(dialog);
  e2e::ClickControl(dialog, IDC_SET_PASSWORD_ENABLE);
  EXPECT_TRUE(gui::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }, 20000));
  e2e::ClickControl(dialog, IDOK);
  ConfirmMessage(program);
  EXPECT_TRUE(e2e::WaitGone(dialog));
  DismissWelcome(program, "welcome-dialog.png");
  EXPECT_TRUE(program.WaitForTitle(frame, "Ledgerine Database [C:\\LedgerineDatabase\\]"));
  gui::PumpUntil([] { return false; }, 800);
  gui::SavePng(gui::Capture(frame), CapturePath("main-window.png"));

  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, program.WaitForExit());
  // The window's place was written back at the close.
  EXPECT_NE(std::string::npos, e2e::ReadFile(aside.Config())
                                   .find("MainFrame=" + std::to_string(fitted.left) + "," + std::to_string(fitted.top) + ","));
}

TEST(EndToEnd, APasswordSetAtFirstStartIsAskedForAtTheNextAndAWrongOneRefused) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  const std::string folder = installation.Path("db");
  ASSERT_TRUE(installation.WriteConfig(ConfigWithDatabase(folder)));
  const std::u16string password = u"s3cr\u00e9t";
  {
    e2e::RunningProgram program(installation.Program());
    HWND dialog = program.WaitForWindow(kSetPasswordTitle, 30000, kDialogClass);
    ASSERT_NE(nullptr, dialog);
    e2e::Focus(dialog);
    e2e::ClickControl(dialog, IDC_SET_PASSWORD_FIRST);
    e2e::Type(password);
    e2e::ClickControl(dialog, IDC_SET_PASSWORD_SECOND);
    e2e::Type(u"s3cr");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));  // entries differ
    e2e::Type(u"\u00e9t");
    ASSERT_TRUE(gui::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }, 20000));
    e2e::PressKey(VK_RETURN);
    ConfirmMessage(program);
    DismissWelcome(program);
    HWND frame = program.WaitForWindow(DatabaseTitle(folder), 30000);
    ASSERT_NE(nullptr, frame);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, program.WaitForExit());
  }

  e2e::RunningProgram program(installation.Program());
  HWND login = program.WaitForWindow(kLoginTitle, 30000, kDialogClass);
  ASSERT_NE(nullptr, login);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(login, IDOK)));
  gui::PumpUntil([] { return false; }, 500);
  gui::SavePng(gui::Capture(login), CapturePath("login-dialog.png"));

  e2e::Focus(login);
  e2e::ClickControl(login, IDC_LOGIN_PASSWORD);
  e2e::Type(u"s3cret");  // the accent matters
  e2e::PressKey(VK_RETURN);
  ConfirmMessage(program);
  ASSERT_TRUE(::IsWindowVisible(login));
  // The typed text stays in the edit.
  EXPECT_EQ(6u, e2e::WindowText(::GetDlgItem(login, IDC_LOGIN_PASSWORD)).size());

  e2e::Focus(login);
  e2e::ClickControl(login, IDC_LOGIN_PASSWORD);
  for (int i = 0; i < 6; ++i) e2e::PressKey(VK_BACK);
  e2e::Type(password);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(login));
  DismissWelcome(program);
  HWND frame = program.WaitForWindow(DatabaseTitle(folder), 30000);
  ASSERT_NE(nullptr, frame);

  // With the database open, the ribbon's Set Database Password asks for the current password
  // first: cancelled, nothing more opens; given, its dialog opens.
  HWND ribbon = ::GetDlgItem(frame, AFX_IDW_RIBBON_BAR);
  e2e::Focus(frame);
  e2e::ClickClient(ribbon, kSetPasswordButton.x, kSetPasswordButton.y);
  HWND current = program.WaitForWindow(kLoginTitle, 20000, kDialogClass);
  ASSERT_NE(nullptr, current);
  e2e::Focus(current);
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(current));
  EXPECT_EQ(nullptr, program.WaitForWindow(kSetPasswordTitle, 1000, kDialogClass));
  e2e::Focus(frame);
  e2e::ClickClient(ribbon, kSetPasswordButton.x, kSetPasswordButton.y);
  current = program.WaitForWindow(kLoginTitle, 20000, kDialogClass);
  ASSERT_NE(nullptr, current);
  e2e::Focus(current);
  e2e::ClickControl(current, IDC_LOGIN_PASSWORD);
  e2e::Type(password);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(current));
  HWND change = program.WaitForWindow(kSetPasswordTitle, 20000, kDialogClass);
  ASSERT_NE(nullptr, change);
  EXPECT_EQ(BST_CHECKED, ::SendMessageA(::GetDlgItem(change, IDC_SET_PASSWORD_ENABLE), BM_GETCHECK, 0, 0));
  e2e::Focus(change);
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(change));

  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, program.WaitForExit());
}

// The header bands of the task tree as the screen shows them: runs of rows whose pixel at the
// given column has the headers' fill; the middle row of each.
std::vector<int> HeaderRows(const gui::Picture& tree, int column) {
  const COLORREF kHeaderFill = RGB(240, 240, 240);
  std::vector<int> rows;
  int start = -1;
  for (int y = 0; y <= tree.height; ++y) {
    const bool fill = y < tree.height && tree.ColorAt(column, y) == kHeaderFill;
    if (fill && start < 0) start = y;
    if (!fill && start >= 0) {
      if (y - start >= 8) rows.push_back((start + y) / 2);
      start = -1;
    }
  }
  return rows;
}

// Every group header of the task tree, the sub-groups' of Charts too, folds its group on a click
// and opens it again on a second one.
TEST(EndToEnd, EveryGroupOfTheTaskTreeFoldsAndOpensOnAClick) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  const std::string folder = installation.Path("db");
  ASSERT_TRUE(PrepareDatabase(folder, nullptr));
  std::unique_ptr<e2e::RunningProgram> program;
  HWND frame = e2e::StartOnDatabase(installation, folder, &program);
  ASSERT_NE(nullptr, frame);
  HWND tree = e2e::FindChild(frame, IDC_TASK_TREE);
  ASSERT_NE(nullptr, tree);
  RECT client = {};
  ::GetClientRect(tree, &client);
  const int column = client.right * 3 / 4;
  // The pointer rests over the panel's side while the tree is read, so no header shows as hot.
  auto still = [&] {
    gui::MoveMouse(frame, client.right + 200, 300);
    EXPECT_TRUE(e2e::WaitStill(tree));
    return e2e::OnScreen(tree);
  };
  const gui::Picture before = still();
  const std::vector<int> headers = HeaderRows(before, column);
  // Checking, Savings, Investment, Credit, Loan, Stock Management, Charts with its five, Reports,
  // Setup.
  ASSERT_EQ(14u, headers.size());
  // What is drawn dark (texts, arrows, icons): a clicked header keeps a light highlight.
  auto dark = [](const gui::Picture& picture, const RECT& area) {
    std::vector<bool> mask;
    for (int y = area.top; y < area.bottom && y < picture.height; ++y) {
      for (int x = area.left; x < area.right && x < picture.width; ++x) {
        const COLORREF c = picture.ColorAt(x, y);
        mask.push_back(GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128);
      }
    }
    return mask;
  };
  const RECT whole = {0, 0, before.width, before.height};
  for (int y : headers) {
    SCOPED_TRACE(y);
    // The header's arrow points the other way once its group is folded.
    const RECT arrow = {0, y - 8, 30, y + 8};
    e2e::ClickClient(tree, column, y);
    const gui::Picture folded = still();
    EXPECT_NE(dark(before, arrow), dark(folded, arrow));
    e2e::ClickClient(tree, column, y);
    const gui::Picture opened = still();
    EXPECT_TRUE(dark(before, whole) == dark(opened, whole));
  }
  EXPECT_TRUE(e2e::EndProgram(program.get(), frame));
}

TEST(EndToEnd, ACancelledLoginLeavesTheWindowOpenWithoutTheDatabase) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  const std::string folder = installation.Path("db");
  ASSERT_TRUE(PrepareDatabase(folder, "secret"));
  ASSERT_TRUE(installation.WriteConfig(ConfigWithDatabase(folder)));
  e2e::RunningProgram program(installation.Program());
  HWND login = program.WaitForWindow(kLoginTitle, 30000, kDialogClass);
  ASSERT_NE(nullptr, login);
  e2e::Focus(login);
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(login));

  HWND frame = program.WaitForWindow("Ledgerine", 20000, nullptr);
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(program.IsRunning());
  // The database was closed again: nothing holds it.
  EXPECT_EQ(kGuardFree, CheckDatabaseInUse((folder + "\\").c_str()));

  // Restoring stays available; setting the password needs the database.
  HWND ribbon = ::GetDlgItem(frame, AFX_IDW_RIBBON_BAR);
  ASSERT_NE(nullptr, ribbon);
  e2e::Focus(frame);
  e2e::ClickClient(ribbon, kRestoreButton.x, kRestoreButton.y);
  HWND restore = program.WaitForWindow("Restore Database", 20000, kDialogClass);
  ASSERT_NE(nullptr, restore);
  e2e::Focus(restore);
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(restore));
  e2e::ClickClient(ribbon, kSetPasswordButton.x, kSetPasswordButton.y);
  ASSERT_TRUE(e2e::Settle(ribbon));  // the click was handled: a dialog would be there now
  EXPECT_EQ(nullptr, program.WaitForWindow(kSetPasswordTitle, 1500, kDialogClass));

  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, program.WaitForExit());
}

TEST(EndToEnd, TheIntegrityCheckFromTheRibbonReportsItsResult) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  const std::string folder = installation.Path("db");
  ASSERT_TRUE(PrepareDatabase(folder, nullptr, true));
  ASSERT_TRUE(installation.WriteConfig(ConfigWithDatabase(folder)));
  e2e::RunningProgram program(installation.Program());
  HWND frame = program.WaitForWindow(DatabaseTitle(folder), 30000, nullptr);
  ASSERT_NE(nullptr, frame);
  HWND ribbon = ::GetDlgItem(frame, AFX_IDW_RIBBON_BAR);
  ASSERT_NE(nullptr, ribbon);
  e2e::Focus(frame);
  e2e::ClickClient(ribbon, kIntegrityButton.x, kIntegrityButton.y);
  HWND box = program.WaitForWindow("Ledgerine", 20000, kDialogClass);
  ASSERT_NE(nullptr, box);
  EXPECT_TRUE(e2e::ShowsMessage(box, "The database integrity check succeeded and found no errors.", MB_ICONASTERISK));
  e2e::Focus(box);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(box));

  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, program.WaitForExit());
}

// A book whose transaction dictionary lost its last entries while it was closed: the check from
// the ribbon says how many rows of which table were lost and where their files are kept, every
// later check says so again, and a backup is refused with the same words.
TEST(EndToEnd, DamageToTheDataIsToldByTheCheckAndByTheBackup) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  const std::string folder = installation.Path("db");
  int32_t table = -1;
  {
    ::CreateDirectoryA(folder.c_str(), nullptr);
    CLedgerineDatabaseInterface db;
    db.SetDatabaseFolder((folder + "\\").c_str());
    ASSERT_TRUE(db.OpenDatabase());
    ASSERT_TRUE(db.SetSecurityEnabled(false));
    int64_t account = -1;
    ASSERT_TRUE(db.AddAccount("Checking", "", 0, &account));
    for (int i = 0; i < 20; ++i) {
      int64_t id = -1;
      ASSERT_TRUE(db.AddTransaction(account, 133000000000000000LL + i * 864000000000LL, 0, "", 0, -1, -1,
                                    10.0 + i, 0, "", &id));
    }
    table = db.FindTable("Transaction")->GetNumber();
    ASSERT_TRUE(db.Close());
  }
  const std::string dictionary = folder + "\\Table_" + std::to_string(table) + "_dict.dat";
  std::string bytes = e2e::ReadFile(dictionary);
  ASSERT_EQ(62u + 36u * 20u, bytes.size());
  bytes.resize(62 + 36 * 12);
  FILE* out = fopen(dictionary.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  fwrite(bytes.data(), 1, bytes.size(), out);
  fclose(out);
  ASSERT_TRUE(installation.WriteConfig(ConfigWithDatabase(folder)));

  SDataDamage damage;
  damage.code = 9;
  damage.rows = 8;
  damage.table = "Transaction";
  damage.folder = (folder + "\\Table_" + std::to_string(table) + "_damaged_1\\").c_str();
  const std::string found = Narrow(AppendDataDamage(GetIntegrityResultMessage(9).text, damage));
  damage.earlier = true;
  const std::string told = Narrow(AppendDataDamage(GetIntegrityResultMessage(9).text, damage));
  const std::string refused = Narrow(AppendDataDamage(GetBackupResultMessage(3).text, damage));

  e2e::RunningProgram program(installation.Program());
  HWND frame = program.WaitForWindow(DatabaseTitle(folder), 30000, nullptr);
  ASSERT_NE(nullptr, frame);
  HWND ribbon = ::GetDlgItem(frame, AFX_IDW_RIBBON_BAR);
  ASSERT_NE(nullptr, ribbon);
  ASSERT_TRUE(program.WaitForIdle());
  for (const std::string* text : {&found, &told}) {
    // The pointer leaves the button for its tab first: a second click on a spot where it rests
    // since the last one is not taken for a press of the button.
    e2e::Focus(frame);
    e2e::ClickClient(ribbon, kDatabaseTab.x, kDatabaseTab.y);
    ASSERT_TRUE(e2e::Settle(ribbon));
    e2e::ClickClient(ribbon, kIntegrityButton.x, kIntegrityButton.y);
    ConfirmMessage(program, *text, MB_ICONHAND);
  }
  e2e::Installation scratch;  // a folder outside the program's own
  ASSERT_TRUE(scratch.IsValid());
  const std::string backups = scratch.Path("backups");
  e2e::ClickClient(ribbon, kBackupButton.x, kBackupButton.y);
  HWND backup = program.WaitForWindow("Backup Database", 20000, kDialogClass);
  ASSERT_NE(nullptr, backup);
  HWND edit = ::GetDlgItem(backup, IDC_BACKUP_FOLDER);
  ::SendMessageA(edit, WM_SETTEXT, 0, (LPARAM) "");
  e2e::Focus(backup);
  e2e::ClickControl(backup, IDC_BACKUP_FOLDER);
  e2e::Type(std::u16string(backups.begin(), backups.end()));
  ASSERT_TRUE(gui::PumpUntil([&] { return e2e::WindowText(edit) == backups; }, 20000));
  e2e::ClickControl(backup, IDOK);
  EXPECT_TRUE(e2e::WaitGone(backup));
  ConfirmMessage(program, refused, MB_ICONHAND);
  WIN32_FIND_DATAA made;
  HANDLE any = ::FindFirstFileA((backups + "\\*.dat").c_str(), &made);
  EXPECT_EQ(INVALID_HANDLE_VALUE, any) << made.cFileName;
  if (any != INVALID_HANDLE_VALUE) ::FindClose(any);

  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, program.WaitForExit());
}

// A close asked of the main window while a dialog or message box runs over it (as Task Manager's
// End Task asks): the program's dialog closes and the program ends after it; a message box is
// answered first. Before, the frame went at once and the dialog's code went on over freed memory.
TEST(EndToEnd, ACloseAskedUnderADialogWaitsForItThenEndsCleanly) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  const std::string folder = installation.Path("db");
  ASSERT_TRUE(PrepareDatabase(folder, nullptr));
  ASSERT_TRUE(installation.WriteConfig(ConfigWithDatabase(folder)));
  for (const bool messageBox : {false, true}) {
    SCOPED_TRACE(messageBox ? "message box" : "dialog");
    e2e::RunningProgram program(installation.Program());
    HWND frame = program.WaitForWindow(DatabaseTitle(folder), 30000, nullptr);
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(e2e::Settle(frame));
    ::PostMessageA(frame, WM_COMMAND, messageBox ? ID_CHECK_DATABASE_INTEGRITY : ID_SET_DATABASE_PASSWORD, 0);
    HWND shown = program.WaitForWindow(messageBox ? "Ledgerine" : kSetPasswordTitle, 20000, kDialogClass);
    ASSERT_NE(nullptr, shown);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    if (messageBox) {
      // The box keeps its question; the program waits for the answer.
      EXPECT_EQ(-1, program.WaitForExit(1500));
      ASSERT_TRUE(::IsWindowVisible(shown));
      e2e::Focus(shown);
      e2e::PressKey(VK_RETURN);
    }
    EXPECT_TRUE(e2e::WaitGone(shown));
    EXPECT_EQ(0, program.WaitForExit());
  }
}

TEST(EndToEnd, AFolderOnADriveThatDoesNotExistGivesAWindowWithoutADatabase) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  ASSERT_TRUE(installation.WriteConfig("[FileFolder]\r\nDatabasePath=Q:\\Nowhere\\\r\n"));
  e2e::RunningProgram program(installation.Program());
  HWND frame = program.WaitForWindow("Ledgerine", 30000, nullptr);
  ASSERT_NE(nullptr, frame);
  // No password step and no message: the window stays without a database.
  ASSERT_TRUE(e2e::Settle(frame));
  EXPECT_EQ(nullptr, program.WaitForWindow("Ledgerine", 1500, kDialogClass));
  EXPECT_EQ(nullptr, program.WaitForWindow(kSetPasswordTitle, 100, kDialogClass));
  EXPECT_TRUE(program.IsRunning());
  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, program.WaitForExit());
}

TEST(EndToEnd, ASecondInstanceOnTheSameFolderSaysSoAndEnds) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  const std::string folder = installation.Path("db");
  ASSERT_TRUE(PrepareDatabase(folder, nullptr));
  ASSERT_TRUE(installation.WriteConfig(ConfigWithDatabase(folder)));
  e2e::RunningProgram first(installation.Program());
  HWND frame = first.WaitForWindow(DatabaseTitle(folder), 30000);
  ASSERT_NE(nullptr, frame);

  e2e::RunningProgram second(installation.Program());
  ConfirmMessage(second, "The database in " + folder + "\\ is open in another Ledgerine window.\nLedgerine ends now.",
                 MB_ICONEXCLAMATION);
  EXPECT_EQ(0, second.WaitForExit());
  EXPECT_TRUE(first.IsRunning());
  EXPECT_TRUE(::IsWindowVisible(frame));

  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, first.WaitForExit());
}

TEST(EndToEnd, TheCloseDeletesPayeesThatNothingUses) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  const std::string folder = installation.Path("db");
  ASSERT_TRUE(PrepareDatabase(folder, nullptr, true));
  ASSERT_TRUE(installation.WriteConfig(ConfigWithDatabase(folder)));
  {
    e2e::RunningProgram program(installation.Program());
    HWND frame = program.WaitForWindow(DatabaseTitle(folder), 30000);
    ASSERT_NE(nullptr, frame);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, program.WaitForExit());
  }
  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((folder + "\\").c_str());
  ASSERT_TRUE(db.OpenDatabase());
  CKeelOptimizedMap payees;
  db.LoadPayees(&payees);
  std::string names;
  for (void* v = payees.GetFirst(); v != nullptr; v = payees.GetNext()) {
    names += Narrow(static_cast<CPayeeEntry*>(v)->Name) + ";";
    delete static_cast<CPayeeEntry*>(v);
  }
  payees.RemoveAll();
  db.Close();
  EXPECT_EQ("Used;", names);
  EXPECT_NE(std::string::npos, e2e::ReadFile(installation.Path("Ledgerine.cfg")).find("[LastPosition]\r\nMainFrame="));
}

}  // namespace

namespace {

TEST(EndToEnd, AboutFromTheRibbonOpensTheAboutBoxAtOnceWithTheVersion) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.IsValid());
  const std::string folder = installation.Path("db");
  ASSERT_TRUE(PrepareDatabase(folder, nullptr));
  ASSERT_TRUE(installation.WriteConfig(ConfigWithDatabase(folder)));
  e2e::RunningProgram program(installation.Program());
  HWND frame = program.WaitForWindow(DatabaseTitle(folder), 30000, nullptr);
  ASSERT_NE(nullptr, frame);
  HWND ribbon = ::GetDlgItem(frame, AFX_IDW_RIBBON_BAR);
  ASSERT_NE(nullptr, ribbon);
  e2e::Focus(frame);
  e2e::ClickClient(ribbon, kHelpTab.x, kHelpTab.y);
  e2e::ClickClient(ribbon, kAboutButton.x, kAboutButton.y);
  // No update service answers here; the box does not wait for one.
  HWND about = program.WaitForWindow("About Ledgerine", 20000, kDialogClass);
  ASSERT_NE(nullptr, about);
  EXPECT_EQ("1.0.0.1", e2e::WindowText(::GetDlgItem(about, IDC_ABOUT_VERSION)));
  // Once the question has gone unanswered, the box says the service was out of reach.
  const std::string unreached =
      "The update service could not be reached; version 1.0.0.1 stays installed.";
  HWND line = ::GetDlgItem(about, IDC_ABOUT_UPDATE_LINE);
  EXPECT_TRUE(gui::PumpUntil([&] { return e2e::WindowText(line) == unreached; }, 15000)) << e2e::WindowText(line);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(about, IDC_ABOUT_APPLY_UPDATE)));
  gui::SavePng(gui::Capture(about), CapturePath("about-box.png"));
  e2e::Focus(about);
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(about));

  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, program.WaitForExit());
}

}  // namespace
