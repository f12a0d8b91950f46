/*
 * Converts between a check layout and what its editor shows and reads: rectangles for hit testing,
 * number texts for the edits, and the layout entries they fill. Showing and storing a position
 * both go through PositionOf, so a field is read from and written to the same entry. The Apply
 * functions write into the layout before they test it, so a caller that gets false holds a layout
 * that has already changed. Nothing is kept between calls.
 */
#include "accounts/core/CheckLayoutEditor.h"

#include "accounts/core/CheckPrintUtility.h"
#include "foundation/KeelFormat.h"

namespace {

// Indexed by the numeric value of CheckField, so the rows must stay in the order of that enum.
const CheckSampleRect kPlaces[5] = {
    {400, 57, 470, 73},   // date
    {90, 100, 440, 116},  // payee
    {470, 100, 560, 116}, // numeric amount
    {40, 130, 450, 146},  // written amount
    {65, 202, 235, 218},  // memo
};

// The memo entry is returned after the switch, so every path yields a valid pointer into the
// layout.
CCheckPrintFormatEntry* PositionOf(CCheckPrintFormat* layout, CheckField field) {
  switch (field) {
    case CheckField::kDate: return &layout->DatePosition;
    case CheckField::kPayee: return &layout->PayeePosition;
    case CheckField::kAmount: return &layout->AmountPosition;
    case CheckField::kWrittenAmount: return &layout->WrittenAmountPosition;
    case CheckField::kMemo: break;
  }
  return &layout->MemoPosition;
}

int32_t ReadNumber(const CKeelString& text) {
  if (text.IsEmpty()) return 0;
  CKeelString copy(text);
  int32_t value = 0;
  return KeelScan(copy.GetNarrowText(), "%ld", &value) == 1 ? value : 0;
}

CKeelString NumberText(int32_t value) {
  CKeelString text;
  text.Format("%ld", value);
  return text;
}

}  // namespace

CheckSampleRect CheckSamplePlace(CheckField field) { return kPlaces[static_cast<int>(field)]; }

// For an area of 800 x 471 with the chooser ending at 100, a is 100 and b is 150, so the date
// rectangle starts at (500, 207). In an area smaller than the picture the offsets shrink and may
// turn negative.
CheckSampleRect CheckSampleInPanel(CheckField field, int32_t areaWidth, int32_t areaHeight,
                                   int32_t chooserBottom) {
  int32_t a = (areaWidth - kCheckPictureWidth) / 2;
  int32_t b = chooserBottom + (areaHeight - chooserBottom - kCheckPictureHeight) / 2;
  CheckSampleRect r = CheckSamplePlace(field);
  return {r.left + a, r.top + b, r.right + a, r.bottom + b};
}

bool CheckSampleAt(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                   int32_t chooserBottom, CheckField* field) {
  for (int i = 0; i < 5; ++i) {
    CheckSampleRect r = CheckSampleInPanel(static_cast<CheckField>(i), areaWidth, areaHeight, chooserBottom);
    // Right and bottom edges are outside, and the five rectangles do not overlap, so at most one
    // field matches. On a miss *field keeps its old value.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      if (field) *field = static_cast<CheckField>(i);
      return true;
    }
  }
  return false;
}

CheckTexts CheckSampleTexts(const CKeelString& today, const CKeelString& payeeSample,
                            const CKeelString& moneyText) {
  CheckTexts texts;
  texts.date = today;
  texts.payee = payeeSample;
  texts.amount = "123.45";
  texts.amountInWords = CCheckPrintUtility().GetAmountInWords(moneyText);
  texts.memo = "Memo";
  return texts;
}

void FormatCheckPosition(const CCheckPrintFormat& layout, CheckField field, CKeelString* fontHeight,
                         CKeelString* horizontal, CKeelString* vertical) {
  // PositionOf needs a layout it may modify, so the const one is copied; the pointer is valid only
  // as long as this copy.
  CCheckPrintFormat copy(layout);
  const CCheckPrintFormatEntry* at = PositionOf(&copy, field);
  *fontHeight = NumberText(at->FontSize);
  *horizontal = NumberText(at->X);
  *vertical = NumberText(at->Y);
}

bool ApplyCheckPosition(CCheckPrintFormat* layout, CheckField field, const CKeelString& fontHeight,
                        const CKeelString& horizontal, const CKeelString& vertical) {
  CCheckPrintFormatEntry* at = PositionOf(layout, field);
  at->FontSize = ReadNumber(fontHeight);
  at->X = ReadNumber(horizontal);
  at->Y = ReadNumber(vertical);
  // The whole layout is judged, so a bad value in another field also gives false here.
  return layout->IsValid();
}

CKeelString FormatCheckWidth(double width) {
  CKeelString text;
  text.Format("%12.2lf", width);
  return text;
}

bool ApplyCheckWidth(CCheckPrintFormat* layout, const CKeelString& width, bool vertical) {
  double value = 0;
  if (!width.IsEmpty()) {
    CKeelString copy(width);
    if (KeelScan(copy.GetNarrowText(), "%lf", &value) != 1) value = 0;
  }
  layout->CheckWidth = value;
  layout->VerticalOrientation = vertical;
  return layout->IsValid();
}
