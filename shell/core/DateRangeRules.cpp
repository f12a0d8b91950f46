/*
 * Keeps the state of a date range as the user edits it, and moves it between the dialog, the
 * stored configuration and the field's text. The dialog's edits change one SDateRange, and new
 * dates go through SetRangeDates, which orders them and marks the range valid. FinishRange and
 * AcceptDialogRange then turn the dialog's state into the field's. The preset is stored with the
 * dates so that LoadFieldRange can work them out afresh relative to now.
 */
#include "shell/core/DateRangeRules.h"

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "shell/core/Configuration.h"

namespace {

// Also rejects the 0 that ParseRangeYear returns for a text of the wrong length.
const int32_t kFirstYear = 1901;

// Gives the first or last millisecond of a local year as a file time, or fallback when the
// conversion fails.
int64_t LocalYearBoundary(int32_t year, bool end, int64_t fallback) {
  OsSystemTime fields = {};
  fields.wYear = static_cast<uint16_t>(year);
  fields.wMonth = static_cast<uint16_t>(end ? 12 : 1);
  fields.wDay = static_cast<uint16_t>(end ? 31 : 1);
  if (end) {
    fields.wHour = 23;
    fields.wMinute = 59;
    fields.wSecond = 59;
    fields.wMilliseconds = 999;
  }
  int64_t date = 0;
  return LocalSystemTimeToFileTime(fields, &date) ? date : fallback;
}

}  // namespace

SDateRange MakeDialogRange(int64_t start, int64_t end, bool valid, int32_t preset) {
  SDateRange range = {start, end, valid, false, preset};
  return range;
}

bool NormaliseRangeOrder(SDateRange* range) {
  if (range->start <= range->end) return false;
  const int64_t start = range->start;
  range->start = range->end;
  range->end = start;
  return true;
}

// Leaves the preset alone; callers that change its meaning set it themselves.
void SetRangeDates(SDateRange* range, int64_t start, int64_t end) {
  range->start = start;
  range->end = end;
  NormaliseRangeOrder(range);
  range->valid = true;
  range->cleared = false;
}

bool ChooseRangePreset(SDateRange* range, int32_t preset, int64_t now) {
  if (preset == kDatePresetSpecificTimes) {
    range->preset = preset;
    return true;
  }
  // Works on copies, so a preset the table refuses leaves the range untouched. The test for
  // negatives stops kDateRangeSpecifiedYearButton before the lookup.
  int64_t start = range->start;
  int64_t end = range->end;
  if (preset < 0 || !GetPresetDateRange(&start, &end, preset, now)) return false;
  range->preset = preset;
  SetRangeDates(range, start, end);
  return true;
}

int32_t ParseRangeYear(const CKeelString& text) {
  const int32_t length = text.GetLength();
  if (length != 2 && length != 4) return 0;
  CKeelString copy(text);
  int32_t year = 0;
  if (KeelScan(copy.GetNarrowText(), "%ld", &year) != 1) return 2000;
  // "24" gives 2024 and "1999" stays 1999, but "0099" reads as 99 and so becomes 2099.
  return year < 100 ? year + 2000 : year;
}

bool ApplyRangeYear(SDateRange* range, const CKeelString& text) {
  const int32_t year = ParseRangeYear(text);
  if (year < kFirstYear) return false;
  const int64_t now = GetCurrentFileTime();
  range->preset = kDatePresetSpecificTimes;
  SetRangeDates(range, LocalYearBoundary(year, false, now), LocalYearBoundary(year, true, now));
  return true;
}

void ClearRange(SDateRange* range, int64_t now) {
  // Must come first: SetRangeDates sets valid and resets cleared, which the next lines turn round.
  SetRangeDates(range, now, now);
  range->valid = false;
  range->cleared = true;
  range->preset = kDatePresetSpecificTimes;
}

void PickRangeDates(SDateRange* range, int64_t start, int64_t end) {
  SetRangeDates(range, start, end);
}

bool IsRangeOkEnabled(const SDateRange& range) {
  // Clearing makes both dates equal, so without the second test a cleared range could not be
  // confirmed.
  return range.start != range.end || range.cleared;
}

void FinishRange(SDateRange* range, int64_t now) {
  if (range->preset == kDatePresetStartToCurrent) range->end = now;
}

SRangeControlStates GetRangeControlStates(int32_t checkedButton) {
  SRangeControlStates states = {false, false, false};
  if (checkedButton == kDatePresetSpecificTimes) {
    states.startField = true;
    states.endField = true;
  } else {
    states.startField = checkedButton == kDatePresetStartToCurrent;
  }
  // So 0 enables both date fields, 8 the start field only, and -1 the year edit only.
  states.yearEdit = checkedButton == kDateRangeSpecifiedYearButton;
  return states;
}

SDateRange AcceptDialogRange(const SDateRange& dialog) {
  SDateRange range = dialog;
  range.valid = dialog.valid && !dialog.cleared;
  // The field tells a cleared range by valid alone, so the flag is not carried over.
  range.cleared = false;
  return range;
}

void LoadFieldRange(const CLedgerineConfiguration& configuration, const CKeelString& key,
                    int64_t now, SDateRange* range) {
  int64_t start = now;
  int64_t end = now;
  int32_t preset = CLedgerineConfiguration::kDefaultDatePreset;
  bool cleared = false;
  if (!configuration.LoadDateRange(key, &start, &end, &preset, &cleared)) {
    // Sets the defaults again in case the failed load had already changed some of the values.
    start = now;
    end = now;
    preset = CLedgerineConfiguration::kDefaultDatePreset;
    cleared = false;
  }
  range->cleared = false;
  range->preset = preset;
  // A cleared range keeps its stored preset but must skip the recomputation below, which would
  // give it dates again.
  if (cleared) {
    range->start = now;
    range->end = now;
    range->valid = false;
    return;
  }
  GetPresetDateRange(&start, &end, preset, now);
  range->start = start;
  range->end = end;
  range->valid = true;
}

bool SaveFieldRange(CLedgerineConfiguration* configuration, const CKeelString& key,
                    const SDateRange& range) {
  if (!range.valid) return configuration->SaveClearedDateRange(key);
  return configuration->SaveDateRange(range.start, range.end, range.preset, key);
}

CKeelString FormatFieldRange(const SDateRange& range, const CKeelString& format, const CKeelString& currentTime) {
  CKeelString text;
  if (!range.valid) return text;
  // Both strings are named locals so that the pointers handed to Format stay valid during the
  // call.
  CKeelString start = FormatDate(range.start, true, false);
  CKeelString end = range.preset == kDatePresetStartToCurrent ? currentTime : FormatDate(range.end, true, false);
  text.Format(format, start.GetNarrowText(), end.GetNarrowText());
  return text;
}
