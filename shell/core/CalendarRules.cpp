#include "shell/core/CalendarRules.h"

#include <initializer_list>

#include "foundation/DateTime.h"

namespace {

const int32_t kGapBelowButtons = 12;
const int32_t kTaskbarClearance = 29;

void MoveRectTo(SScreenRect* rect, int32_t left, int32_t top) {
  rect->right += left - rect->left;
  rect->bottom += top - rect->top;
  rect->left = left;
  rect->top = top;
}

}  // namespace

int64_t GetCalendarChosenDate(const OsSystemTime& day, const OsSystemTime& timeOfDay,
                              bool dateOnly) {
  OsSystemTime time = {};
  if (!dateOnly) {
    time.wHour = timeOfDay.wHour;
    time.wMinute = timeOfDay.wMinute;
  }
  return CombineCalendarDateAndTime(day, time);
}

void PlaceCalendar(SCalendarLayout* layout, bool dateOnly, int32_t x, int32_t y,
                   int32_t desktopWidth, int32_t desktopHeight) {
  SScreenRect& window = layout->window;
  window.right = layout->timeEntry.right + (layout->timeEntry.left - window.left);
  if (dateOnly) {
    window.bottom -= layout->timeEntry.bottom - layout->timeEntry.top;
  } else {
    window.bottom = layout->okButton.bottom + kGapBelowButtons;
  }

  const int32_t width = window.right - window.left;
  int32_t left = x - width;
  int32_t top = y;
  const int32_t height = window.bottom - window.top;
  const int32_t lowest = desktopHeight - kTaskbarClearance;
  if (top + height > lowest) top = lowest - height;
  if (left + width > desktopWidth) left = desktopWidth - width;
  const int32_t dx = left - window.left;
  const int32_t dy = top - window.top;
  MoveRectTo(&window, left, top);
  // The controls travel with the window.
  for (SScreenRect* control : {&layout->timeEntry, &layout->okButton, &layout->cancelButton,
                               &layout->monthCalendar}) {
    MoveRectTo(control, control->left + dx, control->top + dy);
  }

  if (dateOnly) {
    const int32_t buttonTop = layout->monthCalendar.bottom + kGapBelowButtons;
    MoveRectTo(&layout->okButton, layout->okButton.left, buttonTop);
    MoveRectTo(&layout->cancelButton, layout->cancelButton.left, buttonTop);
  }
}
