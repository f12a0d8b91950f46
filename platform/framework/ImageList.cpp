/*
 * Holds one common-controls image list and forwards adding and drawing to it. Create or Attach
 * supplies the handle; without one, the Add overloads here return -1 and the drawing methods
 * FALSE. DeleteImageList destroys the list, while Detach hands it to the caller, who must then
 * destroy it.
 */
#include "platform/framework/ImageList.h"

#include "platform/framework/Dc.h"
#include "platform/framework/Gdi.h"

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  // The old list goes first, so a failed Create leaves the wrapper empty rather than with its
  // former images.
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
  return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  BOOL ok = ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  return ok;
}

BOOL CImageList::Attach(HIMAGELIST h) {
  // A held list is not replaced, because its handle would be lost without being destroyed.
  if (!h || m_hImageList) return FALSE;
  m_hImageList = h;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  if (!m_hImageList || !pbmImage) return -1;
  // The list copies the pixels, so the caller still owns both bitmaps. A strip adds several
  // images: 64 pixels wide in a list of width 16 adds four, and the index of the first is
  // returned.
  return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->m_hObject,
                       pbmMask ? (HBITMAP)pbmMask->m_hObject : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  if (!m_hImageList || !pbmImage) return -1;
  return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->m_hObject, crMask);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const {
  if (!m_hImageList || !pDC) return FALSE;
  return ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

BOOL CImageList::DrawIndirect(CDC* pDC, int nImage, POINT pt, SIZE sz, POINT ptOrigin, UINT fStyle, DWORD dwRop,
                              COLORREF rgbBack, COLORREF rgbFore, DWORD fState, DWORD dwFrame,
                              COLORREF crEffect) const {
  // Valid indexes run from 0 to the count less one; with three images, 3 is refused.
  if (!m_hImageList || !pDC || nImage < 0 || nImage >= GetImageCount()) return FALSE;
  IMAGELISTDRAWPARAMS params = {};
  params.cbSize = sizeof params;
  params.himl = m_hImageList;
  params.i = nImage;
  params.hdcDst = pDC->m_hDC;
  params.x = pt.x;
  params.y = pt.y;
  params.cx = sz.cx;
  params.cy = sz.cy;
  // The offset inside the image at which drawing starts, not a position on the target.
  params.xBitmap = ptOrigin.x;
  params.yBitmap = ptOrigin.y;
  params.rgbBk = rgbBack;
  params.rgbFg = rgbFore;
  params.fStyle = fStyle;
  params.dwRop = dwRop;
  params.fState = fState;
  params.Frame = dwFrame;
  params.crEffect = crEffect;
  return ImageList_DrawIndirect(&params);
}
