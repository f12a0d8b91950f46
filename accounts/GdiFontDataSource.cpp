/*
 * Fetches the raw bytes of the installed font that best matches a description, leaving the output
 * empty on every failure.
 */
#include "accounts/GdiFontDataSource.h"

namespace {
// Larger than any font file a list shows; a bigger answer is not font data we can use.
const DWORD kLargestFont = 1u << 28;
}

bool CGdiFontDataSource::ReadFontData(const CPDFLogFont& font, std::vector<uint8_t>* data) {
  data->clear();
  if (font.faceName.IsEmpty()) return false;
  LOGFONTA logFont = {};
  logFont.lfHeight = font.height;
  logFont.lfWeight = font.weight;
  logFont.lfItalic = font.italic ? TRUE : FALSE;
  logFont.lfCharSet = DEFAULT_CHARSET;
  CKeelString face(font.faceName);
  lstrcpynA(logFont.lfFaceName, face.GetNarrowText(), LF_FACESIZE);
  HFONT handle = CreateFontIndirectA(&logFont);
  if (!handle) return false;
  HDC dc = GetDC(m_window);
  bool ok = false;
  if (dc) {
    HGDIOBJ old = SelectObject(dc, handle);
    // The first call, without a buffer, only asks for the size; the second must deliver exactly
    // that many bytes.
    DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
    if (size != GDI_ERROR && size > 0 && size < kLargestFont) {
      data->resize(size);
      ok = GetFontData(dc, 0, 0, data->data(), size) == size;
    }
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
  }
  // By now the font is out of the context, so it can be deleted.
  DeleteObject(handle);
  if (!ok) data->clear();
  return ok;
}
