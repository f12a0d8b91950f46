// CStaticText: a one-line label painted by the program, with its own colours, font, optional
// fill and border, and left, centred or right alignment. The colours and flags are set directly.
#pragma once

#include "foundation/KeelString.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "platform/framework/Wnd.h"

class CStaticText : public CWnd {
 public:
  CStaticText();
  ~CStaticText() override;

  virtual void SetText(const char* text);
  virtual bool Create(CWnd* parent, UINT id);
  virtual bool AttachToParent(CWnd* parent);
  void SetText(const CKeelString& text);
  const CKeelString& GetText() const { return m_text; }
  bool SetFontFrom(CFont* source);
  bool SetFontFrom(CFont* source, int height);
  CFont* GetTextFont() { return &m_font; }

  COLORREF m_backgroundColor;
  COLORREF m_textColor = 0x000000;
  bool m_bFill = false;
  bool m_bBorder = false;
  bool m_bCentre = false;
  bool m_bRightAlign = false;

 protected:
  virtual void OnPaint();
  // The label's text origin in a client area of the given size for text of the given size.
  void TextOrigin(const CRect& client, SIZE text, int* x, int* y) const;

  CKeelString m_text;
  CWnd* m_pParent = nullptr;
  CFont m_font;
  UINT m_nId = 0;
  DECLARE_MESSAGE_MAP()
};

// CRadioButton: a label with a glyph in front of its text that toggles on a click; the
// application uses it for radio and check options alike and keeps groups consistent itself.
class CRadioButton : public CStaticText {
 public:
  CRadioButton();

  bool Create(CWnd* parent, UINT id) override;
  bool AttachToParent(CWnd* parent) override;
  virtual bool DrawGlyph(HDC dc, int x, int y, int imageIndex);
  virtual bool LoadGlyphImages() { return false; }
  virtual void ToggleChecked();
  void SetChecked(bool checked);
  bool IsChecked() const { return m_bChecked; }
  bool Redraw(bool glyphOnly);
  CImageList* GetGlyphImages() { return &m_glyphs; }

  int m_nGlyphSize = 12;

 protected:
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point);

  CImageList m_glyphs;
  bool m_bChecked = false;
  bool m_bGlyphOnly = false;
  DECLARE_MESSAGE_MAP()
};
