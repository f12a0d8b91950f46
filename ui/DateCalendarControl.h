// CDateCalendarControl: the month calendar that a date field drops down. One month, no Today or
// None button, today highlighted; dates go in and out as UTC FILETIME values, each calendar day
// standing for its local 01:01:01.001. When the user scrolls by months the selection follows:
// it keeps its day of month, or takes the new month's last day when that month is shorter.
// CDateCalendarControlPaintManager paints days and month headers in the program's own colours.
#pragma once

#include <cstdint>

#include "platform/kit/XTPDatePicker.h"

class CTimeSelectionTimePick;

class CDateCalendarControlPaintManager : public CXTPDatePickerPaintManager {
 public:
  COLORREF GetSelectedDayBackColor() const override { return RGB(255, 239, 196); }
  COLORREF GetHeaderBackColor() const override { return RGB(255, 255, 255); }
  COLORREF GetHighlightTodayColor() const override { return RGB(0, 140, 0); }
  void DrawDay(CDC* pDC, CXTPDatePickerItemDay* pDay) override;
  void DrawHeader(CDC* pDC, CXTPDatePickerItemMonth* pMonth) override;
};

class CDateCalendarControl : public CXTPDatePickerControl {
 public:
  CDateCalendarControl();

  void ScrollLeft(int months = 1) override;
  void ScrollRight(int months = 1) override;
  virtual bool GetFirstMonthDate(int64_t* out) const;
  virtual bool SelectDayInFirstMonth(int day);

  // The selected day as UTC; the current time when it cannot be converted.
  bool GetSelectedDate(int64_t* out) const;
  // Selects the local day of a UTC value, shows its month and redraws; true when taken.
  bool SelectDate(int64_t date);
  // The selected day as local calendar fields, time zero; false when no day is selected.
  bool GetSelectedDay(SYSTEMTIME* day) const;

 private:
  void FollowSelection();
  bool m_bInitialised = false;
};

// The calendar's selected day at the time of day of the time entry, taken as local time, as
// UTC; 0 when either is missing or the moment cannot be converted.
int64_t CombineCalendarDateAndTime(const CDateCalendarControl* calendar, const CTimeSelectionTimePick* timeField);
