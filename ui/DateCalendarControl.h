// CDateCalendarControl: the month calendar of the date field's pop-up, on the kit's date
// picker. It speaks UTC dates at its edges and selects whole local days.
#pragma once

#include <cstdint>

#include "platform/kit/XTPDatePicker.h"

class CDateCalendarControl : public CXTPDatePickerControl {
 public:
  // Selects the local day of a UTC date and shows its month; false when the date is no day.
  virtual bool SelectDate(int64_t date);
  // The selected day at local midnight as UTC; the current time when no day is selected.
  virtual bool GetSelectedDate(int64_t* date) const;
  // The selected day as local calendar fields (time zero); false when no day is selected.
  bool GetSelectedDay(SYSTEMTIME* day) const;
};
