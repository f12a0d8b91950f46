// The display control base under Wine with real keys, pumped the way the program's own message
// loop does (every message offered for pre-translation from its window up to the top-level
// one): Tab and Shift+Tab walk the registered children, passing over a disabled one, and F1
// asks the control for help with command 9.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/framework/WinApp.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/resource.h"
#include "ui/ApplicationMainFrame.h"
#include "ui/NativeDisplayControl.h"
#include "ui/tests/RealInput.h"

namespace {

class HelpDisplay : public CNativeDisplayControl {
 public:
  int helpCommands = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && LOWORD(wParam) == kHelpCommand) ++helpCommands;
    return CNativeDisplayControl::WindowProc(message, wParam, lParam);
  }
};

void Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  ::SendInput(1, &in, sizeof in);
}

class DisplayControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "display", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 420, 300, nullptr,
                              nullptr));
    host.SetForegroundWindow();
    ASSERT_TRUE(display.Create(&host));
    display.MoveWindow(0, 0, 400, 250);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(fields[i].Create("EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER,
                                   CRect(10, 10 + 30 * i, 200, 32 + 30 * i), &display, 500 + i));
      ASSERT_TRUE(display.RegisterChildControl(&fields[i]));
    }
    Pump(20);
  }
  void TearDown() override { host.DestroyWindow(); }
  // The program's loop: each message is offered for pre-translation before it is dispatched.
  void Pump(int milliseconds) {
    DWORD start = ::GetTickCount();
    do {
      MSG msg;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (AfxPreTranslateWalk(&msg, host.m_hWnd)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while ((int)(::GetTickCount() - start) < milliseconds);
  }
  void Press(WORD vk, WORD modifier = 0) {
    if (modifier) Key(modifier, false);
    Key(vk, false);
    Key(vk, true);
    Pump(40);
    if (modifier) Key(modifier, true);
    Pump(10);
  }
  HWND FocusAfter(WORD vk, WORD modifier = 0) {
    Press(vk, modifier);
    return ::GetFocus();
  }
  CWnd host;
  HelpDisplay display;
  CWnd fields[3];
};

TEST_F(DisplayControlTest, TabAndShiftTabWalkTheRegisteredChildren) {
  realinput::ClickAt(fields[0].m_hWnd, 5, 5);
  Pump(30);
  ASSERT_EQ(fields[0].m_hWnd, ::GetFocus());
  EXPECT_EQ(fields[1].m_hWnd, FocusAfter(VK_TAB));
  EXPECT_EQ(fields[2].m_hWnd, FocusAfter(VK_TAB));
  EXPECT_EQ(fields[0].m_hWnd, FocusAfter(VK_TAB));  // from the last one round to the first
  EXPECT_EQ(fields[2].m_hWnd, FocusAfter(VK_TAB, VK_SHIFT));
  EXPECT_EQ(fields[1].m_hWnd, FocusAfter(VK_TAB, VK_SHIFT));
  EXPECT_EQ(fields[0].m_hWnd, FocusAfter(VK_TAB, VK_SHIFT));
  // A disabled child is passed over both ways.
  fields[1].EnableWindow(FALSE);
  EXPECT_EQ(fields[2].m_hWnd, FocusAfter(VK_TAB));
  EXPECT_EQ(fields[0].m_hWnd, FocusAfter(VK_TAB, VK_SHIFT));
  // A child that left the registry is no longer a stop.
  fields[1].EnableWindow(TRUE);
  ASSERT_TRUE(display.UnregisterChildControl(&fields[1]));
  EXPECT_EQ(fields[2].m_hWnd, FocusAfter(VK_TAB));
  EXPECT_FALSE(display.UnregisterChildControl(&fields[1]));
  // A child destroyed and freed while still registered is no longer a stop either.
  CWnd* passing = new CWnd;
  ASSERT_TRUE(passing->Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(10, 150, 100, 170), &display, 510));
  ASSERT_TRUE(display.RegisterChildControl(passing));
  passing->DestroyWindow();
  delete passing;
  EXPECT_EQ(fields[0].m_hWnd, FocusAfter(VK_TAB));
}

TEST_F(DisplayControlTest, F1AsksTheControlForHelp) {
  realinput::ClickAt(fields[2].m_hWnd, 5, 5);
  Pump(30);
  ASSERT_EQ(fields[2].m_hWnd, ::GetFocus());
  Press(VK_F1);
  EXPECT_EQ(1, display.helpCommands);
  EXPECT_EQ(fields[2].m_hWnd, ::GetFocus());
}

// An edit on the control's own toolbar keeps its keys: F1 there is the edit's, while Tab still
// walks the registered children.
TEST_F(DisplayControlTest, AnEditOnTheToolbarKeepsItsKeys) {
  CWinApp app;
  CApplicationMainFrame frame;
  ASSERT_TRUE(frame.Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 560)));
  display.m_pMainFrame = &frame;
  ASSERT_TRUE(display.CreateToolBar(IDS_ACCOUNT_TOOLBAR, IDR_ACCOUNT_TOOLBAR, IDB_ACCOUNT_TOOLBAR,
                                    IDB_ACCOUNT_TOOLBAR_HOT, IDB_ACCOUNT_TOOLBAR_DISABLED, 0, 20));
  display.RepositionBars();
  CWnd edit;
  ASSERT_TRUE(edit.Create("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(300, 2, 380, 20), display.GetToolBar(),
                          600));
  ASSERT_TRUE(display.RegisterChildControl(&edit));
  realinput::ClickAt(edit.m_hWnd, 5, 5);
  Pump(30);
  ASSERT_EQ(edit.m_hWnd, ::GetFocus());
  Press(VK_F1);
  EXPECT_EQ(0, display.helpCommands);
  EXPECT_EQ(fields[0].m_hWnd, FocusAfter(VK_TAB));
  display.m_pMainFrame = nullptr;
  edit.DestroyWindow();
  frame.DestroyWindow();
}

TEST_F(DisplayControlTest, ContentSpanAndTextExtentBeforeAnyPaint) {
  RECT client;
  display.GetClientRect(&client);
  RECT span = {7, 33, 0, 44};
  display.GetContentSpan(&span);
  EXPECT_EQ(12, span.left);
  EXPECT_EQ(client.right - 12, span.right);
  EXPECT_EQ(33, span.top);
  EXPECT_EQ(44, span.bottom);
  SIZE size = {};
  ASSERT_TRUE(display.GetTextExtent("Balance", &size));
  EXPECT_GT(size.cx, 20);
  EXPECT_FALSE(display.GetOffScreenDC()->IsCreated());
  EXPECT_FALSE(display.SetFontFace("", 20));  // the font stays
  EXPECT_NE(nullptr, display.GetControlFont()->m_hObject);
  RECT copy = {};
  EXPECT_EQ(&copy, display.CopyPaintRect(&copy));
  EXPECT_EQ(client.right, copy.right);
  ASSERT_TRUE(display.SetExtraStyle());
  EXPECT_NE(0u, display.GetStyle() & 0x1000u);
}

// The toolbar from one call: titled, its buttons and three image states, placed above the paint
// rectangle, a button given its caption; nothing without a main frame.
TEST_F(DisplayControlTest, CreateToolBarGivesTheControlItsToolbar) {
  EXPECT_FALSE(display.CreateToolBar(IDS_ACCOUNT_TOOLBAR, IDR_ACCOUNT_TOOLBAR, IDB_ACCOUNT_TOOLBAR,
                                     IDB_ACCOUNT_TOOLBAR_HOT, IDB_ACCOUNT_TOOLBAR_DISABLED, 0, 20));
  CWinApp app;
  CApplicationMainFrame frame;
  ASSERT_TRUE(frame.Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 560)));
  display.m_pMainFrame = &frame;
  ASSERT_TRUE(display.CreateToolBar(IDS_ACCOUNT_TOOLBAR, IDR_ACCOUNT_TOOLBAR, IDB_ACCOUNT_TOOLBAR,
                                    IDB_ACCOUNT_TOOLBAR_HOT, IDB_ACCOUNT_TOOLBAR_DISABLED, 0, 20));
  CXTPToolBar* bar = display.GetToolBar();
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(display.GetCommandBars(), bar->GetCommandBars());
  EXPECT_GT(bar->GetControls()->GetCount(), 0);
  for (CImageList* images : {display.GetToolBarImageList(), display.GetToolBarHotImageList(),
                             display.GetToolBarDisabledImageList()})
    EXPECT_GT(images->GetImageCount(), 0);
  EXPECT_EQ(CSize(20, 20), display.GetCommandBars()->GetCommandBarsOptions()->szIcons);
  ASSERT_TRUE(display.ShowToolBarButtonText(ID_QUICK_REPORT));
  EXPECT_FALSE(bar->GetControls()->FindControl(ID_QUICK_REPORT)->GetCaption().empty());
  EXPECT_FALSE(display.ShowToolBarButtonText(1));  // no such button
  display.RepositionBars();
  Pump(20);
  RECT client, paint;
  display.GetClientRect(&client);
  display.GetPaintRect(&paint);
  CRect barRect;
  bar->GetWindowRect(&barRect);
  ASSERT_GT(barRect.Height(), 0);
  EXPECT_EQ(client.top + barRect.Height(), paint.top);
  display.m_pMainFrame = nullptr;
  frame.DestroyWindow();
}

// The surface's vertical gradient: the top line in the background colour, each line below it
// raised by the same step towards white, no channel beyond 255.
TEST_F(DisplayControlTest, VerticalGradientRisesFromTheBackgroundTowardsWhite) {
  COffScreenDeviceContext surface;
  EXPECT_FALSE(surface.FillVerticalGradient(true));  // no surface yet
  surface.SetWindow(display.m_hWnd);
  surface.SetBackgroundColor(RGB(100, 150, 200));
  ASSERT_TRUE(surface.Create());
  ASSERT_TRUE(surface.FillVerticalGradient(true));
  const RECT& r = surface.GetRect();
  const int height = r.bottom - r.top;
  ASSERT_GT(height, 100);
  const double step = surface.GetGradientStep(height);
  EXPECT_DOUBLE_EQ(155.0 / height, step);
  EXPECT_EQ(RGB(100, 150, 200), ::GetPixel(surface.GetDC(), 5, 0));
  const int middle = height / 2;
  const int add = (int)(middle * step);
  EXPECT_EQ(RGB(100 + add, std::min(255, 150 + add), std::min(255, 200 + add)), ::GetPixel(surface.GetDC(), 5, middle));
  EXPECT_EQ(surface.GetGradientLineColor(height - 1, step), ::GetPixel(surface.GetDC(), 5, height - 1));
  EXPECT_EQ(255, GetBValue(::GetPixel(surface.GetDC(), 5, height - 1)));
  surface.SetBackgroundColor(RGB(10, 20, 30));
  ASSERT_TRUE(surface.FillVerticalGradient(false));
  EXPECT_EQ(RGB(10, 20, 30), ::GetPixel(surface.GetDC(), 5, height - 1));
}

// The frame around a child: the four bands of the paint rectangle around it take the background
// colour; the child's own area is left alone.
TEST_F(DisplayControlTest, DrawControlFramePaintsTheBandsAroundAChild) {
  Pump(20);
  display.ValidateRect(nullptr);
  HDC dc = ::GetDC(display.m_hWnd);
  RECT client;
  display.GetClientRect(&client);
  ::FillRect(dc, &client, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  ::ReleaseDC(display.m_hWnd, dc);
  EXPECT_FALSE(display.DrawControlFrame(nullptr));
  ASSERT_TRUE(display.DrawControlFrame(&fields[1]));
  const gui::Picture shown = gui::ReadShown(display.m_hWnd);
  ASSERT_FALSE(shown.Empty());
  CRect child;
  fields[1].GetWindowRect(&child);
  display.ScreenToClient(&child);
  EXPECT_EQ(0xFFFFFFu, shown.ColorAt(child.left - 3, child.top + 5));   // left band
  EXPECT_EQ(0xFFFFFFu, shown.ColorAt(child.right + 3, child.top + 5));  // right band
  EXPECT_EQ(0xFFFFFFu, shown.ColorAt(5, child.top - 3));                // above, full width
  EXPECT_EQ(0xFFFFFFu, shown.ColorAt(5, child.bottom + 3));             // below, full width
}

}  // namespace
