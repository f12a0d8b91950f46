// The import commands under Wine: each command opens the import file dialog for the ledger's
// account, driven with real clicks and keys; "..." browses (the system's open dialog answered by
// its seam), OK imports a real statement into the account over the main frame, the result
// message is closed with a real click and the rows stand in the ledger. The dialog offers the
// file again for that account, refuses a path that names no file, takes a typed path, and routes
// Help by kind.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "accounts/AccountLedgerPanel.h"
#include "foundation/tests/TempFolder.h"
#include "import/ImportCommands.h"
#include "import/ImportDataFileDialog.h"
#include "import/core/ImportCommand.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/framework/ModalSeams.h"
#include "platform/harness/GuiHarness.h"
#include "resources/import_resource.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/MessageBoxDialog.h"

namespace {

std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

// The statement as this process sees it: the source tree through Wine's Z: drive.
std::string StatementPath(const char* name) {
  std::string path = std::string("Z:") + LEDGERINE_SHARED_DIR + "/acceptance/statements/" + name;
  for (char& c : path) if (c == '/') c = '\\';
  return path;
}

std::string WindowText(HWND window) {
  char text[2048] = "";
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

// The text the program's message box draws; empty for any other window.
std::string MessageText(HWND dialog) {
  CMessageBoxDialog* box = dynamic_cast<CMessageBoxDialog*>(CWnd::FromHandlePermanent(dialog));
  return box != nullptr ? Text(box->GetMessageText()) : std::string();
}

void ClickControl(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  ASSERT_NE(nullptr, control);
  RECT r;
  ::GetClientRect(control, &r);
  gui::Click(control, r.right / 2, r.bottom / 2);
  gui::SettleInput();
}

// Runs open while each step works one dialog it shows, in the order the dialogs appear, from a
// timer inside their modal loops (a step may open the next dialog itself: the timer goes on in
// that dialog's loop). A dialog left open after the last step is cancelled, so a test that went
// astray fails instead of waiting.
class CDialogScript {
 public:
  using Step = std::function<void(HWND)>;
  static void Run(const std::function<void()>& open, std::vector<Step> steps) {
    CDialogScript script;
    script.m_steps = std::move(steps);
    s_script = &script;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, Tick);
    open();
    ::KillTimer(nullptr, timer);
    s_script = nullptr;
    EXPECT_EQ(script.m_steps.size(), script.m_next) << "dialogs driven";
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    CDialogScript* script = s_script;
    if (script == nullptr) return;
    HWND shown = gui::ShownDialog();
    if (shown == nullptr) return;
    if (script->m_next >= script->m_steps.size()) {
      if (++script->m_idleTicks > 250) ::PostMessageA(shown, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    if (shown == script->m_last) return;
    script->m_last = shown;
    Step step = script->m_steps[script->m_next++];
    step(shown);
  }

  std::vector<Step> m_steps;
  size_t m_next = 0;
  HWND m_last = nullptr;
  int m_idleTicks = 0;
  static CDialogScript* s_script;
};
CDialogScript* CDialogScript::s_script = nullptr;

// The frame as the program has it, with the help topics it was asked for.
class CHelpRecordingFrame : public CMainFrame {
 public:
  bool ShowHelp(int topic) override {
    topics.push_back(topic);
    return true;
  }
  std::vector<int> topics;
};

class ImportCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    ASSERT_TRUE(db->AddAccount("Checking", "", 0, &checking));
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "import host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(10, 10, 1010, 610), nullptr, 0));
    // The frame's own display, as the frame makes it, with the program's ledger panels.
    frame.GetMainDisplay().m_pFrame = &frame;
    ASSERT_TRUE(frame.GetMainDisplay().Create(&host, 260));
    RegisterLedgerPanels(frame.GetMainDisplay());
    ASSERT_TRUE(frame.GetMainDisplay().RebuildTaskTree());
    frame.GetMainDisplay().MoveWindow(0, 0, 980, 560, TRUE);
    ASSERT_TRUE(frame.GetMainDisplay().ShowAccountLedger(checking));
    gui::PumpPending();
    AfxModalSeams().openFileDialog = [this](OPENFILENAMEA* ofn) {
      ++browsed;
      offeredTitle = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : "";
      offeredFilter.clear();
      for (const char* f = ofn->lpstrFilter; f != nullptr && *f != 0; f += strlen(f) + 1) {
        offeredFilter += std::string(f) + "|";
      }
      offeredFile = ofn->lpstrFile;
      strncpy(ofn->lpstrFile, chosen.c_str(), ofn->nMaxFile - 1);
      return !chosen.empty();
    };
  }
  void TearDown() override {
    ResetModalSeams();
    frame.GetMainDisplay().CloseClientPanel();
    frame.GetMainDisplay().DestroyWindow();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }

  CAccountDisplayControl* Ledger() {
    CAccountLedgerPanel* panel = dynamic_cast<CAccountLedgerPanel*>(frame.GetMainDisplay().GetCurrentPanel());
    return panel != nullptr ? panel->GetList() : nullptr;
  }
  std::string Cell(int row, int column) { return Text(Ledger()->GetRowAt(row)->GetColumnText(column)); }
  bool OkEnabled(HWND dialog) { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }
  std::string PathShown(HWND dialog) { return WindowText(::GetDlgItem(dialog, IDC_IMPORT_FILE_PATH)); }

  // The steps of one import: the dialog (what it showed noted), "..." when asked for, OK; the
  // result message read and closed.
  std::vector<CDialogScript::Step> ImportSteps(bool browse) {
    return {[this, browse](HWND dialog) {
              shownTitle = WindowText(dialog);
              shownAccount = WindowText(::GetDlgItem(dialog, IDC_IMPORT_ACCOUNT_NAME));
              shownPath = PathShown(dialog);
              okAtStart = OkEnabled(dialog);
              if (browse) ClickControl(dialog, IDC_IMPORT_BROWSE);
              ClickControl(dialog, IDOK);
            },
            [this](HWND box) {
              message = MessageText(box);
              ClickControl(box, IDC_MESSAGE_BUTTON1);
            }};
  }

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  CHelpRecordingFrame frame;
  CWnd host;
  int64_t checking = -1;
  std::string chosen;
  int browsed = 0;
  std::string offeredTitle, offeredFilter, offeredFile;
  std::string shownTitle, shownAccount, shownPath, pathTyped, message;
  bool okAtStart = false;
};

TEST_F(ImportCommandsTest, EachCommandImportsThroughItsDialogAndOffersTheFileAgain) {
  const std::string csv = folder + "\\statement.csv";
  {
    FILE* file = fopen(csv.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fputs("Date,Reference,Description,Memo,Amount\r\n01/05/2024,1001,Corner Grocer,weekly,\"-45,10\"\r\n"
          "01/06/2024,1002,Salary,,\"1.234,56\"\r\n",
          file);
    fclose(file);
  }
  const struct {
    int32_t kind;
    std::string file;
    const char* title;
    const char* filter;
    int rows;
  } cases[] = {
      {kImportQfx, StatementPath("ofx/jseutter_ofxparse_checking.ofx"), "Import QFX Transaction Data",
       "QFX Files|*.qfx|", 3},
      {kImportCsv, csv, "Import CSV Transaction Data", "", 2},
      {kImportQif, StatementPath("qif/isaacharrisholt_quiffen_test_FMQifTest2023-10-18.qif"),
       "Import QIF Account Definition", "QIF Files|*.qif|", 2},
  };
  int total = 0;
  std::string last;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    chosen = c.file;
    CDialogScript::Run([&] { RunImportCommand(frame, c.kind, &host); }, ImportSteps(true));
    EXPECT_EQ(c.title, shownTitle);
    EXPECT_EQ("Checking", shownAccount);
    // The account's last file is offered; with none yet, OK waits for a file chosen with "...".
    EXPECT_EQ(last, shownPath);
    EXPECT_EQ(!last.empty(), okAtStart);
    last = c.file;
    EXPECT_EQ(c.title, offeredTitle);
    EXPECT_EQ(c.filter, offeredFilter);
    EXPECT_NE(std::string::npos, message.find("imported successfully")) << message;
    total += c.rows;
    ASSERT_NE(nullptr, Ledger());
    EXPECT_EQ(total, Ledger()->GetDisplayRowCount());
  }
  // The CSV rows' quoted decimal commas, as the ledger shows them.
  bool grocer = false;
  for (int row = 0; row < Ledger()->GetDisplayRowCount(); ++row) grocer |= Cell(row, 3) == "Corner Grocer";
  EXPECT_TRUE(grocer);
  const double balance = frame.GetAccount(checking)->CurrentBalance;

  // The QFX statement again, chosen where the browser starts (the account's last file): nothing
  // is added.
  chosen = cases[0].file;
  CDialogScript::Run([&] { RunImportCommand(frame, kImportQfx, &host); }, ImportSteps(true));
  EXPECT_EQ(last, shownPath);
  EXPECT_EQ(last, offeredFile);
  EXPECT_NE(std::string::npos, message.find("Transactions imported:     0")) << message;
  EXPECT_EQ(total, Ledger()->GetDisplayRowCount());
  EXPECT_DOUBLE_EQ(balance, frame.GetAccount(checking)->CurrentBalance);
  CKeelString remembered;
  ASSERT_TRUE(frame.GetOptionString("FileFolder", "ImportFilePath_CH_Checking", &remembered));
  EXPECT_EQ(cases[0].file, Text(remembered)) << "the last file imported into the account";
}

TEST_F(ImportCommandsTest, AMissingFileIsRefusedAndATypedPathEnablesOkAndImports) {
  bool okWhenEmptied = true, okAfterTyping = false;
  std::string refusal;
  std::string pathAfterRefusal;
  // An .ofx statement: the QFX dialog's "*.qfx" filter hides it, so typing is the way to it.
  const std::string typed = StatementPath("ofx/jseutter_ofxparse_checking.ofx");
  frame.SetOptionString("FileFolder", "ImportFilePath_CH_Checking", (folder + "\\gone.qfx").c_str());
  CDialogScript::Run([&] { RunImportCommand(frame, kImportQfx, &host); },
                     {[&](HWND dialog) {
                        // The remembered file is offered even though it is gone; OK finds out.
                        shownPath = PathShown(dialog);
                        ClickControl(dialog, IDOK);
                        pathAfterRefusal = PathShown(dialog);
                        // The field emptied with keys greys OK.
                        gui::PostKey(::GetDlgItem(dialog, IDC_IMPORT_FILE_PATH), VK_HOME);
                        gui::PostKey(nullptr, VK_END, VK_SHIFT);
                        gui::PostKey(nullptr, VK_DELETE);
                        gui::SettleInput();
                        okWhenEmptied = OkEnabled(dialog);
                        ClickControl(dialog, IDCANCEL);
                      },
                      [&](HWND box) {
                        refusal = MessageText(box);
                        ClickControl(box, IDC_MESSAGE_BUTTON1);
                      }});
  EXPECT_EQ(folder + "\\gone.qfx", shownPath);
  EXPECT_EQ("The import file '" + folder + "\\gone.qfx' does not exist.", refusal);
  EXPECT_EQ(shownPath, pathAfterRefusal) << "the dialog stayed open";
  EXPECT_EQ(0, Ledger()->GetDisplayRowCount());

  EXPECT_FALSE(okWhenEmptied);

  // Nothing offered: OK waits, a path typed into the field enables it, and OK imports the file.
  frame.SetOptionString("FileFolder", "ImportFilePath_CH_Checking", "");
  CDialogScript::Run([&] { RunImportCommand(frame, kImportQfx, &host); },
                     {[&](HWND dialog) {
                        okAtStart = OkEnabled(dialog);
                        gui::TypeText(::GetDlgItem(dialog, IDC_IMPORT_FILE_PATH), typed.c_str());
                        gui::SettleInput();
                        okAfterTyping = OkEnabled(dialog);
                        pathTyped = PathShown(dialog);
                        ClickControl(dialog, IDOK);
                      },
                      [&](HWND box) {
                        message = MessageText(box);
                        ClickControl(box, IDC_MESSAGE_BUTTON1);
                      }});
  EXPECT_FALSE(okAtStart);
  EXPECT_EQ(typed, pathTyped);
  EXPECT_TRUE(okAfterTyping);
  EXPECT_NE(std::string::npos, message.find("imported successfully")) << message;
  EXPECT_EQ(3, Ledger()->GetDisplayRowCount());
  CKeelString remembered;
  ASSERT_TRUE(frame.GetOptionString("FileFolder", "ImportFilePath_CH_Checking", &remembered));
  EXPECT_EQ(typed, Text(remembered));
}

TEST_F(ImportCommandsTest, EachAccountHasItsOwnFileAndInvestmentsTakeNoImport) {
  int64_t savings = -1, investment = -1;
  ASSERT_TRUE(frame.GetDatabase()->AddAccount("Checking", "", 1, &savings));
  ASSERT_TRUE(frame.GetDatabase()->AddAccount("Broker", "", 2, &investment));
  frame.GetLists().LoadAll();
  frame.SetOptionString("FileFolder", "ImportFilePath_CH_Checking", "C:\\statements\\checking.qfx");
  frame.SetOptionString("FileFolder", "ImportFilePath_SA_Checking", "C:\\statements\\savings.qfx");
  frame.GetLists().SetCurrentAccountId(savings);
  CDialogScript::Run([&] { RunImportCommand(frame, kImportCsv, &host); },
                     {[&](HWND dialog) {
                        shownPath = PathShown(dialog);
                        ClickControl(dialog, ID_HELP);
                        ClickControl(dialog, IDCANCEL);
                      }});
  EXPECT_EQ("C:\\statements\\savings.qfx", shownPath);
  EXPECT_EQ(std::vector<int>{1090}, frame.topics);
  // An investment account: no dialog at all.
  frame.GetLists().SetCurrentAccountId(investment);
  RunImportCommand(frame, kImportQfx, &host);
  EXPECT_EQ(nullptr, gui::ShownDialog());
  EXPECT_EQ(0, browsed);
}

}  // namespace
