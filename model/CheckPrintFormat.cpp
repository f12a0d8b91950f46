/*
 * Holds a check layout and turns its positions into stored text and back. For a valid position
 * FormatEntry and ParseEntry undo each other: size 12 at 100,50 becomes "12,100,50" and reads back
 * the same.
 */
#include "model/CheckPrintFormat.h"

#include "foundation/KeelFormat.h"
#include "model/AbsoluteValue.h"

const double CCheckPrintFormat::kDefaultCheckWidth = 6.0;

CCheckPrintFormat::CCheckPrintFormat() : AccountID(-1) { SetDefaults(); }

CCheckPrintFormat::~CCheckPrintFormat() {}

void CCheckPrintFormat::SetDefaults() {
  DatePosition.SetDefaults();
  PayeePosition.SetDefaults();
  AmountPosition.SetDefaults();
  WrittenAmountPosition.SetDefaults();
  MemoPosition.SetDefaults();
  CheckWidth = kDefaultCheckWidth;
  VerticalOrientation = false;
}

bool CCheckPrintFormat::ParseEntry(const CKeelString& text, CCheckPrintFormatEntry* position) {
  if (position == nullptr) return false;
  position->SetDefaults();
  if (text.IsEmpty()) return false;
  CKeelString narrow(text);
  int32_t size = 0;
  int32_t x = 0;
  int32_t y = 0;
  // The fields are assigned only after all three numbers were read, so "12,100" leaves 10,0,0
  // instead of a mix of read and default values.
  if (KeelScan(narrow.GetNarrowText(), "%ld,%ld,%ld", &size, &x, &y) != 3) return false;
  position->FontSize = size;
  position->X = x;
  position->Y = y;
  return position->IsValid();
}

bool CCheckPrintFormat::FormatEntry(CKeelString* text, const CCheckPrintFormatEntry* position) {
  if (text == nullptr) return false;
  *text = "";
  if (position == nullptr || !position->IsValid()) return false;
  return text->Format("%ld,%ld,%ld", position->FontSize, position->X, position->Y);
}

bool CCheckPrintFormat::IsValid() const {
  // A width that is not a number fails the first comparison; the second also refuses tiny positive
  // widths such as 1e-9.
  return DatePosition.IsValid() && PayeePosition.IsValid() && AmountPosition.IsValid() &&
         WrittenAmountPosition.IsValid() && MemoPosition.IsValid() && CheckWidth > 0.0 &&
         AbsoluteValue(CheckWidth) >= 1e-8;
}
