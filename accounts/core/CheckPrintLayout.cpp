/*
 * Turns a check layout, device figures and five texts into positioned drawing operations, and
 * builds the failure message and the document name of a print. ComputeCheckLayout rejects missing
 * texts first, then an unusable layout, then a device without resolution; after that it fixes one
 * origin for the page and offsets each text from it. Both formatting functions fall back to the
 * unfilled format text when formatting fails.
 */
#include "accounts/core/CheckPrintLayout.h"

#include <cmath>

namespace {

const int32_t kPayeeBound = 256;
const int32_t kTurnedEscapement = 900;

const CCheckPrintFormatEntry& Position(const CCheckPrintFormat& layout, CheckField field) {
  switch (field) {
    case CheckField::kDate: return layout.DatePosition;
    case CheckField::kPayee: return layout.PayeePosition;
    case CheckField::kAmount: return layout.AmountPosition;
    case CheckField::kWrittenAmount: return layout.WrittenAmountPosition;
    case CheckField::kMemo: break;
  }
  return layout.MemoPosition;
}

}  // namespace

// The product is taken in 64 bits, where it cannot overflow, and rounding works on magnitudes by
// adding half the divisor: -5 x 1 / 2 becomes (5 + 1) / 2 = 3, then -3. A true result of -1 looks
// the same as the error value.
int32_t CheckMulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  bool negative = (product < 0) != (c < 0);
  int64_t magnitude = product < 0 ? -product : product;
  // Widened before the negation, because the negated smallest 32-bit value does not fit 32 bits.
  int64_t divisor = c < 0 ? -static_cast<int64_t>(c) : c;
  int64_t result = (magnitude + divisor / 2) / divisor;
  if (result > INT32_MAX) return -1;
  return static_cast<int32_t>(negative ? -result : result);
}

CheckLayoutProblem ComputeCheckLayout(const CCheckPrintFormat& layout, const CheckDeviceCaps& caps,
                                      const CheckTexts& texts,
                                      std::vector<CheckTextOperation>* operations,
                                      CheckField* missing) {
  operations->clear();
  const CKeelString* required[4] = {&texts.date, &texts.payee, &texts.amount, &texts.amountInWords};
  // The first four entries match required by index, and the memo must stay last because the
  // drawing loop ends at an empty memo.
  const CheckField fields[5] = {CheckField::kDate, CheckField::kPayee, CheckField::kAmount,
                                CheckField::kWrittenAmount, CheckField::kMemo};
  for (int i = 0; i < 4; ++i) {
    if (required[i]->IsEmpty()) {
      if (missing) *missing = fields[i];
      return CheckLayoutProblem::kMissingText;
    }
  }
  if (!layout.IsValid()) return CheckLayoutProblem::kInvalidLayout;
  if (caps.horizontalResolution <= 0 || caps.pixelsPerInchX <= 0 || caps.pixelsPerInchY <= 0) {
    return CheckLayoutProblem::kBadDevice;
  }

  int32_t originX = 0;  // upright: the check's left edge; turned: the band's left edge
  int32_t originY = 0;  // turned: where horizontal offsets count back from
  if (!layout.VerticalOrientation) {
    int32_t width = static_cast<int32_t>(caps.pixelsPerInchX * layout.CheckWidth);
    // At 600 pixels per inch an 8.5-inch check is 5100 wide; on a 4900-pixel page with an offset
    // of 100 it becomes 4900, and originX is 0.
    if (width >= caps.horizontalResolution) width -= 2 * caps.physicalOffsetX;
    originX = caps.horizontalResolution / 2 - width / 2;
  } else {
    // The width is a floating-point number, so it is compared with 6 within a small tolerance.
    double height = std::fabs(layout.CheckWidth - 6.0) < 1e-6 ? 2.75 : 3.5;
    originX = caps.horizontalResolution / 2 - static_cast<int32_t>(height * caps.pixelsPerInchX) / 2;
    originY = static_cast<int32_t>(caps.pixelsPerInchY * layout.CheckWidth);
  }

  const CKeelString* all[5] = {&texts.date, &texts.payee, &texts.amount, &texts.amountInWords,
                               &texts.memo};
  for (int i = 0; i < 5; ++i) {
    if (fields[i] == CheckField::kMemo && texts.memo.IsEmpty()) break;
    const CCheckPrintFormatEntry& at = Position(layout, fields[i]);
    CheckTextOperation op;
    op.field = fields[i];
    op.text = *all[i];
    // A size of 10 at 300 pixels per inch gives 3000 / 72, rounded to 42 and stored as -42.
    op.fontHeight = -CheckMulDiv(at.FontSize, caps.pixelsPerInchY, 72);
    if (!layout.VerticalOrientation) {
      op.x = originX + at.X;
      op.y = at.Y;
    } else {
      op.x = originX + at.Y;
      // The text runs up the page, so a larger horizontal offset means a smaller y: with originY
      // 2550 and X 100, y is 2450.
      op.y = originY - at.X;
      op.escapement = kTurnedEscapement;
    }
    operations->push_back(op);
  }
  return CheckLayoutProblem::kNone;
}

CKeelString FormatCheckPrintFailure(const CKeelString& format, int32_t checkNumber,
                                    const CKeelString& payee) {
  CKeelString bounded(payee);
  bounded.GetNarrowText();
  if (bounded.GetLength() > kPayeeBound) bounded.Truncate(kPayeeBound);
  CKeelString narrowFormat(format);
  CKeelString result;
  if (!result.Format(narrowFormat.GetNarrowText(), checkNumber,
                     bounded.IsEmpty() ? "" : bounded.GetNarrowText())) {
    result = narrowFormat;
  }
  return result;
}

CKeelString FormatCheckDocumentName(const CKeelString& format, int32_t checkNumber) {
  CKeelString narrowFormat(format);
  CKeelString result;
  if (!result.Format(narrowFormat.GetNarrowText(), checkNumber)) result = narrowFormat;
  return result;
}
