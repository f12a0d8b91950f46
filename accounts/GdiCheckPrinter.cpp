/*
 * Prints a check's texts through GDI on a device context it is given. The calls run in document
 * order: StartDocument, StartPage, DrawText for each text, EndPage and EndDocument, with
 * AbortDocument as the way out. Each step reports failure as false, also for a null context, and
 * leaves the reaction to the caller.
 */
#include "accounts/GdiCheckPrinter.h"

CheckDeviceCaps ReadCheckDeviceCaps(HDC dc) {
  CheckDeviceCaps caps;
  caps.horizontalResolution = GetDeviceCaps(dc, HORZRES);
  caps.pixelsPerInchX = GetDeviceCaps(dc, LOGPIXELSX);
  caps.pixelsPerInchY = GetDeviceCaps(dc, LOGPIXELSY);
  caps.physicalOffsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
  return caps;
}

bool CGdiCheckPrinter::StartDocument(const CKeelString& name) {
  CKeelString copy(name);
  DOCINFOA info = {};
  info.cbSize = sizeof info;
  info.lpszDocName = copy.GetNarrowText();
  return m_dc && StartDocA(m_dc, &info) > 0;
}

bool CGdiCheckPrinter::StartPage() { return m_dc && ::StartPage(m_dc) > 0; }

bool CGdiCheckPrinter::DrawText(const CheckTextOperation& op) {
  // An empty text counts as a failure, so it stops the job and is not skipped.
  if (!m_dc || op.text.IsEmpty()) return false;
  LOGFONTA font = {};
  font.lfHeight = op.fontHeight;
  font.lfEscapement = op.escapement;
  // Orientation follows escapement, because GDI's compatible graphics mode expects both angles to
  // be equal.
  font.lfOrientation = op.escapement;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(font.lfFaceName, "System", LF_FACESIZE);
  HFONT handle = CreateFontIndirectA(&font);
  if (!handle) return false;
  HGDIOBJ old = SelectObject(m_dc, handle);
  bool ok = old != nullptr && old != HGDI_ERROR;
  ok = ok && SetMapMode(m_dc, MM_TEXT) != 0;
  ok = ok && SetTextColor(m_dc, RGB(0, 0, 0)) != CLR_INVALID;
  ok = ok && SetTextCharacterExtra(m_dc, 0) != static_cast<int>(0x80000000);
  ok = ok && SetTextAlign(m_dc, TA_BASELINE | TA_LEFT) != GDI_ERROR;
  if (ok) {
    CKeelString text(op.text);
    if (text.IsWide()) {
      const char16_t* wide = text.GetWideText();
      ok = TextOutW(m_dc, op.x, op.y, reinterpret_cast<LPCWSTR>(wide), text.GetLength()) != 0;
    } else {
      ok = TextOutA(m_dc, op.x, op.y, text.GetBuffer(), text.GetLength()) != 0;
    }
  }
  // The old font goes back first, since a font still selected into a context must not be deleted.
  if (old && old != HGDI_ERROR) SelectObject(m_dc, old);
  DeleteObject(handle);
  return ok;
}

bool CGdiCheckPrinter::EndPage() { return m_dc && ::EndPage(m_dc) > 0; }

bool CGdiCheckPrinter::EndDocument() { return m_dc && EndDoc(m_dc) > 0; }

void CGdiCheckPrinter::AbortDocument() {
  if (m_dc) AbortDoc(m_dc);
}
