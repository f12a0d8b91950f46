// The caption strip in a main frame under Wine: groups laid out and scrolled by whole groups
// with real clicks on its arrows (which reach the "STATIC" strip through the frame's
// forwarding), hot arrows under the real mouse, the tip after the mouse rests, the colours of
// its gradient, group boxes and bottom rule, and its height fitted to its controls.
#include <gtest/gtest.h>

#include "ui/ApplicationMainFrame.h"
#include "ui/ViewHeaderPanel.h"
#include "ui/tests/RealInput.h"
#include "ui/tests/UiTestResource.h"

namespace {

const COLORREF kLeft = RGB(200, 30, 30), kRight = RGB(30, 160, 30), kLeftHot = RGB(250, 120, 0),
               kRightHot = RGB(0, 90, 250);

class TestStrip : public CViewHeaderPanel {
 public:
  int scrolled = 0;
  int hotChanges = 0;
  bool LoadArrowImages() override {
    m_arrowImages.Create(14, 24, ILC_COLOR24, 4, 0);
    HDC screen = ::GetDC(nullptr);
    for (COLORREF c : {kLeft, kRight, kLeftHot, kRightHot}) {
      HDC dc = ::CreateCompatibleDC(screen);
      HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 14, 24);
      HGDIOBJ old = ::SelectObject(dc, bitmap);
      RECT r = {0, 0, 14, 24};
      HBRUSH brush = ::CreateSolidBrush(c);
      ::FillRect(dc, &r, brush);
      ::DeleteObject(brush);
      ::SelectObject(dc, old);
      ::DeleteDC(dc);
      ImageList_Add(m_arrowImages.m_hImageList, bitmap, nullptr);
      ::DeleteObject(bitmap);
    }
    ::ReleaseDC(nullptr, screen);
    return true;
  }
  void OnScrolled() override { ++scrolled; }
  void MakeRightArrowHot() { m_bRightArrowHot = true; }
  void OnArrowHotChanged() override {
    ++hotChanges;
    RedrawWindow();
  }
};

class ViewHeaderPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.Create(nullptr, "Strip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(30, 30, 830, 630)));
    EXPECT_FALSE(strip.GetTipWindow()->IsWindowValid());  // no owner window yet, so no tip
    ASSERT_TRUE(strip.Create(&frame, 225));
    CRect area;
    frame.GetClientAreaRect(&area);
    top = area.top;
    strip.MoveWindow(area.left, top, 274, 80);
    const UINT titles[] = {IDS_UI_TEST_GROUP_DATES, IDS_UI_TEST_GROUP_ACCOUNTS, IDS_UI_TEST_GROUP_TOTALS};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(strip.AddGroup(titles[i], 100));
      ASSERT_TRUE(controls[i].Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &frame, 300 + i));
      strip.FindGroup((int)titles[i])->AddItem(&controls[i]);
    }
    strip.Relayout();
    strip.RedrawWindow();
    gui::PumpPending();
  }
  void TearDown() override {
    if (frame.IsWindowValid()) frame.DestroyWindow();
    gui::PumpPending();
  }
  void ClickArrow(bool right) {
    RECT r;
    right ? strip.GetRightArrowRect(&r) : strip.GetLeftArrowRect(&r);
    realinput::ClickAt(strip.m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  CApplicationMainFrame frame;
  TestStrip strip;
  CWnd controls[3];
  int top = 0;
};

TEST_F(ViewHeaderPanelTest, TipIsMadeWithTheStripAndGroupsAreKeyedByTitle) {
  ASSERT_TRUE(strip.GetTipWindow()->IsWindowValid());
  EXPECT_EQ(frame.m_hWnd, ::GetWindow(strip.GetTipWindow()->m_hWnd, GW_OWNER));
  EXPECT_FALSE(strip.AddGroup(0, 100));
  EXPECT_FALSE(strip.AddGroup(IDS_UI_TEST_GROUP_DATES, 50));
  EXPECT_STREQ("Accounts", strip.FindGroup(IDS_UI_TEST_GROUP_ACCOUNTS)->m_title.GetNarrowText());
  EXPECT_EQ(nullptr, strip.FindGroup(1));
}

TEST_F(ViewHeaderPanelTest, ArrowsScrollByWholeGroupsOnRealClicks) {
  EXPECT_TRUE(strip.GetGroup(1)->m_bVisible);
  EXPECT_FALSE(strip.GetGroup(2)->m_bVisible);
  EXPECT_FALSE(controls[2].IsWindowVisible());
  EXPECT_FALSE(controls[2].IsWindowEnabled());
  ASSERT_TRUE(strip.IsRightArrowShown());
  EXPECT_FALSE(strip.IsLeftArrowShown());

  ClickArrow(true);
  ASSERT_TRUE(gui::PumpUntil([&] { return strip.scrolled == 1; }));
  EXPECT_EQ(1, strip.GetFirstGroup());
  EXPECT_TRUE(strip.IsLeftArrowShown());
  RECT content;
  strip.GetContentRect(&content);
  EXPECT_EQ(content.left + 4, strip.GetGroup(1)->m_rect.left);
  EXPECT_FALSE(strip.GetGroup(0)->m_bVisible);
  EXPECT_TRUE(strip.GetGroup(2)->m_bVisible);
  EXPECT_TRUE(controls[2].IsWindowVisible());
  EXPECT_FALSE(controls[0].IsWindowVisible());

  strip.RedrawWindow();
  ClickArrow(false);
  ASSERT_TRUE(gui::PumpUntil([&] { return strip.scrolled == 2; }));
  EXPECT_EQ(0, strip.GetFirstGroup());
  strip.RedrawWindow();
  EXPECT_FALSE(strip.IsLeftArrowShown());
  // A click beside the arrows scrolls nothing.
  realinput::ClickAt(strip.m_hWnd, 60, 40);
  gui::PumpPending();
  EXPECT_EQ(2, strip.scrolled);
}

TEST_F(ViewHeaderPanelTest, HotArrowUnderTheMouseAndItsTipAfterARest) {
  strip.m_rightArrowTip = "More groups";
  strip.SetHoverTipsEnabled(true);
  RECT r;
  strip.GetRightArrowRect(&r);
  POINT arrow = realinput::ScreenPoint(strip.m_hWnd, r.left + 6, r.top + 10);
  realinput::MoveTo(arrow.x, arrow.y);
  ASSERT_TRUE(gui::PumpUntil([&] { return strip.IsRightArrowHot(); }));
  gui::Picture picture = gui::Capture(strip.m_hWnd, true);
  EXPECT_EQ(kRightHot, picture.ColorAt(r.left + 7, r.top + 12));

  // Resting: the tip comes at the first half-second tick that finds 1,500 ms at the point.
  ASSERT_TRUE(gui::PumpUntil([&] { return strip.GetTipWindow()->IsShown(); }, 4000));
  ASSERT_EQ(1u, strip.GetTipWindow()->GetLines().size());
  CKeelString line = strip.GetTipWindow()->GetLines()[0];
  EXPECT_STREQ("More groups", line.GetNarrowText());
  // One pixel further hides it.
  realinput::MoveTo(arrow.x + 1, arrow.y);
  ASSERT_TRUE(gui::PumpUntil([&] { return !strip.GetTipWindow()->IsShown(); }));
  // Off the arrow it is no longer hot.
  realinput::MoveTo(arrow.x - 40, arrow.y);
  ASSERT_TRUE(gui::PumpUntil([&] { return !strip.IsRightArrowHot(); }));
}

TEST_F(ViewHeaderPanelTest, GradientGroupBoxesAndBottomRule) {
  gui::Picture picture = gui::Capture(strip.m_hWnd, true);
  ASSERT_EQ(274, picture.width);
  const RECT& box = strip.GetGroup(0)->m_rect;
  struct Case { int x, y; COLORREF colour; };
  const Case cases[] = {
      {150, 0, 0xFEFEFE},                                // gradient top row
      {5, 78, 0xB7AFAC},                                 // bottom rule, dark line
      {5, 79, 0xDAD6D3},                                 // bottom rule, light line
      {box.left, (box.top + box.bottom) / 2, 0xB8B1A9},  // group frame
      {box.left + 1, box.bottom - 3, 0xB8B1A9},          // squared lower corner
      {box.left + 5, box.bottom - 21, 0xE7E0DE},         // band top row
  };
  for (const Case& c : cases) EXPECT_EQ(c.colour, picture.ColorAt(c.x, c.y)) << c.x << "," << c.y;
  // The right arrow shows in its normal image while no group beyond it fits.
  RECT r;
  strip.GetRightArrowRect(&r);
  EXPECT_EQ(kRight, picture.ColorAt(r.left + 7, r.top + 12));
}

TEST_F(ViewHeaderPanelTest, HeightFollowsTheTallestGroupOfControls) {
  controls[0].MoveWindow(20, top + 10, 80, 40);
  ASSERT_TRUE(strip.FitHeightToControls());
  CRect r;
  strip.GetWindowRect(&r);
  EXPECT_EQ(96, r.Height());
  EXPECT_EQ(274, r.Width());
}

}  // namespace

// On a monitor left of the primary one the rest point has a negative x: it still lies on the
// arrow, and the tip is shown.
TEST_F(ViewHeaderPanelTest, RestPointLeftOfTheScreenOriginShowsTheTip) {
  strip.m_rightArrowTip = "More groups";
  frame.MoveWindow(-790, 30, 800, 600);
  gui::PumpPending();
  strip.MakeRightArrowHot();
  RECT r;
  strip.GetRightArrowRect(&r);
  POINT rest = {r.left + 6, r.top + 10};
  strip.ClientToScreen(&rest);
  ASSERT_LT(rest.x, 0);
  strip.SendMessage(CViewHeaderPanel::kMouseRestMessage, 0, MAKELPARAM(rest.x, rest.y));
  EXPECT_TRUE(strip.GetTipWindow()->IsShown());
}
