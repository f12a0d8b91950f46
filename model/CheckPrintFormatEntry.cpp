/*
 * Starts a position at 10,0,0, which passes IsValid, so a layout left at its defaults is valid.
 */
#include "model/CheckPrintFormatEntry.h"

CCheckPrintFormatEntry::CCheckPrintFormatEntry() { SetDefaults(); }

CCheckPrintFormatEntry::~CCheckPrintFormatEntry() {}

void CCheckPrintFormatEntry::SetDefaults() {
  FontSize = 10;
  X = 0;
  Y = 0;
}

bool CCheckPrintFormatEntry::IsValid() const { return FontSize >= 1 && FontSize <= 72 && X >= 0 && Y >= 0; }
