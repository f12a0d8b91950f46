// The program's own controls under Wine: the edit field and number edit typed into with real
// keys, the radio button clicked with the real mouse, and the group box over a dialog's frame.
#include <gtest/gtest.h>

#include <vector>

#include "ui/EditField.h"
#include "ui/GroupBox.h"
#include "ui/NonResizableDialog.h"
#include "ui/StaticText.h"
#include "ui/tests/RealInput.h"
#include "ui/tests/UiTestResource.h"

namespace {

void Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  ::SendInput(1, &in, sizeof in);
}

// The field reads Shift and Ctrl from the keyboard's state at the time it handles the key, as
// for a person holding them: the modifier stays down until the key has been handled.
void Press(WORD vk, WORD modifier = 0) {
  if (modifier) Key(modifier, false);
  Key(vk, false);
  Key(vk, true);
  gui::PumpUntil([] { return false; }, 30);
  if (modifier) Key(modifier, true);
  gui::PumpUntil([] { return false; }, 10);
}

class Host : public CWnd {
 public:
  std::vector<WPARAM> changes;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_EDIT_FIELD_CHANGED) changes.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400, 300, nullptr, nullptr));
    host.SetForegroundWindow();
  }
  void TearDown() override { host.DestroyWindow(); }
  void Focus(CWnd* w) {
    realinput::ClickAt(w->m_hWnd, 3, 5);
    gui::PumpUntil([&] { return ::GetFocus() == w->m_hWnd; });
  }
  Host host;
};

TEST_F(ControlsTest, EditFieldTypesSelectsOneCharacterPerShiftRightAndNotifies) {
  CEditField field;
  ASSERT_TRUE(field.Create(&host, 41));
  field.MoveWindow(10, 10, 200, 24);
  Focus(&field);
  for (WORD vk : {'A', 'B', 'C', 'D'}) Press(vk);
  ASSERT_TRUE(gui::PumpUntil([&] { return field.GetText() == CKeelString("abcd"); }));
  EXPECT_EQ(4u, host.changes.size());
  EXPECT_EQ(41u, host.changes.back());
  Press(VK_HOME);
  Press(VK_RIGHT);
  Press(VK_RIGHT, VK_SHIFT);
  EXPECT_EQ(u"b", field.GetModel()->SelectedText());
  Press('Z', VK_CONTROL);  // undo the last typed character
  ASSERT_TRUE(gui::PumpUntil([&] { return field.GetText() == CKeelString("abc"); }));
  // The native window's own text stays empty: the field keeps the text.
  EXPECT_EQ(0, field.GetWindowTextLength());
}

TEST_F(ControlsTest, NumberEditReplacesOnFirstKeyAndRefusesOtherCharacters) {
  CNumberEditControl number;
  ASSERT_TRUE(number.Create(&host, 42));
  number.MoveWindow(10, 40, 120, 24);
  number.m_bNegative = false;
  ASSERT_TRUE(number.SetValue(-55));
  EXPECT_EQ(55, number.GetValueAsInteger());
  Focus(&number);
  Press('7');
  Press('X');
  Press(VK_OEM_PERIOD);
  Press('5');
  ASSERT_TRUE(gui::PumpUntil([&] { return number.GetNarrowText() == CKeelString("7.5"); }));
  EXPECT_DOUBLE_EQ(7.5, number.GetValueAsDouble());
}

class GlyphRadio : public CRadioButton {
 public:
  bool LoadGlyphImages() override {
    m_glyphs.Create(12, 12, ILC_COLOR32, 2, 0);
    return true;
  }
};

TEST_F(ControlsTest, RadioButtonTogglesOnARealClick) {
  GlyphRadio radio;
  ASSERT_TRUE(radio.Create(&host, 43));
  radio.AttachToParent(&host);
  radio.SetText("Show closed accounts");
  radio.MoveWindow(10, 80, 200, 16);
  EXPECT_FALSE(radio.IsChecked());
  realinput::ClickAt(radio.m_hWnd, 5, 5);
  ASSERT_TRUE(gui::PumpUntil([&] { return radio.IsChecked(); }));
  realinput::ClickAt(radio.m_hWnd, 5, 5);
  ASSERT_TRUE(gui::PumpUntil([&] { return !radio.IsChecked(); }));
}

TEST_F(ControlsTest, StaticTextPlacesItsTextAsAligned) {
  CStaticText label;
  ASSERT_TRUE(label.Create(&host, 44));
  label.AttachToParent(&host);
  label.m_bFill = true;
  label.m_backgroundColor = RGB(255, 255, 255);
  label.m_textColor = RGB(0, 0, 0);
  label.m_bRightAlign = true;
  label.SetText("Total");
  label.MoveWindow(10, 110, 200, 20);
  gui::Picture picture = gui::Capture(label.m_hWnd, true);
  RECT left = {0, 0, 100, 20}, right = {100, 0, 200, 20};
  EXPECT_EQ(0, picture.CountColor(left, RGB(0, 0, 0)));
  EXPECT_GT(picture.CountColor(right, RGB(0, 0, 0)), 5);
}

// The columns of dark ink in a picture: how many, the first and the last.
int InkColumns(const gui::Picture& p, int* first, int* last) {
  *first = -1;
  *last = -1;
  for (int x = 0; x < p.width; ++x)
    for (int y = 0; y < p.height; ++y)
      if (GetRValue(p.ColorAt(x, y)) < 170) {
        if (*first < 0) *first = x;
        *last = x;
        break;
      }
  return *first < 0 ? 0 : *last - *first + 1;
}

// A right-aligned label of a dialog shows the whole of its text: the colon of "Low:", whose ink
// runs past its advance in the dialog font, was cut off at the label's right edge.
TEST_F(ControlsTest, RightAlignedDialogLabelsShowTheirWholeText) {
  CNonResizableDialog dialog(IDD_UI_TEST_LABELS, &host);
  ASSERT_TRUE(dialog.Create(IDD_UI_TEST_LABELS, &host));
  dialog.ShowWindow(SW_SHOW);
  gui::PumpPending();
  const struct {
    int id;
    const char* text;
  } labels[] = {{IDC_UI_TEST_LOW, "Low:"}, {IDC_UI_TEST_HIGH, "High:"}, {IDC_UI_TEST_COUNT, "Number Transactions:"}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.text);
    HWND label = ::GetDlgItem(dialog.m_hWnd, l.id);
    ASSERT_NE(nullptr, label);
    const gui::Picture shown = gui::Capture(label, true);
    // The same text drawn without a clip, on white, in the label's font.
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 300, shown.height);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    RECT all = {0, 0, 300, shown.height};
    ::FillRect(memory, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldFont = ::SelectObject(memory, (HFONT)::SendMessageA(label, WM_GETFONT, 0, 0));
    ::SetBkMode(memory, TRANSPARENT);
    RECT place = {20, 0, 280, shown.height};
    ::DrawTextA(memory, l.text, -1, &place, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    ::SelectObject(memory, oldFont);
    ::SelectObject(memory, oldBitmap);
    ::DeleteDC(memory);
    const gui::Picture whole = gui::CaptureBitmap(bitmap);
    ::DeleteObject(bitmap);
    int first = 0, last = 0, wholeFirst = 0, wholeLast = 0;
    const int inkWidth = InkColumns(whole, &wholeFirst, &wholeLast);
    ASSERT_GT(inkWidth, 0);
    EXPECT_EQ(inkWidth, InkColumns(shown, &first, &last));
    EXPECT_LT(last, shown.width - 1);  // the ink ends inside the label
  }
  dialog.DestroyWindow();
}

TEST_F(ControlsTest, GroupBoxTakesTheTitleOfTheFrameItReplaces) {
  CNonResizableDialog dialog(IDD_UI_TEST_DIALOG, &host);
  ASSERT_TRUE(dialog.Create(IDD_UI_TEST_DIALOG, &host));
  CGroupBox box;
  EXPECT_FALSE(box.MoveBy(3, 3));
  EXPECT_FALSE(box.StretchToParentRight(10));
  ASSERT_TRUE(box.SubclassDlgItem(IDC_UI_TEST_GROUP, &dialog));
  ASSERT_TRUE(box.AttachToParent(&dialog, IDC_UI_TEST_GROUP));
  EXPECT_STREQ("Entries", box.m_caption.GetNarrowText());
  CRect before, after;
  box.GetWindowRect(&before);
  ASSERT_TRUE(box.MoveBy(4, 2));
  box.GetWindowRect(&after);
  EXPECT_EQ(before.left + 4, after.left);
  EXPECT_EQ(before.top + 2, after.top);
  dialog.ShowWindow(SW_SHOW);
  gui::Picture picture = gui::Capture(box.m_hWnd, true);
  RECT captionArea = {10, 0, 80, 14};
  EXPECT_GT(picture.CountColor(captionArea, 0x800000), 5);
  box.UnsubclassWindow();
  dialog.DestroyWindow();
}

}  // namespace
