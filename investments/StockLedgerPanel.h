// CStockLedgerPanel: the panel of the three stock management tasks (open positions, closed
// positions, the watch list). One class serves all three; its kind decides the title and the
// list's columns. The panel owns the records it loads and the list shows the rows built from them
// by the window-free stock ledger rows, the positions' totals row kept last in every sort.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "investments/core/StockLedgerRows.h"
#include "shell/MainDisplay.h"
#include "ui/ColumnViewControl.h"
#include "ui/ViewHeaderPanel.h"

class CMainFrame;

// A row of the list: the record it shows, or the totals row.
class CStockLedgerRow : public CColumnViewControlEntry {
 public:
  int64_t m_nRecordId = -1;
  bool m_bTotals = false;
};

class CStockLedgerPanelDisplay : public CColumnViewControl {
 public:
  void SetMainFrame(CMainFrame* frame);
  void SetKind(int32_t kind) { m_kind = kind; }
  // Replaces the rows; the totals row, when there is one, stays last in every sort.
  bool FillStockRows(const std::vector<StockRow>& rows);
  bool SaveColumnWidths();
  bool LoadColumnWidths();

  bool InitColumns() override;
  bool OnColumnResized(int column) override;

 protected:
  CMainFrame* m_pFrame = nullptr;
  int32_t m_kind = kStockLedgerOpenPositions;
  bool m_bWidthsSettled = false;
};

class CStockLedgerPanel : public CClientTaskPanelControlBase {
 public:
  static const UINT kHeaderId = 225;

  explicit CStockLedgerPanel(int32_t kind);
  ~CStockLedgerPanel() override;

  bool Create(CWnd* parent) override;
  bool RefreshData() override;
  void OnClose() override;

  int32_t GetKind() const { return m_kind; }
  // The string of the header's title by kind.
  UINT GetHeaderTitleId() const;
  bool ReloadRecords();
  void ClearRecords();
  CStockLedgerPanelDisplay* GetList() { return &m_list; }

 protected:
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void LayoutControls();
  std::vector<StockRow> BuildRows();

  int32_t m_kind;
  bool m_bCreated = false;
  CKeelOptimizedMap m_records;
  CViewHeaderPanel m_header;
  CStockLedgerPanelDisplay m_list;
  DECLARE_MESSAGE_MAP()
};

// Registers the stock ledger panels with the main display under their task identifiers.
void RegisterInvestmentPanels(CMainDisplay& display);
