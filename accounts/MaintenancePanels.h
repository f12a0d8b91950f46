// The Manage Categories and Manage Renaming Rules tasks: a panel with a toolbar over a list of
// the frame's categories (one column, an image that tells whether any Include flag is off) or
// renaming rules (search and replace texts, in the order the rules are applied), and the dialog
// for one entry. Both panels share one design: Add is always offered, Edit with exactly one row
// selected (also by opening a row), Delete with at least one (also by the Delete key), Ctrl+F
// finds in the list and Ctrl+W sizes the columns. The rules of saving and deleting are the
// window-free ones of accounts/core/ListMaintenance.
//
// Rows hold the identifier of what they show; every command looks the entry up in the frame's
// list again, which is reloaded after each change.
#pragma once

#include <cstdint>
#include <vector>

#include "accounts/ToolBarCaptionFit.h"
#include "accounts/core/ListMaintenance.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ImageList.h"
#include "shell/LedgerineDialogs.h"
#include "shell/MainDisplay.h"
#include "shell/LedgerineControls.h"
#include "ui/ColumnViewControl.h"

class CMainFrame;
class CMaintenancePanel;

class CMaintenanceDisplayEntry : public CLedgerineColumnViewControlEntry {
 public:
  int64_t m_nId = -1;
};

// The list of a maintenance panel.
class CMaintenanceDisplayControl : public CLedgerineColumnViewControl {
 public:
  CMaintenanceDisplayControl();

  bool InitColumns() override;
  bool InitImageList() override;
  bool OnColumnResized(int column) override;
  void OnDeleteKey() override;
  void OnRowOpened() override;
  void OnContextMenu() override;
  void OnSelectionChanged() override;

  std::vector<int64_t> GetSelectedIds();
  void AddEntryRow(int64_t id, const std::vector<CKeelString>& cells, int32_t image);
  // After the rows were added: measured, widths loaded or sized to the contents, redrawn.
  void FinishRows();
  bool SaveColumnWidths() override;
  bool LoadColumnWidths() override;
  void OnFind();
  void OnSizeColumnsToData();

  CMainFrame* m_pFrame = nullptr;
  CMaintenancePanel* m_pPanel = nullptr;
  CKeelString m_widthsKey;
  std::vector<CKeelString> m_titles;
  UINT m_nRowImagesId = 0;
  int m_nPopupIndex = 0;
  // The rows stay in the order they were added (the renaming rules: the order they are applied
  // in) until the user sorts by a column; otherwise they are sorted by the sort column.
  bool m_bKeepAddedOrder = false;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  bool m_bWidthsSettled = false;
  DECLARE_MESSAGE_MAP()
};

// What differs between the two panels.
struct SMaintenanceSetup {
  UINT toolbarTitleId;
  UINT toolbarId;
  UINT bitmaps[3];  // normal, hot, disabled
  UINT addId;
  UINT editId;
  UINT deleteId;
  int helpTopic;
};

class CMaintenancePanel : public CClientTaskPanelControlBase {
 public:
  explicit CMaintenancePanel(const SMaintenanceSetup& setup);
  ~CMaintenancePanel() override;

  bool Create(CWnd* parent) override;
  bool RefreshData() override;
  bool UpdateToolBarState() override;
  void OnPaint() override;
  void OnClose() override;

  // Reloads the frame's list and fills the rows from it.
  virtual bool Reload() = 0;
  virtual void OnAdd() = 0;
  virtual void OnEdit() = 0;
  virtual void OnDelete() = 0;
  bool CanEdit() { return m_list.GetSelectedCount() == 1; }
  bool CanDelete() { return m_list.GetSelectedCount() >= 1; }

  CMaintenanceDisplayControl* GetList() { return &m_list; }
  CMainFrame* GetMainFrame() { return GetFrame(); }

 protected:
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  LRESULT OnKickIdleMessage(WPARAM, LPARAM);
  void OnPanelCommand(UINT id);
  void OnUpdatePanelCommand(CCmdUI* ui);
  bool CreateToolBarAndImages();
  void Layout();
  // Asks Yes or No with the stop icon, No the default.
  bool Confirm(const char* question);
  void ShowStop(const CKeelString& text);

  SMaintenanceSetup m_setup;
  CMaintenanceDisplayControl m_list;
  CImageList m_toolImages[3];
  bool m_bCreated = false;
  LONG m_nLaidOutTop = -1;
  CToolBarCaptionFit m_toolFit;
  DECLARE_MESSAGE_MAP()
};

class CCategoryManagementPanel : public CMaintenancePanel {
 public:
  CCategoryManagementPanel();
  bool Reload() override;
  void OnAdd() override;
  void OnEdit() override;
  void OnDelete() override;
};

class CRenamingRulesManagementPanel : public CMaintenancePanel {
 public:
  CRenamingRulesManagementPanel();
  bool Reload() override;
  void OnAdd() override;
  void OnEdit() override;
  void OnDelete() override;
};

// One category: its name and the seven Include flags.
class CAddCategoryDialog : public CLedgerineNonResizableDialog {
 public:
  // editedId -1 adds.
  CAddCategoryDialog(CWnd* parent, CMainFrame* frame, int64_t editedId);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;

  CKeelString m_name;
  SCategoryFlags m_flags;

 protected:
  CMainFrame* m_pFrame;
  int64_t m_nEditedId;
};

// One renaming rule: its search and replace texts.
class CAddRenamingRuleDialog : public CLedgerineNonResizableDialog {
 public:
  CAddRenamingRuleDialog(CWnd* parent, CMainFrame* frame, int64_t editedId);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;

  CKeelString m_searchText;
  CKeelString m_replaceText;

 protected:
  CMainFrame* m_pFrame;
  int64_t m_nEditedId;
};

// The frame's categories and renaming rules, in the frame's order.
std::vector<const CCategoryEntry*> GetFrameCategories(CMainFrame* frame);
std::vector<const CRenamingRuleEntry*> GetFrameRenamingRules(CMainFrame* frame);

// Makes the two panels for their tasks in the setup group.
void RegisterMaintenancePanels(CMainDisplay& display);
