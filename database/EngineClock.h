#pragma once
// The engine's notion of now (FILETIME, 100 ns units, UTC) for activity stamps and index idle
// times. Tests hand the database manager a clock of their own to move time without waiting.

#include <cstdint>

class CEngineClock {
 public:
  virtual ~CEngineClock() = default;
  virtual int64_t Now() const;
  // The clock every engine object uses until it is given another one.
  static const CEngineClock* System();
};

static const int64_t kFileTimeUnitsPerSecond = 10000000;

// Whole seconds from stamp to now, as a signed number.
inline int64_t EngineIdleSeconds(int64_t now, int64_t stamp) {
  return (now - stamp) / kFileTimeUnitsPerSecond;
}
