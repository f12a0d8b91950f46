// Pressing Help in a dialog of each part of the program (the shell, the accounts, the import, the
// reports and the stocks) opens the system's help viewer on the compiled help file at the topic
// whose page is about that dialog: the button is clicked with real input, the frame records the
// topic it was asked for and opens the viewer as the program does, and the topic's page in the
// file carries the dialog's own caption.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/CheckDialogs.h"
#include "foundation/tests/TempFolder.h"
#include "help/tests/CompiledHelp.h"
#include "import/ImportDataFileDialog.h"
#include "investments/StockDialogs.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/harness/GuiHarness.h"
#include "reports/BudgetItemDialog.h"
#include "shell/DatabaseDialogs.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

namespace {

const int kHelpButton = 9;
const char kViewerTitle[] = "Ledgerine Help";

// The program's frame, whose help file is the compiled one of this build; it records each topic
// it is asked for, opens the viewer on it and records whether the viewer took it.
class ViewerFrame : public CMainFrame {
 public:
  CKeelString* GetHelpFilePath(CKeelString* out) override {
    if (out != nullptr) *out = CKeelString(LEDGERINE_HELP_FILE);
    return out;
  }
  bool ShowHelp(int topic) override {
    topics.push_back(topic);
    opened.push_back(CApplicationMainFrame::ShowHelp(topic));
    return opened.back();
  }
  std::vector<int> topics;
  std::vector<bool> opened;
};

std::string TitleOf(HWND window) {
  char text[256] = "";
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

// A visible top-level window of this process with the title.
HWND FindViewer() {
  struct Find {
    HWND found;
  } find = {nullptr};
  ::EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        DWORD process = 0;
        ::GetWindowThreadProcessId(w, &process);
        if (process == ::GetCurrentProcessId() && ::IsWindowVisible(w) && TitleOf(w) == kViewerTitle) {
          reinterpret_cast<Find*>(p)->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

void ClickButton(HWND dialog, int id) {
  HWND button = ::GetDlgItem(dialog, id);
  RECT r;
  ::GetClientRect(button, &r);
  gui::Click(button, r.right / 2, r.bottom / 2);
  gui::SettleInput();
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  if (start == std::string::npos) return std::string();
  const size_t end = text.find(close, start + open.size());
  return end == std::string::npos ? std::string() : text.substr(start + open.size(), end - start - open.size());
}

class HelpButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    ASSERT_TRUE(db->AddAccount("Everyday Checking", "", 0, &checking));
    frame.GetLists().LoadAll();
    ASSERT_TRUE(help.Open(std::wstring(LEDGERINE_HELP_FILE, LEDGERINE_HELP_FILE + strlen(LEDGERINE_HELP_FILE))));
  }
  void TearDown() override { frame.CloseHelpWindow(); }

  // Runs the dialog, clicks its Help button, and reads what followed: the dialog's caption, the
  // topics asked for and whether the viewer came up.
  struct Pressed {
    std::string caption;
    bool viewerShown = false;
  };
  Pressed PressHelp(const std::function<void()>& run) {
    Pressed pressed;
    gui::WhileModal(run, [&](HWND dialog) {
      pressed.caption = TitleOf(dialog);
      ClickButton(dialog, kHelpButton);
      // The viewer stays open from one dialog to the next, as it would for a user; each press
      // shows it on the new topic.
      pressed.viewerShown = gui::PumpUntil([&] { return !frame.opened.empty() && FindViewer() != nullptr; }, 30000) &&
                            frame.opened.front();
      ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, IDCANCEL));
    });
    return pressed;
  }
  // The title of the page that the file's map opens for the topic.
  std::string PageTitle(int topic) {
    auto mapped = help.ContextMap().find(topic);
    std::string html;
    if (mapped == help.ContextMap().end() || !help.Read("/" + mapped->second, &html)) return std::string();
    return Between(html, "<title>", "</title>");
  }

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  ViewerFrame frame;
  int64_t checking = -1;
  help::CompiledHelp help;
};

TEST_F(HelpButtonsTest, HelpInADialogOfEachPartOpensTheViewerAtThePageAboutIt) {
  struct Case {
    const char* part;
    int topic;
    std::function<void(ViewerFrame&, const CAccountEntry*)> run;
  };
  const Case cases[] = {
      {"shell", 1014,
       [](ViewerFrame& f, const CAccountEntry*) {
         CBackupDatabaseDialog dialog(&f);
         dialog.DoModal();
       }},
      {"accounts", 1069,
       [](ViewerFrame& f, const CAccountEntry*) {
         CSpecifyCheckMemoDialog dialog(nullptr);
         dialog.m_pFrame = &f;
         dialog.DoModal();
       }},
      {"import", 1020,
       [](ViewerFrame& f, const CAccountEntry* account) {
         CImportDataFileDialog dialog(&f);
         dialog.m_pAccount = const_cast<CAccountEntry*>(account);
         dialog.m_nTitleId = 6283;
         dialog.DoModal();
       }},
      {"reports", 1067,
       [](ViewerFrame& f, const CAccountEntry*) {
         CAddBudgetCategoryDialog dialog(nullptr, CAddBudgetCategoryDialog::kAddTitle);
         dialog.m_pFrame = &f;
         dialog.DoModal();
       }},
      {"investments", 1082,
       [](ViewerFrame& f, const CAccountEntry*) {
         CUpdateCoreCashPositionDialog dialog(nullptr);
         dialog.SetMainFrame(&f);
         dialog.DoModal();
       }},
  };
  const CAccountEntry* account = frame.GetAccount(checking);
  ASSERT_NE(nullptr, account);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    frame.topics.clear();
    frame.opened.clear();
    const Pressed pressed = PressHelp([&] { c.run(frame, account); });
    EXPECT_EQ(std::vector<int>{c.topic}, frame.topics);
    EXPECT_TRUE(pressed.viewerShown) << "no help viewer";
    EXPECT_EQ(pressed.caption, PageTitle(c.topic)) << "the topic's page is about another screen";
  }
}

}  // namespace
