// The import commands under Wine: a real bank statement picked through the open dialog (answered
// by the dialog seam), imported into the ledger's account over the main frame, the result
// message closed with a real click, the rows shown in the ledger; the same file again adds
// nothing, and the file is offered again for that account.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/tests/TempFolder.h"
#include "accounts/AccountLedgerPanel.h"
#include "import/ImportCommands.h"
#include "import/core/ImportCommand.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/framework/ModalSeams.h"
#include "platform/harness/GuiHarness.h"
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

// The text the program's message box draws; empty for any other window.
std::string MessageText(HWND dialog) {
  CMessageBoxDialog* box = dynamic_cast<CMessageBoxDialog*>(CWnd::FromHandlePermanent(dialog));
  return box != nullptr ? Text(box->GetMessageText()) : std::string();
}

// Runs open (which shows the result message and returns once it closed) while a timer inside
// the message's own loop reads its texts and clicks OK.
std::string RunClosingTheMessage(const std::function<void()>& open) {
  std::string texts;
  gui::WhileModal(open, [&texts](HWND dialog) {
    texts = MessageText(dialog);
    HWND ok = ::GetDlgItem(dialog, IDC_MESSAGE_BUTTON1);
    RECT r;
    ::GetClientRect(ok, &r);
    gui::Click(ok, r.right / 2, r.bottom / 2);
    gui::SettleInput();
  });
  return texts;
}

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
      ++dialogsShown;
      offeredTitle = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : "";
      offeredFilter = ofn->lpstrFilter != nullptr ? ofn->lpstrFilter : "";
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

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  CMainFrame frame;
  CWnd host;
  int64_t checking = -1;
  std::string chosen;
  int dialogsShown = 0;
  std::string offeredTitle, offeredFilter, offeredFile;
};

TEST_F(ImportCommandsTest, AQfxStatementFillsTheLedgerOnceAndIsOfferedAgain) {
  ASSERT_NE(nullptr, Ledger());
  ASSERT_EQ(0, Ledger()->GetDisplayRowCount());
  chosen = StatementPath("ofx/jseutter_ofxparse_checking.ofx");

  std::string message = RunClosingTheMessage([&] { RunImportCommand(frame, kImportQfx, &host); });
  EXPECT_EQ(1, dialogsShown);
  EXPECT_EQ("Import QFX Transaction Data", offeredTitle);
  EXPECT_EQ("QFX Files", offeredFilter);
  EXPECT_NE(std::string::npos, message.find("imported successfully")) << message;
  EXPECT_NE(std::string::npos, message.find("Transactions imported:     3")) << message;
  // The ledger was refreshed behind the message: the statement's three rows, and the balance.
  ASSERT_NE(nullptr, Ledger());
  ASSERT_EQ(3, Ledger()->GetDisplayRowCount());
  EXPECT_EQ("DIVIDEND EARNED FOR PERIOD OF 03", Cell(0, 3));
  EXPECT_EQ("AUTOMATIC WITHDRAWAL, ELECTRIC BILL", Cell(1, 3));
  const double balance = frame.GetAccount(checking)->CurrentBalance;

  // The same file again: offered from where it was, nothing added.
  message = RunClosingTheMessage([&] { RunImportCommand(frame, kImportQfx, &host); });
  EXPECT_EQ(2, dialogsShown);
  EXPECT_EQ("jseutter_ofxparse_checking.ofx", offeredFile);
  EXPECT_NE(std::string::npos, message.find("Transactions imported:     0")) << message;
  ASSERT_NE(nullptr, Ledger());
  EXPECT_EQ(3, Ledger()->GetDisplayRowCount());
  EXPECT_DOUBLE_EQ(balance, frame.GetAccount(checking)->CurrentBalance);
}

TEST_F(ImportCommandsTest, ACancelledDialogImportsNothingAndShowsNoMessage) {
  chosen.clear();
  RunImportCommand(frame, kImportQif, &host);
  EXPECT_EQ(1, dialogsShown);
  EXPECT_EQ("QIF Files", offeredFilter);
  EXPECT_EQ(nullptr, gui::ShownDialog());
  EXPECT_EQ(0, Ledger()->GetDisplayRowCount());
}

TEST_F(ImportCommandsTest, AnAccountWhoseLedgerIsNotShownGetsItsBalanceInTheTree) {
  ASSERT_TRUE(frame.GetMainDisplay().CloseClientPanel());
  frame.GetLists().SetCurrentAccountId(checking);
  chosen = StatementPath("ofx/jseutter_ofxparse_checking.ofx");
  const std::string message = RunClosingTheMessage([&] { RunImportCommand(frame, kImportQfx, &host); });
  EXPECT_NE(std::string::npos, message.find("Transactions imported:     3")) << message;
  const double balance = frame.GetAccount(checking)->CurrentBalance;
  EXPECT_NE(0.0, balance);
  CTaskPanelItem* item = frame.GetMainDisplay().GetTaskTree()->FindAccountItem(checking);
  ASSERT_NE(nullptr, item);
  EXPECT_NE(std::string::npos, Text(item->m_text).find(Text(frame.FormatCurrency(balance)))) << Text(item->m_text);

  // The ledger, once opened, agrees with what the tree was told.
  ASSERT_TRUE(frame.GetMainDisplay().ShowAccountLedger(checking));
  gui::PumpPending();
  EXPECT_EQ(3, Ledger()->GetDisplayRowCount());
  EXPECT_DOUBLE_EQ(balance, frame.GetAccount(checking)->CurrentBalance);
}

}  // namespace
