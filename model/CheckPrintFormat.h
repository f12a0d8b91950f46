#pragma once
// CCheckPrintFormat: the layout of a printed check, one row of table "CheckFormat".
//
// A position is stored as the text "<font height>,<x>,<y>" in decimal without blanks; a position
// that is not valid is stored as the empty text and reads back as the default 10,0,0.

#include <cstdint>

#include "foundation/KeelString.h"
#include "model/CheckPrintFormatEntry.h"
#include "model/EntryBase.h"

class CCheckPrintFormat : public CEntryBase {
 public:
  static const double kDefaultCheckWidth;

  CCheckPrintFormat();
  ~CCheckPrintFormat() override;

  // Every position 10,0,0, width 6.0 inches, not vertical; AccountID and ID stay.
  void SetDefaults();
  // The position becomes 10,0,0, then takes the three numbers of text when there are exactly
  // three (also out of range). True only when three were read and the position is valid.
  static bool ParseEntry(const CKeelString& text, CCheckPrintFormatEntry* position);
  // The stored text of a valid position (never empty) and true; empty text and false otherwise.
  static bool FormatEntry(CKeelString* text, const CCheckPrintFormatEntry* position);
  // All five positions valid and a width above 0 and not below 1e-8.
  bool IsValid() const;

  int64_t AccountID;
  CCheckPrintFormatEntry DatePosition;
  CCheckPrintFormatEntry PayeePosition;
  CCheckPrintFormatEntry AmountPosition;
  CCheckPrintFormatEntry WrittenAmountPosition;
  CCheckPrintFormatEntry MemoPosition;
  // Inches.
  double CheckWidth;
  bool VerticalOrientation;
};
