// A month calendar drawn by our own code. The control lays out one or more months with their
// days, keeps a selected range of days, scrolls by months and hands every drawing step to a
// paint manager, whose virtual operations a program replaces to paint days and month headers
// its own way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Dc.h"
#include "platform/framework/OleDateTime.h"
#include "platform/framework/Wnd.h"

class CXTPDatePickerControl;
class CXTPDatePickerItemMonth;

class CXTPDatePickerItemDay {
 public:
  CXTPDatePickerItemDay(CXTPDatePickerItemMonth* month, const COleDateTime& date) : m_pMonth(month), m_date(date) {}
  const COleDateTime& GetDate() const { return m_date; }
  CXTPDatePickerItemMonth* GetMonth() const { return m_pMonth; }
  CXTPDatePickerControl* GetControl() const;
  const CRect& GetRect() const { return m_rect; }
  void SetRect(const CRect& r) { m_rect = r; }
  // A day of the month before or after the one shown.
  bool IsOtherMonth() const;
  bool IsToday() const;
  bool IsSelected() const;
  bool IsFocused() const;

 private:
  CXTPDatePickerItemMonth* m_pMonth;
  COleDateTime m_date;
  CRect m_rect;
};

class CXTPDatePickerItemMonth {
 public:
  CXTPDatePickerItemMonth(CXTPDatePickerControl* control, int year, int month, int row, int column);
  CXTPDatePickerControl* GetControl() const { return m_pControl; }
  int GetYear() const { return m_nYear; }
  int GetMonth() const { return m_nMonth; }
  const CRect& GetRect() const { return m_rect; }
  const CRect& GetHeaderRect() const { return m_rectHeader; }
  const CRect& GetDaysOfWeekRect() const { return m_rectDaysOfWeek; }
  const CRect& GetLeftTriangleRect() const { return m_rectLeft; }
  const CRect& GetRightTriangleRect() const { return m_rectRight; }
  // Days of the previous month are shown only in the first month, of the next only in the last.
  bool ShowsPreviousMonthDays() const { return m_bShowPrevious; }
  bool ShowsNextMonthDays() const { return m_bShowNext; }
  bool ShowsLeftTriangle() const { return m_bShowPrevious; }
  bool ShowsRightTriangle() const { return m_bShowNext; }
  int GetDayCount() const { return (int)m_days.size(); }
  CXTPDatePickerItemDay* GetDay(int index) const { return m_days[(size_t)index].get(); }
  void Layout(const CRect& rect, bool first, bool last, int headerHeight, int weekHeight);

 private:
  CXTPDatePickerControl* m_pControl;
  int m_nYear, m_nMonth;
  CRect m_rect, m_rectHeader, m_rectDaysOfWeek, m_rectLeft, m_rectRight;
  bool m_bShowPrevious = true, m_bShowNext = true;
  std::vector<std::unique_ptr<CXTPDatePickerItemDay>> m_days;  // 42: six weeks from a Sunday
};

// Per-day colours and font that the control may change before a day is drawn.
struct XTP_DAYITEM_METRICS {
  COLORREF clrBackground;
  COLORREF clrForeground;
  HFONT hFont;
};

class CXTPDatePickerPaintManager {
 public:
  CXTPDatePickerPaintManager();
  virtual ~CXTPDatePickerPaintManager() = default;

  // Colours the program may replace.
  virtual COLORREF GetSelectedDayBackColor() const { return m_clrSelectedDayBack; }
  virtual COLORREF GetHeaderBackColor() const { return m_clrHeaderBack; }
  virtual COLORREF GetHighlightTodayColor() const { return m_clrTodayFrame; }
  // Draws one day cell / one month header (with its scroll triangles).
  virtual void DrawDay(CDC* pDC, CXTPDatePickerItemDay* pDay);
  virtual void DrawHeader(CDC* pDC, CXTPDatePickerItemMonth* pMonth);
  // The background behind a header; the header drawing calls it first.
  virtual void DrawHeaderBackground(CDC* pDC, CXTPDatePickerItemMonth* pMonth);
  virtual void DrawDaysOfWeek(CDC* pDC, CXTPDatePickerItemMonth* pMonth);
  void DrawScrollTriangle(CDC* pDC, const CRect& rect, bool left, COLORREF color);

  COLORREF GetDayBackColor() const { return m_clrDayBack; }
  COLORREF GetDayTextColor() const { return m_clrDayText; }
  COLORREF GetNonMonthBackColor() const { return m_clrNonMonthBack; }
  COLORREF GetNonMonthTextColor() const { return m_clrNonMonthText; }
  COLORREF GetSelectedDayTextColor() const { return m_clrSelectedDayText; }
  COLORREF GetHeaderTextColor() const { return m_clrHeaderText; }
  COLORREF GetTriangleColor() const { return m_clrTriangle; }
  HFONT GetDayFont() const { return (HFONT)m_fontDay.m_hObject; }
  HFONT GetHeaderFont() const { return (HFONT)m_fontHeader.m_hObject; }
  // The title when the program sets a format of its own, else empty ("%s %d" of month and year).
  const std::string& GetCustomTitleFormat() const { return m_customTitle; }
  void SetCustomTitleFormat(const char* format) { m_customTitle = format ? format : ""; }
  static const char* MonthName(int month);

 protected:
  COLORREF m_clrDayBack, m_clrDayText, m_clrNonMonthBack, m_clrNonMonthText;
  COLORREF m_clrSelectedDayBack, m_clrSelectedDayText, m_clrHeaderBack, m_clrHeaderText;
  COLORREF m_clrTriangle, m_clrTodayFrame;
  CFont m_fontDay, m_fontHeader;
  std::string m_customTitle;
};

class CXTPDatePickerControl : public CWnd {
  DECLARE_DYNAMIC(CXTPDatePickerControl)
 public:
  CXTPDatePickerControl();
  ~CXTPDatePickerControl() override;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Takes ownership of the paint manager.
  void SetPaintManager(CXTPDatePickerPaintManager* manager);
  CXTPDatePickerPaintManager* GetPaintManager() const { return m_pPaintManager.get(); }

  void SetGridSize(int rows, int columns);
  void SetShowTodayButton(bool show) { m_bShowToday = show; }
  void SetShowNoneButton(bool show) { m_bShowNone = show; }
  void SetHighlightToday(bool highlight) { m_bHighlightToday = highlight; }
  bool GetHighlightToday() const { return m_bHighlightToday; }

  // Selection: a range of whole days.
  bool Select(const COleDateTime& first, const COleDateTime& last);
  bool GetSelRange(COleDateTime* first, COleDateTime* last) const;
  bool IsSelected(const COleDateTime& day) const;
  void ClearSelection();
  // The day with the keyboard focus mark (the last one clicked or selected).
  const COleDateTime& GetFocusedDay() const { return m_focus; }
  // Makes the month of this day the first one shown.
  void EnsureVisible(const COleDateTime& day);
  // The first shown month (its first day).
  COleDateTime GetFirstMonthDate() const;

  // Scrolling by months; a program may override them to follow with its selection.
  virtual void ScrollLeft(int months = 1);
  virtual void ScrollRight(int months = 1);
  // Lets a program set colours or the font of one day before it is drawn.
  virtual void GetDayMetrics(const COleDateTime& day, XTP_DAYITEM_METRICS* metrics) {}

  int GetMonthCount() const { return (int)m_months.size(); }
  CXTPDatePickerItemMonth* GetMonth(int index) const { return m_months[(size_t)index].get(); }
  // The day cell under a client point; null when none.
  CXTPDatePickerItemDay* HitTestDay(CPoint point) const;
  void RebuildMonths();

 protected:
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }

  std::unique_ptr<CXTPDatePickerPaintManager> m_pPaintManager;
  std::vector<std::unique_ptr<CXTPDatePickerItemMonth>> m_months;
  int m_nRows = 1, m_nColumns = 1;
  int m_nFirstYear, m_nFirstMonth;
  bool m_bShowToday = true, m_bShowNone = true, m_bHighlightToday = true;
  bool m_bHasSelection = false;
  double m_selFirst = 0, m_selLast = 0;  // whole days (OLE dates without time)
  COleDateTime m_focus;
  DECLARE_MESSAGE_MAP()
};
