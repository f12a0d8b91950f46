// Windows of system classes are subclassed when they are created: the class name stays, and the
// object's map sees the window's very first messages.
#include <gtest/gtest.h>

#include "platform/framework/Controls.h"

namespace {

class CreationWatcher : public CWnd {
 public:
  bool sawCreate = false;
  int clicks = 0;

 protected:
  // Passes the message on to the window's previous procedure and returns its answer; a result of
  // -1 from WM_CREATE would make the creation fail.
  int OnCreate(LPCREATESTRUCT cs) {
    sawCreate = true;
    return (int)Default();
  }
  LRESULT OnClick(WPARAM, LPARAM) {
    ++clicks;
    return Default();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CreationWatcher, CWnd)
  ON_WM_CREATE()
  ON_MESSAGE(WM_LBUTTONDOWN, OnClick)
END_MESSAGE_MAP()

TEST(Subclass, SystemClassesKeepTheirNameAndReachTheMap) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  struct Case { const char* cls; const char* expected; };
  // Only the beginning of the name is compared. With no class given, the framework uses a class of
  // its own whose name starts with "Keel:".
  const Case cases[] = {{"STATIC", "Static"}, {"EDIT", "Edit"}, {nullptr, "Keel:"}};
  UINT id = 10;
  for (const Case& c : cases) {
    CreationWatcher w;
    ASSERT_TRUE(w.Create(c.cls, "x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, id++));
    char name[64] = {};
    ::GetClassNameA(w.m_hWnd, name, sizeof name);
    EXPECT_EQ(0, _strnicmp(name, c.expected, strlen(c.expected))) << name;
    // WM_CREATE is sent while the window is still being created, so hooking it after the creation
    // call returned would be too late.
    EXPECT_TRUE(w.sawCreate) << c.expected;
    w.SendMessage(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(1, w.clicks);
    // Ends the window before its object goes out of scope at the end of the pass.
    w.DestroyWindow();
  }
}

TEST(Subclass, DialogItemsCanBeSubclassedAndReleased) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  // Created by the plain API, so no object belongs to it yet. For a child window the menu argument
  // carries the id, here 42.
  HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, host.m_hWnd, (HMENU)42,
                                nullptr, nullptr);
  CreationWatcher item;
  ASSERT_TRUE(item.SubclassDlgItem(42, &host));
  EXPECT_EQ(edit, item.m_hWnd);
  EXPECT_EQ(&item, CWnd::FromHandlePermanent(edit));
  ::SendMessageA(edit, WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(1, item.clicks);
  // Releasing gives the handle back and leaves the window alive: the next click still reaches the
  // edit but no longer the object, so the count stays at 1.
  EXPECT_EQ(edit, item.UnsubclassWindow());
  ::SendMessageA(edit, WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(1, item.clicks);
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(edit));
}

}  // namespace
