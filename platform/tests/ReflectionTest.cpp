// A control handles what it caused: its parent hands WM_NOTIFY and the colour messages back to
// it. A read-only edit asks for its colours with WM_CTLCOLORSTATIC.
#include <gtest/gtest.h>

#include "platform/framework/Controls.h"
#include "platform/framework/Dc.h"
#include "platform/framework/Gdi.h"
#include "platform/harness/GuiHarness.h"

namespace {

const COLORREF kFieldColor = RGB(250, 230, 180);

class ColouredEdit : public CEdit {
 public:
  // No CTLCOLOR_ constant has the value 99, so finding it unchanged means that CtlColor did not
  // run.
  UINT seenKind = 99;
  int clicks = 0;
  ColouredEdit() { brush.CreateSolidBrush(kFieldColor); }

 protected:
  HBRUSH CtlColor(CDC* dc, UINT kind) {
    seenKind = kind;
    // SetBkColor covers the ground behind the text, and the returned brush fills the rest; both
    // need the same colour for an even field.
    dc->SetBkColor(kFieldColor);
    return brush;
  }
  // Answers 5 where the parent's handler answers 9, so the result of SendMessage tells which of
  // the two replied.
  void OnClickReflected(NMHDR*, LRESULT* result) {
    ++clicks;
    *result = 5;
  }
  // A member because the brush is used after CtlColor has returned; a local one would be deleted
  // too early.
  CBrush brush;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColouredEdit, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
  ON_NOTIFY_REFLECT(NM_CLICK, OnClickReflected)
END_MESSAGE_MAP()

class ParentWnd : public CWnd {
 public:
  int parentClicks = 0;

 protected:
  void OnChildClick(NMHDR*, LRESULT* result) {
    ++parentClicks;
    *result = 9;
  }
  DECLARE_MESSAGE_MAP()
};

// The parent has a handler for 77 too. Its count staying at 0 for the edit therefore shows that
// the control was asked first and that its answer ended the matter.
BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
  ON_NOTIFY(NM_CLICK, 77, OnChildClick)
  ON_NOTIFY(NM_CLICK, 78, OnChildClick)
END_MESSAGE_MAP()

TEST(Reflection, NotificationsGoBackToTheControlThatCausedThem) {
  ParentWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(20, 20, 260, 120),
                              nullptr, 0));
  ColouredEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(10, 10, 210, 40), &parent, 77));
  CStatic label;
  ASSERT_TRUE(label.Create("label", WS_CHILD | WS_VISIBLE, CRect(10, 50, 210, 70), &parent, 78));
  struct Case { HWND from; UINT id; LRESULT result; int reflected; int atParent; };
  // The counts are running totals. The edit's click gives 1 and 0; the label reflects nothing, so
  // its click goes to the parent and gives 1 and 1.
  const Case cases[] = {{edit.m_hWnd, 77, 5, 1, 0}, {label.m_hWnd, 78, 9, 1, 1}};
  for (const Case& c : cases) {
    // The notification is built by hand and sent to the parent, the way a control would send it.
    NMHDR header = {c.from, c.id, (UINT)NM_CLICK};
    EXPECT_EQ(c.result, parent.SendMessage(WM_NOTIFY, c.id, (LPARAM)&header));
    EXPECT_EQ(c.reflected, edit.clicks);
    EXPECT_EQ(c.atParent, parent.parentClicks);
  }
}

TEST(Reflection, ReadOnlyEditPaintsWithItsReflectedColour) {
  ParentWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(40, 40, 280, 140),
                              nullptr, 0));
  ColouredEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(10, 10, 210, 40), &parent, 77));
  gui::Picture picture = gui::Capture(edit.m_hWnd, true);
  EXPECT_EQ((UINT)CTLCOLOR_STATIC, edit.seenKind);
  ASSERT_FALSE(picture.Empty());
  CRect all(0, 0, picture.width, picture.height);
  // The edit is 200 x 30, so more than 3000 of its 6000 pixels must have the field colour.
  EXPECT_GT(picture.CountColor(all, kFieldColor), picture.width * picture.height / 2);
}

}  // namespace
