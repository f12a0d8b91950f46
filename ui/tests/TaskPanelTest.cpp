// The task panel in the main display under Wine: hover and clicks through real mouse input and
// the frame's forwarding, the 30-millisecond expand animation stepped on the window's thread,
// the scroll bar that widens the strip, and the container around it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ui/ApplicationMainFrame.h"
#include "ui/TaskPanelBase.h"
#include "ui/TaskPanelControlBase.h"
#include "ui/TaskPanelControlContainer.h"
#include "ui/tests/RealInput.h"

namespace {

class WheelFrame : public CApplicationMainFrame {
 protected:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(WheelFrame, CApplicationMainFrame)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

// Six 20-pixel images in plain colours.
void MakeImages(CImageList* list) {
  list->Create(20, 20, ILC_COLOR32, 6, 0);
  HDC screen = ::GetDC(nullptr);
  for (int i = 0; i < 6; ++i) {
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT r = {0, 0, 20, 20};
    HBRUSH brush = ::CreateSolidBrush(RGB(40 * i, 120, 200 - 30 * i));
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ImageList_Add(list->m_hImageList, bitmap, nullptr);
    ::DeleteObject(bitmap);
  }
  ::ReleaseDC(nullptr, screen);
}

class TestTaskPanel : public CTaskPanelBase {
 public:
  std::vector<int> clicked;
  std::vector<std::string> steps;  // visible flags of the animated group after each step
  CTaskPanelGroup* watched = nullptr;
  bool accept = true;
  int extraItems = 0;

  bool BuildGroups() override {
    MakeImages(&m_itemImages);
    CTaskPanelGroup* accounts = AddGroup(CKeelString("Accounts"));
    accounts->AddItem("Checking", 1, 0);
    accounts->AddItem("Savings", 2, 1);
    accounts->AddItem("Visa", 3, 2);
    CTaskPanelGroup* reports = AddGroup(CKeelString("Reports"));
    reports->AddItem("Income", 10, 3);
    for (int i = 0; i < extraItems; ++i) reports->AddItem(CKeelString("More"), 100 + i, 4);
    return true;
  }
  bool Reposition() override {
    RECT r;
    m_pHost->GetTaskPanelRect(&r);
    MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    return true;
  }
  bool OnItemClicked(int itemId) override {
    clicked.push_back(itemId);
    if (accept) SelectItem(itemId);
    return accept;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = CTaskPanelBase::WindowProc(message, wParam, lParam);
    if (message == WM_TASKPANEL_STEP && watched) {
      std::string v;
      for (int32_t i = 0; i < watched->GetItemCount(); ++i) v += watched->GetItem(i)->m_bVisible ? '1' : '0';
      steps.push_back(v);
    }
    return result;
  }
};

class TaskPanelTest : public ::testing::Test {
 protected:
  void Build(int extraItems = 0) {
    ASSERT_TRUE(frame.Create(nullptr, "Tasks", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
    display.m_pFrame = &frame;
    ASSERT_TRUE(display.Create(&frame, 500));
    panel.SetMainFrame(&frame);
    panel.m_pHost = &display;
    panel.extraItems = extraItems;
    display.m_pTaskPanel = &panel;
    ASSERT_TRUE(panel.Create(&display, 501));
    display.Layout();
    gui::PumpPending();
    panel.Redraw();
  }
  void TearDown() override {
    display.m_pTaskPanel = nullptr;
    if (frame.IsWindowValid()) frame.DestroyWindow();
    gui::PumpPending();
  }
  POINT Centre(CTaskPanelItem* item) {
    return realinput::ScreenPoint(panel.m_hWnd, item->m_rect.left + 40, item->m_rect.top + item->m_nHeight / 2);
  }
  static int Count(const gui::Picture& p, const KeelRect& r, COLORREF colour) {
    RECT area = {r.left, r.top, r.right, r.bottom};
    return p.CountColor(area, colour);
  }
  WheelFrame frame;
  CTaskPanelControlContainer display;
  TestTaskPanel panel;
};

// The panel's own settings: the margin its layout starts from, and the font it builds, which
// WM_GETFONT answers.
TEST_F(TaskPanelTest, MarginAndFontAreThePanels) {
  Build();
  EXPECT_EQ(5, panel.GetMargin());
  ASSERT_TRUE(panel.CalculateLayout());
  const int height = panel.GetLayout()->GetLayoutRect().Height();
  panel.SetMargin(9);
  ASSERT_TRUE(panel.CalculateLayout());
  EXPECT_EQ(height + 2 * 4, panel.GetLayout()->GetLayoutRect().Height());  // counted twice
  panel.SetFontHeight(17);
  ASSERT_TRUE(panel.CreateFont(true, true, true));
  LOGFONTA lf = {};
  ASSERT_TRUE(::GetObjectA((HGDIOBJ)panel.SendMessage(WM_GETFONT), sizeof lf, &lf));
  EXPECT_EQ(17, lf.lfHeight);
  EXPECT_EQ(700, lf.lfWeight);
  EXPECT_EQ(1, lf.lfUnderline);
  EXPECT_EQ(CLEARTYPE_QUALITY, lf.lfQuality);
  EXPECT_STREQ("MS Shell Dlg", lf.lfFaceName);
  EXPECT_EQ(0xC80000u, *panel.GetHotTextColor());
  EXPECT_EQ(20, panel.GetImageSize()->cy);
}

TEST_F(TaskPanelTest, HoverAndClickArriveThroughTheFrame) {
  Build();
  CTaskPanelItem* savings = panel.FindItem(2);
  ASSERT_GT(savings->m_rect.Height(), 0);
  POINT p = Centre(savings);
  realinput::MoveTo(p.x, p.y);
  ASSERT_TRUE(gui::PumpUntil([&] { return panel.GetHotItem() == savings; }));
  gui::Picture hot = gui::Capture(panel.m_hWnd, true);
  EXPECT_GT(Count(hot, savings->m_rect, 0xC80000), 10);  // hot text and its underline

  realinput::LeftDown();
  realinput::LeftUp();
  ASSERT_TRUE(gui::PumpUntil([&] { return panel.GetSelectedItem() == savings; }));
  EXPECT_EQ(std::vector<int>{2}, panel.clicked);
  gui::Picture selected = gui::Capture(panel.m_hWnd, true);
  EXPECT_GT(Count(selected, savings->m_rect, 0xB3FFC6), 100);
  // Clicking the selected item again does not ask the application.
  realinput::LeftDown();
  realinput::LeftUp();
  for (int i = 0; i < 10; ++i) gui::PumpPending();
  EXPECT_EQ(1u, panel.clicked.size());
  // Leaving the panel drops the hot item and the capture.
  POINT out = realinput::ScreenPoint(display.m_hWnd, 500, 300);
  realinput::MoveTo(out.x, out.y);
  ASSERT_TRUE(gui::PumpUntil([&] { return ::GetCapture() != panel.m_hWnd; }));
  EXPECT_EQ(nullptr, panel.GetHotItem());
}

TEST_F(TaskPanelTest, HeaderClickCollapsesAndExpandsStepByStepOnTheWindowThread) {
  Build();
  CTaskPanelGroup* accounts = panel.FindGroupByTitle("Accounts");
  panel.watched = accounts;
  POINT header = realinput::ScreenPoint(panel.m_hWnd, accounts->m_headerRect.left + 30, accounts->m_headerRect.top + 8);
  realinput::MoveTo(header.x, header.y);
  realinput::LeftDown();
  realinput::LeftUp();
  ASSERT_TRUE(gui::PumpUntil([&] { return !accounts->m_bExpanded; }));
  EXPECT_EQ((std::vector<std::string>{"011", "001", "111"}), panel.steps);
  EXPECT_FALSE(panel.GetAnimationTimer()->IsEnabled());

  panel.steps.clear();
  auto start = std::chrono::steady_clock::now();
  realinput::LeftDown();
  realinput::LeftUp();
  ASSERT_TRUE(gui::PumpUntil([&] { return panel.steps.size() == 3; }));
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // The first step comes at once, the next two 30 ms apart; the last item shows first.
  EXPECT_EQ((std::vector<std::string>{"001", "011", "111"}), panel.steps);
  EXPECT_GE(elapsed.count(), 55);
  EXPECT_TRUE(accounts->m_bExpanded);
}

TEST_F(TaskPanelTest, RemovingGroupsDuringAnAnimationStopsItFirst) {
  Build();
  CTaskPanelGroup* accounts = panel.FindGroupByTitle("Accounts");
  ASSERT_TRUE(panel.OnGroupCollapsed(accounts));
  EXPECT_TRUE(panel.GetLayout()->IsAnimating());
  EXPECT_TRUE(panel.RemoveAllGroups());
  EXPECT_FALSE(panel.GetAnimationTimer()->IsEnabled());
  for (int i = 0; i < 5; ++i) gui::PumpUntil([] { return false; }, 40);  // steps still queued find nothing
  EXPECT_EQ(0, panel.GetGroupCount());
}

TEST_F(TaskPanelTest, ScrollBarWidensTheStripWhileItShows) {
  Build(30);  // content far taller than the panel
  CScrollBar* bar = panel.GetScrollBar();
  ASSERT_TRUE(bar->IsWindowVisible());
  CRect barRect;
  bar->GetWindowRect(&barRect);
  EXPECT_EQ(255 + barRect.Width(), display.m_nTaskPanelWidth);
  RECT strip;
  display.GetTaskPanelRect(&strip);
  EXPECT_EQ(255 + barRect.Width(), strip.right - strip.left);

  // The wheel over the panel moves 25 pixels per message, whatever its size.
  POINT p = realinput::ScreenPoint(panel.m_hWnd, 40, 40);
  realinput::MoveTo(p.x, p.y);
  frame.SetForegroundWindow();
  frame.SetFocus();
  realinput::Wheel(-360);
  ASSERT_TRUE(gui::PumpUntil([&] { return panel.GetScrollPosition() == 25; }));
  panel.SendMessage(WM_VSCROLL, SB_PAGEDOWN, (LPARAM)bar->m_hWnd);
  EXPECT_EQ(75, panel.GetScrollPosition());
  // The thumb is as long as the share of the content in view; the bar's end shows the last item.
  CRect client;
  panel.GetClientRect(&client);
  const int content = panel.GetLayout()->GetLayoutRect().Height();
  SCROLLBARINFO shown = {};
  shown.cbSize = sizeof shown;
  ASSERT_TRUE(::GetScrollBarInfo(bar->m_hWnd, OBJID_CLIENT, &shown));
  const int arrow = ::GetSystemMetrics(SM_CYVSCROLL);
  const int track = shown.rcScrollBar.bottom - shown.rcScrollBar.top - 2 * arrow;
  EXPECT_NEAR(track * client.Height() / content, shown.xyThumbBottom - shown.xyThumbTop, 3);
  panel.SendMessage(WM_VSCROLL, SB_BOTTOM, (LPARAM)bar->m_hWnd);
  EXPECT_EQ(content - client.Height(), panel.GetScrollPosition());

  // Room enough: the bar goes, the position returns to 0 and the strip narrows back.
  panel.GetLayout()->FindGroupByTitle("Reports")->RemoveAllItems();
  panel.UpdateScrollBar();
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_EQ(0, panel.GetScrollPosition());
  EXPECT_EQ(255, display.m_nTaskPanelWidth);
}

class EmptyPanel : public CTaskPanelControlBase {};

TEST_F(TaskPanelTest, ContainerRectanglesAndTheCurrentPanel) {
  CTaskPanelControlContainer lone;
  RECT r = {1, 2, 3, 4};
  lone.GetClientPanelRect(&r);
  EXPECT_EQ(1, r.left);  // no frame, no window: untouched
  EXPECT_FALSE(lone.CloseClientPanel());

  Build();
  CRect client;
  display.GetClientRect(&client);
  RECT panelRect;
  display.GetClientPanelRect(&panelRect);
  EXPECT_EQ(255, panelRect.left);
  EXPECT_EQ(client.right, panelRect.right);
  // With no panel shown, the right-hand area is painted in the container's colour.
  gui::Picture empty = gui::Capture(display.m_hWnd, true);
  EXPECT_EQ((COLORREF)0xF4EEEE, empty.ColorAt(client.right - 20, client.bottom - 20));

  EmptyPanel* current = new EmptyPanel;
  current->m_pMainFrame = &frame;
  current->m_pHost = &display;
  ASSERT_TRUE(current->CreateControl(&display, 502));
  display.m_pCurrentPanel = current;
  display.Layout();
  CRect shown;
  current->GetWindowRect(&shown);
  display.ScreenToClient(&shown);
  EXPECT_EQ(255, shown.left);
  EXPECT_EQ((COLORREF)0xF4EEEE, current->GetBackgroundColor());
  panel.SelectItem(1);
  EXPECT_TRUE(display.CanClosePanel());
  EXPECT_TRUE(display.CloseClientPanel());
  EXPECT_EQ(nullptr, display.m_pCurrentPanel);
  EXPECT_EQ(nullptr, panel.GetSelectedItem());
}

}  // namespace
