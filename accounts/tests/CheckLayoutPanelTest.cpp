// The check layout editor under Wine on a book with two checking accounts and a savings account:
// the chooser offers the checking accounts, a real click on a sample text opens its position
// dialog with the chosen account's values, refused values keep the dialog open with the
// message, accepted ones are stored; the width dialog likewise; the frames follow the mouse; and
// Test prints check 1025 with the sample texts; the toolbar's buttons and F1 are clicked and
// pressed for real.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/CheckLayoutPanel.h"
#include "accounts/CheckPrinting.h"
#include "accounts/GdiCheckPrinter.h"
#include "accounts/tests/MetafileText.h"
#include "foundation/tests/TempFolder.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/framework/ModalSeams.h"
#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/charts_resource.h"
#include "resources/publish_resource.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/tests/ModalDriver.h"

namespace {

std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

void ClickCentre(HWND window) {
  RECT r;
  ::GetClientRect(window, &r);
  gui::Click(window, r.right / 2, r.bottom / 2);
  gui::SettleInput();
}

// From the driver thread: a field's text replaced with real keys (the caret to its end, the old
// text erased, the new one typed).
void TypeOver(HWND dialog, int id, const char* text) {
  const size_t old = modal::ControlText(dialog, id).size();
  modal::ClickControl(dialog, id);
  modal::PressKey(VK_END);
  for (size_t i = 0; i < old; ++i) modal::PressKey(VK_BACK);
  modal::Type(text);
}

// The date field's position dialog opened with a click and closed with Esc: the font height and
// the horizontal offset it showed.
std::vector<std::string> ShownDatePosition(CManageCheckPrintingPanel& panel) {
  const DWORD thread = ::GetCurrentThreadId();
  std::vector<std::string> shown;
  modal::WhileDriving(
      [&] {
        HWND dialog = modal::WaitForDialog(thread, "Date Position");
        if (dialog == nullptr) return;
        shown.push_back(modal::ControlText(dialog, IDC_CHECK_FONT_HEIGHT));
        shown.push_back(modal::ControlText(dialog, IDC_CHECK_HORIZONTAL_OFFSET));
        modal::PressKey(VK_ESCAPE);
        modal::WaitGone(dialog);
      },
      [&] {
        ClickCentre(panel.GetField(CheckField::kDate)->m_hWnd);
        return 0;
      });
  return shown;
}

// From the driver thread: OK pressed with the mouse, and the message box that refuses the values
// read and closed; the message's text, or "(no message box)".
std::string RefusedWith(DWORD thread, HWND dialog, const modal::MessageBoxReader& reader) {
  modal::ClickControl(dialog, IDOK);
  HWND box = modal::WaitForDialog(thread, nullptr, dialog);
  if (box == nullptr) return "(no message box)";
  const std::string message = reader.Read(box);
  modal::ClickButton(box, "OK");
  return message;
}

// A main frame that keeps the help topics asked for instead of opening the help file.
class CHelpRecordingFrame : public CMainFrame {
 public:
  bool ShowHelp(int topic) override {
    topics.push_back(topic);
    return true;
  }
  std::vector<int> topics;
};

class CheckLayoutPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    ASSERT_TRUE(db->AddAccount("Main", "", 0, &main));
    ASSERT_TRUE(db->AddAccount("Joint", "", 0, &joint));
    ASSERT_TRUE(db->AddAccount("Savings", "", 1, &savings));
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "check host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(10, 10, 810, 510), nullptr, 0));
    panel.m_pMainFrame = &frame;
    ASSERT_TRUE(panel.Create(&host));
    panel.MoveWindow(0, 0, 780, 460, TRUE);
    gui::PumpPending();
  }
  void TearDown() override {
    ResetModalSeams();
    CheckPrinterSeam() = nullptr;
    if (panel.IsWindowValid()) panel.DestroyWindow();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }
  CCheckPrintFormat Stored(int64_t account) {
    CCheckPrintFormat layout;
    EXPECT_TRUE(frame.GetDatabase()->LoadCheckFormat(account, &layout));
    return layout;
  }

  TempFolder scratch;
  std::string folder;
  // Clicks the toolbar's button with the mouse.
  void ClickTool(UINT id) {
    RECT r = {};
    ASSERT_NE(nullptr, panel.GetToolBar());
    HWND bar = panel.GetToolBar()->m_hWnd;
    ASSERT_TRUE(::SendMessageA(bar, TB_GETRECT, id, (LPARAM)&r)) << id;
    gui::Click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    gui::SettleInput();
  }

  CHelpRecordingFrame frame;
  CWnd host;
  CManageCheckPrintingPanel panel;
  int64_t main = -1, joint = -1, savings = -1;
};

TEST_F(CheckLayoutPanelTest, PositionDialogShowsTheChosenAccountsValuesAndStoresOnlyUsableOnes) {
  ASSERT_EQ(2, panel.GetChooser()->GetAccountList()->GetCount());
  EXPECT_EQ("Joint", panel.GetChooser()->GetAccountList()->GetLBText(0));
  EXPECT_EQ("Main", panel.GetChooser()->GetAccountList()->GetLBText(1));
  ASSERT_TRUE(panel.SelectAccount(main));
  const CCheckPrintFormat before = Stored(main);
  // The samples stand at their places on the picture: the date's field is 70 x 16.
  RECT date;
  ::GetClientRect(panel.GetField(CheckField::kDate)->m_hWnd, &date);
  EXPECT_EQ(70, date.right);
  EXPECT_EQ(16, date.bottom);

  const std::string refused =
      "One or more of the values entered are not valid.\n\nMake sure the values entered are all positive integers.";
  // A driver thread works the dialog and its message boxes with real input while this thread
  // runs their loops.
  const DWORD thread = ::GetCurrentThreadId();
  const modal::MessageBoxReader reader;
  std::vector<std::string> shown, kept, messages;
  bool closed = false;
  const char* heights[3] = {"73", "0", "x"};
  modal::WhileDriving(
      [&] {
        HWND dialog = modal::WaitForDialog(thread, "Date Position");
        if (dialog == nullptr) return;
        for (int id : {IDC_CHECK_FONT_HEIGHT, IDC_CHECK_HORIZONTAL_OFFSET, IDC_CHECK_VERTICAL_OFFSET})
          shown.push_back(modal::ControlText(dialog, id));
        for (const char* height : heights) {
          TypeOver(dialog, IDC_CHECK_FONT_HEIGHT, height);
          messages.push_back(RefusedWith(thread, dialog, reader));
          // What the refusal left stays in the field.
          kept.push_back(modal::ControlText(dialog, IDC_CHECK_FONT_HEIGHT));
        }
        TypeOver(dialog, IDC_CHECK_FONT_HEIGHT, "72");
        TypeOver(dialog, IDC_CHECK_HORIZONTAL_OFFSET, "0");
        TypeOver(dialog, IDC_CHECK_VERTICAL_OFFSET, "0");
        modal::ClickControl(dialog, IDOK);
        closed = modal::WaitGone(dialog);
      },
      [&] {
        ClickCentre(panel.GetField(CheckField::kDate)->m_hWnd);
        return 0;
      });
  EXPECT_EQ((std::vector<std::string>{std::to_string(before.DatePosition.FontSize),
                                      std::to_string(before.DatePosition.X), std::to_string(before.DatePosition.Y)}),
            shown);
  EXPECT_EQ((std::vector<std::string>{refused, refused, refused}), messages);
  EXPECT_EQ((std::vector<std::string>{"73", "0", "x"}), kept);
  EXPECT_TRUE(closed);
  const CCheckPrintFormat after = Stored(main);
  EXPECT_EQ(72, after.DatePosition.FontSize);
  EXPECT_EQ(0, after.DatePosition.X);
  EXPECT_EQ(0, after.DatePosition.Y);
  EXPECT_EQ(before.PayeePosition.X, after.PayeePosition.X);

  // The other account shows its own date position.
  ASSERT_TRUE(panel.SelectAccount(joint));
  shown = ShownDatePosition(panel);
  EXPECT_EQ((std::vector<std::string>{std::to_string(before.DatePosition.FontSize),
                                      std::to_string(before.DatePosition.X)}),
            shown);
}

TEST_F(CheckLayoutPanelTest, WidthDialogRefusesNoWidthAndStoresWidthAndOrientation) {
  ASSERT_TRUE(panel.SelectAccount(main));
  const std::string refused =
      "The check width must be a positive value.\n\nTypical check widths are 6 inches for personal checks and 8.5 "
      "inches for corporate checks.";
  const DWORD thread = ::GetCurrentThreadId();
  const modal::MessageBoxReader reader;
  std::string shown;
  std::vector<std::string> messages;
  bool wasVertical = true, closed = false;
  modal::WhileDriving(
      [&] {
        HWND dialog = modal::WaitForDialog(thread, "Specify Check Width");
        if (dialog == nullptr) return;
        shown = modal::ControlText(dialog, IDC_CHECK_WIDTH_INCHES);
        for (const char* width : {"0", ""}) {
          TypeOver(dialog, IDC_CHECK_WIDTH_INCHES, width);
          messages.push_back(RefusedWith(thread, dialog, reader));
        }
        TypeOver(dialog, IDC_CHECK_WIDTH_INCHES, "8.5");
        wasVertical = ::IsDlgButtonChecked(dialog, IDC_CHECK_VERTICAL_ORIENTATION) == BST_CHECKED;
        modal::ClickControl(dialog, IDC_CHECK_VERTICAL_ORIENTATION);
        modal::ClickControl(dialog, IDOK);
        closed = modal::WaitGone(dialog);
      },
      [&] {
        ClickTool(ID_CHECK_WIDTH);
        return 0;
      });
  EXPECT_EQ("        6.00", shown);
  EXPECT_EQ((std::vector<std::string>{refused, refused}), messages);
  EXPECT_FALSE(wasVertical);
  EXPECT_TRUE(closed);
  const CCheckPrintFormat stored = Stored(main);
  EXPECT_DOUBLE_EQ(8.5, stored.CheckWidth);
  EXPECT_TRUE(stored.VerticalOrientation);
  EXPECT_DOUBLE_EQ(6.0, Stored(joint).CheckWidth);
}

TEST_F(CheckLayoutPanelTest, FramesFollowTheMouse) {
  HWND payee = panel.GetField(CheckField::kPayee)->m_hWnd;
  HWND amount = panel.GetField(CheckField::kAmount)->m_hWnd;
  gui::MoveMouse(payee, 20, 8);
  gui::SettleInput();
  EXPECT_TRUE(panel.GetField(CheckField::kPayee)->IsHovered());
  gui::MoveMouse(amount, 20, 8);
  gui::SettleInput();
  EXPECT_FALSE(panel.GetField(CheckField::kPayee)->IsHovered());
  EXPECT_TRUE(panel.GetField(CheckField::kAmount)->IsHovered());
  gui::PumpPending();
  const gui::Picture payeePicture = gui::Capture(payee, true);
  const gui::Picture amountPicture = gui::Capture(amount, true);
  EXPECT_EQ(RGB(255, 0, 0), payeePicture.ColorAt(0, 0));
  EXPECT_EQ(RGB(0, 255, 0), amountPicture.ColorAt(0, 0));
  gui::SavePng(gui::Capture(panel.m_hWnd, true), std::string(LEDGERINE_SOURCE_DIR) + "/build/win/check-layout-editor.png");
}

// The toolbar holds Test and Check Width with their captions and an image-only Help; its Help,
// and F1 wherever the focus is in the panel, ask for the editor's help topic.
TEST_F(CheckLayoutPanelTest, ToolbarAndF1OpenTheEditorsHelp) {
  CXTPToolBar* bar = panel.GetToolBar();
  ASSERT_NE(nullptr, bar);
  RECT test = {}, width = {}, help = {};
  ASSERT_TRUE(::SendMessageA(bar->m_hWnd, TB_GETRECT, ID_TEST_CHECK, (LPARAM)&test));
  ASSERT_TRUE(::SendMessageA(bar->m_hWnd, TB_GETRECT, ID_CHECK_WIDTH, (LPARAM)&width));
  ASSERT_TRUE(::SendMessageA(bar->m_hWnd, TB_GETRECT, ID_HELP, (LPARAM)&help));
  // Captions make the two buttons wider than the picture-only Help.
  EXPECT_LT(test.right, width.left + 1);
  EXPECT_GT(test.right - test.left, (help.right - help.left) + 10);
  EXPECT_GT(width.right - width.left, (help.right - help.left) + 10);
  // The chooser stands below the toolbar, not under it.
  RECT barRect, chooser;
  ::GetWindowRect(bar->m_hWnd, &barRect);
  panel.GetChooser()->GetWindowRect(&chooser);
  EXPECT_GE(chooser.top, barRect.bottom);

  ClickTool(ID_HELP);
  EXPECT_EQ((std::vector<int>{CManageCheckPrintingPanel::kHelpTopic}), frame.topics);
  for (HWND focus : {panel.GetChooser()->GetAccountList()->m_hWnd, panel.m_hWnd}) {
    frame.topics.clear();
    gui::PostKey(focus, VK_F1);
    gui::SettleInput();
    EXPECT_EQ((std::vector<int>{CManageCheckPrintingPanel::kHelpTopic}), frame.topics);
  }
}

// Windows starts no document on a metafile: the device's own printer draws the texts there and
// the document's calls are recorded.
class CRecordingCheckPrinter : public CCheckPrinter {
 public:
  CRecordingCheckPrinter(HDC dc, std::vector<std::string>* calls) : m_device(dc), m_calls(calls) {}
  bool StartDocument(const CKeelString& name) override {
    m_calls->push_back("start " + Text(name));
    return true;
  }
  bool StartPage() override { return true; }
  bool DrawText(const CheckTextOperation& operation) override { return m_device.DrawText(operation); }
  bool EndPage() override { return true; }
  bool EndDocument() override {
    m_calls->push_back("end");
    return true;
  }
  void AbortDocument() override { m_calls->push_back("abort"); }

 private:
  CGdiCheckPrinter m_device;
  std::vector<std::string>* m_calls;
};

TEST_F(CheckLayoutPanelTest, TestPrintsCheck1025WithTheSampleTexts) {
  ASSERT_TRUE(panel.SelectAccount(joint));
  const std::string path = folder + "test-check.emf";
  int shown = 0;
  AfxModalSeams().printDialog = [&](PRINTDLGA* dialog) {
    ++shown;
    dialog->hDC = ::CreateEnhMetaFileA(nullptr, path.c_str(), nullptr, nullptr);
    return dialog->hDC != nullptr;
  };
  std::vector<std::string> calls;
  CheckPrinterSeam() = [&](HDC dc) { return std::unique_ptr<CCheckPrinter>(new CRecordingCheckPrinter(dc, &calls)); };
  ClickTool(ID_TEST_CHECK);
  ASSERT_EQ(1, shown);
  EXPECT_EQ((std::vector<std::string>{"start Print Check 1025", "end"}), calls);
  HENHMETAFILE metafile = ::GetEnhMetaFileA(path.c_str());
  ASSERT_NE(nullptr, metafile);
  const Recording recording = ReadMetafileTexts(metafile);
  ::DeleteEnhMetaFile(metafile);
  ASSERT_EQ(5u, recording.texts.size());
  const std::string date = Text(panel.GetSampleTexts().date);
  EXPECT_EQ(std::wstring(date.begin(), date.end()), recording.texts[0].text);
  EXPECT_EQ(L"John Doe", recording.texts[1].text);
  EXPECT_EQ(L"123.45", recording.texts[2].text);
  EXPECT_EQ(L"One Hundred Twenty Three and 45/100", recording.texts[3].text);
  EXPECT_EQ(L"Memo", recording.texts[4].text);

  // A layout that cannot be used prints nothing and says nothing.
  CCheckPrintFormat broken = Stored(joint);
  broken.CheckWidth = 0;
  ASSERT_TRUE(frame.GetDatabase()->SaveCheckFormat(joint, broken));
  ClickTool(ID_TEST_CHECK);
  EXPECT_EQ(1, shown);
}

}  // namespace

// The chooser is the chart filter bar with its account group alone; choosing the other account
// in its list with the mouse and keys makes the position dialog show that account's layout.
TEST_F(CheckLayoutPanelTest, TheChartBarsAccountGroupChoosesTheAccountByRealInput) {
  CCheckPrintFormat layout = Stored(main);
  layout.DatePosition.FontSize = 33;
  layout.DatePosition.X = 417;
  ASSERT_TRUE(frame.GetDatabase()->SaveCheckFormat(main, layout));

  CChartFilterControl* bar = panel.GetChooser();
  ASSERT_EQ(1, bar->GetGroupCount());
  EXPECT_EQ(IDS_CHART_GROUP_ACCOUNT, bar->GetGroup(0)->m_nId);
  for (CWnd* hidden : {(CWnd*)bar->GetDateRange(), (CWnd*)bar->GetIntervalList(), (CWnd*)bar->GetTrendBox(),
                       (CWnd*)bar->GetCategoryList(), (CWnd*)bar->GetPayeeList()}) {
    EXPECT_FALSE(hidden->IsWindowVisible());
  }
  ASSERT_TRUE(bar->GetAccountList()->IsWindowVisible());
  EXPECT_EQ(joint, panel.GetSelectedAccountId());  // the first by name

  ClickCentre(bar->GetAccountList()->m_hWnd);
  gui::SettleInput();
  gui::PostKey(nullptr, VK_DOWN);
  gui::PostKey(nullptr, VK_RETURN);
  gui::SettleInput();
  ASSERT_TRUE(gui::PumpUntil([&] { return panel.GetSelectedAccountId() == main; }, 3000));
  EXPECT_EQ("Main", bar->GetAccountList()->GetLBText(bar->GetAccountList()->GetCurSel()));

  const std::vector<std::string> shown = ShownDatePosition(panel);
  EXPECT_EQ((std::vector<std::string>{"33", "417"}), shown);
}
