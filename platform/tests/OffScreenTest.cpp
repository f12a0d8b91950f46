// Drawing into a memory bitmap and copying it to the window in one transfer; the GDI wrappers
// give back every object they made.
#include <gtest/gtest.h>

#include "platform/framework/Dc.h"
#include "platform/framework/Wnd.h"
#include "platform/harness/GuiHarness.h"

namespace {

// The two colours differ in all three channels, so a pixel of one half cannot pass for the other.
const COLORREF kLeft = RGB(200, 30, 40);
const COLORREF kRight = RGB(20, 90, 220);

class OffScreenWnd : public CWnd {
 public:
  int paints = 0;

 protected:
  // Both halves are drawn into the memory bitmap and reach the window only through the one BitBlt.
  void OnPaint() {
    ++paints;
    CRect client;
    GetClientRect(&client);
    CClientDC window(this);
    CDC memory;
    CBitmap bitmap;
    memory.CreateCompatibleDC(&window);
    // The bitmap is made to match the window's DC: a fresh memory DC holds a monochrome bitmap,
    // and one made to match that would lose the colours.
    bitmap.CreateCompatibleBitmap(&window, client.Width(), client.Height());
    HGDIOBJ old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, client.Width() / 2, client.Height(), kLeft);
    CBrush brush(kRight);
    // Rectangle draws its outline with the current pen, so the pen has the brush's colour; the
    // default black pen would leave a frame.
    CPen pen(PS_SOLID, 1, kRight);
    HGDIOBJ oldBrush = memory.SelectObject(&brush);
    HGDIOBJ oldPen = memory.SelectObject(&pen);
    memory.Rectangle(client.Width() / 2, 0, client.Width(), client.Height());
    // A GDI object cannot be deleted while a DC holds it, so the old brush and pen go back before
    // the destructors run.
    memory.SelectObject(oldBrush);
    memory.SelectObject(oldPen);
    window.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap stays selected until BitBlt has read it, and leaves before it is destroyed.
    memory.SelectObject(old);
    // A CClientDC does not validate the window as BeginPaint would; without this call WM_PAINT
    // would keep coming.
    ValidateRect(nullptr);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OffScreenWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(OffScreen, BitmapReachesTheWindowInOneCopy) {
  long before = CGdiObject::LiveObjects();
  OffScreenWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "offscreen", WS_POPUP | WS_VISIBLE, CRect(60, 60, 220, 140),
                           nullptr, 0));
  gui::Picture picture = gui::Capture(wnd.m_hWnd, true);
  ASSERT_EQ(160, picture.width);
  EXPECT_GE(wnd.paints, 1);
  struct Case { int x; int y; COLORREF color; };
  // The client area is 160 x 80, so the halves meet at x = 80; 78 and 81 lie close to either side
  // of that edge.
  const Case cases[] = {{2, 2, kLeft}, {78, 77, kLeft}, {81, 2, kRight}, {157, 77, kRight}};
  for (const Case& c : cases) EXPECT_EQ(c.color, picture.ColorAt(c.x, c.y)) << c.x << "," << c.y;
  // Counted while the window still lives, so an object left over from painting would show here.
  EXPECT_EQ(before, CGdiObject::LiveObjects());
}

TEST(OffScreen, DibSectionPixelsAreReadBack) {
  CBitmap bitmap;
  void* bits = nullptr;
  ASSERT_TRUE(bitmap.CreateDibSection(4, 3, &bits));
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  HGDIOBJ old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 4, 3, RGB(1, 2, 3));
  // The last column of the last row, in a colour whose red and blue differ: flipped rows or
  // swapped channels would both show.
  dc.SetPixel(3, 2, RGB(250, 0, 5));
  // A bitmap can be selected into only one DC at a time, so it is released before it is captured.
  dc.SelectObject(old);
  gui::Picture picture = gui::CaptureBitmap(bitmap);
  EXPECT_EQ(RGB(1, 2, 3), picture.ColorAt(0, 0));
  EXPECT_EQ(RGB(250, 0, 5), picture.ColorAt(3, 2));
}

}  // namespace
