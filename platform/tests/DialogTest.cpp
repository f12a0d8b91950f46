// Modal dialogs from templates: the loop sends WM_KICKIDLE when the queue is empty, keys pass
// through pre-translation, and EndDialog hides the window before the loop returns.
#include <gtest/gtest.h>

#include <functional>

#include "platform/framework/Dialog.h"
#include "platform/framework/FrameWnd.h"
#include "platform/harness/GuiHarness.h"
#include "platform/tests/TestDialogResource.h"

namespace {

enum class Action { EndInInit, EndInIdle, PressEscape, PressEnter, ClickCancel };

class ScriptedDialog : public CDialog {
 public:
  ScriptedDialog(Action action, CWnd* parent) : CDialog(IDD_TEST_DIALOG, parent), m_action(action) {}

  int kicks = 0;
  bool initialised = false;
  bool visibleAfterEnd = true;
  bool existedAfterEnd = false;
  bool parentDisabledWhileOpen = false;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    initialised = true;
    GetDlgItem(IDC_TEST_EDIT)->SetWindowText("hello");
    if (m_action == Action::EndInInit) Finish(IDABORT);  // the loop never starts
    return TRUE;
  }
  void OnOK() override { Finish(IDOK); }
  void OnCancel() override { Finish(IDCANCEL); }

 protected:
  void Finish(int result) {
    EndDialog(result);
    visibleAfterEnd = IsWindowVisible() != 0;
    existedAfterEnd = ::IsWindow(m_hWnd) != 0;
  }
  LRESULT OnKickIdle(WPARAM, LPARAM) {
    if (++kicks != 1) return 0;
    parentDisabledWhileOpen = m_pParentWnd && !m_pParentWnd->IsWindowEnabled();
    HWND edit = GetDlgItem(IDC_TEST_EDIT)->m_hWnd;
    switch (m_action) {
      case Action::EndInInit: break;  // ended before its loop began
      case Action::EndInIdle: Finish(IDRETRY); break;
      case Action::PressEscape: gui::PostKey(edit, VK_ESCAPE); break;
      case Action::PressEnter: gui::PostKey(edit, VK_RETURN); break;
      case Action::ClickCancel: ::PostMessageA(GetDlgItem(IDCANCEL)->m_hWnd, BM_CLICK, 0, 0); break;
    }
    return 0;
  }
  Action m_action;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScriptedDialog, CDialog)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

TEST(Dialog, ModalLoopEndsAsScriptedAndHidesAtOnce) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             CRect(0, 0, 300, 200), nullptr, 0));
  struct Case { Action action; INT_PTR result; bool looped; };
  const Case cases[] = {{Action::EndInInit, IDABORT, false},
                        {Action::EndInIdle, IDRETRY, true},
                        {Action::PressEscape, IDCANCEL, true},
                        {Action::PressEnter, IDOK, true},
                        {Action::ClickCancel, IDCANCEL, true}};
  for (const Case& c : cases) {
    ScriptedDialog dialog(c.action, &owner);
    EXPECT_EQ(c.result, dialog.DoModal()) << (int)c.action;
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(c.looped, dialog.kicks >= 1);
    EXPECT_TRUE(dialog.existedAfterEnd);
    EXPECT_FALSE(dialog.visibleAfterEnd);
    EXPECT_EQ(c.looped, dialog.parentDisabledWhileOpen);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(nullptr, dialog.m_hWnd);
  }
}

TEST(Dialog, ADrivenDialogItsDriverLeftOpenIsCancelledInsteadOfHanging) {
  gui::SetDrivenDialogGrace(300);
  CDialog dialog(IDD_TEST_DIALOG, nullptr);
  bool driven = false;
  INT_PTR result = 0;
  gui::WhileModal([&] { result = dialog.DoModal(); }, [&](HWND) { driven = true; });
  gui::SetDrivenDialogGrace(20000);
  EXPECT_TRUE(driven);
  EXPECT_EQ(IDCANCEL, result);
}

TEST(Dialog, MissingTemplateFailsWithoutDisablingTheOwner) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
  CDialog dialog(39999, &owner);
  EXPECT_EQ(-1, dialog.DoModal());
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST(Dialog, ModelessDialogFromTemplate) {
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG));
  char cls[32] = {};
  ::GetClassNameA(dialog.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ("#32770", cls);
  EXPECT_NE(nullptr, dialog.GetDlgItem(IDC_TEST_READONLY));
  dialog.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(IDOK, dialog.GetModalResult());
  EXPECT_FALSE(dialog.IsWindowVisible());
}

// A window centred on a smaller one stands over its middle, and never off the work area: near a
// screen edge it is pushed back onto the screen.
TEST(Dialog, CentringKeepsTheWindowOnTheWorkArea) {
  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  CDialog owner;
  ASSERT_TRUE(owner.Create(IDD_TEST_DIALOG));
  CDialog centred;
  ASSERT_TRUE(centred.Create(IDD_TEST_DIALOG, &owner));
  owner.SetWindowPos(nullptr, 0, 0, 100, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  owner.ShowWindow(SW_SHOWNA);
  centred.SetWindowPos(nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const struct {
    int ownerX, ownerY;  // where the small window stands, relative to the work area
    int left, top;       // where the centred one lands, relative to the work area
  } cases[] = {
      {500, 400, 350, 330},                                                        // room all round
      {0, 0, 0, 0},                                                                // top-left corner
      {work.right - work.left - 100, work.bottom - work.top - 60,                  // bottom-right corner
       work.right - work.left - 400, work.bottom - work.top - 200},
  };
  for (const auto& c : cases) {
    owner.SetWindowPos(nullptr, work.left + c.ownerX, work.top + c.ownerY, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    centred.CenterWindow(&owner);
    RECT r = {};
    centred.GetWindowRect(&r);
    EXPECT_EQ(work.left + c.left, r.left) << c.ownerX << "," << c.ownerY;
    EXPECT_EQ(work.top + c.top, r.top) << c.ownerX << "," << c.ownerY;
  }
  centred.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace

namespace {

// A dialog or a message box over a frame gives the keyboard focus back to the frame's child that
// had it: keys typed next go to the list the user was in, not to the frame.
TEST(Dialog, ClosingADialogOrAMessageBoxGivesTheFocusBackToTheChildThatHadIt) {
  CFrameWnd* frame = new CFrameWnd();
  ASSERT_TRUE(frame->Create(nullptr, "focus frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 450, 350)));
  HWND child = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 20, 20, 200, 24,
                                 frame->m_hWnd, (HMENU)100, nullptr, nullptr);
  ASSERT_NE(nullptr, child);
  const std::function<void()> opens[] = {
      [&] {
        ScriptedDialog dialog(Action::PressEscape, frame);
        dialog.DoModal();
      },
      [&] {
        gui::WhileModal([&] { ::MessageBoxA(frame->m_hWnd, "A question?", "focus", MB_YESNO); },
                        [](HWND box) { gui::PostKey(box, VK_ESCAPE); });
      },
  };
  for (size_t i = 0; i < 2; ++i) {
    gui::Click(child, 5, 5);
    ASSERT_EQ(child, ::GetFocus());
    opens[i]();
    gui::PumpPending();
    EXPECT_EQ(child, ::GetFocus()) << (i == 0 ? "dialog" : "message box");
  }
  frame->DestroyWindow();
}

}  // namespace
