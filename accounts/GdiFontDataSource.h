#pragma once
// The screen font's data as Windows has it: the font made from the LOGFONT is selected into the
// window's device context and its whole data read (GetFontData of table 0 from offset 0), which
// for the usual single-font files is the file itself.

#include <windows.h>

#include "accounts/core/PDFFontManager.h"

class CGdiFontDataSource : public CPDFFontDataSource {
 public:
  // A null window reads through the screen's device context.
  explicit CGdiFontDataSource(HWND window) : m_window(window) {}
  bool ReadFontData(const CPDFLogFont& font, std::vector<uint8_t>* data) override;

 private:
  HWND m_window;
};
