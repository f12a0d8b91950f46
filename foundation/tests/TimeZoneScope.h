#pragma once
// Puts the process in a named time zone for one test and back afterwards, so that a test on
// local dates gives the same answer however it is started (ctest, a debugger, the binary run by
// hand). POSIX only: the C library reads TZ on tzset. On Windows the zone is the system's, which
// the test environment sets before the process starts.

#include <cstdlib>
#include <ctime>
#include <string>

class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* zone) {
#ifndef _WIN32
    const char* old = std::getenv("TZ");
    m_hadZone = old != nullptr;
    if (m_hadZone) m_oldZone = old;
    setenv("TZ", zone, 1);
    tzset();
#else
    (void)zone;
#endif
  }
  ~TimeZoneScope() {
#ifndef _WIN32
    if (m_hadZone)
      setenv("TZ", m_oldZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
#endif
  }
  TimeZoneScope(const TimeZoneScope&) = delete;
  TimeZoneScope& operator=(const TimeZoneScope&) = delete;

 private:
  bool m_hadZone = false;
  std::string m_oldZone;
};

// The zone the local-date tests are written for: daylight time in 2024 from March 10 to
// November 3.
static const char kTestTimeZone[] = "America/New_York";
