// The investment-account choice of the chart filter bar: a field that names the chosen accounts
// on one line with a drop button, a click on it opens the list of active investment accounts
// ("Select Investment Accounts") in which any number are chosen, and a pointer resting on the
// field for one and a half seconds shows the whole text in a tooltip.
//
// The rest is measured by a timer on its own thread that only reads the cursor and posts the
// field a message; the tooltip, the text and the choice are used on the window's thread alone,
// and the timer is stopped before the field's window goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CommSystemTimer.h"
#include "platform/framework/Controls.h"
#include "platform/framework/ImageList.h"
#include "shell/LedgerineDialogs.h"
#include "ui/ColumnViewControl.h"
#include "ui/NativeDisplayControl.h"
#include "ui/TooltipWindow.h"
#include "ui/core/TooltipModel.h"

class CAccountEntry;
class CMainFrame;

// The main frame's accounts, active or not, in the order of its account map; empty without one.
std::vector<const CAccountEntry*> GetFrameAccounts(CMainFrame* frame);
class CSelectInvestmentAccountDialog;

#define WM_ACCOUNTSELECTION_MOUSEREST (WM_USER + 128)

class CAccountSelectionFilterMouseTimer : public CCommSystemTimer {
 public:
  CAccountSelectionFilterMouseTimer();
  ~CAccountSelectionFilterMouseTimer() override;
  void OnTick() override;
  // Tracking off, point (0,0), time now; taken up by the next tick.
  void ResetHoverState() { m_bResetPending.store(true); }
  void SetWindow(HWND window) { m_hWnd.store(window); }
  // Tests shorten the tick and the rest instead of waiting seconds.
  void SetTimesForTests(int32_t period, int64_t rest);

 private:
  std::atomic<HWND> m_hWnd{nullptr};
  std::atomic<bool> m_bResetPending{false};
  CHoverRestDetector m_rest;  // the timer thread's alone
  int64_t m_nRestTime = 1500;
};

class CAccountSelectionFilterControl : public CNativeDisplayControl {
 public:
  CAccountSelectionFilterControl();
  ~CAccountSelectionFilterControl() override;

  bool CreateControl(CWnd* parent, UINT id) override;
  void OnPaint() override;

  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual LRESULT OnMouseRest(WPARAM wParam, LPARAM lParam);
  virtual CMainFrame* GetMainFrame();
  // Runs the dialog; on OK the dialog's choice replaces the control's. True on OK.
  virtual bool OpenSelectionDialog();
  virtual bool DrawSelectionText();
  virtual bool DrawDropButton();
  // Called after the dialog changed the choice; the chart bar's field overrides it.
  virtual bool OnAccountSelectionChanged() { return false; }
  virtual void ClearSelection() { m_selection.clear(); }

  // The shown text from the choice; true when any name was added.
  bool UpdateSelectionText();
  // Replaces the choice (as the chart bar does when it restores one), shows it.
  void SetSelection(const std::vector<int64_t>& ids);
  const std::vector<int64_t>& GetSelection() const { return m_selection; }
  const CKeelString& GetShownText() const { return m_text; }
  CTooltipWindow* GetTooltip() { return &m_tooltip; }
  CAccountSelectionFilterMouseTimer* GetHoverTimer() { return &m_timer; }

 protected:
  // The timer stops while the window still exists: a tick that read the window has posted by
  // the time the window goes, and none follows.
  void OnDestroy();
  void PostNcDestroy() override;

  CImageList m_images;
  std::vector<int64_t> m_selection;  // account identifiers in the order chosen
  CTooltipWindow m_tooltip;
  CAccountSelectionFilterMouseTimer m_timer;
  POINT m_lastRest = {0, 0};
  CKeelString m_text;
  DECLARE_MESSAGE_MAP()
};

class CSelectInvestmentAccountDisplayEntry : public CColumnViewControlEntry {
 public:
  int64_t m_nAccountId = -1;
};

class CSelectInvestmentAccountDisplay : public CColumnViewControl {
 public:
  bool InitColumns() override;
  bool InitImageList() override;
  void OnSelectionChanged() override;
  void OnRowOpened() override;
  // Rows of the active investment accounts, sorted, the column sized to them.
  bool LoadAccountRows(const std::vector<const CAccountEntry*>& accounts);
  CSelectInvestmentAccountDialog* m_pDialog = nullptr;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()
};

class CSelectInvestmentAccountDialog : public CLedgerineResizableDialog {
 public:
  static const UINT kClearButton = 2124;
  static const int kHelpTopic = 1072;

  explicit CSelectInvestmentAccountDialog(CWnd* parent);

  // Set by the opener before the dialog runs; the current choice is only read.
  CMainFrame* m_pFrame = nullptr;
  const std::vector<int64_t>* m_pCurrent = nullptr;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;
  bool SaveWindowPosition() override;
  bool RestoreWindowPosition() override;
  bool LayoutControls() override;

  // Rows again, the current choice selected in them.
  void ReloadAccounts();
  void UpdateButtons();
  // The accounts chosen on OK; empty after Cancel.
  const std::vector<int64_t>& GetSelectedAccounts() const { return m_result; }
  CSelectInvestmentAccountDisplay* GetList() { return &m_list; }

 protected:
  void OnClear();
  void OnClose();

  CSelectInvestmentAccountDisplay m_list;
  std::vector<int64_t> m_result;
  DECLARE_MESSAGE_MAP()
};
