// The date field and the time entry under Wine: the date text with and without the time, the
// drop-down on a real click, and typed times read on Enter.
#include <gtest/gtest.h>

#include "foundation/DateFormat.h"
#include "ui/TimeSelectionControl.h"
#include "ui/tests/RealInput.h"

namespace {

class DropField : public CTimeSelectionControl {
 public:
  int drops = 0;
  void OnDropDown() override { ++drops; }
};

class TimeSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "dates", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 80, 360, 200, nullptr, nullptr));
  }
  void TearDown() override { host.DestroyWindow(); }
  // Types the text into the entry as characters, then Enter.
  void Type(CTimeSelectionTimePick* pick, const char* text) {
    pick->SetWindowText("");
    for (const char* p = text; *p; ++p) pick->SendMessage(WM_CHAR, (WPARAM)(unsigned char)*p, 0);
    pick->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  }
  CWnd host;
};

TEST_F(TimeSelectionTest, DateFieldShowsItsDateAndDropsDownOnAClick) {
  DropField field;
  ASSERT_TRUE(field.Create(&host, 60, 0));
  field.MoveWindow(10, 10, 200, 22);
  EXPECT_TRUE(field.GetShownText().IsEmpty());  // never set: no text
  realinput::ClickAt(field.m_hWnd, 50, 8);
  ASSERT_TRUE(gui::PumpUntil([&] { return field.drops == 1; }));

  const int64_t date = 133500000000000000LL;
  field.SetDate(date);
  EXPECT_STREQ(FormatDate(date, true, false).GetNarrowText(), field.GetShownText().GetNarrowText());
  field.m_bDateOnly = true;
  EXPECT_STREQ(FormatDate(date, false, false).GetNarrowText(), field.GetShownText().GetNarrowText());
}

TEST_F(TimeSelectionTest, TimeEntryReadsTypedTimesAndKeepsTheLastGoodOne) {
  CTimeSelectionTimePick pick;
  ASSERT_TRUE(pick.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 40, 150, 62), &host, 61));
  SYSTEMTIME local = {};
  local.wYear = 2026;
  local.wMonth = 3;
  local.wDay = 14;
  local.wHour = 9;
  local.wMinute = 30;
  ASSERT_TRUE(pick.SetTime(&local));
  struct Case {
    const char* typed;
    int hour, minute;
  };
  const Case cases[] = {{"230", 2, 30}, {"1415", 14, 15}, {"12:05 am", 0, 5}, {"12:05 pm", 12, 5},
                        {"1:05 pm", 13, 5}, {"0:05", 13, 5}, {"7", 13, 5}, {"1234567", 13, 5}};
  for (const Case& c : cases) {
    Type(&pick, c.typed);
    SYSTEMTIME read = {};
    ASSERT_TRUE(pick.GetTime(&read));
    EXPECT_EQ(c.hour, read.wHour) << c.typed;
    EXPECT_EQ(c.minute, read.wMinute) << c.typed;
    EXPECT_EQ(14, read.wDay) << c.typed;
  }
  // A refused text shows the stored time again.
  EXPECT_STREQ(FormatTimeOfDay(pick.GetStoredTime()).GetNarrowText(), pick.GetText().GetNarrowText());
  // Letters other than a, m, p and a second a or p are refused as they are typed.
  pick.SetWindowText("");
  for (char c : std::string("2x:3q0 pPaM")) pick.SendMessage(WM_CHAR, (WPARAM)c, 0);
  EXPECT_EQ("2:30 pM", pick.GetWindowText());
}

}  // namespace
