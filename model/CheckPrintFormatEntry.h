#pragma once
// CCheckPrintFormatEntry: where one text of a printed check goes and how large it is.

#include <cstdint>

class CCheckPrintFormatEntry {
 public:
  CCheckPrintFormatEntry();
  virtual ~CCheckPrintFormatEntry();

  void SetDefaults();
  // 1 <= FontSize <= 72 and both offsets not negative.
  bool IsValid() const;

  // Font height in points.
  int32_t FontSize;
  int32_t X;
  int32_t Y;
};
