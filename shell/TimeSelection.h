// CTimeSelection: the program's date field. A click opens CLedgerineTimeSelectionCalendar, a
// small borderless calendar placed at the pointer, where the user picks a day and, unless the
// field holds dates only, types a time of day; opened by a key, it hangs below the field. Owners
// derive a class that overrides OnDateChanged to hear of a new date.
#pragma once

#include <cstdint>

#include "shell/LedgerineDialogs.h"
#include "ui/DateCalendarControl.h"
#include "ui/TimeSelectionControl.h"

class CLedgerineTimeSelectionCalendar : public CLedgerineNonResizableDialog {
 public:
  explicit CLedgerineTimeSelectionCalendar(CWnd* parent);

  void SetDate(int64_t date) { m_date = date; }
  int64_t GetDate() const { return m_date; }
  // The screen point where the calendar's top-right corner goes.
  void SetPosition(POINT position) { m_position = position; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Selects the date's local day in the month calendar and puts its time into the time entry.
  virtual void ShowDateInControls();

  // Left and Right move the selected day by a day (unless the time entry has the focus, whose
  // caret they move), Up and Down by a week, Page Up and Page Down by a month; true when the key
  // moved the day or tried to.
  bool MoveSelectedDayByKey(UINT key);

  CDateCalendarControl* GetCalendar() { return &m_calendar; }
  CTimeSelectionTimePick* GetTimeEntry() { return &m_timeEntry; }

  bool m_bDateOnly = false;

 protected:
  int64_t m_date;
  POINT m_position = {0, 0};
  CDateCalendarControl m_calendar;
  CTimeSelectionTimePick m_timeEntry;
};

class CTimeSelection : public CTimeSelectionControl {
 public:
  // Creates the field (or adopts the parent when the window exists already), loads its drop
  // button and takes the parent's font.
  bool CreateControl(CWnd* parent, UINT id) override;
  void OnDropDown() override;
  // The field shows no date again, as before a date was first set.
  void ClearDate();
};
