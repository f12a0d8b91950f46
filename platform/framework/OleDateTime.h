// A calendar date and time held as an OLE automation date (days since 30 December 1899, the
// fraction the time of day), with a status that says whether it is valid.
#pragma once

#include "platform/framework/Framework.h"

#include <oleauto.h>

class COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
  }
  explicit COleDateTime(const SYSTEMTIME& st);
  explicit COleDateTime(DATE dt) : m_dt(dt) {}

  static COleDateTime GetCurrentTime();

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  // False (and the status invalid) for a date that does not exist.
  bool SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  bool SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
  bool GetAsSystemTime(SYSTEMTIME& st) const;

  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday, -1 when invalid

  DATE m_dt = 0;
  DateTimeStatus m_status = valid;
};
