// The main frame's client area: the task tree on the left (CMainTaskPanel: the accounts by kind
// with their balances, stock management, charts, reports, setup) and at most one client panel on
// the right, made by the display's panel factory for the task or account the user picks.
//
// Plugging a feature's panel in: the feature offers one registration function, and the program
// calls it at start (app/PanelRegistration.cpp) with the display, before any panel is shown:
//
//   void RegisterReportPanels(CMainDisplay& display) {
//     display.GetPanelFactory().Register(4017, [] { return std::make_unique<CCategoryExpenseReportPanel>(); });
//   }
//   void RegisterLedgerPanels(CMainDisplay& display) {
//     display.SetAccountPanelMaker([](int64_t accountId) -> std::unique_ptr<CClientTaskPanelControlBase> {
//       auto panel = std::make_unique<CAccountLedgerPanel>();
//       panel->SetAccountId(accountId);
//       return panel;
//     });
//   }
//
// The display then gives the new panel the frame and itself as host, creates its window, and
// calls RefreshData. Panels keep identifiers, never pointers into the frame's maps: the account
// map is reloaded whole after every account change, and the display then calls the panel's
// OnAccountsReloaded (after SetAccountId(-1) when its account is gone or inactive).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/KeelString.h"
#include "platform/framework/Gdi.h"
#include "shell/core/PanelFactory.h"
#include "shell/core/TaskTree.h"
#include "ui/TaskPanelBase.h"
#include "ui/TaskPanelControlBase.h"
#include "ui/TaskPanelControlContainer.h"

class CAccountEntry;
class CLedgerineDatabaseInterface;
class CMainDisplay;
class CMainFrame;

// The base of every panel right of the task tree.
class CClientTaskPanelControlBase : public CTaskPanelControlBase {
 public:
  CMainFrame* GetFrame() const;
  CMainDisplay* GetDisplay() const;
  // The frame's database; null without a frame.
  virtual CLedgerineDatabaseInterface* GetDatabaseInterface();
  // Reloads the panel's data from the database; the base has none.
  virtual bool RefreshData() { return false; }
  // Brings the view up to date without reading the database.
  virtual void UpdateView() {}
  // The account an account panel shows: -1 for none, and always -1 for other panels.
  virtual int64_t GetAccountId() const { return -1; }
  virtual void SetAccountId(int64_t accountId) {}
  // The frame's account map was reloaded; look anything kept by identifier up again.
  virtual void OnAccountsReloaded() {}
  // An account panel selects that scheduled transaction and records it; false when it cannot.
  virtual bool RecordScheduledTransactionById(int64_t scheduledId) { return false; }

  COLORREF GetBackgroundColor() override;
  // Fills what needs painting with the host's background; the panel's children paint themselves.
  void OnPaint() override;
  // Fills the host's client-panel rectangle.
  bool FitToParent() override;
  // Fits again when the host's client-panel rectangle changed size.
  bool UpdatePosition() override;
};

class CMainTaskPanel : public CTaskPanelBase {
 public:
  CMainTaskPanel();
  CMainFrame* GetFrame();
  CMainDisplay* GetDisplay();

  virtual bool ClearAccountItems();
  virtual bool RebuildAccountItems();
  // Re-formats the item from the account in the frame's map (already updated by the caller).
  virtual bool UpdateAccountBalance(int64_t accountId, double balance);
  virtual bool RefreshAccountTexts();
  virtual int GetTextWidth(const CKeelString& text);
  virtual CKeelString FormatAccountItemText(CTaskPanelGroup* group, const CAccountEntry* account);
  virtual bool AddAccountItem(UINT groupTitleId, const CAccountEntry* account, int image);
  virtual CTaskPanelItem* FindAccountItem(int64_t accountId);
  virtual bool BeginTextMeasure();
  virtual void EndTextMeasure();

  bool BuildGroups() override;
  bool LoadItemImages() override;
  bool Reposition() override;
  bool OnItemClicked(int itemId) override;
  void OnContextMenu() override;

  // The account behind an item identifier; false for a task item.
  bool GetAccountOfItem(int32_t itemId, int64_t* accountId) const {
    return m_accountItems.GetAccountId(itemId, accountId);
  }
  int32_t GetAccountItemId(int64_t accountId) const { return m_accountItems.GetItemId(accountId); }
  CTaskPanelGroup* FindGroupByTitleId(UINT titleId);

 protected:
  void OnExpandAll();
  void OnCollapseAll();
  void OnAccountCommand(UINT id);

  CAccountItemIds m_accountItems;
  HDC m_hMeasureDC = nullptr;
  HGDIOBJ m_hMeasureFont = nullptr;
  DECLARE_MESSAGE_MAP()
};

class CMainDisplay : public CTaskPanelControlContainer {
 public:
  using Panel = CClientTaskPanelControlBase;
  using AccountPanelMaker = std::function<std::unique_ptr<Panel>(int64_t accountId)>;

  CMainDisplay();
  ~CMainDisplay() override;

  // Features register their panels here (see the top of this file).
  CPanelFactory<Panel>& GetPanelFactory() { return m_factory; }
  void SetAccountPanelMaker(AccountPanelMaker maker) { m_accountPanelMaker = std::move(maker); }

  bool Create(CWnd* parent, UINT id) override;
  virtual bool IsPanelCommand(int32_t id);
  // The panel of a task or account item; false when none was made.
  virtual bool ShowPanel(int32_t id);
  virtual bool ShowAccountLedger(int64_t accountId);

  bool RecalcLayout() { return Layout(); }
  bool CheckSize() { return RelayoutIfHeightChanged(); }
  bool ResetCurrentPanel() override;
  bool CloseClientPanel() override;
  bool ClearTaskTreeAccounts();
  // Rebuilds the account items after the account map was reloaded, and tells the panel.
  bool RebuildTaskTree();
  bool RefreshClientPanel();
  bool UpdateAccountBalance(int64_t accountId, double balance);
  // The account the shown panel shows; -1 detaches it.
  bool SetLedgerAccount(int64_t accountId);

  CMainFrame* GetFrame() const;
  CMainTaskPanel* GetTaskTree() { return &m_tree; }
  Panel* GetCurrentPanel() const { return static_cast<Panel*>(m_pCurrentPanel); }
  int32_t GetCurrentPanelId() const { return m_nCurrentPanelId; }

 protected:
  bool Install(std::unique_ptr<Panel> panel, int32_t itemId);

  CMainTaskPanel m_tree;
  CPanelFactory<Panel> m_factory;
  AccountPanelMaker m_accountPanelMaker;
};
