#pragma once
// The check printer over a device context (a printer's, or a metafile's in the tests): every
// GDI call's result is checked, so a failure reaches the print job, which aborts the document.
// Each text gets a font of its own: face "System", weight 400, default character set, turned by
// the operation's escapement, drawn in black on its baseline in MM_TEXT without extra spacing.

#include <windows.h>

#include "accounts/core/CheckPrintJob.h"
#include "accounts/core/CheckPrintLayout.h"

// HORZRES, LOGPIXELSX, LOGPIXELSY and PHYSICALOFFSETX of the device.
CheckDeviceCaps ReadCheckDeviceCaps(HDC dc);

class CGdiCheckPrinter : public CCheckPrinter {
 public:
  explicit CGdiCheckPrinter(HDC dc) : m_dc(dc) {}
  bool StartDocument(const CKeelString& name) override;
  bool StartPage() override;
  bool DrawText(const CheckTextOperation& operation) override;
  bool EndPage() override;
  bool EndDocument() override;
  void AbortDocument() override;

 private:
  HDC m_dc;
};
