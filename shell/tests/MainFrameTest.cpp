// The main frame without its window: closing the registered dialogs.
#include <gtest/gtest.h>

#include "platform/framework/Geometry.h"
#include "platform/harness/GuiHarness.h"
#include "shell/MainFrame.h"

namespace {

// A registered window that, like the program's dialogs, leaves the registry as it closes.
class CRegisteredWindow : public CWnd {
 public:
  explicit CRegisteredWindow(CMainFrame* frame) : m_pFrame(frame) {}
  bool Open() {
    if (!CreateEx(0, nullptr, "Registered", WS_POPUP | WS_VISIBLE, CRect(10, 10, 110, 60), nullptr, 0)) return false;
    return m_pFrame->RegisterModelessDialog(this);
  }

 protected:
  void OnClose() {
    m_pFrame->UnregisterModelessDialog(this);
    DestroyWindow();
  }
  CMainFrame* m_pFrame;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRegisteredWindow, CWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST(MainFrameTest, EveryRegisteredDialogIsClosedAlsoWhenEachLeavesTheRegistry) {
  CMainFrame frame;
  CRegisteredWindow first(&frame), second(&frame), third(&frame);
  ASSERT_TRUE(first.Open());
  ASSERT_TRUE(second.Open());
  ASSERT_TRUE(third.Open());
  const HWND windows[] = {first.m_hWnd, second.m_hWnd, third.m_hWnd};
  EXPECT_TRUE(frame.CloseOpenWindows());
  gui::PumpPending();
  for (HWND window : windows) EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(frame.HasModelessDialogs());
  EXPECT_FALSE(frame.CloseOpenWindows());
}

}  // namespace
