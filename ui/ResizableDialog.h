// CResizableDialog: the resizable dialog base. It adds a size grip in the bottom-right corner,
// track-size limits, a layout rectangle (the client area less a docked toolbar), a table of
// controls' first rectangles, a layout hook that runs on every resize, an optional toolbar and
// operations that place controls relative to the dialog's edges. The keyboard routing and the
// close request are those of CNonResizableDialog, with the differences noted below.
#pragma once

#include <cstdint>

#include "foundation/KeelMap.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "platform/kit/XTPFrameWnd.h"
#include "ui/ResizeButton.h"

class CApplicationMainFrame;
class COptionsStore;
class CXTPToolBar;

class CResizableDialog : public CXTPDialog {
 public:
  CResizableDialog(CWnd* parent, UINT templateId);
  ~CResizableDialog() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  virtual BOOL FilterInputMessage(MSG* m);
  // Tab (unless CanTab is false), Enter (unless aimed at the dialog or at a control that wants
  // Return) and Esc aimed at a child go to the dialog manager; nothing while the keyboard flag
  // is off.
  virtual BOOL HandleDialogKey(MSG* m);
  virtual void RequestClose();
  virtual bool SaveWindowPosition() { return false; }
  virtual bool RestoreWindowPosition() { return false; }
  virtual void CenterDialog() { CenterWindow(); }
  virtual bool LayoutControls() { return false; }
  virtual bool PlaceAtRightEdge(CWnd* control, int* x);
  virtual bool PlaceBelowAtRight(CWnd* control, int* y);
  virtual SIZE* GetMinTrackSize() { return &m_minTrack; }
  virtual void SetMinTrackSize(int width, int height);
  virtual SIZE* GetMaxTrackSize() { return &m_maxTrack; }
  virtual void SetMaxTrackSize(int width, int height);
  virtual bool HasMinTrackSize() const { return m_minTrack.cx != 0 && m_minTrack.cy != 0; }
  virtual bool HasMaxTrackSize() const { return m_maxTrack.cx != 0 && m_maxTrack.cy != 0; }
  virtual bool OnClosing() { return false; }
  virtual RECT* GetLayoutRect() { return &m_layoutRect; }
  virtual bool PlaceControlBelow(CWnd* control, int y);
  virtual bool GetControlRect(CWnd* control, RECT* out);
  virtual void GetInnerSpan(RECT* out);
  virtual bool RememberControlRect(CWnd* control);
  virtual bool ForgetControlRects();
  virtual bool GetRememberedRect(CWnd* control, RECT* out);
  virtual bool SaveToolBarLayout(int key, UINT sectionStringId);
  virtual bool LoadToolBarLayout(int key, UINT sectionStringId);
  // The command bars' state as the text of a profile file, and back.
  bool ExportToolBarLayout(CKeelString* out, int key, UINT sectionStringId);
  bool ImportToolBarLayout(const CKeelString* text, int key, UINT sectionStringId);
  virtual int GetControlBottom(CWnd* control, bool less6);
  virtual bool ShiftRight(CWnd* control, int dx);
  virtual bool StretchRightTo(CWnd* control, int right);
  virtual bool MoveTo(CWnd* control, int top, int left);
  virtual bool CanTab() { return true; }
  virtual bool CreateDefaultFont();

  bool SetDialogIcon(UINT iconId);
  bool RedrawControl(CWnd* control);
  void UpdateClientAreaRect();
  bool CreateToolBar(UINT titleStringId, UINT toolBarId, UINT normalBitmap, UINT disabledBitmap,
                     UINT hotBitmap, int barPosition, int imageSize);
  bool ShowToolBarButtonText(UINT commandId);
  CXTPToolBar* GetToolBar() const { return m_pToolBar; }
  CResizeButton* GetSizeGrip() { return &m_grip; }

  // Set by whoever creates the dialog, before it is shown.
  COptionsStore* m_pOptionsStore = nullptr;
  CApplicationMainFrame* m_pMainFrame = nullptr;
  bool m_bHandleKeyboard = true;

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnCloseRequest(WPARAM, LPARAM);
  LRESULT OnGrowRequest(WPARAM dx, LPARAM dy);
  void OnUpdateHelp(CCmdUI* ui);
  // Posts a mouse message that falls inside the grip to the grip; true when it did.
  bool ForwardToGrip(UINT message, UINT flags, CPoint point);

  SIZE m_minTrack = {0, 0};
  SIZE m_maxTrack = {0, 0};
  CImageList m_toolBarImages[3];
  CXTPToolBar* m_pToolBar = nullptr;
  RECT m_layoutRect = {};
  // Control window handle -> heap RECT in dialog client coordinates, owned.
  CKeelMap m_controlRects;
  HICON m_hDialogIcon = nullptr;
  CResizeButton m_grip;
  CFont m_font;
  DECLARE_MESSAGE_MAP()
};
