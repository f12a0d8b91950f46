// The main-frame base under Wine: its bars and client area, its size limit, the status panes,
// the dialog registry, and the mouse forwarding that gives "STATIC" children their input, driven
// by real mouse input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/XTPRibbonBar.h"
#include "ui/ApplicationMainFrame.h"
#include "ui/NonResizableDialog.h"
#include "ui/SplitterWindow.h"
#include "ui/core/OptionsStore.h"
#include "ui/tests/RealInput.h"
#include "ui/tests/UiTestResource.h"

namespace {

// A "STATIC" child that records the mouse messages it gets, as the program's panels are made.
class RecordingStatic : public CWnd {
 public:
  struct Seen {
    UINT message;
    WPARAM wParam;
    CPoint point;
  };
  std::vector<Seen> seen;
  bool Make(CWnd* parent, const CRect& r, UINT id) {
    return CWnd::Create("STATIC", "", WS_CHILD | WS_VISIBLE, r, parent, id) != FALSE;
  }
  int Count(UINT message) const {
    int n = 0;
    for (const Seen& s : seen) n += s.message == message;
    return n;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if ((message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) || message == WM_MOUSEWHEEL)
      seen.push_back({message, wParam, CPoint(lParam)});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The application's frame maps the wheel to the base's handler, as the program's frame does.
class WheelFrame : public CApplicationMainFrame {
 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(WheelFrame, CApplicationMainFrame)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 840, 640)));
    frame.UpdateWindow();
    gui::PumpPending();
  }
  void TearDown() override {
    if (frame.IsWindowValid()) frame.DestroyWindow();
    gui::PumpPending();
  }
  WheelFrame frame;
};

TEST_F(FrameTest, CreatesRibbonAndStatusBarAroundTheClientArea) {
  CXTPRibbonBar* ribbon = frame.GetRibbonBar();
  ASSERT_NE(nullptr, ribbon);
  ASSERT_TRUE(frame.GetStatusBar()->IsWindowValid());
  EXPECT_EQ(4, frame.GetStatusBar()->GetCount());
  EXPECT_FALSE(::IsWindowVisible(frame.m_hWndMDIClient));
  EXPECT_FALSE(::IsWindowEnabled(frame.m_hWndMDIClient));
  EXPECT_EQ(nullptr, ::GetMenu(frame.m_hWnd));
  EXPECT_TRUE(frame.GetStyle() & WS_CLIPCHILDREN);
  EXPECT_EQ(0, ::GetClassLongPtrA(frame.m_hWnd, GCLP_HBRBACKGROUND));  // nothing painted under the children

  CRect client, area, ribbonRect, statusRect;
  frame.GetClientRect(&client);
  frame.GetClientAreaRect(&area);
  ribbon->GetWindowRect(&ribbonRect);
  frame.GetStatusBar()->GetWindowRect(&statusRect);
  EXPECT_EQ(ribbonRect.Height(), area.top);
  EXPECT_EQ(client.bottom - statusRect.Height(), area.bottom);
  frame.ShowStatusBar(false);
  frame.GetClientAreaRect(&area);
  EXPECT_EQ(client.bottom, area.bottom);
}

TEST_F(FrameTest, CannotBeMadeSmallerThanItsDefaultSize) {
  frame.MoveWindow(0, 0, 300, 200);
  CRect r;
  frame.GetWindowRect(&r);
  EXPECT_EQ(675, r.Width());
  EXPECT_EQ(550, r.Height());
}

TEST_F(FrameTest, StatusPanesFitTheirTexts) {
  CStatusBarManager* bar = frame.GetStatusBar();
  ASSERT_TRUE(frame.SetStatusText("Ready to &work"));
  EXPECT_EQ("Ready to &work", bar->GetPaneText(0));
  EXPECT_EQ(bar->MeasureText("Ready to &work") + 30, bar->GetPaneWidth(0));
  UINT style = 0;
  bar->GetPaneInfo(0, nullptr, &style, nullptr);
  EXPECT_EQ((UINT)SBPS_STRETCH, style);
  ASSERT_TRUE(frame.ClearStatusText());
  EXPECT_EQ(50, bar->GetPaneWidth(0));

  ASSERT_TRUE(frame.SetSecondaryStatusText("12 rows"));
  EXPECT_TRUE(bar->IsPaneVisible(1));
  EXPECT_EQ(bar->MeasureText("12 rows") + 30, bar->GetPaneWidth(1));
  ASSERT_TRUE(frame.ClearSecondaryStatusText());
  EXPECT_FALSE(bar->IsPaneVisible(1));
  EXPECT_EQ("", bar->GetPaneText(1));
}

// What the status bar's panes show is read back from the bar itself: any text, in any script,
// shows as it was given (the "&" aside).
TEST_F(FrameTest, StatusPanesShowTextOutsideAscii) {
  CStatusBarManager* bar = frame.GetStatusBar();
  const char16_t* texts[] = {u"Caf\u00e9 \u2013 12,50 \u20ac", u"\u041a\u043d\u0438\u0433\u0430 &1",
                             u"\u5bb6\u8a08\u7c3f"};
  for (const char16_t* text : texts) {
    CKeelString wide;
    wide.Assign(text);
    ASSERT_TRUE(frame.SetSecondaryStatusText(wide));
    wchar_t shown[64] = {};
    // Pane 1 is the bar's second part while pane 0 is shown.
    ::SendMessageW(bar->m_hWnd, SB_GETTEXTW, 1, (LPARAM)shown);
    std::u16string expected;
    for (const char16_t* c = text; *c; ++c)
      if (*c != u'&') expected += *c;
    EXPECT_EQ(expected, std::u16string((const char16_t*)shown));
    EXPECT_EQ(bar->MeasureText(wide) + 30, bar->GetPaneWidth(1));
  }
}

TEST_F(FrameTest, RibbonCommandsAndQuickAccess) {
  CXTPRibbonGroup* group = frame.GetRibbonBar()->AddTab("Home")->AddGroup("Group");
  EXPECT_FALSE(frame.AddCommandToGroup(nullptr, 4000, false));
  ASSERT_TRUE(frame.AddCommandToGroup(group->GetControls(), 4000, true));
  CXTPControl* control = group->GetControls()->GetAt(0);
  EXPECT_EQ(CXTPControl::styleIconAndCaption, control->GetStyle());
  EXPECT_TRUE(control->GetBeginGroup());
  ASSERT_TRUE(frame.AddQuickAccessCommand(4022, false, true, 20));
  CXTPControl* quick = frame.GetRibbonBar()->GetQuickAccessControls()->GetAt(0);
  EXPECT_EQ(CXTPControl::styleIcon, quick->GetStyle());
  EXPECT_EQ((DWORD)CXTPControl::hideCustomize, quick->GetHideFlags());
  EXPECT_EQ(20, quick->GetWidth());
  // Nothing is kept without an options store.
  EXPECT_FALSE(frame.SaveRibbonState());
  EXPECT_FALSE(frame.RestoreQuickAccessCommandState(4022, 3));
}

// A store that keeps what it writes in memory.
class MemoryOptionsStore : public COptionsStore {
 public:
  int writes = 0;
  bool WriteBlob(const CKeelString&, const uint8_t*, int32_t) override {
    ++writes;
    return true;
  }
};

TEST_F(FrameTest, WithoutAnOptionsStoreNothingIsKeptAndTheFrameStaysWhereItIs) {
  frame.MoveWindow(60, 70, 800, 600);
  frame.RestoreWindowPlacement();
  frame.SaveWindowPlacement();
  CRect r;
  frame.GetWindowRect(&r);
  EXPECT_EQ(CRect(60, 70, 860, 670), r);
  ASSERT_TRUE(frame.AddQuickAccessCommand(4022, false, false, 20));
  EXPECT_FALSE(frame.RestoreRibbonState());
  EXPECT_FALSE(frame.SaveQuickAccessCommandState(4022, 3));
  EXPECT_EQ(0u, frame.GetRibbonBar()->GetQuickAccessControls()->GetAt(0)->GetHideFlags());
  CSplitterWindow splitter;
  EXPECT_FALSE(frame.SaveSplitterRatio(frame.m_hWnd, "Section", "Key", &splitter));
  frame.SendMessage(WM_CLOSE);
  EXPECT_FALSE(frame.IsWindowValid());
}

TEST_F(FrameTest, AnOptionsStoreKeepsPlacementRibbonAndQuickAccessState) {
  MemoryOptionsStore store;
  store.m_name = "Options";
  frame.SetOptionsStore(&store);
  // Nothing stored yet: the frame is centred at its default size.
  frame.RestoreWindowPlacement();
  CRect r, desktop;
  frame.GetWindowRect(&r);
  ::GetClientRect(::GetDesktopWindow(), &desktop);
  EXPECT_EQ(675, r.Width());
  EXPECT_EQ(desktop.Width() / 2 - 675 / 2, r.left);

  frame.MoveWindow(40, 50, 700, 580);
  frame.SaveWindowPlacement();
  int32_t left = 0, top = 0, width = 0, height = 0;
  ASSERT_TRUE(store.GetWindowPosition(&left, &top, &width, &height));
  EXPECT_EQ(40, left);
  EXPECT_EQ(50, top);
  frame.MoveWindow(10, 10, 690, 560);
  frame.RestoreWindowPlacement();
  frame.GetWindowRect(&r);
  EXPECT_EQ(CPoint(40, 50), r.TopLeft());
  EXPECT_EQ(width, r.Width());

  CXTPRibbonBar* ribbon = frame.GetRibbonBar();
  ribbon->SetRibbonMinimized(true);
  ASSERT_TRUE(frame.SaveRibbonState());
  ribbon->SetRibbonMinimized(false);
  ASSERT_TRUE(frame.RestoreRibbonState());
  EXPECT_TRUE(ribbon->IsRibbonMinimized());

  ASSERT_TRUE(frame.AddQuickAccessCommand(4022, false, false, 20));
  CXTPControl* quick = ribbon->GetQuickAccessControls()->GetAt(0);
  EXPECT_TRUE(frame.RestoreQuickAccessCommandState(4022, 21));  // nothing stored: shown
  EXPECT_EQ(0u, quick->GetHideFlags());
  quick->SetHideFlags(CXTPControl::hideCustomize);
  ASSERT_TRUE(frame.SaveQuickAccessCommandState(4022, 21));
  quick->SetHideFlags(0);
  ASSERT_TRUE(frame.RestoreQuickAccessCommandState(4022, 21));
  EXPECT_EQ((DWORD)CXTPControl::hideCustomize, quick->GetHideFlags());

  // Closing keeps the status bar's visibility and writes the store.
  frame.ShowStatusBar(false);
  frame.SendMessage(WM_CLOSE);
  bool shown = true;
  ASSERT_TRUE(store.GetStatusBarShown(&shown));
  EXPECT_FALSE(shown);
  EXPECT_EQ(1, store.writes);
}

class ClosingDialog : public CNonResizableDialog {
 public:
  explicit ClosingDialog(CWnd* parent) : CNonResizableDialog(IDD_UI_TEST_DIALOG, parent) {}
};

TEST_F(FrameTest, DialogRegistryKeysByTheDialogsAddressAndClosesThemAll) {
  ClosingDialog dialog(&frame);
  ASSERT_TRUE(dialog.Create(IDD_UI_TEST_DIALOG, &frame));
  dialog.ShowWindow(SW_SHOW);
  // An address above 4 GB must register and unregister under the same key.
  CWnd* high = reinterpret_cast<CWnd*>((uintptr_t)0x7FF612345678ULL);
  EXPECT_FALSE(frame.RegisterModelessDialog(nullptr));
  EXPECT_TRUE(frame.RegisterModelessDialog(&dialog));
  EXPECT_FALSE(frame.RegisterModelessDialog(&dialog));
  EXPECT_TRUE(frame.HasModelessDialogs());
  EXPECT_FALSE(frame.UnregisterModelessDialog(high));
  ::EnableWindow(::GetDlgItem(dialog.m_hWnd, IDCANCEL), FALSE);
  ::EnableWindow(::GetDlgItem(dialog.m_hWnd, 8), FALSE);
  EXPECT_TRUE(frame.CloseAllModelessDialogs());
  // The close request enables Cancel and Close and closes the dialog (its Cancel ends it).
  ASSERT_TRUE(gui::PumpUntil([&] { return !dialog.IsWindowVisible(); }));
  EXPECT_EQ(IDCANCEL, dialog.GetModalResult());
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDCANCEL)));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, 8)));
  EXPECT_TRUE(frame.UnregisterModelessDialog(&dialog));
  EXPECT_FALSE(frame.HasModelessDialogs());
  EXPECT_FALSE(frame.CloseAllModelessDialogs());
  dialog.DestroyWindow();
}

class ForwardingTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    CRect area;
    frame.GetClientAreaRect(&area);
    ASSERT_TRUE(outer.Make(&frame, CRect(area.left + 20, area.top + 20, area.left + 320, area.top + 220), 301));
    ASSERT_TRUE(inner.Make(&outer, CRect(50, 50, 150, 150), 302));
    gui::PumpPending();
  }
  RecordingStatic outer, inner;
};

TEST_F(ForwardingTest, ClicksReachTheDeepestStaticChildInItsOwnCoordinates) {
  realinput::ClickAt(inner.m_hWnd, 10, 20);
  ASSERT_TRUE(gui::PumpUntil([&] { return inner.Count(WM_LBUTTONUP) == 1; }));
  EXPECT_EQ(1, inner.Count(WM_LBUTTONDOWN));
  EXPECT_EQ(0, outer.Count(WM_LBUTTONDOWN));
  for (const RecordingStatic::Seen& s : inner.seen)
    if (s.message == WM_LBUTTONDOWN) {
      EXPECT_EQ(CPoint(10, 20), s.point);
    }

  // A right click in the outer window, beside the inner one.
  realinput::MoveTo(realinput::ScreenPoint(outer.m_hWnd, 200, 10).x, realinput::ScreenPoint(outer.m_hWnd, 200, 10).y);
  realinput::RightDown();
  realinput::RightUp();
  ASSERT_TRUE(gui::PumpUntil([&] { return outer.Count(WM_RBUTTONUP) == 1; }));
  EXPECT_EQ(1, inner.Count(WM_LBUTTONDOWN));
}

TEST_F(ForwardingTest, DisabledWindowsAreSkippedAndWheelsDoNotLoop) {
  inner.EnableWindow(FALSE);
  realinput::ClickAt(inner.m_hWnd, 10, 20);
  ASSERT_TRUE(gui::PumpUntil([&] { return outer.Count(WM_LBUTTONUP) == 1; }));
  EXPECT_EQ(0, inner.Count(WM_LBUTTONDOWN));

  // The outer window leaves the wheel to its default processing, which hands it back up to the
  // frame; the frame must not send it down again.
  // The wheel goes to the window with the focus: the frame, under the cursor over the child.
  frame.SetForegroundWindow();
  frame.SetFocus();
  realinput::Wheel(-120);
  ASSERT_TRUE(gui::PumpUntil([&] { return outer.Count(WM_MOUSEWHEEL) >= 1; }));
  // A bounded pump: a wheel going round in circles must fail the test, not hang it.
  MSG msg;
  for (int i = 0; i < 200 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) ::DispatchMessageA(&msg);
  EXPECT_EQ(1, outer.Count(WM_MOUSEWHEEL));
}

TEST_F(ForwardingTest, NothingIsForwardedWhereNoChildLies) {
  CRect area;
  frame.GetClientAreaRect(&area);
  POINT p = realinput::ScreenPoint(frame.m_hWnd, area.right - 10, area.bottom - 10);
  EXPECT_EQ(nullptr, frame.GetMouseForwarder()->FindTarget(p));
  EXPECT_FALSE(frame.GetMouseForwarder()->ForwardMouse(WM_LBUTTONDOWN, 0, CPoint(area.right - 10, area.bottom - 10)));
}

class SplitterParent : public RecordingStatic {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> moves;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SPLITTER_MOVED) moves.push_back({wParam, lParam});
    return RecordingStatic::WindowProc(message, wParam, lParam);
  }
};

TEST_F(FrameTest, SplitterDragsBetweenItsLimitsAndTellsItsParent) {
  CRect area;
  frame.GetClientAreaRect(&area);
  SplitterParent pane;
  ASSERT_TRUE(pane.Make(&frame, CRect(area.left, area.top, area.left + 400, area.top + 400), 310));
  CSplitterWindow splitter;
  ASSERT_TRUE(splitter.Create(&pane, 311));
  // Without a stored ratio the bar goes to half the pane; limits 50 inside it.
  EXPECT_FALSE(frame.RestoreSplitterRatio(pane.m_hWnd, "Section", "Key", &splitter));
  EXPECT_EQ(200, splitter.GetPosition());
  EXPECT_EQ(50, splitter.m_nMinimum);
  EXPECT_EQ(350, splitter.m_nMaximum);
  CRect bar;
  splitter.GetRectInParent(&bar);
  EXPECT_EQ(CRect(0, 196, 400, 204), bar);
  // Eight one-pixel lines, light above and dark below (the pane paints first: it does not clip
  // its children).
  pane.UpdateWindow();
  gui::PumpPending();
  gui::Picture lines = gui::Capture(splitter.m_hWnd, true);
  const COLORREF kLines[8] = {0xFBF9F9, 0xE6DBDB, 0xD3CFCB, 0xD3CFCB, 0xD3CFCB, 0xB8B1A9, 0xA99F96, 0xD3CFCB};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(kLines[y], lines.ColorAt(200, y)) << y;

  POINT start = realinput::ScreenPoint(splitter.m_hWnd, 100, 4);
  realinput::MoveTo(start.x, start.y);
  realinput::LeftDown();
  ASSERT_TRUE(gui::PumpUntil([&] { return splitter.IsDragging(); }));
  realinput::MoveTo(start.x, start.y + 30);
  ASSERT_TRUE(gui::PumpUntil([&] { return splitter.GetPosition() == 230; }));
  ASSERT_TRUE(gui::PumpUntil([&] { return !pane.moves.empty(); }));
  EXPECT_EQ(230u, pane.moves.back().first);
  EXPECT_EQ(311, (int)pane.moves.back().second);
  // Onto the maximum: the bar stays and the cursor goes back onto the bar's centre line.
  size_t messages = pane.moves.size();
  realinput::MoveTo(start.x, start.y + 150);
  POINT centre = realinput::ScreenPoint(splitter.m_hWnd, 100, 4);
  ASSERT_TRUE(gui::PumpUntil([&] {
    POINT p;
    ::GetCursorPos(&p);
    return p.y == centre.y;
  }));
  EXPECT_EQ(230, splitter.GetPosition());
  // The cursor's way back onto the bar may report the unchanged position; nothing else is sent.
  for (size_t i = messages; i < pane.moves.size(); ++i) EXPECT_EQ(230u, pane.moves[i].first);
  realinput::LeftUp();
  ASSERT_TRUE(gui::PumpUntil([&] { return !splitter.IsDragging(); }));
  EXPECT_EQ(nullptr, ::GetCapture());
}

}  // namespace
