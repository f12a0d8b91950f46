/*
 * Shows a period as text with a drop button and lets the user change it in a modal dialog. A click
 * copies the control's range into the dialog, where presets, typed years and picked dates are
 * applied to that copy by the shared range rules. The two date fields are then written and read
 * back, because the checks on the dialog's buttons work from what the fields hold. Only OK hands
 * the copy back to the control, which redraws, stores the range under its key and then announces
 * it.
 */
#include "shell/DateRangeControl.h"

#include <algorithm>

#include "foundation/DateTime.h"
#include "platform/framework/WideText.h"
#include "platform/helpers/SystemHelpers.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/MainFrame.h"

namespace {

const int kRangeHelpTopic = 1033;
// Lies outside the preset numbers 0 to 15, so it cannot be taken for an index into kPresetButtons.
const int kNoButton = -2;

// The radio button of each preset number, by number.
const UINT kPresetButtons[] = {
    IDC_RANGE_SPECIFIC_TIMES,    IDC_RANGE_TODAY,        IDC_RANGE_YESTERDAY,
    IDC_RANGE_PREVIOUS_7_DAYS,   IDC_RANGE_LAST_MONTH,   IDC_RANGE_THIS_MONTH,
    IDC_RANGE_LAST_YEAR,         IDC_RANGE_THIS_YEAR,    IDC_RANGE_START_TO_CURRENT,
    IDC_RANGE_PREVIOUS_3_MONTHS, IDC_RANGE_PREVIOUS_6_MONTHS, IDC_RANGE_PREVIOUS_9_MONTHS,
    IDC_RANGE_PREVIOUS_12_MONTHS, IDC_RANGE_PREVIOUS_14_DAYS, IDC_RANGE_PREVIOUS_30_DAYS,
    IDC_RANGE_LAST_2_YEARS};
// An entry's position is the preset number given to ChooseRangePreset, so inserting or reordering
// entries would make the buttons choose other periods.
const int32_t kPresetCount = (int32_t)(sizeof kPresetButtons / sizeof kPresetButtons[0]);

// For example IDC_RANGE_LAST_MONTH gives 4. An id that is not in the table gives kNoButton, which
// OnPresetButton ignores.
int32_t PresetOfButton(UINT id) {
  for (int32_t preset = 0; preset < kPresetCount; ++preset)
    if (kPresetButtons[preset] == id) return preset;
  return kNoButton;
}

void Enable(HWND dialog, int id, bool enable) { ::EnableWindow(::GetDlgItem(dialog, id), enable); }

}  // namespace

CSelectDateRangeTimeSelection::~CSelectDateRangeTimeSelection() { m_pOwner = nullptr; }

// A field that OnInitDialog has not yet linked to its dialog drops the change.
void CSelectDateRangeTimeSelection::OnDateChanged() {
  if (m_pOwner != nullptr) m_pOwner->OnFieldDateChanged();
}

// The command range goes by resource id, so a radio button whose id falls outside it never reaches
// OnPresetButton.
BEGIN_MESSAGE_MAP(CSelectDateRangeDialog, CLedgerineNonResizableDialog)
  ON_COMMAND_RANGE(IDC_RANGE_PREVIOUS_12_MONTHS, IDC_RANGE_YESTERDAY, OnPresetButton)
  ON_BN_CLICKED(IDC_RANGE_CLEAR, OnClear)
  ON_CONTROL(EN_CHANGE, IDC_RANGE_YEAR, OnYearChanged)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CSelectDateRangeDialog::CSelectDateRangeDialog(CWnd* parent)
    : CLedgerineNonResizableDialog(IDD_SELECT_DATE_RANGE, parent) {
  // One clock reading serves both ends, so the default range starts and ends at the same instant.
  const int64_t now = GetCurrentFileTime();
  m_range = MakeDialogRange(now, now, false, kDatePresetSpecificTimes);
}

BOOL CSelectDateRangeDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  struct {
    CGroupBox* box;
    UINT id;
  } groups[] = {{&m_choiceGroup, IDC_RANGE_CHOICE_GROUP},
                {&m_startGroup, IDC_RANGE_START_GROUP},
                {&m_endGroup, IDC_RANGE_END_GROUP}};
  for (auto& group : groups) {
    if (group.box->SubclassDlgItem(group.id, this)) group.box->AttachToParent(this, group.id);
  }
  struct {
    CSelectDateRangeTimeSelection* field;
    UINT place;
  } fields[] = {{&m_startField, IDC_RANGE_START_PLACE}, {&m_endField, IDC_RANGE_END_PLACE}};
  for (auto& f : fields) {
    f.field->m_pMainFrame = m_pMainFrame;
    f.field->m_pOwner = this;
    f.field->CreateControl(this, 265);
    f.field->PlaceAtDialogItem(f.place);
  }
  // Setting the text raises EN_CHANGE, so OnYearChanged may run from here; the fields must exist
  // by now.
  SetDlgItemText(IDC_RANGE_YEAR, "");
  CheckButtonOfPreset(m_range.preset);
  // This has to come before UpdateControls, which reads the fields back and would otherwise
  // replace the opener's range with the dates the fields were created with.
  ShowRangeInFields();
  UpdateControls();
  return TRUE;
}

int32_t CSelectDateRangeDialog::GetCheckedButton() {
  // The year button has no preset number and is not in the table, so it is tested apart.
  if (IsDlgButtonChecked(IDC_RANGE_SPECIFIED_YEAR) == BST_CHECKED) return kDateRangeSpecifiedYearButton;
  for (int32_t preset = 0; preset < kPresetCount; ++preset)
    if (IsDlgButtonChecked(kPresetButtons[preset]) == BST_CHECKED) return preset;
  return kNoButton;
}

void CSelectDateRangeDialog::CheckButtonOfPreset(int32_t preset) {
  // CheckDlgButton does not clear the other buttons of a group as a click does, so each one is set
  // here. A number outside the table leaves them all unchecked.
  for (int32_t p = 0; p < kPresetCount; ++p) CheckDlgButton(kPresetButtons[p], p == preset ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_RANGE_SPECIFIED_YEAR, BST_UNCHECKED);
}

void CSelectDateRangeDialog::ShowRangeInFields() {
  // Without a main frame the fields keep their dates, and the next ReadRangeFromFields takes those
  // into the range.
  if (m_pMainFrame == nullptr) return;
  m_startField.SetDate(m_range.start);
  m_endField.SetDate(m_range.end);
}

void CSelectDateRangeDialog::ReadRangeFromFields() {
  m_range.start = m_startField.GetDate();
  m_range.end = m_endField.GetDate();
  // When the order had to be put right the fields are written again, so that they show the same
  // dates as the range.
  if (NormaliseRangeOrder(&m_range)) ShowRangeInFields();
}

void CSelectDateRangeDialog::UpdateControls() {
  // The fields win over m_range here: a handler that computes new dates must show them before
  // calling UpdateControls, or they are lost.
  ReadRangeFromFields();
  const SRangeControlStates states = GetRangeControlStates(GetCheckedButton());
  m_startField.EnableWindow(states.startField);
  m_endField.EnableWindow(states.endField);
  Enable(m_hWnd, IDC_RANGE_YEAR, states.yearEdit);
  Enable(m_hWnd, IDOK, IsRangeOkEnabled(m_range));
  m_startField.Redraw();
  m_endField.Redraw();
}

void CSelectDateRangeDialog::OnPresetButton(UINT id) {
  if (id == IDC_RANGE_SPECIFIED_YEAR) {
    // Choosing the year button changes no dates by itself. They change once OnYearChanged gets a
    // text that ApplyRangeYear accepts.
    SetDlgItemText(IDC_RANGE_YEAR, "");
    UpdateControls();
    return;
  }
  const int32_t preset = PresetOfButton(id);
  if (preset == kNoButton) return;
  if (preset != kDatePresetSpecificTimes) {
    // The start shown is the one "Start Time to Current" keeps.
    ReadRangeFromFields();
  }
  if (!ChooseRangePreset(&m_range, preset, GetCurrentFileTime())) return;
  // Specific Times leaves the fields alone, and UpdateControls takes the dates they show into the
  // range.
  if (preset != kDatePresetSpecificTimes) ShowRangeInFields();
  UpdateControls();
}

void CSelectDateRangeDialog::OnYearChanged() {
  // The edit can report a change before the start field has its window, when there is nothing to
  // show or read.
  if (!m_startField.IsWindowValid()) return;
  CKeelString typed(GetDlgItemText(IDC_RANGE_YEAR).c_str());
  if (!ApplyRangeYear(&m_range, typed)) return;
  ShowRangeInFields();
  UpdateControls();
}

void CSelectDateRangeDialog::OnClear() {
  ClearRange(&m_range, GetCurrentFileTime());
  // The button is checked before UpdateControls, which derives the enabled states from the checked
  // button.
  CheckButtonOfPreset(kDatePresetSpecificTimes);
  SetDlgItemText(IDC_RANGE_YEAR, "");
  // Written straight to the fields, since ShowRangeInFields does nothing without a main frame.
  m_startField.SetDate(m_range.start);
  m_endField.SetDate(m_range.end);
  m_startField.ClearDate();
  m_endField.ClearDate();
  UpdateControls();
}

void CSelectDateRangeDialog::OnFieldDateChanged() {
  // Both fields are read whichever one was picked, so the rule sees the whole pair. Its result is
  // shown before UpdateControls reads the fields again.
  PickRangeDates(&m_range, m_startField.GetDate(), m_endField.GetDate());
  ShowRangeInFields();
  UpdateControls();
}

void CSelectDateRangeDialog::OnOK() {
  // The range is completed before the dialog ends, because the opening control reads m_range as
  // soon as DoModal returns IDOK.
  FinishRange(&m_range, GetCurrentFileTime());
  EndDialog(IDOK);
}

void CSelectDateRangeDialog::OnHelp() {
  if (CMainFrame* frame = GetMainFrame()) frame->ShowHelp(kRangeHelpTopic);
}

BEGIN_MESSAGE_MAP(CDateRangeControl, CNativeDisplayControl)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDateRangeControl::CDateRangeControl() : m_key("LastDate") {
  const int64_t now = GetCurrentFileTime();
  // Both ends are the current time although the preset is This Year; LoadDateRange fills in the
  // stored range.
  m_range = SDateRange{now, now, false, false, kDatePresetThisYear};
  SetBorder(true);
}

bool CDateRangeControl::CreateControl(CWnd* parent, UINT id) {
  if (!CNativeDisplayControl::CreateControl(parent, id)) return false;
  if (parent != nullptr) CreateImageListFromBitmap(IDB_RANGE_DROP_BUTTON, &m_images, 16);
  return true;
}

void CDateRangeControl::SetDefaultSize() {
  if (IsWindowValid()) SetWindowPos(nullptr, 0, 0, 26, 20, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// A frame of another class gives null, which the callers treat like having no frame.
CMainFrame* CDateRangeControl::GetMainFrame() { return dynamic_cast<CMainFrame*>(m_pMainFrame); }

void CDateRangeControl::OnLButtonDown(UINT, CPoint point) {
  if (!IsWindowValid()) return;
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) OpenDateRangeDialog();
}

bool CDateRangeControl::LoadDateRange() {
  CMainFrame* frame = GetMainFrame();
  if (frame == nullptr) return false;
  LoadFieldRange(frame->GetConfiguration(), m_key, GetCurrentFileTime(), &m_range);
  Redraw();
  OnDateRangeChanged(m_range.start, m_range.end, m_range.valid);
  return true;
}

bool CDateRangeControl::OpenDateRangeDialog() {
  CMainFrame* frame = GetMainFrame();
  if (frame == nullptr) return false;
  CSelectDateRangeDialog dialog(this);
  dialog.m_pMainFrame = m_pMainFrame;
  // Set before DoModal, since OnInitDialog shows this range. The dialog edits its own copy, so
  // Cancel leaves the control's range as it was.
  dialog.m_range = MakeDialogRange(m_range.start, m_range.end, m_range.valid, m_range.preset);
  if (dialog.DoModal() != IDOK) return false;
  m_range = AcceptDialogRange(dialog.m_range);
  Redraw();
  // Stored before it is announced, so an owner that reads the configuration in OnDateRangeChanged
  // finds the new range.
  SaveFieldRange(&frame->GetConfiguration(), m_key, m_range);
  OnDateRangeChanged(m_range.start, m_range.end, m_range.valid);
  return true;
}

CKeelString CDateRangeControl::GetShownText() const {
  CKeelString format, currentTime;
  format.LoadString(IDS_RANGE_TEXT);
  currentTime.LoadString(IDS_RANGE_CURRENT_TIME);
  return FormatFieldRange(m_range, format, currentTime);
}

// The drop button's left edge lies this far from the right edge; the text keeps a small gap
// before it.
static const int kDropButtonInset = 20;
// DrawRangeText and GetWidthForText share these distances so that the measured width fits the
// drawn box: 5 + 4 + 20 = 29 pixels beside the text.
static const int kTextLeft = 5;
static const int kTextGap = 4;

bool CDateRangeControl::DrawRangeText() {
  CKeelString text = GetShownText();
  if (text.IsEmpty() || !m_surface.IsCreated()) return false;
  CRect client;
  GetClientRect(&client);
  HDC dc = m_surface.GetDC();
  SIZE size = KeelGetTextExtentW(dc, text);
  // Centres the text, so a height of 13 in a client height of 20 starts at 3. Text as high as the
  // field or higher starts at the top edge.
  const int y = size.cy < client.Height() ? (client.Height() - size.cy) / 2 : 0;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  // A field narrower than its text ends the text with an ellipsis rather than under the button.
  RECT box = {kTextLeft, y, client.right - kDropButtonInset - kTextGap, y + size.cy};
  // At the default width of 26 the box would end at 2 or less, left of its start at 5, so no text
  // is drawn.
  if (box.right <= box.left) return false;
  return KeelDrawTextW(dc, text, &box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS) != 0;
}

int CDateRangeControl::GetWidthForText() {
  // Two explicit dates with two-digit months, days and hours are the longest the field shows,
  // in the morning or the afternoon, whichever is drawn wider.
  CKeelString format, currentTime;
  format.LoadString(IDS_RANGE_TEXT);
  currentTime.LoadString(IDS_RANGE_CURRENT_TIME);
  HDC dc = ::GetDC(nullptr);
  // Measured in the control's own font, or in the screen DC's default font while the control has
  // none.
  HGDIOBJ old = m_font.m_hObject != nullptr ? ::SelectObject(dc, m_font.m_hObject) : nullptr;
  // The text shown now is the lower limit, in case it is wider than both samples.
  int width = KeelGetTextExtentW(dc, GetShownText()).cx;
  // On a 12-hour clock both hours read as 10, so the samples keep two digits and differ in the
  // half of the day.
  for (uint16_t hour : {10, 22}) {
    OsSystemTime fields = {};
    fields.wYear = 2088;
    fields.wMonth = 12;
    fields.wDay = 28;
    fields.wHour = hour;
    fields.wMinute = 58;
    int64_t sample = 0;
    LocalSystemTimeToFileTime(fields, &sample);
    const SDateRange longest = {sample, sample, true, false, 0};
    width = std::max(width, (int)KeelGetTextExtentW(dc, FormatFieldRange(longest, format, currentTime)).cx);
  }
  // The font is taken out of the DC before the DC is released, so that it does not stay selected
  // there.
  if (old != nullptr) ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  // The window's own border lies outside the client area the text is laid out in (taken from
  // its styles: a field laid out to nothing yet has no client area to compare with).
  RECT frame = {0, 0, 0, 0};
  // Growing an empty rectangle gives the border alone: one pixel on each side makes it run from -1
  // to 1, a width of 2. Without a window the border counts as 0.
  if (IsWindowValid()) ::AdjustWindowRectEx(&frame, (DWORD)GetStyle(), FALSE, (DWORD)GetExStyle());
  const int border = (int)(frame.right - frame.left);
  return kTextLeft + width + kTextGap + kDropButtonInset + border;
}

bool CDateRangeControl::DrawDropButton() {
  if (!m_surface.IsCreated() || m_images.m_hImageList == nullptr) return false;
  CRect client;
  GetClientRect(&client);
  // The image is 16 pixels high: a client height of 20 puts it at 2, and anything below 17 puts it
  // at the top.
  const int y = client.Height() < 17 ? 0 : (client.Height() - 16) / 2;
  return ImageList_DrawEx(m_images.m_hImageList, 0, m_surface.GetDC(), client.right - kDropButtonInset, y, 16, 16, CLR_DEFAULT,
                          CLR_DEFAULT, ILD_NORMAL) != FALSE;
}

void CDateRangeControl::OnPaint() {
  // The results are not used, so a field too narrow for its text still gets its drop button.
  PaintField([this] {
    DrawRangeText();
    DrawDropButton();
  });
}
