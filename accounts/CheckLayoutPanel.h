#pragma once
// CManageCheckPrintingPanel: the check layout editor of the Manage Check Printing task. The user
// picks a checking account in the chart filter bar's account group at the top; below it a picture of a check carries five sample texts
// at fixed places. A click on a sample opens "Edit Position" for that field of the chosen
// account's layout, "Check Width" sets the width and orientation, and "Test" prints a sample
// check as number 1025. The panel keeps the chosen account's identifier, never the account.

#include <cstdint>

#include "accounts/core/CheckPrintLayout.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Gdi.h"
#include "shell/ChartFilterControl.h"
#include "shell/MainDisplay.h"
#include "ui/NativeDisplayControl.h"

class CMainFrame;
class CManageCheckPrintingPanel;

// The check picture on a vertical gradient.
class CManageCheckPrintingDisplayControl : public CNativeDisplayControl {
 public:
  void OnPaint() override;
  CManageCheckPrintingPanel* m_pPanel = nullptr;

 protected:
  void OnMouseMove(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// One sample text with a 1-pixel frame: red, green while the mouse is over it.
class CManageCheckPrintingTextField : public CWnd {
 public:
  bool CreateField(CManageCheckPrintingPanel* panel, CheckField field, const CKeelString& text, CFont* font);
  CheckField GetField() const { return m_field; }
  bool IsHovered() const { return m_bHovered; }
  // True when the flag changed (the field then repaints).
  bool SetHovered(bool hovered);
  const CKeelString& GetSampleText() const { return m_text; }

 protected:
  void OnPaint();
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }

  CManageCheckPrintingPanel* m_pPanel = nullptr;
  CheckField m_field = CheckField::kDate;
  CKeelString m_text;
  CFont* m_pFont = nullptr;
  bool m_bFramed = true;
  bool m_bHovered = false;
  DECLARE_MESSAGE_MAP()
};

class CManageCheckPrintingPanel : public CClientTaskPanelControlBase {
 public:
  static const UINT kChooserId = 225;
  static const UINT kPictureId = 226;
  static const UINT kFirstFieldId = 200;
  static constexpr int kHelpTopic = 1022;

  CManageCheckPrintingPanel();
  ~CManageCheckPrintingPanel() override;

  bool Create(CWnd* parent) override;
  bool RefreshData() override;
  void UpdateView() override;
  // Lays the controls out again once the toolbar has its height.
  void OnPaint() override;

  // The sample whose window holds the screen point is hovered; every other is not.
  void TrackHover(POINT screen);
  virtual void EditField(CheckField field);
  void OnCheckWidth();
  void OnTestCheck();
  virtual void LayoutControls();
  virtual void ShowHelp();

  int64_t GetSelectedAccountId() const { return m_nAccountId; }
  bool SelectAccount(int64_t accountId);
  CChartFilterControl* GetChooser() { return &m_chooser; }
  CManageCheckPrintingTextField* GetField(CheckField field) { return &m_fields[static_cast<int>(field)]; }
  CheckTexts GetSampleTexts() const { return m_samples; }
  // F1 on the panel or any of its children.
  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  bool CreateToolBar();
  void OnHelpCommand() { ShowHelp(); }
  void OnUpdateCommand(CCmdUI* ui);
  LRESULT OnHelpRequest(WPARAM, LPARAM);
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  // The chooser anew with the active checking accounts, the first chosen.
  void FillChooser();
  CMainFrame* Frame() const;

  CChartFilterControl m_chooser;
  CImageList m_toolImages[3];
  CManageCheckPrintingDisplayControl m_picture;
  CManageCheckPrintingTextField m_fields[5];
  CFont m_fieldFont;
  CheckTexts m_samples;
  int64_t m_nAccountId = -1;  // none until the chooser gives one
  bool m_bLayoutReady = false;
  int m_nLaidOutTop = -1;  // the top of the area below the toolbar at the last layout
  DECLARE_MESSAGE_MAP()
};

// Makes the panel of the Manage Check Printing task.
void RegisterCheckPrintingPanel(CMainDisplay& display);
