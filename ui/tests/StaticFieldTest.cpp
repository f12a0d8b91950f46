// The read-only text field and the fading tooltip under Wine: real mouse and key input through
// the system's queue, the tip's window relations and its picture read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/harness/GuiHarness.h"
#include "platform/helpers/SystemHelpers.h"
#include "ui/StaticField.h"
#include "ui/tests/RealInput.h"

namespace {

const char* kLongText = "Transfer to savings for the summer holiday, second instalment of three";

class StaticFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "field host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(40, 40, 460, 240), nullptr, 0));
    // The field sits on an inner panel, so its top-level window is not its parent.
    ASSERT_TRUE(panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 400, 150), &host, 1));
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 20, 170, 42), &panel, 2));
    field.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), TRUE);
    field.SetText(kLongText);
    field.GetHoverTimer()->SetTimesForTests(50, 300);
    gui::PumpPending();
  }
  void TearDown() override { host.DestroyWindow(); }

  std::string WindowText() { return field.GetWindowText(); }
  int Alpha() {
    BYTE alpha = 0;
    DWORD flags = 0;
    ::GetLayeredWindowAttributes(field.GetTooltip()->m_hWnd, nullptr, &alpha, &flags);
    return alpha;
  }

  CWnd host, panel;
  CStaticField field;
};

TEST_F(StaticFieldTest, LongTextIsShortenedAndKeysScrollThroughIt) {
  field.RedrawWindow();
  gui::PumpPending();
  std::string shown = WindowText();
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ("...", shown.substr(shown.size() - 3));
  EXPECT_EQ(0u, std::string(kLongText).find(shown.substr(0, shown.size() - 3)));
  EXPECT_TRUE(field.IsShortened());

  gui::Click(field.m_hWnd, 20, 10);
  gui::PostKey(field.m_hWnd, VK_END);
  gui::SettleInput();
  ASSERT_TRUE(gui::PumpUntil([&] { return field.GetScrollOffset() > 0; }));
  const int limit = field.GetScrollOffset();
  field.RedrawWindow();
  gui::PumpPending();
  EXPECT_EQ(std::string(kLongText).substr((size_t)limit), WindowText());  // the end, whole
  gui::PostKey(field.m_hWnd, VK_RIGHT);
  gui::SettleInput();
  EXPECT_EQ(limit, field.GetScrollOffset());  // Right stops where the rest fits
  gui::PostKey(field.m_hWnd, VK_LEFT);
  gui::SettleInput();
  EXPECT_EQ(limit - 1, field.GetScrollOffset());
  gui::PostKey(field.m_hWnd, VK_HOME);
  gui::SettleInput();
  EXPECT_EQ(0, field.GetScrollOffset());
}

TEST_F(StaticFieldTest, DoubleClickCopiesTheWholeTextAsOneLine) {
  field.SetText("first line\r\nsecond  line");
  gui::DoubleClick(field.m_hWnd, 20, 10);
  gui::SettleInput();
  EXPECT_EQ(::GetFocus(), field.m_hWnd);
  CKeelString copied = GetClipboardText();
  copied.ConvertToNarrow();
  EXPECT_STREQ("first line second line", copied.GetNarrowText());
}

TEST_F(StaticFieldTest, RightClickShowsNoMenu) {
  gui::RightClick(field.m_hWnd, 20, 10);
  gui::SettleInput();
  HWND menu = ::FindWindowA("#32768", nullptr);
  EXPECT_TRUE(menu == nullptr || !::IsWindowVisible(menu));
}

TEST_F(StaticFieldTest, RestingPointerShowsTheWholeTextUnderTheFieldAndMovingHidesIt) {
  field.RedrawWindow();
  gui::PumpPending();
  ASSERT_TRUE(field.IsShortened());
  POINT p = realinput::ScreenPoint(field.m_hWnd, 30, 8);
  realinput::MoveTo(p.x, p.y);
  realinput::LeftDown();
  realinput::LeftUp();
  CTooltipWindow* tip = field.GetTooltip();
  ASSERT_TRUE(gui::PumpUntil([&] { return tip->IsShown(); }));
  // Shown without taking activation or focus, by the pointer, below the field.
  EXPECT_EQ(::GetFocus(), field.m_hWnd);
  EXPECT_EQ(::GetActiveWindow(), host.m_hWnd);
  RECT tipRect, fieldRect;
  ::GetWindowRect(tip->m_hWnd, &tipRect);
  field.GetWindowRect(&fieldRect);
  EXPECT_EQ(p.x, tipRect.left);
  EXPECT_EQ(fieldRect.bottom, tipRect.top);
  ASSERT_EQ(2u, tip->GetLines().size());  // 70 characters: 61 and 9
  EXPECT_EQ(61, tip->GetLines()[0].GetLength());

  realinput::MoveTo(p.x + 6, p.y);
  ASSERT_TRUE(gui::PumpUntil([&] { return !tip->IsShown(); }));
  // Hidden after its fade-out.
  EXPECT_TRUE(gui::PumpUntil([&] { return !::IsWindowVisible(tip->m_hWnd); }));
}

TEST_F(StaticFieldTest, TooltipIsAnOwnedToolWindowThatFadesWithoutBlocking) {
  field.SetFocus();
  CTooltipWindow* tip = field.GetTooltip();
  ASSERT_TRUE(tip->IsWindowValid());
  EXPECT_EQ(::GetWindow(tip->m_hWnd, GW_OWNER), host.m_hWnd);
  const DWORD ex = tip->GetExStyle();
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);

  POINT at = {120, 300};
  ASSERT_TRUE(tip->ShowAt(&at, false));
  // ShowAt came back while the fade is still under way; the timer finishes it.
  EXPECT_TRUE(tip->IsFading());
  EXPECT_LT(Alpha(), 99 * 255 / 100);
  ASSERT_TRUE(gui::PumpUntil([&] { return !tip->IsFading(); }));
  EXPECT_EQ(99 * 255 / 100, Alpha());
  EXPECT_EQ(::GetFocus(), field.m_hWnd);
  EXPECT_EQ(::GetActiveWindow(), host.m_hWnd);

  // A real click on the tip does not activate it.
  RECT r;
  ::GetWindowRect(tip->m_hWnd, &r);
  realinput::MoveTo(r.left + 5, r.top + 5);
  realinput::LeftDown();
  realinput::LeftUp();
  EXPECT_EQ(::GetActiveWindow(), host.m_hWnd);

  // Its picture: the grey rounded frame, white cut corners, the gradient and dark text.
  gui::Picture picture = gui::Capture(tip->m_hWnd, true);
  ASSERT_FALSE(picture.Empty());
  EXPECT_EQ(RGB(255, 255, 255), picture.ColorAt(0, 0));
  EXPECT_EQ(RGB(118, 118, 118), picture.ColorAt(picture.width / 2, 0));
  EXPECT_EQ(RGB(118, 118, 118), picture.ColorAt(0, picture.height / 2));
  EXPECT_EQ(TooltipGradientColor(1, picture.height), picture.ColorAt(picture.width / 2, 1));
  EXPECT_EQ(TooltipGradientColor(picture.height - 2, picture.height),
            picture.ColorAt(picture.width - 3, picture.height - 2));
  RECT inner = {1, 1, picture.width - 1, picture.height - 1};
  int dark = 0;
  for (int y = inner.top; y < inner.bottom; ++y)
    for (int x = inner.left; x < inner.right; ++x)
      if ((picture.At(x, y) & 0xFF) < 0x80) ++dark;
  EXPECT_GT(dark, 20);

  // The same point again only repaints; after hiding, the same point shows it again.
  EXPECT_TRUE(tip->ShowAt(&at, false));
  EXPECT_FALSE(tip->IsFading());
  tip->Show(false);
  EXPECT_FALSE(tip->IsShown());
  EXPECT_TRUE(tip->ShowAt(&at, false));
  EXPECT_TRUE(tip->IsShown());
  EXPECT_FALSE(tip->SetOpacity(100));
  EXPECT_FALSE(tip->SetOpacity(9));
}

TEST_F(StaticFieldTest, RestOnAMonitorLeftOfThePrimaryOneKeepsItsSign) {
  // The window stands on a monitor to the left of the primary one: negative screen x.
  host.MoveWindow(-400, 40, 420, 200);
  field.RedrawWindow();
  gui::PumpPending();
  field.SetFocus();
  POINT inside = realinput::ScreenPoint(field.m_hWnd, 12, 6);
  ASSERT_LT(inside.x, 0);
  field.PostMouseRest(&inside);
  ASSERT_TRUE(gui::PumpUntil([&] { return field.GetTooltip()->IsShown(); }));
  RECT r;
  ::GetWindowRect(field.GetTooltip()->m_hWnd, &r);
  EXPECT_EQ(inside.x, r.left);
}

// The field measures with the font the edit itself draws with, taken from its DC when it asks
// for its colours: nothing is shortened before that, and a larger font shortens the text more.
TEST_F(StaticFieldTest, MeasuringFontIsTheOneTheEditDrawsWith) {
  CStaticField big;
  ASSERT_TRUE(big.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 60, 170, 100), &panel, 3));
  LOGFONTA lf = {};
  lf.lfHeight = -26;
  lf.lfCharSet = DEFAULT_CHARSET;
  strcpy(lf.lfFaceName, "Tahoma");
  HFONT font = ::CreateFontIndirectA(&lf);
  big.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  big.SetText(kLongText);
  EXPECT_FALSE(big.IsFontResolved());
  EXPECT_TRUE(big.TextFits(CKeelString(kLongText)));  // nothing to measure with yet
  for (CStaticField* f : {&field, &big}) {
    f->RedrawWindow();
    gui::PumpPending();
    ASSERT_TRUE(f->IsFontResolved());
  }
  // The face and metrics are those of the edit's own font.
  HDC dc = ::GetDC(big.m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  ::GetTextFaceA(dc, LF_FACESIZE, face);
  TEXTMETRICA metrics = {};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(big.m_hWnd, dc);
  CKeelString resolved = big.GetFaceName();
  EXPECT_STREQ(face, resolved.GetNarrowText());
  EXPECT_EQ(metrics.tmHeight, big.GetTextMetrics().tmHeight);
  const std::string small = WindowText();
  const std::string large = big.GetWindowText();
  ASSERT_TRUE(big.IsShortened());
  EXPECT_LT(large.size(), small.size());
  EXPECT_EQ("...", large.substr(large.size() - 3));
  big.DestroyWindow();
  ::DeleteObject(font);
}

}  // namespace
