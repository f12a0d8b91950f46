#pragma once
// Times one operation and measures how far the process's resident memory rose during it
// (Linux: the kernel's peak counter is reset before the operation and read after it).

#include <chrono>
#include <cstdint>

struct BenchMeasurement {
  double milliseconds = 0.0;
  double peakMegabytes = 0.0;  // peak resident size during the operation minus the size before
};

class BenchMeter {
 public:
  // Gives freed memory back to the system first, so the baseline is what is really in use.
  void Start();
  BenchMeasurement Stop();

 private:
  std::chrono::steady_clock::time_point m_start;
  int64_t m_baselineKb = 0;
};
