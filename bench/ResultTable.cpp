/*
 * Turns the report of a workload run into Markdown text. FormatReport writes a heading, a table
 * with one row per operation, a smaller table of bytes on disk and last the codec section, with
 * small helpers filling the cells. A side without a figure shows "-", so the columns stay in
 * place.
 */
#include "bench/ResultTable.h"

#include <cstdio>

namespace {

// The format must take exactly one double; text beyond 63 characters would be cut.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Cell(const BenchRow& row, int side, bool memory) {
  if (!row.ran[side]) return "-";
  return memory ? Format("%.1f", row.measured[side].peakMegabytes)
                : Format("%.1f", row.measured[side].milliseconds);
}

std::string Ratio(const BenchRow& row) {
  if (!row.ran[kProjectSide] || !row.ran[kSqliteSide]) return "-";
  const double sqlite = row.measured[kSqliteSide].milliseconds;
  // 30 ms for the project against 20 ms for SQLite gives 1.50; below 1 the project was faster. A
  // SQLite time of zero gives "-" instead of a division.
  return sqlite > 0.0 ? Format("%.2f", row.measured[kProjectSide].milliseconds / sqlite) : "-";
}

std::string Megabytes(int64_t bytes) { return Format("%.2f MB", bytes / 1048576.0); }

std::string DiskLine(const BenchReport& report, const char* what, const int64_t bytes[]) {
  std::string line = std::string("| ") + what;
  // Cells come in order of side index while the header names the project first, so the two orders
  // must agree.
  for (int s = 0; s < kSideCount; ++s) {
    line += " | " + (report.available[s] ? Megabytes(bytes[s]) : std::string("-"));
  }
  return line + " |\n";
}

std::string DurabilityName(BenchDurability durability) {
  return durability == kFlushEach
             ? "flush after every operation (SQLite WAL, synchronous=FULL)"
             : "written through, flushed by the timer (SQLite WAL, synchronous=OFF)";
}

}  // namespace

std::string FormatReport(const BenchReport& report) {
  const std::string& project = report.sideNames[kProjectSide];
  const std::string& sqlite = report.sideNames[kSqliteSide];
  std::string out = "### " + std::to_string(report.size) + " transactions, " +
                    DurabilityName(report.durability) +
                    (report.loadsOnly ? "; insert, open and loads only" : "") + "\n\n";
  out += "| operation | " + project + " ms | " + sqlite + " ms | ratio | " + project +
         " peak MB | " + sqlite + " peak MB | note |\n";
  out += "|---|---:|---:|---:|---:|---:|---|\n";
  for (const BenchRow& row : report.rows) {
    // The seven cells must keep the order of the header above.
    out += "| " + row.operation + " | " + Cell(row, kProjectSide, false) + " | " +
           Cell(row, kSqliteSide, false) + " | " + Ratio(row) + " | " +
           Cell(row, kProjectSide, true) + " | " + Cell(row, kSqliteSide, true) + " | " +
           row.note + " |\n";
  }
  out += "\n| on disk | " + project + " | " + sqlite + " |\n|---|---:|---:|\n";
  out += DiskLine(report, "after inserting all", report.bytesAfterInsert);
  out += DiskLine(report, "at the end", report.bytesAtEnd);
  if (!report.loadsOnly) out += DiskLine(report, "backup file", report.backupBytes);
  // An anchor that wasn't measured formats as an empty string, so its section drops out.
  return out + "\n" + FormatCodecAnchor(report.codec);
}
