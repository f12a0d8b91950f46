#pragma once
// Where the texts of a printed check go: a pure function from the printer's capabilities, the
// account's check layout and the five texts to the drawing operations of the page. The window
// layer hands the operations to the printer device context and checks every call.
//
// Upright: the check, LOGPIXELSX x width pixels wide (less both printable-area margins when that
// is not narrower than the page), is centred across the page; a text stands at the check's left
// edge plus its horizontal offset, and at its vertical offset. Turned: the check lies along the
// page, 2.75 inches high for a 6-inch check and 3.5 inches otherwise, centred across it; a text
// stands at the band's left edge plus its vertical offset and at LOGPIXELSY x width less its
// horizontal offset, in a font turned by 90 degrees, so that the check reads upwards.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"
#include "model/CheckPrintFormat.h"

struct CheckDeviceCaps {
  int32_t horizontalResolution = 0;  // HORZRES
  int32_t pixelsPerInchX = 0;        // LOGPIXELSX
  int32_t pixelsPerInchY = 0;        // LOGPIXELSY
  int32_t physicalOffsetX = 0;       // PHYSICALOFFSETX
};

struct CheckTexts {
  CKeelString date;
  CKeelString payee;
  CKeelString amount;
  CKeelString amountInWords;
  CKeelString memo;  // may be empty
};

enum class CheckField { kDate, kPayee, kAmount, kWrittenAmount, kMemo };

// One text to draw: face "System", weight 400, black, baseline-aligned at (x, y).
struct CheckTextOperation {
  CheckField field;
  CKeelString text;
  int32_t x = 0;
  int32_t y = 0;
  int32_t fontHeight = 0;  // negative: a character height, as a LOGFONT takes it
  int32_t escapement = 0;  // tenths of a degree; 900 in the turned layout
};

enum class CheckLayoutProblem {
  kNone,
  kInvalidLayout,   // the layout is not usable
  kMissingText,     // a text other than the memo is empty; *missing says which
  kBadDevice,       // the device reports no resolution
};

// MulDiv as Windows has it: a x b / c rounded to the nearest integer, halves away from zero;
// -1 for c = 0 or a result outside 32 bits.
int32_t CheckMulDiv(int32_t a, int32_t b, int32_t c);

// The operations in drawing order: date, payee, numeric amount, written amount, then the memo
// when it is not empty. On a problem nothing is returned and *missing (when given) names the
// first missing text.
CheckLayoutProblem ComputeCheckLayout(const CCheckPrintFormat& layout, const CheckDeviceCaps& caps,
                                      const CheckTexts& texts,
                                      std::vector<CheckTextOperation>* operations,
                                      CheckField* missing = nullptr);

// The failure message ("The print of check %ld to %s failed.") with the payee cut to a bound,
// so a long payee cannot overrun the formatter.
CKeelString FormatCheckPrintFailure(const CKeelString& format, int32_t checkNumber,
                                    const CKeelString& payee);
// The document name ("Print Check %ld").
CKeelString FormatCheckDocumentName(const CKeelString& format, int32_t checkNumber);
