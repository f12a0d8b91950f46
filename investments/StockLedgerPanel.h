// CStockLedgerPanel: the panel of the three stock management tasks (open positions, closed
// positions, the watch list). One class serves all three; its kind decides the toolbar, the
// header, the list's columns and which commands act. The panel owns the records it loads and the
// list shows the rows built from them by the window-free stock ledger rows, the positions' totals
// row kept last in every sort. Its header shows the portfolio's amounts; the commands add, edit,
// delete and close positions, fetch last prices and change the stored amounts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "accounts/ToolBarCaptionFit.h"
#include "investments/StockDialogs.h"
#include "investments/core/StockLedgerRows.h"
#include "investments/core/HeaderLayout.h"
#include "investments/core/StockPortfolio.h"
#include "shell/DateRangeControl.h"
#include "shell/MainDisplay.h"
#include "shell/LedgerineControls.h"
#include "ui/ColumnViewControl.h"
#include "ui/ViewHeaderPanel.h"

class CMainFrame;
class CQuoteTransport;
class CStockLedgerPanel;

// A row of the list: the record it shows, or the totals row.
class CStockLedgerDisplayControlEntry : public CLedgerineColumnViewControlEntry {
 public:
  int64_t m_nRecordId = -1;
  bool m_bTotals = false;
};

class CStockLedgerPanelDisplay : public CLedgerineColumnViewControl {
 public:
  void SetMainFrame(CMainFrame* frame);
  void SetKind(int32_t kind) { m_kind = kind; }
  void SetOwnerPanel(CStockLedgerPanel* panel) { m_pPanel = panel; }
  // The owner panel reloads its records and the rows are made again from them; false when the
  // records could not be loaded (the list is then empty).
  bool RebuildStockRows();
  // Replaces the rows; the totals row, when there is one, stays last in every sort.
  bool FillStockRows(const std::vector<StockRow>& rows);
  bool SaveColumnWidths() override;
  bool LoadColumnWidths() override;
  // The records of the selected rows that show one, in display order.
  std::vector<int64_t> GetSelectedRecordIds();

  bool InitColumns() override;
  bool OnColumnResized(int column) override;
  void OnDeleteKey() override;
  void OnRowOpened() override;
  // The popup of the kind at the pointer; the chosen command goes to the panel.
  void OnContextMenu() override;

 protected:
  CMainFrame* m_pFrame = nullptr;
  CStockLedgerPanel* m_pPanel = nullptr;
  int32_t m_kind = kStockLedgerOpenPositions;
  bool m_bWidthsSettled = false;
  int m_nTotalsFont = -1;
};

// The header strip: the title of the kind and the portfolio's amounts.
class CStockHeaderStrip : public CViewHeaderPanel {
 public:
  struct Item {
    int x;
    int y;
    CKeelString text;
  };
  bool DrawToSurface() override;
  // The width of a text in the header's font.
  int MeasureText(const CKeelString& text);
  // Places relative to the title area's top left corner.
  std::vector<Item> m_items;
};

// The closed positions' date range in the header.
class CStockClosedPositionDateRangeSelection : public CDateRangeControl {
 public:
  bool OnDateRangeChanged(int64_t start, int64_t end, bool valid) override;
  CStockLedgerPanel* m_pPanel = nullptr;
};

class CStockLedgerPanel : public CClientTaskPanelControlBase {
 public:
  static const UINT kHeaderId = 225;
  static const UINT kDateRangeId = 2203;
  // The date range beside its label, from the title area's left.
  static const int kRangeX = 85;
  static const int kRangeWidth = 265;
  // kRangeWidth, or more where the range's dates need it.
  int RangeWidth();
  // Each further line of the header's amounts makes the header this much taller.
  static const int kHeaderLineHeight = 20;

  explicit CStockLedgerPanel(int32_t kind);
  ~CStockLedgerPanel() override;

  bool Create(CWnd* parent) override;
  bool RefreshData() override;
  void OnClose() override;
  void OnPaint() override;
  bool UpdateToolBarState() override;

  int32_t GetKind() const { return m_kind; }
  // The string of the header's title by kind.
  UINT GetHeaderTitleId() const;
  // The title of the published list by kind.
  UINT GetPublishTitleId() const;
  bool ReloadRecords();
  void ClearRecords();
  // The list's rows made from the records.
  std::vector<StockRow> BuildRows();
  CStockLedgerPanelDisplay* GetList() { return &m_list; }
  CStockHeaderStrip* GetHeader() { return &m_header; }
  double GetCoreCashPosition() const { return m_coreCash; }
  double GetInvestmentAmount() const { return m_investment; }
  // Quotes go through this transport; the panel's own WinINet one when none is set.
  void SetQuoteTransport(CQuoteTransport* transport) { m_pTransport = transport; }
  // The folder of "StockSymbols.txt"; the program's folder when empty.
  void SetSymbolsFolder(const CKeelString& folder) { m_symbolsFolder = folder; }

  // Whether the command may run now (the toolbar's and the list's popup's enabling).
  bool IsCommandEnabled(UINT id);
  // The commands.
  void OnAddEntry();
  void OnEditEntry();
  void OnDeleteEntries();
  void OnSelectQuoteService();
  void OnUpdateAllLastPrices();
  void OnUpdateSelectedLastPrices();
  void OnUpdateCoreCashPosition();
  void OnUpdateInvestmentAmount();
  // Opens the dialog of a stored amount; OK shows the new amount in the header.
  void EditStoredAmount(CStockAmountDialog* dialog, double* shown);
  void OnClosePosition();
  void OnShowTotalCurrentReturn();
  void OnShowTotalActualReturn();
  // Publishing under the kind's title ("Stock Open Positions", ...), with the "as of" subtitle.
  void OnPublishToPDF();
  void OnPublishToCSV();
  void OnHelp();
  bool OnClosedDateRangeChanged(int64_t from, int64_t to, int32_t preset, bool rangeOn);
  double SumClosedActualNetInRange();

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  LRESULT OnKickIdleMessage(WPARAM, LPARAM);
  void OnUpdateStockCommand(CCmdUI* ui);
  bool CreateToolBar();
  void LayoutControls();
  // A text of the header at its place on the first line; a label starts a pair with its amount.
  struct HeaderItem {
    int x;
    CKeelString text;
    bool label;
  };
  std::vector<HeaderItem> GetHeaderItems();
  // Places the header's texts in the width; returns the number of lines they take.
  int PlaceHeaderAmounts(int width);
  void DrawHeaderAmounts();
  void Rebuild();
  StockLedgerContext MakeContext();
  // The company name and price of one ticker from the chosen service.
  StockQuoteInfo FetchQuote(const CKeelString& ticker);
  // Stores the prices that came; the user is told of every ticker whose price did not.
  void UpdateLastPrices(bool selectedOnly);
  void ShowStopMessage(UINT stringId);
  // Tells the user of a change that failed: failedId when nothing changed, else that the stored
  // records need looking at.
  void ReportWrite(StockWriteResult result, UINT failedId);
  int32_t LoadQuoteService();
  CQuoteTransport* GetTransport();
  template <class T>
  T* RecordOf(int64_t id) {
    return static_cast<T*>(m_records.Lookup(id));
  }

  int32_t m_kind;
  bool m_bCreated = false;
  CKeelOptimizedMap m_records;
  CStockHeaderStrip m_header;
  CStockClosedPositionDateRangeSelection m_range;
  CStockLedgerPanelDisplay m_list;
  CImageList m_toolImages[3];
  double m_coreCash = 0.0;
  double m_investment = 0.0;
  bool m_bRangeOn = false;
  int64_t m_rangeFrom = 0;
  int64_t m_rangeTo = 0;
  int32_t m_rangePreset = 0;
  int m_nLaidOutTop = -1;
  int m_nHeaderWidth = 0;
  int m_nHeaderLines = 1;
  // Keeps the toolbar's buttons inside the panel.
  CToolBarCaptionFit m_toolFit;
  CQuoteTransport* m_pTransport = nullptr;
  std::unique_ptr<CQuoteTransport> m_ownTransport;
  CKeelString m_symbolsFolder;
  DECLARE_MESSAGE_MAP()
};

// Loads the list's popup of the panel's kind into menu, its items enabled as the panel's commands
// are; false when it cannot be loaded.
bool BuildStockContextMenu(CStockLedgerPanel* panel, CMenu* menu, CMenu** popup);

// Registers the stock ledger panels with the main display under their task identifiers.
void RegisterInvestmentPanels(CMainDisplay& display);
