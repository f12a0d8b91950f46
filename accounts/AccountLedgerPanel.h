// CAccountLedgerPanel: an account's ledger in the main display: the transaction list above the
// account's scheduled transactions, a draggable splitter between them whose position is kept per
// account, and the account toolbar whose buttons run the list's commands.
//
// The panel keeps the account's identifier. The main frame reloads its account map while the
// ledger is open (a balance stored, an account edited); the panel and its lists look the
// account up again on every use instead of holding the object.
#pragma once

#include <cstdint>
#include <vector>

#include "accounts/AccountDisplayControl.h"
#include "accounts/ScheduledTransactions.h"
#include "accounts/ToolBarCaptionFit.h"
#include "foundation/KeelOptimizedMap.h"
#include "platform/framework/ImageList.h"
#include "ui/ColumnViewControl.h"
#include "ui/SplitterWindow.h"
#include "shell/MainDisplay.h"

class CMainFrame;

// Makes the ledger the panel of every account the user opens in the task tree.
void RegisterLedgerPanels(CMainDisplay& display);

class CAccountLedgerPanel : public CClientTaskPanelControlBase, public CLedgerOwner {
 public:
  static const UINT kSplitterId = 455;
  static const UINT kScheduledPaneId = 377;

  CAccountLedgerPanel();
  ~CAccountLedgerPanel() override;

  void SetMainFrame(CMainFrame* frame);
  // -1 detaches the panel from an account that is gone: its lists empty and its commands do
  // nothing.
  void SetAccountId(int64_t id) override;
  int64_t GetAccountId() const override { return m_nAccountId; }
  // Creates the window, the toolbar, the splitter and both panes, then lays them out.
  bool CreatePanel(CWnd* parent, UINT id);
  // The main display's creation: the frame it set, the display as parent.
  bool Create(CWnd* parent) override;
  // Loads the account into the list and the pane; false without an account.
  bool RefreshData() override;
  void RefreshScheduledPane() override;
  // Enters the due scheduled transaction through the ledger's transaction dialog; true when a
  // transaction was stored.
  bool RecordScheduledTransaction(CMemorizedTransactionEntry* scheduled, int64_t dueDate);
  bool RecordScheduledTransactionById(int64_t scheduledId) override;
  void Layout();
  bool UpdateToolBarState() override;
  CKeelString GetSplitterKey() const;
  bool SaveSplitterPosition();

  CAccountDisplayControl* GetList() { return &m_list; }
  CMemorizedTransactionManager* GetScheduledPane() { return &m_pane; }
  CSplitterWindow* GetSplitter() { return &m_splitter; }

  void OnPaint() override;
  void OnClose() override;

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  LRESULT OnSplitterMoved(WPARAM position, LPARAM id);
  LRESULT OnKickIdleMessage(WPARAM, LPARAM);
  void OnToolbarCommand(UINT id);
  void OnHelpCommand();
  void OnUpdateCommand(CCmdUI* ui);
  bool CreateToolBarAndImages();
  bool IsOverSplitter(CPoint point) const;
  // The client area under the toolbar, where the panes go.
  void GetPaneArea(RECT* area);
  void RestoreSplitterPosition();

  CMainFrame* m_pFrame = nullptr;
  int64_t m_nAccountId = -1;
  CAccountDisplayControl m_list;
  CMemorizedTransactionManager m_pane;
  CSplitterWindow m_splitter;
  CImageList m_toolImages[3];
  bool m_bSplitterRestored = false;
  LONG m_nLaidOutTop = -1;  // the panes' top edge in the last layout
  CToolBarCaptionFit m_toolFit;
  DECLARE_MESSAGE_MAP()
};
