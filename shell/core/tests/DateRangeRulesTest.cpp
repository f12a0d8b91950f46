// The range dialog's and range field's rules, on local dates in a fixed zone.

#include <gtest/gtest.h>

#include <string>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/tests/TimeZoneScope.h"
#include "model/tests/TempFolderPath.h"
#include "shell/core/Configuration.h"
#include "shell/core/DateRangeRules.h"

namespace {

// Builds an expected time from local fields. The conversion uses the zone in force at the call, so
// it belongs inside tests of the fixture below, which sets that zone. Fields that form no date
// fail the calling test.
int64_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  OsSystemTime f = {static_cast<uint16_t>(y), static_cast<uint16_t>(mo), 0,
                    static_cast<uint16_t>(d), static_cast<uint16_t>(h),  static_cast<uint16_t>(mi),
                    static_cast<uint16_t>(s), static_cast<uint16_t>(ms)};
  int64_t date = 0;
  EXPECT_TRUE(LocalSystemTimeToFileTime(f, &date));
  return date;
}

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

// The zone is declared first, so it is set before the other members are built and is restored
// after they are gone. The configuration writes real files in the temporary folder.
class DateRangeRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config.SetFolders(folder.Path("program").c_str(), folder.Path("user").c_str());
  }
  // Runs even after a failed ASSERT has ended a test early, so the time fixed in the last test
  // cannot leak into another one.
  void TearDown() override { SetCurrentFileTimeForTests(0); }
  TimeZoneScope zone{kTestTimeZone};
  TempFolderPath folder;
  CLedgerineConfiguration config;
};

TEST_F(DateRangeRulesTest, PresetButtonsComputeFromNowAndSpecificTimesKeepsTheDates) {
  const int64_t userStart = Local(2020, 6, 1, 9, 0);
  const int64_t userEnd = Local(2020, 6, 9, 17, 0);
  // The time is passed in, which makes month ends testable. Last Month in March 2024 ends on
  // February 29, and in January it goes back to the previous year. Previous 3 Months from May 31
  // has no February 31 to start on, so it takes February 28, at midnight; Previous 7 Days keeps
  // the time of day, 15:20.
  struct Case {
    int32_t preset;
    int64_t now;
    int64_t start;
    int64_t end;
  } cases[] = {
      {kDatePresetLastMonth, Local(2024, 3, 10, 12), Local(2024, 2, 1),
       Local(2024, 2, 29, 23, 59, 59, 999)},
      {kDatePresetLastMonth, Local(2025, 1, 20, 12), Local(2024, 12, 1),
       Local(2024, 12, 31, 23, 59, 59, 999)},
      {kDatePresetPrevious3Months, Local(2023, 5, 31, 18), Local(2023, 2, 28),
       Local(2023, 5, 31, 18)},
      {kDatePresetPrevious7Days, Local(2024, 4, 20, 15, 20), Local(2024, 4, 13, 15, 20),
       Local(2024, 4, 20, 15, 20)},
      {kDatePresetStartToCurrent, Local(2024, 4, 20, 15, 20), userStart,
       Local(2024, 4, 20, 15, 20)},
      {kDatePresetSpecificTimes, Local(2024, 4, 20, 15, 20), userStart, userEnd},
  };
  for (const Case& c : cases) {
    // Starts as not valid and with another preset, so both changes can be seen afterwards.
    SDateRange range = MakeDialogRange(userStart, userEnd, false, kDatePresetThisYear);
    ASSERT_TRUE(ChooseRangePreset(&range, c.preset, c.now)) << c.preset;
    EXPECT_EQ(c.preset, range.preset);
    EXPECT_EQ(c.start, range.start) << c.preset;
    EXPECT_EQ(c.end, range.end) << c.preset;
    // A numbered button sets the range; "Specific Times" leaves the valid flag as it was.
    EXPECT_EQ(c.preset != kDatePresetSpecificTimes, range.valid) << c.preset;
  }
  for (int32_t unknown : {-1, 16, 1000}) {
    SDateRange range = MakeDialogRange(userStart, userEnd, true, 3);
    // An unknown number is refused before anything is changed; the caller's preset and dates
    // remain usable.
    EXPECT_FALSE(ChooseRangePreset(&range, unknown, Local(2024, 1, 1)));
    EXPECT_EQ(3, range.preset);
    EXPECT_EQ(userStart, range.start);
  }
}

TEST_F(DateRangeRulesTest, TypedYears) {
  // Only two or four characters are accepted, anything else gives 0. A value below 100 has 2000
  // added: "15" becomes 2015 and "0099" becomes 99 + 2000 = 2099. Letters count as the number 0,
  // so "ab" passes the length test and gives 2000.
  struct Case {
    const char* text;
    int32_t year;
  } cases[] = {{"15", 2015},  {"1999", 1999}, {"0099", 2099}, {"5", 0},   {"12345", 0},
               {"", 0},       {"ab", 2000},   {"1900", 1900}, {"2024", 2024}};
  for (const Case& c : cases) EXPECT_EQ(c.year, ParseRangeYear(c.text)) << c.text;

  const int64_t start = Local(2020, 6, 1);
  SDateRange range = MakeDialogRange(start, start, false, kDatePresetToday);
  ASSERT_TRUE(ApplyRangeYear(&range, "15"));
  EXPECT_EQ(Local(2015, 1, 1), range.start);
  EXPECT_EQ(Local(2015, 12, 31, 23, 59, 59, 999), range.end);
  // The year is kept as two fixed dates. Specific Times is the preset that leaves dates as they
  // are, so they are not computed again from a later time.
  EXPECT_EQ(kDatePresetSpecificTimes, range.preset);
  EXPECT_TRUE(range.valid);

  // Too short, too early: nothing changes.
  for (const char* text : {"5", "1900", "12345"}) {
    // "1900" is read as a year by ParseRangeYear but still refused here, so the two functions do
    // not accept the same texts.
    SDateRange same = MakeDialogRange(start, start, false, kDatePresetToday);
    EXPECT_FALSE(ApplyRangeYear(&same, text)) << text;
    EXPECT_EQ(start, same.start);
    EXPECT_EQ(kDatePresetToday, same.preset);
    EXPECT_FALSE(same.valid);
  }
}

TEST_F(DateRangeRulesTest, ClearOrderAndTheOkButton) {
  const int64_t early = Local(2024, 1, 5, 8);
  const int64_t late = Local(2024, 2, 5, 8);
  SDateRange range = MakeDialogRange(early, late, true, kDatePresetSpecificTimes);
  EXPECT_TRUE(IsRangeOkEnabled(range));

  // A start picked after the end swaps the two.
  PickRangeDates(&range, late, early);
  EXPECT_EQ(early, range.start);
  EXPECT_EQ(late, range.end);

  // Equal dates with Specific Times: OK is disabled until the range is cleared.
  PickRangeDates(&range, early, early);
  EXPECT_FALSE(IsRangeOkEnabled(range));
  ClearRange(&range, late);
  // Clearing also leaves two equal dates with Specific Times, the very state refused above. Only
  // the cleared flag makes the difference, so that an empty range can be confirmed.
  EXPECT_TRUE(IsRangeOkEnabled(range));
  EXPECT_FALSE(range.valid);
  EXPECT_TRUE(range.cleared);
  EXPECT_EQ(kDatePresetSpecificTimes, range.preset);
  EXPECT_EQ(late, range.start);
  EXPECT_EQ(late, range.end);
  // Accepting keeps the range invalid; the dates that Clear filled in do not count as a choice.
  EXPECT_FALSE(AcceptDialogRange(range).valid);

  // A date picked after Clear sets the range again.
  PickRangeDates(&range, early, late);
  EXPECT_TRUE(range.valid);
  EXPECT_FALSE(range.cleared);
  EXPECT_TRUE(AcceptDialogRange(range).valid);

  // OK with "Start Time to Current" ends at the moment of OK, not when the button was chosen.
  ASSERT_TRUE(ChooseRangePreset(&range, kDatePresetStartToCurrent, late));
  // File times count units of 100 nanoseconds, so 600000000 is 60 seconds: OK is pressed one
  // minute after the button.
  FinishRange(&range, late + 600000000LL);
  EXPECT_EQ(late + 600000000LL, range.end);
  ASSERT_TRUE(ChooseRangePreset(&range, kDatePresetToday, late));
  FinishRange(&range, late + 600000000LL);
  // Today ended at the moment its button was chosen, and finishing the range does not move it.
  EXPECT_EQ(late, range.end);
}

TEST_F(DateRangeRulesTest, ControlsEnabledByTheCheckedButton) {
  // A field is open only when the user supplies that value. The last case stands for a preset that
  // computes both dates, which leaves nothing to edit.
  struct Case {
    int32_t button;
    bool start, end, year;
  } cases[] = {
      {kDatePresetSpecificTimes, true, true, false},
      {kDatePresetStartToCurrent, true, false, false},
      {kDateRangeSpecifiedYearButton, false, false, true},
      {kDatePresetPrevious30Days, false, false, false},
  };
  for (const Case& c : cases) {
    const SRangeControlStates states = GetRangeControlStates(c.button);
    EXPECT_EQ(c.start, states.startField) << c.button;
    EXPECT_EQ(c.end, states.endField) << c.button;
    EXPECT_EQ(c.year, states.yearEdit) << c.button;
  }
}

TEST_F(DateRangeRulesTest, StoredRangesReloadRelativeToTheNewNow) {
  const int64_t stored = Local(2024, 5, 1, 10, 0);
  const int64_t later = Local(2024, 5, 11, 10, 0);
  SDateRange range = MakeDialogRange(stored, stored, true, kDatePresetSpecificTimes);

  // Preset 14 is the 30 days before the time of loading, not the stored dates.
  ASSERT_TRUE(ChooseRangePreset(&range, kDatePresetPrevious30Days, stored));
  ASSERT_TRUE(SaveFieldRange(&config, "Report", AcceptDialogRange(range)));
  SDateRange loaded = {};
  LoadFieldRange(config, "Report", later, &loaded);
  EXPECT_TRUE(loaded.valid);
  EXPECT_EQ(kDatePresetPrevious30Days, loaded.preset);
  // The stored range began on April 1; loaded ten days later, it begins on April 11, as May 11
  // less 30 days.
  EXPECT_EQ(AddDays(later, -30), loaded.start);
  EXPECT_EQ(later, loaded.end);

  // Preset 8 keeps its start to the minute and ends now, shown as "Current Time".
  range = MakeDialogRange(Local(2024, 1, 2, 8, 15, 42), stored, true, kDatePresetSpecificTimes);
  ASSERT_TRUE(ChooseRangePreset(&range, kDatePresetStartToCurrent, stored));
  ASSERT_TRUE(SaveFieldRange(&config, "Report", range));
  LoadFieldRange(config, "Report", later, &loaded);
  // The 42 seconds are lost because the stored text ends at the minute.
  EXPECT_EQ(Local(2024, 1, 2, 8, 15), loaded.start);
  EXPECT_EQ(later, loaded.end);
  // The expected date comes from FormatDate itself, so the check covers the pattern and the
  // replaced end rather than the date's own format.
  EXPECT_EQ(Narrow(FormatDate(loaded.start, true, false)) + " to Current Time",
            Narrow(FormatFieldRange(loaded, "%s to %s", "Current Time")));

  // Nothing stored: This Year.
  LoadFieldRange(config, "Other", later, &loaded);
  EXPECT_TRUE(loaded.valid);
  // A key without a stored value still gives a valid range, counted from the time passed in:
  // January 1 of that year.
  EXPECT_EQ(kDatePresetThisYear, loaded.preset);
  EXPECT_EQ(Local(2024, 1, 1), loaded.start);
}

TEST_F(DateRangeRulesTest, AClearedRangeReloadsAsCleared) {
  const int64_t now = Local(2024, 5, 1, 10, 0);
  // The range is valid and has a preset that computes dates, so Clear has to undo both.
  SDateRange range = MakeDialogRange(Local(2024, 1, 1), now, true, kDatePresetPrevious7Days);
  ClearRange(&range, now);
  const SDateRange accepted = AcceptDialogRange(range);
  EXPECT_EQ("", Narrow(FormatFieldRange(accepted, "%s to %s", "Current Time")));
  ASSERT_TRUE(SaveFieldRange(&config, "Report", accepted));
  CKeelString stored;
  ASSERT_TRUE(config.GetOptionString("DateRange", "Report", &stored));
  // Both dates are left out, and that is what marks the range as cleared in the file. Writing the
  // dates Clear had filled in would bring them back as a real range.
  EXPECT_EQ("||||0", Narrow(stored));

  SDateRange loaded = {};
  LoadFieldRange(config, "Report", AddDays(now, 3), &loaded);
  // LoadDateRange accepts such text and puts the current time in place of each empty date.
  // LoadFieldRange has to tell the case with both missing apart and report no range.
  EXPECT_FALSE(loaded.valid);
  EXPECT_EQ("", Narrow(FormatFieldRange(loaded, "%s to %s", "Current Time")));

  // A range that was never cleared still loads with one date missing as before: that date is
  // the current time.
  SetCurrentFileTimeForTests(now);
  ASSERT_TRUE(config.SetOptionString("DateRange", "Report", "2024-01-02 08:15||||0"));
  LoadFieldRange(config, "Report", now, &loaded);
  EXPECT_TRUE(loaded.valid);
  EXPECT_EQ(Local(2024, 1, 2, 8, 15), loaded.start);
  // Equality holds only because the clock was fixed at this time before loading; the missing end
  // is filled from it.
  EXPECT_EQ(now, loaded.end);
}

}  // namespace
