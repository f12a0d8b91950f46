#pragma once
// The date-range selector's window-free rules: the range dialog's state and what its buttons,
// year edit and date fields do to it, the OK button's rule, reading a typed year, and the
// range field's loading, saving and text. The windows hold one SDateRange and call these.

#include <cstdint>

#include "foundation/KeelString.h"

class CLedgerineConfiguration;

// Start and end are UTC dates. Valid: a range is set. Cleared: the user pressed Clear, so the
// range is deliberately not set.
struct SDateRange {
  int64_t start;
  int64_t end;
  bool valid;
  bool cleared;
  int32_t preset;
};

// The radio button that stands for no preset of its own: a typed year.
const int32_t kDateRangeSpecifiedYearButton = -1;

// A dialog opened on a range: start, end, valid flag and preset copied, cleared false.
SDateRange MakeDialogRange(int64_t start, int64_t end, bool valid, int32_t preset);

// Swaps start and end when start lies after end; true when it did (the fields show the swap).
bool NormaliseRangeOrder(SDateRange* range);
// Both dates stored in order; valid, not cleared.
void SetRangeDates(SDateRange* range, int64_t start, int64_t end);

// A numbered radio button (1 to 15): preset and dates from the preset table relative to now
// ("Start Time to Current" keeps the start). 0 ("Specific Times") only sets the preset. False
// and nothing changed for any other number.
bool ChooseRangePreset(SDateRange* range, int32_t preset, int64_t now);

// The year typed beside "Specified Year": text of exactly 2 or 4 characters; a number below 100
// counts from 2000; a text of the right length that is no number is 2000; 0 for any other
// length.
int32_t ParseRangeYear(const CKeelString& text);
// A typed year of 1901 or later selects 1 January 00:00 to 31 December 23:59:59.999 local of
// that year as preset 0; false and nothing changed otherwise.
bool ApplyRangeYear(SDateRange* range, const CKeelString& text);

// "Clear": both dates now, not valid, cleared, preset 0.
void ClearRange(SDateRange* range, int64_t now);
// A date picked in either field: the fields' dates in order, valid, not cleared.
void PickRangeDates(SDateRange* range, int64_t start, int64_t end);

// "OK" is enabled when the dates differ or the range was cleared.
bool IsRangeOkEnabled(const SDateRange& range);
// OK: "Start Time to Current" ends now.
void FinishRange(SDateRange* range, int64_t now);

// Which controls the checked radio button (a preset number or kDateRangeSpecifiedYearButton)
// enables.
struct SRangeControlStates {
  bool startField;
  bool endField;
  bool yearEdit;
};
SRangeControlStates GetRangeControlStates(int32_t checkedButton);

// The range field after the dialog's OK: valid only when the dialog's range is valid and was
// not cleared.
SDateRange AcceptDialogRange(const SDateRange& dialog);

// The range field's loading: the stored range recomputed for its preset relative to now (0
// keeps both stored dates, 8 the stored start); This Year when nothing usable is stored; a
// stored cleared range loads as not valid. Always fills range.
void LoadFieldRange(const CLedgerineConfiguration& configuration, const CKeelString& key,
                    int64_t now, SDateRange* range);
// Stores the range under key; a range that is not valid is stored as cleared.
bool SaveFieldRange(CLedgerineConfiguration* configuration, const CKeelString& key,
                    const SDateRange& range);

// The field's text: the format (string 6234, "%s to %s") filled with start and end in date and
// time without seconds, currentTime (string 6233, "Current Time") as the end of preset 8; empty
// when the range is not valid.
CKeelString FormatFieldRange(const SDateRange& range, const CKeelString& format, const CKeelString& currentTime);
