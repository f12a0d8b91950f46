// The dialog bases under Wine: keyboard routing (help, Esc in a multi-line edit, Enter in an
// edit that wants Return), the close request, track sizes, control placement and the size grip
// dragged with real mouse input.
#include <gtest/gtest.h>

#include "platform/framework/WinApp.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/resource.h"
#include "ui/ApplicationMainFrame.h"
#include "ui/NonResizableDialog.h"
#include "ui/ResizableDialog.h"
#include "ui/core/OptionsStore.h"
#include "ui/tests/RealInput.h"
#include "ui/tests/UiTestResource.h"

namespace {

// Counts the commands that reach the dialog instead of ending it, so one dialog can take
// several keys.
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;
  int helps = 0, oks = 0, cancels = 0;
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }
  BOOL OnCmdMsg(UINT id, int code, void* extra) override {
    if (id == 9 && code == (int)CN_COMMAND) {
      ++helps;
      return TRUE;
    }
    return Base::OnCmdMsg(id, code, extra);
  }
  // Pre-translates a key-down aimed at a control, as the message loop does.
  BOOL Key(int controlId, UINT key) {
    MSG m = {};
    m.hwnd = controlId ? ::GetDlgItem(this->m_hWnd, controlId) : this->m_hWnd;
    m.message = WM_KEYDOWN;
    m.wParam = key;
    BOOL consumed = this->PreTranslateMessage(&m);
    gui::PumpPending();
    return consumed;
  }
};

struct FixedDialog : Recording<CNonResizableDialog> {
  FixedDialog() : Recording(IDD_UI_TEST_DIALOG, nullptr) {}
};
class ResizingDialog : public Recording<CResizableDialog> {
 public:
  ResizingDialog() : Recording(nullptr, IDD_UI_TEST_DIALOG) {}
  int layouts = 0;
  bool LayoutControls() override {
    ++layouts;
    return true;
  }
};

template <class D>
void Open(D* dialog, CWnd* owner) {
  ASSERT_TRUE(dialog->Create(IDD_UI_TEST_DIALOG, owner));
  dialog->ShowWindow(SW_SHOW);
  dialog->UpdateWindow();
  gui::PumpPending();
}

class DialogBasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override { owner.DestroyWindow(); }
  CWnd owner;
};

TEST_F(DialogBasesTest, KeyRoutingDiffersOnlyWhereTheBasesDiffer) {
  FixedDialog fixed;
  ResizingDialog resizing;
  Open(&fixed, &owner);
  Open(&resizing, &owner);

  // F1 posts help from anywhere.
  EXPECT_TRUE(fixed.Key(IDC_UI_TEST_EDIT, VK_F1));
  EXPECT_TRUE(resizing.Key(IDC_UI_TEST_EDIT, VK_F1));
  EXPECT_EQ(1, fixed.helps);
  EXPECT_EQ(1, resizing.helps);

  // Esc in a multi-line edit cancels while Cancel is enabled.
  EXPECT_TRUE(fixed.Key(IDC_UI_TEST_MULTILINE, VK_ESCAPE));
  EXPECT_EQ(1, fixed.cancels);

  // Enter in an edit that wants Return stays there in a resizable dialog only.
  EXPECT_FALSE(resizing.Key(IDC_UI_TEST_WANTRETURN, VK_RETURN));
  EXPECT_EQ(0, resizing.oks);
  EXPECT_TRUE(fixed.Key(IDC_UI_TEST_WANTRETURN, VK_RETURN));
  // Enter in a plain edit is the default button in both.
  EXPECT_TRUE(resizing.Key(IDC_UI_TEST_EDIT, VK_RETURN));
  EXPECT_EQ(1, resizing.oks);
  // Other keys are left to the control; the keyboard flag off leaves Tab alone too.
  EXPECT_FALSE(resizing.Key(IDC_UI_TEST_EDIT, 'A'));
  resizing.m_bHandleKeyboard = false;
  EXPECT_FALSE(resizing.Key(IDC_UI_TEST_EDIT, VK_TAB));
  fixed.DestroyWindow();
  resizing.DestroyWindow();
}

TEST_F(DialogBasesTest, CloseRequestEnablesCancelAndClose) {
  ResizingDialog dialog;
  Open(&dialog, &owner);
  ::EnableWindow(::GetDlgItem(dialog.m_hWnd, IDCANCEL), FALSE);
  ::EnableWindow(::GetDlgItem(dialog.m_hWnd, 8), FALSE);
  dialog.PostMessage(WM_USER + 107);
  ASSERT_TRUE(gui::PumpUntil([&] { return dialog.cancels == 1; }));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDCANCEL)));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, 8)));
  dialog.DestroyWindow();
}

TEST_F(DialogBasesTest, TrackSizesApplyOnlyWhenBothValuesAreSet) {
  ResizingDialog dialog;
  Open(&dialog, &owner);
  EXPECT_TRUE(dialog.GetStyle() & WS_THICKFRAME);
  dialog.SetMinTrackSize(0, 300);
  EXPECT_FALSE(dialog.HasMinTrackSize());
  dialog.MoveWindow(0, 0, 120, 100);
  CRect r;
  dialog.GetWindowRect(&r);
  EXPECT_LT(r.Height(), 300);
  dialog.SetMinTrackSize(350, 280);
  dialog.SetMaxTrackSize(500, 400);
  dialog.MoveWindow(0, 0, 120, 100);
  dialog.GetWindowRect(&r);
  EXPECT_EQ(CSize(350, 280), r.Size());
  dialog.MoveWindow(0, 0, 900, 900);
  dialog.GetWindowRect(&r);
  EXPECT_EQ(CSize(500, 400), r.Size());
  EXPECT_GT(dialog.layouts, 0);
  dialog.DestroyWindow();
}

TEST_F(DialogBasesTest, PlacementOperations) {
  ResizingDialog dialog;
  Open(&dialog, &owner);
  dialog.UpdateClientAreaRect();
  CRect layout = *dialog.GetLayoutRect();
  CWnd* ok = dialog.GetDlgItem(IDOK);
  CWnd* cancel = dialog.GetDlgItem(IDCANCEL);
  CRect okRect, cancelRect;
  dialog.GetControlRect(ok, &okRect);
  int x = 0;
  EXPECT_FALSE(dialog.PlaceAtRightEdge(ok, &x));
  x = 12;
  ASSERT_TRUE(dialog.PlaceAtRightEdge(cancel, &x));
  dialog.GetControlRect(cancel, &cancelRect);
  EXPECT_EQ(layout.right - 12 - cancelRect.Width(), cancelRect.left);
  EXPECT_EQ(layout.bottom - cancelRect.Height() - 12, cancelRect.top);
  EXPECT_EQ(12 + cancelRect.Width(), x);

  EXPECT_FALSE(dialog.ShiftRight(ok, -3));
  ASSERT_TRUE(dialog.RememberControlRect(ok));
  ASSERT_TRUE(dialog.ShiftRight(ok, 7));
  CRect remembered, moved;
  ASSERT_TRUE(dialog.GetRememberedRect(ok, &remembered));
  dialog.GetControlRect(ok, &moved);
  EXPECT_EQ(CRect(okRect), remembered);
  EXPECT_EQ(okRect.left + 7, moved.left);
  EXPECT_EQ(okRect.Width(), moved.Width());
  EXPECT_TRUE(dialog.ForgetControlRects());
  EXPECT_FALSE(dialog.ForgetControlRects());
  EXPECT_FALSE(dialog.GetRememberedRect(ok, &remembered));
  // Without a toolbar a control cannot be placed below it.
  EXPECT_FALSE(dialog.PlaceControlBelow(ok, 10));
  dialog.DestroyWindow();
}

class MemoryOptionsStore : public COptionsStore {
 public:
  bool WriteBlob(const CKeelString&, const uint8_t*, int32_t) override { return true; }
};

TEST_F(DialogBasesTest, ToolBarLayoutIsKeptOnlyInAnOptionsStore) {
  CWinApp app;
  CApplicationMainFrame frame;
  ASSERT_TRUE(frame.Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 560)));
  ResizingDialog dialog;
  dialog.m_pMainFrame = &frame;
  Open(&dialog, &owner);
  ASSERT_TRUE(dialog.CreateToolBar(IDS_ACCOUNT_TOOLBAR, IDR_ACCOUNT_TOOLBAR, IDB_ACCOUNT_TOOLBAR,
                                   IDB_ACCOUNT_TOOLBAR_DISABLED, IDB_ACCOUNT_TOOLBAR_HOT, 0, 16));
  CXTPControl* report = dialog.GetToolBar()->GetControls()->FindControl(ID_QUICK_REPORT);
  ASSERT_NE(nullptr, report);
  // The program gives its dialogs no store: nothing is saved or loaded.
  EXPECT_FALSE(dialog.SaveToolBarLayout(5, IDS_ACCOUNT_TOOLBAR));
  EXPECT_FALSE(dialog.LoadToolBarLayout(5, IDS_ACCOUNT_TOOLBAR));

  MemoryOptionsStore store;
  dialog.m_pOptionsStore = &store;
  EXPECT_FALSE(dialog.LoadToolBarLayout(5, IDS_ACCOUNT_TOOLBAR));  // nothing stored under the key
  report->SetHideFlag(CXTPControl::hideCustomize, true);
  ASSERT_TRUE(dialog.SaveToolBarLayout(5, IDS_ACCOUNT_TOOLBAR));
  CKeelString text;
  ASSERT_TRUE(store.GetClientString(5, &text));
  EXPECT_FALSE(text.IsEmpty());
  report->SetHideFlags(0);
  ASSERT_TRUE(dialog.LoadToolBarLayout(5, IDS_ACCOUNT_TOOLBAR));
  EXPECT_EQ((DWORD)CXTPControl::hideCustomize, report->GetHideFlags());
  EXPECT_EQ(nullptr, app.m_pszProfileName);  // the profile name is given back
  dialog.DestroyWindow();
  frame.DestroyWindow();
}

TEST_F(DialogBasesTest, SizeGripGrowsTheDialogWhenDragged) {
  ResizingDialog dialog;
  Open(&dialog, &owner);
  CResizeButton* grip = dialog.GetSizeGrip();
  ASSERT_TRUE(grip->IsWindowValid());
  CRect client, gripRect;
  dialog.GetClientRect(&client);
  grip->GetWindowRect(&gripRect);
  dialog.ScreenToClient(&gripRect);
  EXPECT_EQ(CRect(client.right - 12, client.bottom - 12, client.right, client.bottom), gripRect);

  CRect before;
  dialog.GetWindowRect(&before);
  POINT start = realinput::ScreenPoint(grip->m_hWnd, 6, 6);
  realinput::MoveTo(start.x, start.y);
  realinput::LeftDown();
  ASSERT_TRUE(gui::PumpUntil([&] { return grip->IsDragging(); }));
  realinput::MoveTo(start.x + 40, start.y + 25);
  CRect after;
  ASSERT_TRUE(gui::PumpUntil([&] {
    dialog.GetWindowRect(&after);
    return after.Width() == before.Width() + 40 && after.Height() == before.Height() + 25;
  }));
  EXPECT_EQ(before.TopLeft(), after.TopLeft());
  realinput::LeftUp();
  ASSERT_TRUE(gui::PumpUntil([&] { return !grip->IsDragging(); }));
  // The grip followed the corner.
  dialog.GetClientRect(&client);
  grip->GetWindowRect(&gripRect);
  dialog.ScreenToClient(&gripRect);
  EXPECT_EQ(client.right, gripRect.right);
  EXPECT_EQ(client.bottom, gripRect.bottom);
  // Its dots: a dark one 2 pixels in from the bottom-right corner, lit from below right.
  gui::Picture picture = gui::Capture(grip->m_hWnd, true);
  ASSERT_FALSE(picture.Empty());
  EXPECT_EQ(RGB(184, 180, 163), picture.ColorAt(8, 8));
  EXPECT_EQ(RGB(255, 255, 255), picture.ColorAt(10, 10));
  dialog.DestroyWindow();
}

}  // namespace
