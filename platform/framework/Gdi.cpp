/*
 * Creates GDI objects and keeps one process-wide count of the handles that wrappers hold. The
 * creating methods delete the old object, then take the new handle through Adopt and Attach, which
 * raises the count. Detach lowers it, and DeleteObject goes through Detach, so either way out is
 * counted once.
 */
#include "platform/framework/Gdi.h"

#include <atomic>
#include <cstring>

#include "platform/framework/Dc.h"

namespace {
std::atomic<long> g_liveObjects{0};
}

long CGdiObject::LiveObjects() { return g_liveObjects.load(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (!hObject || m_hObject) return FALSE;
  m_hObject = hObject;
  ++g_liveObjects;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) --g_liveObjects;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach runs first, so the wrapper is empty and the count lowered even when the system refuses
  // the deletion.
  return ::DeleteObject(Detach());
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR face) {
  LOGFONTA lf = {};
  HDC screen = ::GetDC(nullptr);
  // Size is in tenths of a point, 720 to the inch: 90 at 96 DPI gives -12. The minus sign asks for
  // character height, not cell height.
  lf.lfHeight = -MulDiv(nPointSize, ::GetDeviceCaps(screen, LOGPIXELSY), 720);
  ::ReleaseDC(nullptr, screen);
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  DeleteObject();
  return Adopt(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  DeleteObject();
  return Adopt(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CBitmap::CreateDibSection(int nWidth, int nHeight, void** bits) {
  DeleteObject();
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = nWidth;
  info.bmiHeader.biHeight = -nHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  if (!Adopt(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0))) return FALSE;
  if (bits) *bits = pixels;
  return TRUE;
}
