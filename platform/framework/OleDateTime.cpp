/*
 * Builds, checks and takes apart calendar times held as an OLE automation date plus a status. Both
 * ways in from calendar fields go through SystemTimeToVariantTime, whose result sets m_status. The
 * field getters all go back through GetAsSystemTime, so an invalid or null date yields -1 from
 * each of them.
 */
#include "platform/framework/OleDateTime.h"

#include <oleauto.h>

COleDateTime::COleDateTime(const SYSTEMTIME& st) {
  SYSTEMTIME copy = st;
  // Cleared so that only whole seconds go into the conversion.
  copy.wMilliseconds = 0;
  m_status = ::SystemTimeToVariantTime(&copy, &m_dt) ? valid : invalid;
}

COleDateTime COleDateTime::GetCurrentTime() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  return COleDateTime(st);
}

bool COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
  // The month is tested before it indexes kDays, and && stops at the first failure, so the index
  // stays within 0 to 11. February 29 passes for 2000 (divisible by 400) but not for 1900, where
  // the limit stays 28. The upper and lower bounds also keep the WORD casts below from wrapping.
  bool ok = nYear >= 100 && nYear <= 9999 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
            nDay <= kDays[nMonth - 1] + (nMonth == 2 && leap ? 1 : 0) && nHour >= 0 &&
            nHour <= 23 && nMin >= 0 && nMin <= 59 && nSec >= 0 && nSec <= 59;
  if (!ok) {
    m_dt = 0;
    m_status = invalid;
    return false;
  }
  SYSTEMTIME st = {};
  st.wYear = (WORD)nYear;
  st.wMonth = (WORD)nMonth;
  st.wDay = (WORD)nDay;
  st.wHour = (WORD)nHour;
  st.wMinute = (WORD)nMin;
  st.wSecond = (WORD)nSec;
  m_status = ::SystemTimeToVariantTime(&st, &m_dt) ? valid : invalid;
  return m_status == valid;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
  return m_status == valid && ::VariantTimeToSystemTime(m_dt, &st);
}

namespace {
template <typename F>
int Part(const COleDateTime& d, F field) {
  SYSTEMTIME st;
  return d.GetAsSystemTime(st) ? field(st) : -1;
}
}  // namespace

int COleDateTime::GetYear() const { return Part(*this, [](const SYSTEMTIME& s) { return (int)s.wYear; }); }
int COleDateTime::GetMonth() const { return Part(*this, [](const SYSTEMTIME& s) { return (int)s.wMonth; }); }
int COleDateTime::GetDay() const { return Part(*this, [](const SYSTEMTIME& s) { return (int)s.wDay; }); }
int COleDateTime::GetHour() const { return Part(*this, [](const SYSTEMTIME& s) { return (int)s.wHour; }); }
int COleDateTime::GetMinute() const { return Part(*this, [](const SYSTEMTIME& s) { return (int)s.wMinute; }); }
int COleDateTime::GetSecond() const { return Part(*this, [](const SYSTEMTIME& s) { return (int)s.wSecond; }); }
int COleDateTime::GetDayOfWeek() const {
  // SYSTEMTIME counts Sunday as 0, so Sunday becomes 1 and Saturday 7.
  return Part(*this, [](const SYSTEMTIME& s) { return (int)s.wDayOfWeek + 1; });
}
