// CGroupBox: a rounded frame with a bold caption cut into its top edge, painted through the
// display control's off-screen surface. It can replace a group frame that lies on a dialog
// template (AttachToParent) or be created on its own.
#pragma once

#include "ui/NativeDisplayControl.h"

class CGroupBox : public CNativeDisplayControl {
 public:
  CGroupBox();

  void OnPaint() override;
  COLORREF GetBackgroundColor() override { return m_backgroundColor; }
  virtual bool Create(CWnd* parent, UINT id, UINT captionStringId);
  virtual bool AttachToParent(CWnd* parent, UINT id);
  virtual bool MoveBy(int dx, int dy);
  virtual bool StretchToParentRight(int margin);
  virtual BOOL OnEraseBackground(CDC*) { return TRUE; }

  COLORREF m_captionColor = 0x800000;
  COLORREF m_backgroundColor;
  int m_nCaptionX = 12;
  CKeelString m_caption;

 protected:
  void TakeParentsBoldFont(CWnd* parent);
  void CompleteStyle();
  DECLARE_MESSAGE_MAP()
};
