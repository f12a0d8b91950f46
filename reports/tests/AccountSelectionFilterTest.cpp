// The investment-account field of the chart bar under Wine: a real click opens "Select
// Investment Accounts" with the active investment accounts only and the current choice
// selected; rows clicked and OK replace the choice, name it in the field and rebuild the chart;
// Cancel changes nothing; Clear and OK empty it; a pointer resting on the field shows the whole
// text in a tooltip, cut into lines, and no tip shows while another window is active.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/DateTime.h"
#include "foundation/tests/TempFolder.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/harness/GuiHarness.h"
#include "reports/ChartPanel.h"
#include "shell/MainFrame.h"

namespace {

const int64_t kDay = 864000000000LL;

std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

// Real input may reach the window after the input call has returned: the modal dialog it opens
// is waited for, and driven, before the test goes on. The dialog is found by its title, as the
// first dialog the harness sees need not be it.
HWND FindTitled(const char* title) {
  struct Search {
    const char* title;
    HWND found;
  } search = {title, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    Search* s = reinterpret_cast<Search*>(data);
    char text[128] = "";
    ::GetWindowTextA(top, text, sizeof text);
    if (::IsWindowVisible(top) && std::string(text) == s->title) s->found = top;
    return s->found == nullptr;
  }, (LPARAM)&search);
  return search.found;
}

void DriveModal(const char* title, const std::function<void()>& input, const std::function<void(HWND)>& drive) {
  bool driven = false;
  gui::WhileModal([&] {
    input();
    gui::PumpUntil([&] { return driven; }, 10000);
  }, [&](HWND shown) {
    HWND dialog = nullptr;
    gui::PumpUntil([&] { return (dialog = FindTitled(title)) != nullptr; }, 5000);
    drive(dialog != nullptr ? dialog : shown);
    driven = true;
  });
}

class AccountSelectionFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    int64_t checking = -1, closed = -1, id = -1;
    ASSERT_TRUE(db->AddAccount("Main", "", 0, &checking));
    ASSERT_TRUE(db->AddAccount("Broker", "", 2, &broker));
    ASSERT_TRUE(db->AddAccount("Pension Savings Plan Of The Long Name Company Incorporated", "", 2, &pension));
    ASSERT_TRUE(db->AddAccount("Closed Broker", "", 2, &closed));
    ASSERT_TRUE(db->AddCategory("Returns", true, true, true, true, true, true, true, &returns));
    const int64_t now = GetCurrentFileTime();
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(db->AddTransaction(broker, now - (200 - 30 * i) * kDay, 0, "", 1, -1, returns, 100.0, 0, "", &id));
      ASSERT_TRUE(db->AddTransaction(pension, now - (190 - 30 * i) * kDay, 0, "", 1, -1, returns, 50.0, 0, "", &id));
    }
    frame.GetLists().LoadAll();
    frame.GetLists().GetAccount(closed)->Active = false;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "chart host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(10, 10, 1010, 710), nullptr, 0));
    CMainDisplay display;
    RegisterChartPanels(display);
    std::unique_ptr<CClientTaskPanelControlBase> made = display.GetPanelFactory().Create(4052);
    ASSERT_NE(nullptr, made);
    panel.reset(static_cast<CChartPanel*>(made.release()));
    panel->m_pMainFrame = &frame;
    ASSERT_TRUE(panel->Create(&host));
    panel->MoveWindow(0, 0, 980, 660, TRUE);
    panel->RefreshData();
    gui::PumpPending();
    ::SetForegroundWindow(host.m_hWnd);
  }
  void TearDown() override {
    if (panel != nullptr && panel->IsWindowValid()) {
      panel->OnClose();
      if (panel->IsWindowValid()) panel->DestroyWindow();
    }
    panel.reset();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }
  CChartFilterAccountSelectionFilterControl* Field() { return panel->GetFilterBar()->GetAccountSelection(); }
  // Clicks the field and, while its dialog runs, drives it; the dialog's rows and the selected
  // ones as it opened are returned.
  void ChooseWith(const std::function<void(CSelectInvestmentAccountDialog*)>& drive, std::vector<std::string>* rows,
                  std::vector<std::string>* selected) {
    DriveModal(
        "Select Investment Accounts",
        [&] {
          Field()->OpenSelectionDialog();
        },
        [&](HWND window) {
          CSelectInvestmentAccountDialog* dialog =
              static_cast<CSelectInvestmentAccountDialog*>(CWnd::FromHandlePermanent(window));
          ASSERT_NE(nullptr, dialog);
          shownIcon = ::SendMessageA(window, WM_GETICON, ICON_SMALL, 0) != 0;
          CSelectInvestmentAccountDisplay* list = dialog->GetList();
          for (int i = 0; i < list->GetDisplayRowCount(); ++i) {
            rows->push_back(Text(list->GetRowAt(i)->GetColumnText(0)));
            if (list->GetRowAt(i)->m_bSelected) selected->push_back(rows->back());
          }
          drive(dialog);
        });
    gui::PumpPending();
  }
  static void ClickRow(CSelectInvestmentAccountDisplay* list, int index, UINT modifier = 0) {
    const ColumnViewRect& r = list->GetRowAt(index)->m_rect;
    gui::Click(list->m_hWnd, r.left + 20, (r.top + r.bottom) / 2, modifier);
    gui::SettleInput();
  }
  static void ClickButton(CWnd* dialog, UINT id) {
    HWND button = ::GetDlgItem(dialog->m_hWnd, id);
    RECT r;
    ::GetClientRect(button, &r);
    gui::Click(button, r.right / 2, r.bottom / 2);
    gui::SettleInput();
  }

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  CMainFrame frame;
  CWnd host;
  std::unique_ptr<CChartPanel> panel;
  int64_t broker = -1, pension = -1, returns = -1;
  bool shownIcon = false;  // the program's icon in the dialog's caption
};

const char kPension[] = "Pension Savings Plan Of The Long Name Company Incorporated";

TEST_F(AccountSelectionFilterTest, ChosenRowsReplaceTheChoiceAndCancelKeepsIt) {
  std::vector<std::string> rows, selected;
  ChooseWith(
      [&](CSelectInvestmentAccountDialog* dialog) {
        ClickRow(dialog->GetList(), 1);
        ClickRow(dialog->GetList(), 0, VK_CONTROL);
        ClickButton(dialog, IDOK);
      },
      &rows, &selected);
  // Only the active investment accounts, none chosen yet.
  EXPECT_EQ((std::vector<std::string>{"Broker", kPension}), rows);
  EXPECT_TRUE(selected.empty());
  EXPECT_TRUE(shownIcon);
  EXPECT_EQ(std::string("Broker, ") + kPension, Text(Field()->GetShownText()));
  EXPECT_EQ((std::vector<int64_t>{broker, pension}), panel->GetFilterBar()->GetSelectedAccounts());
  EXPECT_FALSE(panel->GetChart()->GetContent().series.empty());

  // Cleared, then cancelled: the choice stays.
  rows.clear();
  ChooseWith(
      [&](CSelectInvestmentAccountDialog* dialog) {
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog->m_hWnd, CSelectInvestmentAccountDialog::kClearButton)));
        ClickButton(dialog, CSelectInvestmentAccountDialog::kClearButton);
        EXPECT_EQ(0, dialog->GetList()->GetSelectedCount());
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog->m_hWnd, CSelectInvestmentAccountDialog::kClearButton)));
        ClickButton(dialog, IDCANCEL);
      },
      &rows, &selected);
  EXPECT_EQ((std::vector<std::string>{"Broker", kPension}), selected) << "the current choice opens selected";
  EXPECT_EQ(std::string("Broker, ") + kPension, Text(Field()->GetShownText()));

  // Cleared, then OK: nothing is chosen.
  ChooseWith(
      [&](CSelectInvestmentAccountDialog* dialog) {
        ClickButton(dialog, CSelectInvestmentAccountDialog::kClearButton);
        ClickButton(dialog, IDOK);
      },
      &rows, &selected);
  EXPECT_EQ("", Text(Field()->GetShownText()));
  EXPECT_TRUE(panel->GetFilterBar()->GetSelectedAccounts().empty());
}

TEST_F(AccountSelectionFilterTest, ARestingPointerShowsTheWholeTextInLinesOnlyWhileItsWindowIsActive) {
  Field()->GetHoverTimer()->SetTimesForTests(40, 250);
  RECT r;
  ::GetClientRect(Field()->m_hWnd, &r);
  // No choice: no tip.
  gui::MoveMouse(Field()->m_hWnd, r.right / 2, r.bottom / 2);
  gui::PumpUntil([&] { return false; }, 700);
  EXPECT_FALSE(Field()->GetTooltip()->IsShown());

  panel->GetFilterBar()->SetSelectedAccounts({broker, pension});
  const std::string text = Text(Field()->GetShownText());
  ASSERT_GT(text.size(), 60u);
  gui::MoveMouse(Field()->m_hWnd, r.right / 2 + 3, r.bottom / 2);
  ASSERT_TRUE(gui::PumpUntil([&] { return Field()->GetTooltip()->IsShown(); }, 3000));
  std::string joined;
  for (const CKeelString& line : Field()->GetTooltip()->GetLines()) {
    EXPECT_LE(Text(line).size(), 61u);
    joined += Text(line);
  }
  EXPECT_GE(Field()->GetTooltip()->GetLines().size(), 2u);
  EXPECT_EQ(text, joined);
  // The tip stands below the pointer.
  RECT tip, field;
  ::GetWindowRect(Field()->GetTooltip()->m_hWnd, &tip);
  ::GetWindowRect(Field()->m_hWnd, &field);
  EXPECT_GE(tip.top, field.top + r.bottom / 2 + 20 - 1);

  // A move hides it; with another window active, a rest shows none.
  gui::MoveMouse(Field()->m_hWnd, r.right / 2 + 6, r.bottom / 2);
  EXPECT_FALSE(Field()->GetTooltip()->IsShown());
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_OVERLAPPED | WS_VISIBLE, CRect(1200, 10, 1300, 100), nullptr, 0));
  // The harness brings the field's window to the front for the move: the other one is made
  // active again before the rest is over.
  gui::MoveMouse(Field()->m_hWnd, r.right / 2 + 9, r.bottom / 2);
  ::SetActiveWindow(other.m_hWnd);
  ASSERT_EQ(other.m_hWnd, ::GetActiveWindow());
  gui::PumpUntil([&] { return false; }, 700);
  EXPECT_FALSE(Field()->GetTooltip()->IsShown());
  other.DestroyWindow();
}

}  // namespace
