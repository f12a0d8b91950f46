// The harness drives windows through the system's input queue: hit-testing, cursor messages,
// activation, focus and key state take part as they do for a user.
#include <gtest/gtest.h>

#include "platform/framework/Controls.h"
#include "platform/framework/Dc.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "platform/framework/Menu.h"
#include "platform/harness/GuiHarness.h"

namespace {

// Each handler overwrites or counts into plain public fields, so a test sends input first and then
// reads what arrived here.
class InputRecorder : public CWnd {
 public:
  int downs = 0;
  int setCursors = 0;
  CPoint lastDown;
  bool ctrlHeldAtKey = false;
  UINT lastKey = 0;

 protected:
  void OnLButtonDown(UINT, CPoint p) {
    ++downs;
    lastDown = p;
  }
  // Only the arrival of the message is recorded. FALSE tells the system that no cursor was set
  // here.
  BOOL OnSetCursor(CWnd*, UINT, UINT) {
    ++setCursors;
    return FALSE;
  }
  void OnKeyDown(UINT key, UINT, UINT) {
    lastKey = key;
    // GetKeyState answers for the message being handled, not for the keyboard at some later
    // moment, so it is read inside the handler. The high bit marks a key that is down, which makes
    // the SHORT negative.
    ctrlHeldAtKey = ::GetKeyState(VK_CONTROL) < 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(InputRecorder, CWnd)
  ON_WM_LBUTTONDOWN()   // void OnLButtonDown(UINT, CPoint)
  ON_WM_SETCURSOR()     // BOOL OnSetCursor(CWnd*, UINT, UINT)
  ON_WM_KEYDOWN()       // void OnKeyDown(UINT, UINT, UINT)
END_MESSAGE_MAP()

TEST(UserInput, AStaticIsTransparentToClicksWhichReachTheWindowBeneath) {
  InputRecorder host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 340, 240),
                            nullptr, 0));
  CStatic label;
  // The label starts at (20, 30) in the host's client area, so a click at (10, 5) within it must
  // reach the host as (30, 35).
  ASSERT_TRUE(label.Create("label", WS_CHILD | WS_VISIBLE, CRect(20, 30, 120, 60), &host, 10));
  EXPECT_EQ(HTTRANSPARENT, (int)label.SendMessage(WM_NCHITTEST, 0, 0));

  gui::Click(label.m_hWnd, 10, 5);
  EXPECT_EQ(1, host.downs);
  EXPECT_EQ(CPoint(30, 35), host.lastDown);  // the host's own client coordinates
  // The number of cursor messages depends on how the mouse moves, so the test asks only for at
  // least one.
  EXPECT_GT(host.setCursors, 0);
  host.DestroyWindow();
}

TEST(UserInput, KeysCarryTheModifierState) {
  InputRecorder host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 340, 240),
                            nullptr, 0));
  gui::PostKey(host.m_hWnd, 'G', VK_CONTROL);
  gui::SettleInput();
  EXPECT_EQ((UINT)'G', host.lastKey);
  EXPECT_TRUE(host.ctrlHeldAtKey);
  // The flag is still true from the first key, so it turns false only if this second key arrives
  // and finds Ctrl released.
  gui::PostKey(host.m_hWnd, 'G');
  gui::SettleInput();
  EXPECT_FALSE(host.ctrlHeldAtKey);
  host.DestroyWindow();
}

// The casts pick the overload, since a bare nullptr would fit several of them. The pen at the end
// covers the other side: a live object yields its real handle.
TEST(UserInput, SafeHandlesOfNullObjectsAreNull) {
  EXPECT_EQ(nullptr, GetSafeHwnd(static_cast<const CWnd*>(nullptr)));
  EXPECT_EQ(nullptr, GetSafeHdc(static_cast<const CDC*>(nullptr)));
  EXPECT_EQ(nullptr, GetSafeHmenu(static_cast<const CMenu*>(nullptr)));
  EXPECT_EQ(nullptr, GetSafeHandle(static_cast<const CGdiObject*>(nullptr)));
  EXPECT_EQ(nullptr, GetSafeHandle(static_cast<const CImageList*>(nullptr)));
  CPen pen;
  ASSERT_TRUE(pen.CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
  EXPECT_EQ(pen.m_hObject, GetSafeHandle(&pen));
}

TEST(UserInput, DetachGivesASubclassedWindowItsOwnProcedureBack) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  // Created through the plain system call, so the edit starts with its class's own procedure and
  // no CWnd attached.
  HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 80, 20, host.m_hWnd, (HMENU)42,
                                nullptr, nullptr);
  LONG_PTR original = ::GetWindowLongPtrA(edit, GWLP_WNDPROC);
  {
    CWnd item;
    ASSERT_TRUE(item.SubclassWindow(edit));
    EXPECT_NE(original, ::GetWindowLongPtrA(edit, GWLP_WNDPROC));
    // Detach must return the handle while item is still in scope. The checks after the block then
    // show that the edit outlives the object that subclassed it.
    EXPECT_EQ(edit, item.Detach());
  }
  EXPECT_EQ(original, ::GetWindowLongPtrA(edit, GWLP_WNDPROC));
  // The edit still behaves as one: its text can be set and read.
  ::SetWindowTextA(edit, "kept");
  char text[16] = {};
  ::GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ("kept", text);
  // Destroying the host also destroys the edit, its child window.
  host.DestroyWindow();
}

}  // namespace
