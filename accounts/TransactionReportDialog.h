// CTransactionReportDialog: the quick report of one account. It lists the transactions that the
// opener's ledger has loaded which match a payee, a category and a date range, with a total
// row, and is rebuilt whole whenever one of the three changes. It reads the opener's rows and
// owns none of them: the opener's list must stay unchanged while the dialog runs.
#pragma once

#include <cstdint>

#include "accounts/AccountDisplayControl.h"
#include "accounts/core/TransactionReport.h"
#include "platform/framework/ComboBox.h"
#include "shell/DateRangeControl.h"
#include "shell/LedgerineDialogs.h"
#include "ui/ViewHeaderPanel.h"

class CTransactionReportDialog;

class CTransactionReportStrip : public CViewHeaderPanel {
 public:
  bool Render(bool present) override;
};

class CTransactionReportDateRangeSelection : public CDateRangeControl {
 public:
  bool OnDateRangeChanged(int64_t start, int64_t end, bool applies) override;
  CTransactionReportDialog* m_pDialog = nullptr;
};

// The report's list: the ledger's columns of the account type without the balance, the rows
// of the transactions taken and a total row that stays last in every sort.
class CTransactionReportDisplayControl : public CAccountDisplayControl {
 public:
  void SetOpener(CAccountDisplayControl* opener) { m_pOpener = opener; }
  bool InitColumns() override;
  virtual bool RebuildColumns();
  // Rows for the filter; false when nothing was taken (or without an opener or an account).
  bool FillReportRows(const STransactionReportFilter& filter);
  // The text columns give way when the columns are wider than the list (off while the dialog
  // takes its first width from them).
  bool m_bFitToView = true;
  bool Sort() override;
  void OnContextMenu() override;
  // The context menu as it pops up; the caller destroys it.
  HMENU BuildContextMenu();
  void OnRowOpened() override {}
  void OnDeleteKey() override {}
  const STransactionReport& GetReport() const { return m_report; }
  CAccountDisplayControlEntry* GetTotalRow() const { return m_pTotalRow; }
  void RemoveReportRows();

 protected:
  CAccountDisplayControl* m_pOpener = nullptr;
  STransactionReport m_report;
  CAccountDisplayControlEntry* m_pTotalRow = nullptr;
};

class CTransactionReportDialog : public CLedgerineResizableDialog {
 public:
  static const UINT kHeaderId = 225;
  static const UINT kCategoryListId = 2202;
  static const UINT kDateRangeId = 2203;
  static const UINT kPayeeListId = 2204;
  static const int kHelpTopic = 1029;

  // The opener's list gives the account, the main frame and the transactions.
  explicit CTransactionReportDialog(CAccountDisplayControl* opener);
  ~CTransactionReportDialog() override;

  // Presets, before the dialog runs: the payee's name (empty: any) and the category (-1: any).
  void SetPayeeName(const CKeelString& name) { m_filter.payeeName = name; }
  void SetCategoryId(int64_t id) { m_filter.categoryId = id; }

  BOOL OnInitDialog() override;
  void OnHelp() override;
  bool SaveWindowPosition() override;
  bool RestoreWindowPosition() override;
  bool LayoutControls() override;

  bool OnDateRangeChanged(int64_t start, int64_t end, bool applies);
  // Takes the payee and the category from the two lists and rebuilds the rows.
  bool RefreshReport();

  CTransactionReportDisplayControl* GetList() { return &m_list; }
  CComboBox* GetPayeeList() { return &m_payees; }
  CComboBox* GetCategoryList() { return &m_categories; }
  CTransactionReportDateRangeSelection* GetDateRange() { return &m_range; }
  const STransactionReportFilter& GetFilter() const { return m_filter; }

 protected:
  // The close box keeps the position for the next opening; Esc and Enter do not.
  void OnClose();
  void OnListChanged();
  void FillPayeeList();
  void FillCategoryList();
  // Without a remembered place: the dialog grows (within the screen's work area) until its
  // report's columns fit, so the amounts and the total show when it first opens.
  void GrowToTheReport();

  CAccountDisplayControl* m_pOpener;
  CMainFrame* m_pFrame;
  int64_t m_nAccountId;
  CComboBox m_payees;
  CComboBox m_categories;
  CTransactionReportStrip m_header;
  CTransactionReportDateRangeSelection m_range;
  CTransactionReportDisplayControl m_list;
  STransactionReportFilter m_filter;
  bool m_bInitialised = false;
  DECLARE_MESSAGE_MAP()
};
