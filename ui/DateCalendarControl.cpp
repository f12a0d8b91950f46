#include "ui/DateCalendarControl.h"

#include "foundation/DateTime.h"

bool CDateCalendarControl::SelectDate(int64_t date) {
  OsSystemTime local = {};
  if (!FileTimeToLocalSystemTime(date, &local)) return false;
  COleDateTime day(local.wYear, local.wMonth, local.wDay, 0, 0, 0);
  if (day.GetStatus() != COleDateTime::valid || !Select(day, day)) return false;
  EnsureVisible(day);
  if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return true;
}

bool CDateCalendarControl::GetSelectedDay(SYSTEMTIME* day) const {
  COleDateTime first;
  if (!GetSelRange(&first, nullptr) || !first.GetAsSystemTime(*day)) return false;
  day->wHour = day->wMinute = day->wSecond = day->wMilliseconds = 0;
  return true;
}

bool CDateCalendarControl::GetSelectedDate(int64_t* date) const {
  SYSTEMTIME day = {};
  if (!GetSelectedDay(&day)) {
    *date = GetCurrentFileTime();
    return true;
  }
  OsSystemTime local = {};
  local.wYear = day.wYear;
  local.wMonth = day.wMonth;
  local.wDay = day.wDay;
  if (LocalSystemTimeToFileTime(local, date)) return true;
  *date = GetCurrentFileTime();
  return false;
}
