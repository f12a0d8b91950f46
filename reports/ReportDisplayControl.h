// CReportDisplayControl: a report's list. Its rows come whole from the window-free report
// builders (cell texts, colours, the label's font, the line or transaction behind the row); the
// list shows them, keeps its column widths in the configuration file, and hands a double click,
// the totals box and the context menu to its owner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelString.h"
#include "reports/core/ExpenseReport.h"
#include "shell/LedgerineControls.h"
#include "ui/ColumnViewControl.h"

class CMainFrame;
class CReportDisplayControl;

class CReportDisplayEntry : public CLedgerineColumnViewControlEntry {
 public:
  // A row filled with texts pending holds the others only until one of those is read (painted,
  // measured, sorted, published): its list has the owner write the row then.
  const CKeelString& PeekColumnText(int32_t column) const override;
  int32_t GetColumnCount() const override;

  int64_t m_nLine = -1;  // index of the report line; -1 for the Total row
  size_t m_nReportRow = 0;  // index of the row among the rows the list was filled with
  int64_t m_nTotalCents = 0;
  const CTransactionFigures* m_pTransaction = nullptr;
  bool m_bTotal = false;

 private:
  friend class CReportDisplayControl;
  CReportDisplayControl* m_pList = nullptr;
  int32_t m_nColumns = 0;
  mutable uint32_t m_nPendingTexts = 0;  // one bit a column
  // The texts written on first read, kept apart from the cells set at filling so that writing
  // them marks no measured cell stale.
  mutable std::vector<CKeelString> m_written;
};

// What the list asks of the window that owns it.
class CReportListOwner {
 public:
  virtual ~CReportListOwner() = default;
  virtual void OnReportRowOpened() {}
  // The Delete key in the list.
  virtual void OnReportDeleteKey() {}
  // The owner's own totals box; false leaves it to the list's.
  virtual bool ShowTotalForSelected() { return false; }
  // Items the owner adds to the context menu before "Publish to PDF...", and their command.
  virtual void AddContextMenuItems(HMENU menu) {}
  virtual void OnReportCommand(UINT id) {}
  // Writes the texts of a row the list was filled with while they were pending, and gives the
  // row; null when the owner has no such row.
  virtual const ReportRow* WritePendingRow(size_t reportRow) { return nullptr; }
  // The texts that writing the given rows would put in their pending cells of that column, few
  // alike and never more than the rows; false when the owner cannot tell them without writing.
  virtual bool PendingTexts(int32_t column, const std::vector<size_t>& reportRows, std::vector<std::string>* texts) {
    return false;
  }
};

// Runs the totals dialog over the list with the two columns' captions and figures.
void ShowTotalsDialog(CWnd* parent, CMainFrame* frame, const CKeelString& firstCaption,
                      const CKeelString& secondCaption, const SideTotals& first, const SideTotals& second);

struct SReportColumn {
  std::string title;
  int32_t type;  // kColumnTypeText, kColumnTypeDate or kColumnTypeNumber
};

class CReportDisplayControl : public CLedgerineColumnViewControl {
 public:
  // Commands of the list's context menu.
  static constexpr UINT kShowTotalCommand = 4085;
  static constexpr UINT kPublishCommand = 4076;
  static constexpr UINT kPublishCsvCommand = 4075;

  CReportDisplayControl(const char* widthsKey, std::vector<SReportColumn> columns);
  // Other columns: the old ones go with the rows, the new ones take the stored widths by place.
  void SetColumns(std::vector<SReportColumn> columns);

  void SetMainFrame(CMainFrame* frame);
  void SetOwner(CReportListOwner* owner) { m_pOwner = owner; }
  // Replaces every row; lineTotals[i] is the total of report line i (the totals box sums them).
  // The Total row's label is drawn in the large font; with totalLast it stays last in every sort.
  // Rows whose texts are pending get them from the owner when first read.
  bool FillReport(const std::vector<ReportRow>& rows, const std::vector<int64_t>& lineTotals,
                  bool totalLast = false);
  void WritePendingTexts(const CReportDisplayEntry* row);
  // The rows of the current selection in display order.
  std::vector<CReportDisplayEntry*> GetSelectedReportRows();
  bool SaveColumnWidths() override;
  bool LoadColumnWidths() override;
  // The totals of the selected line rows in the dialog's two columns: each line's total goes to
  // the column m_lineSides names for it (the first without). False when no line row is
  // selected: a selected Total row is not a line and would count without adding an amount.
  bool GetSelectedTotals(SideTotals* first, SideTotals* second);
  // "Selected Transaction Information" in two columns under m_firstCaption and m_secondCaption.
  void OnShowTotalForSelected();

  bool InitColumns() override;
  bool InitImageList() override;
  bool OnHeaderClick(int column) override;
  void OnRowOpened() override;
  void OnDeleteKey() override;
  void OnContextMenu() override;
  // The context menu as it pops up; the caller destroys it.
  HMENU BuildContextMenu();
  bool OnColumnResized(int column) override;
  // Sized to every row, pending cells included, without writing a row: the owner tells the
  // texts they will have.
  int GetColumnContentWidth(int column) override;

  CKeelString m_publishTitle;
  CKeelString m_publishSubtitle;
  // The totals dialog's column captions, and the column of each line (0 the first, 1 the
  // second; lines beyond the vector go to m_nDefaultSide).
  CKeelString m_firstCaption = CKeelString("Payment");
  CKeelString m_secondCaption = CKeelString("Deposit");
  std::vector<uint8_t> m_lineSides;
  uint8_t m_nDefaultSide = 0;
  // "Publish to CSV..." in the context menu, before "Publish to PDF...".
  bool m_bOffersCsv = false;
  // The Total row's label in the large font, for reports whose rows name no font of their own.
  bool m_bTotalLabelLarge = true;
  // Lists whose order is their meaning (the budget's groups) are never sorted.
  bool m_bFixedOrder = false;
  // Whether widths sized to the rows are stored; a list that starts empty (the budget before
  // its first creation) would otherwise keep the widths of its empty rows for good.
  bool m_bStoreSizedWidths = true;
  // The help topic of command 9 in the list; 0 for none.
  int m_nHelpTopic = 0;
  // The bitmap of the row images; 0 for none.
  UINT m_nImageBitmap = 0;

 protected:
  void OnListCommand(UINT id);
  void OnHelpCommand();
  // Ctrl+F finds a text in the list's cells, Ctrl+W sizes the columns to their contents, as in
  // every list of the program.
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnFind();
  void OnSizeColumnsToData();
  // The widths the list was given (stored, sized to its rows, or dragged by the user) are kept
  // apart from the ones shown: when they are wider than the list, its text columns give way so
  // that the amounts and the totals are in view, on each fill and each change of its size.
  void KeepWidthsAsChosen();
  void FitColumnsToView();
  void OnSize(UINT type, int cx, int cy);
  int LabelFont(const ReportRow& row) const;
  // A copy of the list's font of that height, bold or not, added to its fonts; -1 when none.
  int AddReportFont(int height, bool bold);

  CMainFrame* m_pFrame = nullptr;
  CReportListOwner* m_pOwner = nullptr;
  CKeelString m_widthsKey;
  std::vector<SReportColumn> m_columns;
  int m_nTotalFont = -1;     // 16 pixels: the Total rows
  int m_nHeadingFont = -1;   // 24 pixels: the net income's headings and its net
  int m_nSubtotalFont = -1;  // 16 pixels, bold: the detail's categories and totals of each kind
  bool m_bWidthsSettled = false;
  std::vector<int32_t> m_chosenWidths;
  bool m_bFitting = false;
  // While a column with pending cells is measured: the texts its pending cells will have, each
  // given to one of them in turn (the others read as empty), so the list measures each once.
  friend class CReportDisplayEntry;
  int32_t m_nSizedColumn = -1;
  std::vector<CKeelString> m_sizingTexts;
  size_t m_nNextSizingText = 0;
  const CKeelString& NextSizingText();
  DECLARE_MESSAGE_MAP()
};
