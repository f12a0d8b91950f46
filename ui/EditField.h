// CEditField: the program's own single-line text entry. It sits on a native "EDIT" window for
// the system caret and the keys it leaves alone, but keeps its own text, caret, selection and
// undo history (CEditFieldModel) and paints everything itself. After every change of its text
// by typing, deleting, cutting or pasting it posts WM_EDIT_FIELD_CHANGED to its owner.
//
// CNumberEditControl restricts typing to an allowed set, reads the text as a number, and can
// replace the whole content with the first key typed.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/Wnd.h"
#include "ui/core/EditFieldModel.h"

#define WM_EDIT_FIELD_CHANGED (WM_USER + 121)

class CEditField : public CWnd, protected CEditFieldModel::Measure {
 public:
  CEditField();
  ~CEditField() override;

  virtual bool Initialize(UINT id);
  virtual bool Create(CWnd* parent, UINT id);
  virtual void ClearSelection() { m_model.ClearSelection(); }
  virtual bool IsCharacterAllowed(UINT ch) { return true; }
  virtual void NotifyChange();

  void SetFontFromWindow(CWnd* source);
  void SetText(CKeelString text);
  CKeelString GetText() const { return m_model.GetText(); }
  void MoveCaretToEnd();
  CEditFieldModel* GetModel() { return &m_model; }
  bool UsesOwnerFont() const { return m_bOwnerFont; }

  COLORREF m_backgroundColor;
  COLORREF m_selectionBackgroundColor = RGB(49, 106, 197);
  COLORREF m_selectionTextColor = RGB(255, 255, 255);
  COLORREF m_textColor = RGB(0, 0, 0);

 protected:
  int32_t TextWidth(const char16_t* text, int32_t count) override;
  int32_t ClientWidth() override;

  void OnPaint();
  void OnNcPaint();
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point) {}
  void OnContextMenu(CWnd*, CPoint) {}
  void OnMouseMove(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  LRESULT OnGetFont(WPARAM, LPARAM);
  void ChooseFont();
  void PlaceCaret();
  void RedrawNow();
  void PasteClipboard();

  CEditFieldModel m_model;
  CWnd* m_pOwnerWnd = nullptr;
  int32_t m_nId = 100;
  bool m_bDragging = false;
  bool m_bOwnerFont = true;
  bool m_bFocused = false;
  CFont m_font;
  HDC m_hMeasureDC = nullptr;  // held while a key or paint measures
  DECLARE_MESSAGE_MAP()
};

class CNumberEditControl : public CEditField {
 public:
  bool IsCharacterAllowed(UINT ch) override;
  void SetAllowedCharacters(CKeelString allowed) { m_allowed = allowed; }
  CKeelString GetNarrowText() const;
  int32_t GetValueAsInteger() const;
  double GetValueAsDouble() const;
  bool SetValue(int value);

  CKeelString m_allowed = "0123456789";
  bool m_bIntegerOnly = false;
  bool m_bNegative = true;
  bool m_bReplaceOnFirstKey = true;
  bool m_bFirstKeySeen = false;

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()
};
