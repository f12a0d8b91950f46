#pragma once
// The result table of one workload run, as Markdown: per operation the time of each side, the
// ratio project / SQLite and the peak memory of each; then the bytes on disk and the backup.

#include <string>

#include "bench/Workload.h"

std::string FormatReport(const BenchReport& report);
