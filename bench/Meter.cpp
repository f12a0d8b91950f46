/*
 * Measures an operation's wall time and its rise in resident memory through Linux's /proc files:
 * Start resets the kernel's peak counter and takes a baseline, and Stop, which needs that Start
 * before it, reads the peak back.
 */
#include "bench/Meter.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A "Vm...:  <n> kB" line of /proc/self/status, or 0.
int64_t ReadStatusKb(const char* field) {
  FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) return 0;
  char line[256];
  int64_t value = 0;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, file) != nullptr) {
    // The colon test keeps a field from matching a longer name that begins with it.
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      value = std::strtoll(line + length + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(file);
  return value;
}

// Writing 5 to clear_refs resets the peak resident size (VmHWM) to the current size.
void ResetPeak() {
  FILE* file = std::fopen("/proc/self/clear_refs", "w");
  if (file == nullptr) return;
  std::fputs("5", file);
  std::fclose(file);
}

}  // namespace

void BenchMeter::Start() {
  malloc_trim(0);
  ResetPeak();
  m_baselineKb = ReadStatusKb("VmRSS");
  // Read last here and first in Stop, so the /proc work isn't timed.
  m_start = std::chrono::steady_clock::now();
}

BenchMeasurement BenchMeter::Stop() {
  BenchMeasurement result;
  const auto elapsed = std::chrono::steady_clock::now() - m_start;
  result.milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
  const int64_t peakKb = ReadStatusKb("VmHWM");
  // A baseline of 51,200 kB and a peak of 61,440 kB give 10.0.
  result.peakMegabytes = peakKb > m_baselineKb ? (peakKb - m_baselineKb) / 1024.0 : 0.0;
  return result;
}
