// The application's idle pass and pre-translation.
#include <gtest/gtest.h>

#include "platform/framework/ControlBar.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/WinApp.h"

namespace {

// Counts the idle kicks and the messages offered to it; consume makes it claim a message, which
// must end the walk up the parents.
class CountingWnd : public CWnd {
 public:
  int kicks = 0;
  int pretranslated = 0;
  bool consume = false;
  BOOL PreTranslateMessage(MSG*) override {
    ++pretranslated;
    return consume;
  }

 protected:
  LRESULT OnKickIdle(WPARAM, LPARAM) { ++kicks; return 0; }
  DECLARE_MESSAGE_MAP()
};

// Without this entry WM_KICKIDLE would not reach OnKickIdle and kicks would stay 0.
BEGIN_MESSAGE_MAP(CountingWnd, CWnd)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

class CountingBar : public CControlBar {
 public:
  CWnd* lastTarget = nullptr;
  void OnUpdateCmdUI(CWnd* target, BOOL) override { lastTarget = target; }
};

// Returns FALSE each time, so a message that climbs this far is counted but not consumed.
class CountingFrame : public CFrameWnd {
 public:
  int pretranslated = 0;
  BOOL PreTranslateMessage(MSG*) override {
    ++pretranslated;
    return FALSE;
  }
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.Create(nullptr, "app", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    app.m_pMainWnd = &frame;
    ASSERT_TRUE(holder.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 1));
    ASSERT_TRUE(plain.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 2));
    ASSERT_TRUE(bar.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_TOOLBAR));
    // Only holder asks for idle kicks; plain is created alike without asking, so its count must
    // stay 0.
    holder.SetWantsKickIdle(true);
  }
  void TearDown() override {
    // Cleared first so that the application does not keep pointing at a frame whose window is
    // gone. Destroying the frame destroys its child windows too.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
  }
  CWinApp app;
  CountingFrame frame;
  CountingWnd holder, plain;
  CountingBar bar;
};

TEST_F(AppTest, IdlePassKicksWindowsWithCommandBarsAndUpdatesBars) {
  // The first pass does the work and asks for another; the pass with count 1 ends the idle work.
  EXPECT_TRUE(app.OnIdle(0));
  EXPECT_EQ(1, holder.kicks);
  EXPECT_EQ(0, plain.kicks);
  EXPECT_EQ(&frame, bar.lastTarget);
  EXPECT_FALSE(app.OnIdle(1));  // nothing more to do
}

TEST_F(AppTest, PreTranslationWalksUpToTheMainWindow) {
  // Addressed to the child, so the walk starts at holder and reaches the frame only if holder
  // declines.
  MSG msg = {holder.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_FALSE(app.PreTranslateMessage(&msg));
  EXPECT_EQ(1, holder.pretranslated);
  EXPECT_EQ(1, frame.pretranslated);
  holder.consume = true;
  EXPECT_TRUE(app.PreTranslateMessage(&msg));
  EXPECT_EQ(1, frame.pretranslated);  // consumed before it got there
}

}  // namespace
