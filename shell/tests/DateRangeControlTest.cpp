// The date-range field and its dialog under Wine with real input: a preset chosen and stored, a
// typed year, a cleared range stored and loaded again as cleared, and the OK rule for equal
// explicit dates.
#include <gtest/gtest.h>

#include <string>

#include "foundation/DateTime.h"
#include "platform/harness/GuiHarness.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/DateRangeControl.h"
#include "shell/MainFrame.h"
#include "shell/tests/DateFieldCheck.h"
#include "shell/tests/ModalDriver.h"
#include "ui/tests/RealInput.h"

namespace {

const char kRangeTitle[] = "Select Date Range";
const char kKey[] = "RangeUnderTest";

// A field that counts what its owner is told.
class CCountingRange : public CDateRangeControl {
 public:
  bool OnDateRangeChanged(int64_t, int64_t, bool valid) override {
    ++changes;
    lastValid = valid;
    return true;
  }
  int changes = 0;
  bool lastValid = false;
};

int64_t Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
  OsSystemTime fields = {};
  fields.wYear = (uint16_t)year;
  fields.wMonth = (uint16_t)month;
  fields.wDay = (uint16_t)day;
  fields.wHour = (uint16_t)hour;
  fields.wMinute = (uint16_t)minute;
  fields.wSecond = (uint16_t)second;
  fields.wMilliseconds = (uint16_t)ms;
  int64_t date = 0;
  LocalSystemTimeToFileTime(fields, &date);
  return date;
}

bool IsChecked(HWND dialog, int id) { return ::SendMessageA(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool IsEnabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

class DateRangeControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame.SetOptionString("DateRange", kKey, "");
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "range host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                CRect(40, 40, 440, 140), nullptr, 0));
  }
  void TearDown() override { m_host.DestroyWindow(); }

  void Make(CCountingRange* field) {
    field->m_pMainFrame = &m_frame;
    ASSERT_TRUE(field->CreateControl(&m_host, 300));
    field->MoveWindow(10, 10, 320, 24);
    field->SetSettingsKey(kKey);
  }

  // Clicks the field; drive() gets the dialog once it shows.
  void Open(CCountingRange* field, const std::function<void(HWND)>& drive) {
    const DWORD thread = ::GetCurrentThreadId();
    modal::WhileDriving(
        [&] {
          HWND dialog = modal::WaitForDialog(thread, kRangeTitle);
          if (dialog != nullptr) drive(dialog);
        },
        [&] {
          realinput::ClickAt(field->m_hWnd, 60, 10);
          gui::PumpUntil([&] { return modal::WaitForDialog(thread, kRangeTitle, nullptr, 0) == nullptr; }, 10000);
          return 0;
        });
  }

  std::string Stored() {
    CKeelString value;
    m_frame.GetOptionString("DateRange", kKey, &value);
    return value.GetNarrowText();
  }

  CMainFrame m_frame;
  CWnd m_host;
};

TEST_F(DateRangeControlTest, APresetChosenIsShownStoredAndAnnounced) {
  CCountingRange field;
  Make(&field);
  ASSERT_TRUE(field.LoadDateRange());  // nothing stored: This Year
  EXPECT_EQ(kDatePresetThisYear, field.GetRange().preset);
  EXPECT_EQ(1, field.changes);

  bool startFieldEnabled = true;
  Open(&field, [&](HWND dialog) {
    modal::ClickControl(dialog, IDC_RANGE_LAST_YEAR);
    modal::WaitFor([&] { return IsChecked(dialog, IDC_RANGE_LAST_YEAR); });
    startFieldEnabled = IsEnabled(dialog, IDC_RANGE_YEAR);
    modal::ClickControl(dialog, IDOK);
  });
  const int lastYear = GetLocalYear(GetCurrentFileTime()) - 1;
  EXPECT_FALSE(startFieldEnabled);
  EXPECT_EQ(2, field.changes);
  EXPECT_TRUE(field.lastValid);
  EXPECT_EQ(kDatePresetLastYear, field.GetRange().preset);
  EXPECT_EQ(Local(lastYear, 1, 1), field.GetRange().start);
  EXPECT_EQ(Local(lastYear, 12, 31, 23, 59, 59, 999), field.GetRange().end);
  EXPECT_EQ(std::to_string(lastYear) + "-01-01 00:00||" + std::to_string(lastYear) + "-12-31 23:59||6", Stored());
  EXPECT_FALSE(field.GetShownText().IsEmpty());
}

TEST_F(DateRangeControlTest, ATypedYearSelectsThatWholeYear) {
  CCountingRange field;
  Make(&field);
  ASSERT_TRUE(field.LoadDateRange());
  bool yearEnabled = false;
  Open(&field, [&](HWND dialog) {
    modal::ClickControl(dialog, IDC_RANGE_SPECIFIED_YEAR);
    modal::WaitFor([&] { return IsEnabled(dialog, IDC_RANGE_YEAR); });
    yearEnabled = IsEnabled(dialog, IDC_RANGE_YEAR);
    modal::ClickControl(dialog, IDC_RANGE_YEAR);
    modal::Type("15");  // "1" alone is no year; "15" is 2015
    modal::ClickControl(dialog, IDOK);
  });
  EXPECT_TRUE(yearEnabled);
  EXPECT_EQ(kDatePresetSpecificTimes, field.GetRange().preset);
  EXPECT_EQ(Local(2015, 1, 1), field.GetRange().start);
  EXPECT_EQ(Local(2015, 12, 31, 23, 59, 59, 999), field.GetRange().end);
  EXPECT_EQ("2015-01-01 00:00||2015-12-31 23:59||0", Stored());
}

// Both date fields of the range dialog drop their calendar from their button; the days picked
// there become the range.
TEST_F(DateRangeControlTest, SpecificTimesArePickedInTheCalendarsOfBothDateFields) {
  CCountingRange field;
  Make(&field);
  ASSERT_TRUE(field.LoadDateRange());  // This Year: from 1 January to now
  datefield::SPicked start, end;
  gui::WhileModal([&] { gui::Click(field.m_hWnd, 60, 10); },
                  [&] {
                    HWND dialog = gui::ShownDialog();
                    ASSERT_NE(nullptr, dialog);
                    HWND specific = ::GetDlgItem(dialog, IDC_RANGE_SPECIFIC_TIMES);
                    RECT r = {};
                    ::GetClientRect(specific, &r);
                    gui::Click(specific, 8, r.bottom / 2);
                    start = datefield::PickDay(dialog, 0, 10);
                    end = datefield::PickDay(dialog, 1, 20);
                    HWND ok = ::GetDlgItem(dialog, IDOK);
                    ::GetClientRect(ok, &r);
                    gui::Click(ok, r.right / 2, r.bottom / 2);
                  });
  for (const datefield::SPicked* picked : {&start, &end}) {
    EXPECT_TRUE(picked->buttonShown);
    EXPECT_TRUE(picked->calendarShown);
  }
  EXPECT_EQ(datefield::DayOfMonth(start.before, 10), datefield::LocalDay(field.GetRange().start));
  EXPECT_EQ(datefield::DayOfMonth(end.before, 20), datefield::LocalDay(field.GetRange().end));
  EXPECT_EQ(kDatePresetSpecificTimes, field.GetRange().preset);
}

TEST_F(DateRangeControlTest, AClearedRangeIsStoredAndLoadedAgainAsCleared) {
  CCountingRange field;
  Make(&field);
  ASSERT_TRUE(field.LoadDateRange());
  bool okAfterClear = false, specificChecked = false;
  Open(&field, [&](HWND dialog) {
    modal::ClickControl(dialog, IDC_RANGE_CLEAR);
    modal::WaitFor([&] { return IsChecked(dialog, IDC_RANGE_SPECIFIC_TIMES); });
    specificChecked = IsChecked(dialog, IDC_RANGE_SPECIFIC_TIMES);
    okAfterClear = IsEnabled(dialog, IDOK);
    modal::ClickControl(dialog, IDOK);
  });
  EXPECT_TRUE(specificChecked);
  EXPECT_TRUE(okAfterClear);
  EXPECT_EQ(2, field.changes);
  EXPECT_FALSE(field.lastValid);
  EXPECT_FALSE(field.GetRange().valid);
  EXPECT_TRUE(field.GetShownText().IsEmpty());
  EXPECT_EQ("||||0", Stored());

  // The owner made again reads the range back as not set.
  CCountingRange again;
  Make(&again);
  ASSERT_TRUE(again.LoadDateRange());
  EXPECT_FALSE(again.GetRange().valid);
  EXPECT_FALSE(again.lastValid);
  EXPECT_TRUE(again.GetShownText().IsEmpty());

  // Explicit dates that are equal cannot be confirmed; Cancel changes nothing.
  bool okEnabled = true;
  Open(&again, [&](HWND dialog) {
    modal::ClickControl(dialog, IDC_RANGE_SPECIFIC_TIMES);
    modal::WaitFor([&] { return IsChecked(dialog, IDC_RANGE_SPECIFIC_TIMES); });
    okEnabled = IsEnabled(dialog, IDOK);
    modal::ClickControl(dialog, IDCANCEL);
  });
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(1, again.changes);
  EXPECT_EQ("||||0", Stored());
}

}  // namespace

// A field narrower than its text ends the text with an ellipsis clear of the drop button; a field
// as wide as GetWidthForText shows the longest text whole.
TEST_F(DateRangeControlTest, TheRangeTextStaysClearOfTheDropButton) {
  m_frame.SetOptionString("DateRange", kKey, "2026-01-01 00:00||2026-12-24 21:01||0");
  CCountingRange field, wider, empty;
  Make(&field);
  ASSERT_TRUE(field.LoadDateRange());
  ASSERT_EQ(0, field.GetRange().preset);
  Make(&wider);
  ASSERT_TRUE(wider.LoadDateRange());
  Make(&empty);  // never loaded: no text
  m_host.MoveWindow(40, 40, 520, 200);
  const int fit = field.GetWidthForText();
  const int narrow = fit - 60;
  ASSERT_GT(narrow, 60);
  auto show = [](CDateRangeControl* f, int y, int width) {
    f->MoveWindow(10, y, width, 20);
    f->Invalidate();
    f->UpdateWindow();
  };
  auto capture = [](CDateRangeControl* f) {
    gui::PumpUntil([] { return false; }, 100);
    return gui::Capture(f->m_hWnd);
  };
  // Whole at the fitting width: the text does not change when the field grows.
  show(&field, 10, fit);
  show(&wider, 40, fit + 100);
  const gui::Picture atFit = capture(&field), atWider = capture(&wider);
  for (int y = 0; y < atFit.height; ++y) {
    for (int x = 0; x < fit - 20; ++x) ASSERT_EQ(atFit.At(x, y), atWider.At(x, y)) << x << "," << y;
  }
  // Narrow: the text stops before the button, whose strip looks as in a field with no text.
  show(&field, 10, narrow);
  show(&empty, 70, narrow);
  const gui::Picture cut = capture(&field), blank = capture(&empty);
  for (int y = 0; y < cut.height; ++y) {
    for (int x = narrow - 24; x < narrow; ++x) ASSERT_EQ(cut.At(x, y), blank.At(x, y)) << x << "," << y;
  }
  EXPECT_NE(cut.pixels, blank.pixels);  // the text itself still shows
}
