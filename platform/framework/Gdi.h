// GDI object wrappers. A wrapper deletes only an object it created or was given with Attach;
// Detach hands the object back. Wrappers are not copyable. LiveObjects counts the objects that
// wrappers hold, so tests can see a leak that the system would not report.
#pragma once

#include "platform/framework/Framework.h"

class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject() { DeleteObject(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;

  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }

  static long LiveObjects();

 protected:
  BOOL Adopt(HGDIOBJ hObject) { return hObject ? Attach(hObject) : FALSE; }
};

// The handle of an object that may be null. A free function of the pointer, because a member
// that tests `this` for null is undefined behaviour and the compiler may drop the test.
inline HGDIOBJ GetSafeHandle(const CGdiObject* object) { return object ? object->m_hObject : nullptr; }

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF color) { CreatePen(nPenStyle, nWidth, color); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF color) {
    DeleteObject();
    return Adopt(::CreatePen(nPenStyle, nWidth, color));
  }
  operator HPEN() const { return (HPEN)m_hObject; }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) {
    DeleteObject();
    return Adopt(::CreateSolidBrush(color));
  }
  operator HBRUSH() const { return (HBRUSH)m_hObject; }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTA* lf) {
    DeleteObject();
    return Adopt(::CreateFontIndirectA(lf));
  }
  BOOL CreatePointFont(int nPointSize, LPCSTR face);
  int GetLogFont(LOGFONTA* lf) const { return GetObject(sizeof(LOGFONTA), lf); }
  operator HFONT() const { return (HFONT)m_hObject; }
};

class CBitmap : public CGdiObject {
 public:
  BOOL LoadBitmap(UINT nIDResource);
  BOOL CreateCompatibleBitmap(class CDC* pDC, int nWidth, int nHeight);
  // A 32-bit top-down DIB section; *bits receives its pixels (BGRA, row after row).
  BOOL CreateDibSection(int nWidth, int nHeight, void** bits);
  int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
  operator HBITMAP() const { return (HBITMAP)m_hObject; }
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2) {
    DeleteObject();
    return Adopt(::CreateRectRgn(x1, y1, x2, y2));
  }
  BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
    DeleteObject();
    return Adopt(::CreateRoundRectRgn(x1, y1, x2, y2, w, h));
  }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
  operator HRGN() const { return (HRGN)m_hObject; }
};
