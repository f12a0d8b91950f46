// Wrapper of a system image list; deletes the list it created or was given.
#pragma once

#include "platform/framework/Geometry.h"

class CBitmap;
class CDC;

class CImageList {
 public:
  CImageList() = default;
  ~CImageList() { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  BOOL DeleteImageList();
  BOOL Attach(HIMAGELIST h);
  HIMAGELIST Detach();

  int Add(CBitmap* pbmImage, CBitmap* pbmMask);
  int Add(CBitmap* pbmImage, COLORREF crMask);
  int Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }
  int GetImageCount() const { return m_hImageList ? ImageList_GetImageCount(m_hImageList) : 0; }
  BOOL GetImageSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const;
  // Draws an image in a size and with a raster operation of the caller's, in a drawing style
  // (ILD_NORMAL, ILD_TRANSPARENT, ILD_BLEND25/50 with rgbFore, ILD_SELECTED, ILD_FOCUS,
  // INDEXTOOVERLAYMASK) and a state (ILS_NORMAL, ILS_SATURATE for a greyed image,
  // ILS_ALPHA with an alpha in dwFrame). A zero size draws the whole image.
  BOOL DrawIndirect(CDC* pDC, int nImage, POINT pt, SIZE sz, POINT ptOrigin, UINT fStyle = ILD_NORMAL,
                    DWORD dwRop = SRCCOPY, COLORREF rgbBack = CLR_DEFAULT, COLORREF rgbFore = CLR_DEFAULT,
                    DWORD fState = ILS_NORMAL, DWORD dwFrame = 0, COLORREF crEffect = CLR_DEFAULT) const;
  BOOL SetOverlayImage(int nImage, int nOverlay) { return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay); }
  HICON ExtractIcon(int nImage) const { return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }
};

inline HIMAGELIST GetSafeHandle(const CImageList* object) { return object ? object->m_hImageList : nullptr; }
