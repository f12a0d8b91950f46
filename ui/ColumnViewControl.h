// The owner-drawn multi-column list on which every list of the program stands. The row model
// (ui/core) holds the rows, order, selection and scroll arithmetic; this window paints the rows
// it shows, keeps its own header and scroll bars, and turns keys, clicks, the wheel and the row
// messages into the model's operations. Application lists derive from it and override the
// notifications (OnSelectionChanged, OnRowOpened, OnContextMenu, ...).
#pragma once

#include <utility>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "ui/ColumnViewControlHeader.h"
#include "ui/NativeDisplayControl.h"
#include "ui/core/ColumnViewRowModel.h"

// The list's scroll bars: the system's, painted through a picture (PaintControlThroughPicture).
class CColumnViewScrollBar : public CScrollBar {
 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CColumnViewControl : public CNativeDisplayControl, public CColumnViewRowModel {
 public:
  static const UINT kControlId = 8888;
  static const UINT kHorizontalBarId = 8890;
  static const UINT kVerticalBarId = 8891;
  static const COLORREF kGridColor = 0xD9D3D0;
  static const COLORREF kDisabledBackground = 0xF4EEEE;
  static const COLORREF kFindMatchColor = 0xFFFF00;

  CColumnViewControl();
  ~CColumnViewControl() override;

  bool Create(CWnd* parent) override;
  virtual void SetHeaderMenu(UINT menuId, int subMenuIndex) { m_header.SetMenu(menuId, subMenuIndex); }
  CColumnViewControlHeader* GetHeader() { return &m_header; }
  const RECT& GetHeaderRect() const { return m_headerRect; }
  CScrollBar* GetVerticalBar() { return &m_verticalBar; }
  CScrollBar* GetHorizontalBar() { return &m_horizontalBar; }

  // Columns live in the model and, with their widths, in the header.
  bool AddColumn(const CKeelString& title, int32_t columnType) override;
  bool AddColumn(UINT titleStringId, int columnType);
  bool RemoveColumn(int32_t index) override;
  bool RemoveAllColumns() override;
  int32_t GetColumnWidth(int32_t column) override;
  bool SetColumnWidth(int32_t column, int32_t width) override;
  int32_t GetTotalColumnWidth() override;

  // Sorting from the header.
  virtual bool OnHeaderClick(int column);
  virtual bool SortByColumn(int column, bool ascending);
  bool SetHeaderSortArrow(int32_t column) override;

  // Column sizing and layout.
  virtual bool OnColumnResized(int column);
  virtual bool RecomputeColumnLayout();
  virtual bool StretchLastColumn();
  // How much of the last column's width StretchLastColumn added to fill the rows area, while the
  // column still has that width (0 otherwise).
  int GetStretchSurplus();
  virtual bool AutoSizeLastColumn();
  virtual bool AutoSizeColumn(int column);
  virtual bool AutoSizeAllColumns();
  virtual bool WidenColumnsToTitles();
  virtual int GetColumnContentWidth(int column);
  virtual int GetColumnTitleWidth(int column);
  virtual bool LayoutHeaderAndScrollBars();

  // Scroll bars.
  virtual bool ShowScrollBars();
  virtual bool UpdateScrollRanges(bool again);
  // A bar's last position is maximum; page is what the thumb's length shows (0: the least thumb).
  void SetBarState(CScrollBar& bar, bool shown, int maximum, int page);
  // The last position a bar's range allows: its maximum less the page beyond the first unit.
  static int LastBarPosition(const SCROLLINFO& info);
  void BarPlace(CScrollBar& bar, RECT* out);
  bool UpdateScrollPositions() override;
  bool UpdateScrollBars() override;
  virtual RECT* GetRowsRect(RECT* out, bool forLayout);
  int32_t GetRowsAreaHeight() override;
  virtual bool AcceptsInput() { return true; }
  // out[0] the right edge of the last column, out[1] the rows + 1 (0 without rows).
  virtual bool GetContentExtent(int out[2]);
  // False only when the caret row's bottom lies below the rows area.
  virtual bool IsCaretRowFullyVisible();
  // The window's own processing of the message being handled.
  virtual void PassToDefaultWindowProc() { Default(); }

  // Fonts of single cells, addressed by index; the list owns them.
  virtual int AddFont(CFont* font);
  virtual bool DeleteAllFonts();
  int32_t GetFontCount() const override { return (int32_t)m_fonts.size(); }
  virtual bool SelectFontAt(int index);
  virtual CFont* GetFontAt(int index);
  static CFont* CreateFontWithHeight(CFont* font, int height);
  static CFont* CopyFontWithHeight(CFont* font, int height) { return CreateFontWithHeight(font, height); }
  static CFont* CreateFontCopy(CFont* font, int height) { return CreateFontWithHeight(font, height); }
  static CFont* CreateBoldFont(CFont* font);
  int32_t GetFontHeight(int32_t fontIndex) override;
  virtual std::vector<CFont*>* GetFonts() { return &m_fonts; }

  // Painting.
  bool Redraw() override;
  void OnPaint() override;
  void OnNcPaint() override;
  // The non-client frame: 0xB8B1A9 with the border on (white sides with the frame style), white
  // with it off.
  virtual void DrawFrame();
  bool HasBorder() const override { return m_bListBorder; }
  void SetBorder(bool border) override;
  virtual bool BuildGradients();
  virtual bool BuildAlternateRowGradient();
  virtual bool BuildHighlightGradient();
  // Empties the five gradient lists; true when any held stops.
  virtual bool ClearGradients();
  virtual CGradientStopList* GetCaretGradient() { return &m_caretGradient; }
  virtual CGradientStopList* GetSelectedGradient() { return &m_selectedGradient; }
  virtual CGradientStopList* GetInactiveSelectedGradient() { return &m_inactiveGradient; }
  virtual CGradientStopList* GetAlternateRowGradient() { return &m_alternateGradient; }
  virtual CGradientStopList* GetHighlightGradient() { return &m_highlightGradient; }

  // The steps of a paint pass, each drawing into the off-screen surface (false without one).
  // Measures and lays out the rows from the top index while they start above the rows area's
  // bottom.
  virtual bool LayoutVisibleRows();
  // The rows area in white, or RGB(238,238,244) while the window is disabled.
  virtual bool FillBackground();
  virtual bool PaintRows();
  virtual bool PaintRow(CColumnViewControlEntry* row, int* y, int extentRight, const RECT* rowsRect,
                        int displayIndex);
  // The row's bands: alternate rows, selection, caret, highlight.
  virtual bool PaintAlternateRowBackground(CColumnViewControlEntry* row, int extentRight);
  virtual bool PaintSelectedRowBackground(CColumnViewControlEntry* row, int extentRight);
  virtual bool PaintCaretRowBackground(CColumnViewControlEntry* row, int extentRight);
  virtual bool PaintHighlightedRowBackground(CColumnViewControlEntry* row, int extentRight);
  virtual bool PaintFindMatchCell(int left, int top, int right, int bottom);
  virtual bool FillCellBackground(int left, int top, int right, int bottom, COLORREF colour);
  // The separators above a row; each one drawn moves *y down by a row height.
  virtual bool PaintGroupSeparator(CColumnViewControlEntry* row, int* y);
  virtual bool PaintRowSeparatorLine(CColumnViewControlEntry* row, int* y);
  virtual bool DrawColumnLines();
  virtual bool DrawSelectedRowColumnLines();
  virtual bool DrawLine(int x1, int y1, int x2, int y2, COLORREF colour);

  // Hooks for application lists.
  virtual bool InitColumns() { return false; }
  virtual bool InitImageList() { return false; }
  virtual CWnd* GetMainFrame() { return (CWnd*)m_pMainFrame; }
  virtual void OnMouseLeftControl() {}
  // The list's own notification (the row model's), not the window's WM_CONTEXTMENU handler. A
  // right click and a key (Shift+F10, the Menu key) both come here; a list opens its menu at
  // GetContextMenuPoint().
  void OnContextMenu() override {}
  // Where the menu being asked for opens, in screen coordinates: at the pointer for a right
  // click, below the row it is for when a key asked for it.
  POINT GetContextMenuPoint() const;
  bool IsContextMenuFromKeyboard() const { return m_bKeyboardMenu; }
  // A right click with Shift held (lists give it a command of its own); the Shift of Shift+F10
  // is part of the key that asks for the menu.
  bool IsShiftRightClick() const;
  // The menu as a key asks for it: for the selection (or the caret row), opened at that row.
  void OpenKeyboardContextMenu();

  bool m_bGridLines = true;
  bool m_bSelectionPainting = true;
  bool m_bFrameStyle = false;
  bool m_bFillLayout = false;
  bool m_bAlternateRows = false;
  COLORREF m_alternateTop = 0xFFFFFF, m_alternateBottom = 0xFFFFFF;
  COLORREF m_highlightTop = 230, m_highlightBottom = 230;
  COLORREF m_gridColor = kGridColor;
  CImageList m_rowImages;
  CImageList m_checkImages;
  CGradientStopList m_caretGradient, m_selectedGradient, m_inactiveGradient, m_alternateGradient,
      m_highlightGradient;

 protected:
  CColumnViewTextMeasurer* AcquireMeasurer() override;
  void ReleaseMeasurer(CColumnViewTextMeasurer* measurer) override;
  bool PaintBand(const CGradientStopList& stops, const CColumnViewControlEntry* row, int extentRight);
  bool PaintSeparator(int y, COLORREF upper, COLORREF lower);
  // The x of each column line, scrolled; a line left of the window is left out (-1).
  int ColumnLineX(int column);
  void PointAtRow(const CColumnViewControlEntry* row) override;
  bool FromOtherThread() const;

  void OnSize(UINT type, int cx, int cy);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT c, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, CPoint p);
  void OnLButtonDblClk(UINT flags, CPoint p);
  void OnRButtonDown(UINT flags, CPoint p);
  void OnMouseMove(UINT flags, CPoint p);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint p);
  void OnMouseLeave();
  BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
  UINT OnGetDlgCode();
  LRESULT OnRowMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetRedraw(WPARAM wParam, LPARAM lParam);
  LRESULT OnContextMenuMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysKeyDownMessage(WPARAM wParam, LPARAM lParam);
  BOOL PreTranslateMessage(MSG* msg) override;

  CColumnViewControlHeader m_header;
  RECT m_headerRect = {};
  CColumnViewScrollBar m_horizontalBar;
  CColumnViewScrollBar m_verticalBar;
  std::vector<CFont*> m_fonts;
  bool m_bListBorder = true;
  bool m_bMouseLeaveArmed = false;
  bool m_bFocused = false;  // between WM_SETFOCUS and WM_KILLFOCUS
  bool m_bPainting = false;  // the surface's DC is the paint's, with the list's font
  // During a paint pass: whether the list has the focus, and the rows area for layout.
  bool m_bPaintFocused = false;
  RECT m_paintArea = {};
  bool m_bLayoutBusy = false;
  bool m_bAutoSizeBusy = false;
  // The last column's stretch: its width after it and before it.
  struct Stretch {
    int column = -1;
    int stretched = 0;
    int unstretched = 0;
  };
  Stretch m_stretch;
  // The widest text of each column, measured over all rows; kept while nothing changed, so a
  // divider drag does not measure every row again on each step.
  struct ContentWidth {
    uint32_t generation = 0;
    HGDIOBJ font = nullptr;
    int width = -1;
  };
  std::vector<ContentWidth> m_contentWidths;
  // The header and the bars as they were when the redraw went off: what each was still to paint
  // (its client coordinates), given back when the redraw comes on, and its place and state, to
  // paint it whole when either changed meanwhile.
  struct PausedChild {
    HWND window = nullptr;
    HRGN pending = nullptr;
    RECT place = {};
    std::vector<int64_t> state;
  };
  std::vector<PausedChild> m_pausedChildren;
  bool m_bRedrawPaused = false;
  bool m_bKeyboardMenu = false;  // while OnContextMenu runs for a key
  POINT m_keyboardMenuAt = {};
  std::vector<int64_t> ChildState(HWND child);
  DECLARE_MESSAGE_MAP()
};
