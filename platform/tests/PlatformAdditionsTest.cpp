// Combo boxes, data exchange, window timers, pop-up command states for any owner, the idle pass
// of owned modeless windows, and the seams through which tests answer modal windows and set now.
#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/Dc.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "platform/framework/Menu.h"
#include "platform/framework/ModalSeams.h"
#include "platform/framework/WideText.h"
#include "platform/framework/WinApp.h"
#include "platform/harness/GuiHarness.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/tests/TestDialogResource.h"

namespace {

// Gives a test its own visible top-level window to serve as parent or owner.
class Owner : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  }
  void TearDown() override {
    owner.DestroyWindow();
    // The seams may hold lambdas that refer to a test's local variables, so they must not outlive
    // that test.
    ResetModalSeams();
  }
  CWnd owner;
};

TEST_F(Owner, ComboBoxSortsKeepsItemDataAndSelectsByPrefix) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 150, 200), &owner, 10));
  for (const char* name : {"Savings", "checking", "Visa", "Cash"}) {
    int index = combo.AddString(name);
    // AddString returns the sorted position, which is valid only until the next insertion. The
    // data is attached at once and then moves with its item: Savings still has 'S' after Cash and
    // checking have gone in before it.
    combo.SetItemData(index, (DWORD_PTR)name[0]);
  }
  ASSERT_EQ(4, combo.GetCount());
  // The sort ignores case and gives Cash, checking, Savings, Visa. By byte values the lower-case
  // "checking" would come last.
  EXPECT_EQ("Cash", combo.GetLBText(0));
  EXPECT_EQ("checking", combo.GetLBText(1));
  EXPECT_EQ((DWORD_PTR)'S', combo.GetItemData(combo.FindStringExact(-1, "Savings")));
  // The search begins at the top for -1, ignores case and needs only a prefix, so "sav" finds
  // Savings at index 2.
  EXPECT_EQ(2, combo.SelectString(-1, "sav"));
  EXPECT_EQ(2, combo.GetCurSel());
  EXPECT_EQ(CB_ERR, combo.SelectString(-1, "zz"));
  // An index past the last item gives an empty string.
  EXPECT_EQ("", combo.GetLBText(9));
}

// One edit control is bound to a string or to an int, as useNumber says, so both forms of DDX_Text
// can be tried on the same window.
class ExchangeDialog : public CDialog {
 public:
  ExchangeDialog() : CDialog(IDD_TEST_DIALOG, nullptr) {}
  std::string text = "first";
  int number = 0;
  bool useNumber = false;
  // UpdateData comes through here in both directions: FALSE moves the member to the control, TRUE
  // moves the control's text to the member.
  void DoDataExchange(CDataExchange* dx) override {
    if (useNumber) DDX_Text(dx, IDC_TEST_EDIT, number);
    else DDX_Text(dx, IDC_TEST_EDIT, text);
  }
};

TEST_F(Owner, DataExchangeMovesValuesBothWays) {
  ExchangeDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG, &owner));
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  EXPECT_EQ("first", dialog.GetDlgItemText(IDC_TEST_EDIT));
  dialog.SetDlgItemText(IDC_TEST_EDIT, "second");
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ("second", dialog.text);
  dialog.useNumber = true;
  dialog.number = 7;
  EXPECT_FALSE(dialog.UpdateData(TRUE));  // "second" is no number: the member stays
  EXPECT_EQ(7, dialog.number);
  // Blanks around a number do not stop the conversion.
  dialog.SetDlgItemText(IDC_TEST_EDIT, " 42 ");
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(42, dialog.number);
  dialog.DestroyWindow();
}

class TimedWnd : public CWnd {
 public:
  int ticks = 0;
  UINT_PTR lastId = 0;

 protected:
  void OnTimer(UINT_PTR id) {
    ++ticks;
    lastId = id;
    // The timer repeats every 10 ms until it is killed. Ending it on the first tick keeps ticks at
    // 1, the value the test waits for.
    KillTimer(id);
  }
  // Disables whatever it is asked about, so a grey item proves that this handler was reached.
  void OnUpdateServed(CCmdUI* ui) { ui->Enable(FALSE); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimedWnd, CWnd)
  ON_WM_TIMER()
  ON_UPDATE_COMMAND_UI(500, OnUpdateServed)
END_MESSAGE_MAP()

TEST_F(Owner, TimersReachTheMapAndPopUpsAskAnyOwner) {
  TimedWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &owner, 5));
  ASSERT_TRUE(wnd.SetTimer(77, 10));
  // WM_TIMER arrives only through a message loop, so the test has to pump messages while it waits.
  ASSERT_TRUE(gui::PumpUntil([&] { return wnd.ticks == 1; }));
  EXPECT_EQ(77u, wnd.lastId);

  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, 500, "Served");
  popup.AppendMenu(MF_STRING, 501, "Unserved");
  // Sent by hand in place of opening the menu. The receiver is a plain child window and no frame.
  wnd.SendMessage(WM_INITMENUPOPUP, (WPARAM)popup.m_hMenu, 0);
  EXPECT_TRUE(::GetMenuState(popup.m_hMenu, 500, MF_BYCOMMAND) & MF_GRAYED);
  // Command 501 has no entry in the map, and an item nobody answers for stays enabled.
  EXPECT_FALSE(::GetMenuState(popup.m_hMenu, 501, MF_BYCOMMAND) & MF_GRAYED);
}

class IdleDialog : public CDialog {
 public:
  IdleDialog() : CDialog(IDD_TEST_DIALOG, nullptr) {}
  int updates = 0;

 protected:
  LRESULT OnIdleUpdate(WPARAM, LPARAM) {
    ++updates;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(IdleDialog, CDialog)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

TEST_F(Owner, OwnedModelessWindowsTakePartInTheIdlePass) {
  CWinApp app;
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  // The dialog is owned by frame, and frame is the app's main window; that is the link from OnIdle
  // to the dialog.
  app.m_pMainWnd = &frame;
  IdleDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG, &frame));
  dialog.ShowWindow(SW_SHOW);
  app.OnIdle(0);
  EXPECT_EQ(1, dialog.updates);
  // A hidden window is left out of the pass, so the count stays at 1.
  dialog.ShowWindow(SW_HIDE);
  app.OnIdle(0);
  EXPECT_EQ(1, dialog.updates);
  // Cleared before the frame is destroyed, so that the app does not keep a pointer to a window
  // that is gone.
  app.m_pMainWnd = nullptr;
  dialog.DestroyWindow();
  frame.DestroyWindow();
}

TEST_F(Owner, SeamsAnswerModalWindowsAndSetNow) {
  std::string asked;
  // The lambda's return value becomes the result of MessageBox, so no box waits for a user.
  AfxModalSeams().messageBox = [&](HWND, const char* text, const char*, UINT) {
    asked = text;
    return IDYES;
  };
  EXPECT_EQ(IDYES, owner.MessageBox("Delete it?", "Ledgerine", MB_YESNO));
  EXPECT_EQ("Delete it?", asked);

  std::string opened;
  AfxModalSeams().shellOpen = [&](const char* target, HWND) {
    opened = target;
    return true;
  };
  EXPECT_TRUE(OpenWithShell("mailto:someone@example.com", owner.m_hWnd));
  EXPECT_EQ("mailto:someone@example.com", opened);

  // Fills the caller's buffer as the real dialog would. lstrcpynA counts the terminator within
  // nMaxFile, so a longer path would be cut, not written past the end.
  AfxModalSeams().saveFileDialog = [](OPENFILENAMEA* ofn) {
    lstrcpynA(ofn->lpstrFile, "C:\\out.pdf", (int)ofn->nMaxFile);
    return true;
  };
  char file[64] = "";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ASSERT_TRUE(AfxGetSaveFileName(&ofn));
  EXPECT_STREQ("C:\\out.pdf", file);

  SetCurrentFileTimeForTests(132000000000000000LL);
  EXPECT_EQ(132000000000000000LL, GetCurrentFileTime());
  // Zero is no time of its own here: it ends the override, and the clock runs again.
  SetCurrentFileTimeForTests(0);
  EXPECT_NE(132000000000000000LL, GetCurrentFileTime());
}

TEST_F(Owner, WideTextMeasuresWhatItDraws) {
  HDC dc = ::GetDC(owner.m_hWnd);
  CKeelString wide;
  // The euro sign is U+20AC and does not fit into one byte, so this text needs the wide calls.
  wide.Assign(u"Caf\u00e9 \u20ac");
  SIZE size = KeelGetTextExtentW(dc, wide);
  EXPECT_GT(size.cx, 0);
  EXPECT_EQ(0, KeelGetTextExtentW(dc, "").cx);
  EXPECT_TRUE(KeelTextOutW(dc, 2, 2, wide));
  ::ReleaseDC(owner.m_hWnd, dc);
}

TEST_F(Owner, LayeredPopUpKeepsItsOpacity) {
  CWnd popup;
  // Created without WS_EX_LAYERED on purpose: Windows refuses these attributes on a window lacking
  // that style, so the setter has to add it first.
  ASSERT_TRUE(popup.CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP, 10, 10, 40, 20, owner.m_hWnd, nullptr));
  EXPECT_FALSE(popup.GetExStyle() & WS_EX_LAYERED);
  ASSERT_TRUE(popup.SetLayeredWindowAttributes(0, 128, LWA_ALPHA));
  EXPECT_TRUE(popup.GetExStyle() & WS_EX_LAYERED);
  BYTE alpha = 0;
  DWORD flags = 0;
  // The colour key is not asked for, and null is accepted in its place.
  ASSERT_TRUE(popup.GetLayeredWindowAttributes(nullptr, &alpha, &flags));
  EXPECT_EQ(128, alpha);
  EXPECT_EQ((DWORD)LWA_ALPHA, flags);
  popup.DestroyWindow();
  // An object without a window gets false.
  CWnd none;
  EXPECT_FALSE(none.SetLayeredWindowAttributes(0, 255, LWA_ALPHA));
}

TEST_F(Owner, ImageListDrawsItsStates) {
  // One red 8 x 8 image; drawn plain, selected (blended with the highlight) and blended 50 %
  // over white, each state gives its own pixels.
  CImageList list;
  ASSERT_TRUE(list.Create(8, 8, ILC_COLOR24, 1, 1));
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP red = ::CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ old = ::SelectObject(memory, red);
  RECT all = {0, 0, 8, 8};
  HBRUSH brush = ::CreateSolidBrush(RGB(255, 0, 0));
  ::FillRect(memory, &all, brush);
  ::SelectObject(memory, old);
  CBitmap image;
  // From here the wrapper holds red, which is why the clean-up at the end deletes target and brush
  // by hand but not red.
  image.Attach(red);
  ASSERT_EQ(0, list.Add(&image, (CBitmap*)nullptr));

  // The strip has four places 10 pixels apart: plain at 0, selected at 10, smaller at 20, and at
  // 30 the calls that must fail. The white ground shows where nothing was drawn.
  HBITMAP target = ::CreateCompatibleBitmap(screen, 40, 8);
  old = ::SelectObject(memory, target);
  RECT wide = {0, 0, 40, 8};
  ::FillRect(memory, &wide, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  CDC dc;
  dc.Attach(memory);
  EXPECT_TRUE(list.DrawIndirect(&dc, 0, CPoint(0, 0), CSize(8, 8), CPoint(0, 0)));
  EXPECT_TRUE(list.DrawIndirect(&dc, 0, CPoint(10, 0), CSize(8, 8), CPoint(0, 0), ILD_SELECTED));
  // A size of 4 x 4 at x = 20 covers columns 20 to 23 and rows 0 to 3, so (23, 3) is its last
  // pixel and (25, 5) lies outside.
  EXPECT_TRUE(list.DrawIndirect(&dc, 0, CPoint(20, 0), CSize(4, 4), CPoint(0, 0)));
  // The list holds one image, so index 1 is the first one out of range.
  EXPECT_FALSE(list.DrawIndirect(&dc, 1, CPoint(30, 0), CSize(8, 8), CPoint(0, 0)));
  EXPECT_FALSE(list.DrawIndirect(nullptr, 0, CPoint(30, 0), CSize(8, 8), CPoint(0, 0)));
  EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(memory, 4, 4));
  // The highlight colour depends on the user's settings, so the test asks only that the pixel is
  // neither pure red nor the white ground.
  EXPECT_NE(RGB(255, 0, 0), ::GetPixel(memory, 14, 4));
  EXPECT_NE(RGB(255, 255, 255), ::GetPixel(memory, 14, 4));
  EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(memory, 23, 3));    // the size given is what is drawn
  EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(memory, 25, 5));
  EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(memory, 34, 4));  // a missing image draws nothing
  // The DC was created by hand and is deleted by hand below; the wrapper must let go of it first,
  // or both would delete it.
  dc.Detach();
  ::SelectObject(memory, old);
  ::DeleteObject(target);
  ::DeleteObject(brush);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
}

}  // namespace
