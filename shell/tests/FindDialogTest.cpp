// The find dialog under Wine, stepping through a real list with real input: hits in one row
// from left to right, the messages at the end, the case option, Previous into the row above,
// and the text remembered for the next opening.
#include <gtest/gtest.h>

#include <string>

#include "platform/harness/GuiHarness.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/FindDialog.h"
#include "shell/MainFrame.h"
#include "shell/tests/ModalDriver.h"
#include "ui/ColumnViewControl.h"

namespace {

const char kFindTitle[] = "Find Text";

class CThreeColumnList : public CColumnViewControl {
 public:
  bool InitColumns() override {
    AddColumn(CKeelString("Payee"), kColumnTypeText);
    AddColumn(CKeelString("Memo"), kColumnTypeText);
    AddColumn(CKeelString("Amount"), kColumnTypeText);
    return true;
  }
};

class FindDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "find host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                CRect(20, 20, 520, 320), nullptr, 0));
    ASSERT_TRUE(m_list.Create(&m_host));
    const char* rows[][3] = {{"Alpha Coffee", "coffee beans", "1.00"},
                             {"Bakery", "bread", "2.00"},
                             {"COFFEE Co", "refund", "3.00"},
                             {"Dairy", "milk", "4.00"}};
    for (auto& cells : rows) {
      CColumnViewControlEntry* row = new CColumnViewControlEntry();
      for (int c = 0; c < 3; ++c) row->SetColumnText(c, CKeelString(cells[c]));
      m_list.AddRow(row);
    }
    m_list.FitToParent();
    m_list.Redraw();
    gui::PumpPending();
  }
  void TearDown() override { m_host.DestroyWindow(); }

  // Runs the dialog on the list; drive() gets it once it shows.
  void Run(const std::function<void(HWND)>& drive) {
    const DWORD thread = ::GetCurrentThreadId();
    modal::WhileDriving(
        [&] {
          HWND find = modal::WaitForDialog(thread, kFindTitle);
          if (find != nullptr) drive(find);
        },
        [&] {
          CFindDialog find;
          find.m_pMainFrame = &m_frame;
          find.m_pList = &m_list;
          return find.DoModal();
        });
    m_list.ClearFindMatch();
  }

  // Presses the button and waits for the highlighted cell.
  bool StepTo(HWND find, int button, int row, int column) {
    modal::ClickControl(find, button);
    return modal::WaitFor([&] {
      return m_list.m_bFindMatchActive && m_list.m_nFindMatchRow == row && m_list.m_nFindMatchColumn == column;
    });
  }

  // Presses the button and answers the message that must come.
  bool StepToMessage(HWND find, int button) {
    modal::ClickControl(find, button);
    HWND box = modal::WaitForDialog(::GetWindowThreadProcessId(find, nullptr), nullptr, find);
    if (box == nullptr) return false;
    modal::PressKey(VK_RETURN);
    return modal::WaitGone(box);
  }

  void TypeText(HWND find, const char* text) {
    modal::ClickControl(find, IDC_FIND_TEXT);
    modal::PressKey(VK_END);
    for (int i = 0; i < 10; ++i) modal::PressKey(VK_BACK);
    modal::Type(text);
  }

  CMainFrame m_frame;
  CWnd m_host;
  CThreeColumnList m_list;
};

TEST_F(FindDialogTest, NextStepsThroughARowLeftToRightThenOnAndStopsAtTheEnd) {
  m_list.m_nCaretIndex = 0;
  bool steps[3] = {}, noMore = false, again = false;
  int selectedAfterFirst = -1;
  Run([&](HWND find) {
    TypeText(find, "coffee");
    steps[0] = StepTo(find, IDC_FIND_NEXT, 0, 0);
    selectedAfterFirst = m_list.m_nCaretIndex;
    steps[1] = StepTo(find, IDC_FIND_NEXT, 0, 1);
    steps[2] = StepTo(find, IDC_FIND_NEXT, 2, 0);  // capitals match without the case option
    noMore = StepToMessage(find, IDC_FIND_NEXT);
    again = StepToMessage(find, IDC_FIND_NEXT);
    modal::PressKey(VK_ESCAPE);
  });
  EXPECT_TRUE(steps[0]);
  EXPECT_EQ(0, selectedAfterFirst);
  EXPECT_TRUE(steps[1]);
  EXPECT_TRUE(steps[2]);
  EXPECT_EQ(2, m_list.m_nCaretIndex);
  EXPECT_TRUE(noMore);
  EXPECT_TRUE(again);

  // The next opening shows the text searched for last.
  std::string shown;
  Run([&](HWND find) {
    shown = modal::ControlText(find, IDC_FIND_TEXT);
    modal::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ("coffee", shown);
}

TEST_F(FindDialogTest, CaseSensitiveFindsOnlyTheSameCase) {
  m_list.m_nCaretIndex = 0;
  bool first = false, notFound = false;
  Run([&](HWND find) {
    TypeText(find, "COFFEE");
    modal::ClickControl(find, IDC_FIND_CASE);
    first = StepTo(find, IDC_FIND_NEXT, 2, 0);
    // A text that occurs nowhere in that case.
    TypeText(find, "Milk");
    notFound = StepToMessage(find, IDC_FIND_NEXT);
    modal::PressKey(VK_ESCAPE);
  });
  EXPECT_TRUE(first);
  EXPECT_TRUE(notFound);
}

TEST_F(FindDialogTest, PreviousFromTheFirstColumnContinuesInTheRowAbove) {
  m_list.m_nCaretIndex = 3;
  bool steps[3] = {}, noMore = false;
  Run([&](HWND find) {
    TypeText(find, "coffee");
    steps[0] = StepTo(find, IDC_FIND_PREVIOUS, 2, 0);
    steps[1] = StepTo(find, IDC_FIND_PREVIOUS, 0, 1);
    steps[2] = StepTo(find, IDC_FIND_PREVIOUS, 0, 0);
    noMore = StepToMessage(find, IDC_FIND_PREVIOUS);
    modal::PressKey(VK_ESCAPE);
  });
  EXPECT_TRUE(steps[0]);
  EXPECT_TRUE(steps[1]);
  EXPECT_TRUE(steps[2]);
  EXPECT_TRUE(noMore);
}

}  // namespace

namespace {

TEST_F(FindDialogTest, TheCloseBoxKeepsThePlaceForTheNextOpening) {
  RECT closed = {}, reopened = {};
  Run([&](HWND find) {
    // Moved away from where it opens, then closed with the caption's close box.
    ::SetWindowPos(find, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::GetWindowRect(find, &closed);
    POINT box = {closed.right - 12, closed.top + 11};
    ::ScreenToClient(find, &box);
    modal::Click(find, box.x, box.y);
    modal::WaitGone(find);
  });
  Run([&](HWND find) {
    ::GetWindowRect(find, &reopened);
    modal::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(300, closed.left);
  EXPECT_EQ(closed.left, reopened.left);
  EXPECT_EQ(closed.top, reopened.top);
  CKeelString stored;
  m_frame.GetOptionString("LastPosition", "FindDialog", &stored);
  EXPECT_EQ("300,200," + std::to_string(closed.right - closed.left) + "," + std::to_string(closed.bottom - closed.top),
            std::string(stored.GetNarrowText()));
}

}  // namespace
