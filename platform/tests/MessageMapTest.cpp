// Message maps: lookup walks from the most derived class to its bases, and each handler gets
// its arguments decoded from wParam and lParam.
#include <gtest/gtest.h>

#include <string>

#include "platform/framework/Wnd.h"

namespace {

// Sends messages to a two-level window class and checks which handler ran, what it returned and
// what arguments it saw. Both classes have their own message map, and the derived map names the
// base as the place where lookup continues. Handlers append to a shared log or store their decoded
// arguments in fields, which the tests compare after each synchronous SendMessage. The log
// therefore has to be cleared before each case.
const UINT kBaseOnly = WM_USER + 1;
const UINT kBoth = WM_USER + 2;

class BaseWnd : public CWnd {
 public:
  std::string log;
  // The closing semicolon separates entries, so a second handler running for the same message
  // would show up as extra text and fail the exact comparison.
  void Record(const std::string& s) { log += s + ";"; }

 protected:
  LRESULT OnBaseOnly(WPARAM w, LPARAM) { Record("base-only:" + std::to_string(w)); return 11; }
  LRESULT OnBothInBase(WPARAM, LPARAM) { Record("both:base"); return 12; }
  void OnBaseCommand() { Record("cmd100:base"); }
  void OnSharedCommand() { Record("cmd101:base"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
  ON_MESSAGE(kBaseOnly, OnBaseOnly)
  ON_MESSAGE(kBoth, OnBothInBase)
  ON_COMMAND(100, OnBaseCommand)
  ON_COMMAND(101, OnSharedCommand)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
 public:
  // Starting values that none of the sent messages carry, so a handler that never ran cannot pass
  // for one that did.
  int sizeType = -1, cx = -1, cy = -1;
  CPoint click{-999, -999};
  short wheel = 0;

 protected:
  LRESULT OnBothInDerived(WPARAM, LPARAM) { Record("both:derived"); return 22; }
  void OnDerivedCommand() { Record("cmd101:derived"); }
  void OnRange(UINT id) { Record("range:" + std::to_string(id)); }
  void OnSize(UINT type, int w, int h) { sizeType = (int)type; cx = w; cy = h; }
  void OnLButtonDown(UINT, CPoint p) { click = p; }
  BOOL OnMouseWheel(UINT, short delta, CPoint) { wheel = delta; return TRUE; }
  DECLARE_MESSAGE_MAP()
};

// kBaseOnly and command 100 have no entry here, so they are found in BaseWnd's map; kBoth and
// command 101 appear in both maps, and the entry here is met first.
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
  ON_MESSAGE(kBoth, OnBothInDerived)
  ON_COMMAND(101, OnDerivedCommand)
  ON_COMMAND_RANGE(200, 209, OnRange)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "map", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
  }
  DerivedWnd wnd;
};

TEST_F(MessageMapTest, DerivedEntriesWinAndBaseEntriesStillAnswer) {
  // The result is checked along with the log: 22 rather than 12 shows that the derived handler's
  // return value reached the sender.
  struct Case { UINT message; WPARAM wParam; LRESULT result; const char* log; };
  const Case cases[] = {
      {kBaseOnly, 7, 11, "base-only:7;"},
      {kBoth, 0, 22, "both:derived;"},
      {WM_USER + 3, 0, 0, ""},  // nobody handles it: default processing
  };
  for (const Case& c : cases) {
    wnd.log.clear();
    EXPECT_EQ(c.result, wnd.SendMessage(c.message, c.wParam, 0)) << c.message;
    EXPECT_EQ(c.log, wnd.log) << c.message;
  }
}

TEST_F(MessageMapTest, CommandsRouteToTheMostDerivedHandlerAndRanges) {
  struct Case { WPARAM id; const char* log; };
  // 205 lies within the range 200 to 209 and its handler receives the actual id; 210 is one past
  // the end and must leave the log empty.
  const Case cases[] = {{100, "cmd100:base;"}, {101, "cmd101:derived;"}, {205, "range:205;"}, {210, ""}};
  for (const Case& c : cases) {
    wnd.log.clear();
    // The id sits in the low word; a zero high word and zero lParam give the form a menu command
    // has.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    EXPECT_EQ(c.log, wnd.log) << c.id;
  }
}

TEST_F(MessageMapTest, ArgumentsAreDecodedBySignature) {
  // Width travels in the low word of lParam and height in the high word.
  wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(321, 123));
  EXPECT_EQ(SIZE_RESTORED, wnd.sizeType);
  EXPECT_EQ(321, wnd.cx);
  EXPECT_EQ(123, wnd.cy);
  // Client coordinates left of or above the window are negative 16-bit values.
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -7));
  EXPECT_EQ(CPoint(-5, -7), wnd.click);
  // The wheel delta is the high word of wParam: -120 is stored as 0xFF88 and must be read back as
  // a signed 16-bit value, or it would come out as 65416.
  wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(10, 10));
  EXPECT_EQ(-120, wnd.wheel);
}

TEST_F(MessageMapTest, HandleMapFindsTheObjectUntilTheWindowIsGone) {
  // The handle is copied first because DestroyWindow clears m_hWnd, and the last lookup needs the
  // old value.
  HWND hWnd = wnd.m_hWnd;
  EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(hWnd));
  wnd.DestroyWindow();
  EXPECT_EQ(nullptr, wnd.m_hWnd);
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

}  // namespace
