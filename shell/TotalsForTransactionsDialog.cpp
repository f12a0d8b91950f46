/*
 * Shows two columns of ready-made totals and, where it applies, their difference. The opener sets
 * the captions, the columns and m_pMainFrame before the dialog opens, because OnInitDialog formats
 * them into the fields and the setters only store. OnInitDialog also decides m_bDifferenceShown,
 * which OnPaint reads to match its rules to the visible fields.
 */
#include "shell/TotalsForTransactionsDialog.h"

#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/ProgramIcon.h"

BEGIN_MESSAGE_MAP(CTotalsForTransactionsDialog, CLedgerineNonResizableDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CTotalsForTransactionsDialog::CTotalsForTransactionsDialog(CWnd* parent)
    : CLedgerineNonResizableDialog(IDD_TOTALS_FOR_TRANSACTIONS, parent) {}

void CTotalsForTransactionsDialog::SetValues(int32_t firstCount, double firstTotal, double firstAverage,
                                             double firstHigh, double firstLow, int32_t secondCount,
                                             double secondTotal, double secondAverage, double secondHigh,
                                             double secondLow) {
  // The members are filled by position, so reordering STotalsColumn would put figures into the
  // wrong rows without a compiler error where the types agree.
  m_first = STotalsColumn{firstCount, firstTotal, firstAverage, firstHigh, firstLow};
  m_second = STotalsColumn{secondCount, secondTotal, secondAverage, secondHigh, secondLow};
}

void CTotalsForTransactionsDialog::ShowField(CStaticField* field, int id, const CKeelString& text) {
  // The first call binds the field to its dialog control and later calls reuse that window. A
  // control that cannot be bound is skipped, and the other fields still fill.
  if (field->m_hWnd == nullptr && !field->SubclassDlgItem(id, this)) return;
  field->SetText(text);
}

BOOL CTotalsForTransactionsDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  // The program's icon in the caption, as the reports' other dialogs show it; a modal frame
  // would leave the caption without one.
  ModifyStyleEx(WS_EX_DLGMODALFRAME, 0, SWP_FRAMECHANGED);
  ShowProgramIcon(this);
  // Without a main frame the fields keep the template's texts and m_bDifferenceShown stays false,
  // so only the upper rule is painted.
  if (m_pMainFrame == nullptr) return TRUE;
  LOGFONTA font = {};
  // A positive height asks for the whole character cell, internal leading included; a negative one
  // would give larger letters.
  font.lfHeight = 16;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  lstrcpyA(font.lfFaceName, "MS Shell Dlg");
  m_captionFont.CreateFontIndirect(&font);
  // The captions are shown first because ShowField binds them to their controls, which must exist
  // before they are given a font.
  ShowField(&m_fields[0], IDC_TOTALS_FIRST_CAPTION, m_firstCaption);
  ShowField(&m_fields[1], IDC_TOTALS_SECOND_CAPTION, m_secondCaption);
  m_fields[0].SetFontFrom(&m_captionFont);
  m_fields[1].SetFontFrom(&m_captionFont);

  const STotalsColumnTexts first = FormatTotalsColumn(m_first);
  const STotalsColumnTexts second = FormatTotalsColumn(m_second);
  ShowField(&m_fields[2], IDC_TOTALS_FIRST_COUNT, first.count);
  ShowField(&m_fields[3], IDC_TOTALS_FIRST_TOTAL, first.total);
  ShowField(&m_fields[4], IDC_TOTALS_FIRST_AVERAGE, first.average);
  ShowField(&m_fields[5], IDC_TOTALS_FIRST_HIGH, first.high);
  ShowField(&m_fields[6], IDC_TOTALS_FIRST_LOW, first.low);
  ShowField(&m_fields[7], IDC_TOTALS_SECOND_COUNT, second.count);
  ShowField(&m_fields[8], IDC_TOTALS_SECOND_TOTAL, second.total);
  ShowField(&m_fields[9], IDC_TOTALS_SECOND_AVERAGE, second.average);
  ShowField(&m_fields[10], IDC_TOTALS_SECOND_HIGH, second.high);
  ShowField(&m_fields[11], IDC_TOTALS_SECOND_LOW, second.low);

  m_bDifferenceShown = ShowsTotalsDifference(m_first, m_second);
  // The last field is bound only when there is a difference to show; otherwise the plain control
  // and its label are hidden by handle.
  if (m_bDifferenceShown) {
    ShowField(&m_fields[12], IDC_TOTALS_DIFFERENCE, FormatTotalsDifference(m_first, m_second));
  } else {
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_TOTALS_DIFFERENCE), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_TOTALS_DIFFERENCE_LABEL), SW_HIDE);
  }
  return TRUE;
}

void CTotalsForTransactionsDialog::OnPaint() {
  PAINTSTRUCT paint;
  // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  // A rule under the captions, and one above the difference when it shows.
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(80, 80, 80));
  // The old pen is kept to be selected back before the new one is deleted, as a pen still selected
  // into a device context must not be deleted. LineTo leaves out its end point, so each rule
  // covers x 140 to 339.
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, 140, 35, nullptr);
  ::LineTo(dc, 340, 35);
  if (m_bDifferenceShown) {
    ::MoveToEx(dc, 140, 185, nullptr);
    ::LineTo(dc, 340, 185);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  ::EndPaint(m_hWnd, &paint);
}
