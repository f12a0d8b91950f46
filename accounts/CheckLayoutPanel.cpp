/*
 * Shows a check with sample texts on it and opens the dialogs that change an account's check
 * layout. Create builds the toolbar, the picture, the samples and the chooser, and only then lets
 * LayoutControls place them. The chooser's selection is copied into m_nAccountId, and without an
 * account the editing and test commands do nothing. The picture and the samples report mouse moves
 * to the panel in screen coordinates, and a click on a sample comes back as EditField. The samples
 * never follow the stored layout, which the dialogs and the test print read from the database
 * themselves.
 */
#include "accounts/CheckLayoutPanel.h"

#include <algorithm>
#include <memory>

#include "accounts/CheckDialogs.h"
#include "accounts/CheckPrinting.h"
#include "accounts/core/CheckLayoutEditor.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "model/AccountEntry.h"
#include "platform/framework/Dc.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPImageManager.h"
#include "platform/kit/XTPToolBar.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/publish_resource.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"

namespace {

const int32_t kTestCheckNumber = 1025;
const COLORREF kGradientTop = RGB(215, 223, 227);
const COLORREF kGradientBottom = RGB(136, 158, 172);

CKeelString LoadText(UINT id) {
  char text[512] = {};
  ::LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return CKeelString(text);
}

// Moves one colour channel in even steps: step 0 gives from, and step steps - 1 gives to. Red over
// 11 rows is 215 + (136 - 215) * 5 / 10 = 176 at step 5, as the division drops the fraction. One
// step or none returns from, which also avoids a division by zero.
int Mix(int from, int to, int step, int steps) { return steps <= 1 ? from : from + (to - from) * step / (steps - 1); }

}  // namespace

// ---- the picture -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CManageCheckPrintingDisplayControl, CNativeDisplayControl)
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CManageCheckPrintingDisplayControl::OnPaint() {
  CPaintDC paint(this);
  HDC dc = paint.m_hDC;
  RECT client;
  GetClientRect(&client);
  const int height = client.bottom - client.top;
  // One pen per pixel row, from the top colour to the bottom one.
  for (int y = 0; y < height; ++y) {
    const COLORREF colour = RGB(Mix(GetRValue(kGradientTop), GetRValue(kGradientBottom), y, height),
                                Mix(GetGValue(kGradientTop), GetGValue(kGradientBottom), y, height),
                                Mix(GetBValue(kGradientTop), GetBValue(kGradientBottom), y, height));
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    // The old pen is kept because a pen must be out of the device context before it is deleted;
    // otherwise a tall window would use up a GDI handle for each row.
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, client.left, y, nullptr);
    ::LineTo(dc, client.right, y);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
  HBITMAP picture = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_CHECK_PICTURE));
  // Without the bitmap the gradient alone remains as the background.
  if (picture == nullptr) return;
  HDC memory = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(memory, picture);
  // The offset turns negative when the window is narrower than the picture, and the picture then
  // loses a strip on both sides instead of only on the right.
  const int x = (client.right - client.left - kCheckPictureWidth) / 2;
  const int y = (height - kCheckPictureHeight) / 2;
  ::BitBlt(dc, x, y, kCheckPictureWidth, kCheckPictureHeight, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(picture);
}

// The picture reports its moves too, because a sample's green frame turns red again only when the
// mouse is reported somewhere outside that sample.
void CManageCheckPrintingDisplayControl::OnMouseMove(UINT, CPoint point) {
  ::ClientToScreen(m_hWnd, &point);
  if (m_pPanel != nullptr) m_pPanel->TrackHover(point);
}

// ---- the sample texts ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CManageCheckPrintingTextField, CWnd)
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool CManageCheckPrintingTextField::CreateField(CManageCheckPrintingPanel* panel, CheckField field,
                                                const CKeelString& text, CFont* font) {
  // The members are filled before CreateEx, since messages can reach the window while it is being
  // created. The font is only borrowed: the panel owns it and must keep it as long as the field
  // paints.
  m_pPanel = panel;
  m_field = field;
  m_text = text;
  m_pFont = font;
  const CheckSampleRect place = CheckSamplePlace(field);
  return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE,
                  CRect(place.left, place.top, place.right, place.bottom), panel,
                  CManageCheckPrintingPanel::kFirstFieldId + static_cast<UINT>(field)) != FALSE;
}

bool CManageCheckPrintingTextField::SetHovered(bool hovered) {
  // TrackHover calls this for each sample at each reported mouse move; leaving early when nothing
  // changed avoids constant repainting and flicker.
  if (m_bHovered == hovered) return false;
  m_bHovered = hovered;
  Invalidate();
  return true;
}

void CManageCheckPrintingTextField::OnPaint() {
  CPaintDC paint(this);
  HDC dc = paint.m_hDC;
  RECT client;
  GetClientRect(&client);
  ::FillRect(dc, &client, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  // oldFont stays null when there is no usable font; the text is then drawn in the context's own
  // font and nothing is put back afterwards.
  HGDIOBJ oldFont = m_pFont != nullptr && m_pFont->m_hObject != nullptr ? ::SelectObject(dc, m_pFont->m_hObject) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  CKeelString text(m_text);
  // The text is set in from both sides to stay clear of the frame, which is drawn last over the
  // edge of the window.
  RECT inside = {client.left + 3, client.top, client.right - 2, client.bottom};
  ::DrawTextA(dc, text.GetNarrowText(), -1, &inside, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  if (oldFont != nullptr) ::SelectObject(dc, oldFont);
  if (m_bFramed) {
    HBRUSH frame = ::CreateSolidBrush(m_bHovered ? RGB(0, 255, 0) : RGB(255, 0, 0));
    ::FrameRect(dc, &client, frame);
    ::DeleteObject(frame);
  }
}

void CManageCheckPrintingTextField::OnMouseMove(UINT, CPoint point) {
  ::ClientToScreen(m_hWnd, &point);
  if (m_pPanel != nullptr) m_pPanel->TrackHover(point);
}

void CManageCheckPrintingTextField::OnLButtonDown(UINT, CPoint) {
  if (m_pPanel != nullptr) m_pPanel->EditField(m_field);
}

// ---- the panel -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CManageCheckPrintingPanel, CClientTaskPanelControlBase)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_COMMAND(ID_CHECK_WIDTH, OnCheckWidth)
  ON_COMMAND(ID_TEST_CHECK, OnTestCheck)
  ON_COMMAND(ID_HELP, OnHelpCommand)
  ON_UPDATE_COMMAND_UI(ID_CHECK_WIDTH, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_TEST_CHECK, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_HELP, OnUpdateCommand)
  ON_MESSAGE(WM_HELP, OnHelpRequest)
END_MESSAGE_MAP()

CManageCheckPrintingPanel::CManageCheckPrintingPanel() {
  // The bar holds only its account list, of the active checking accounts.
  m_chooser.m_bDateRangeShown = false;
  m_chooser.m_bIntervalShown = false;
  m_chooser.m_bTrendBoxShown = false;
  m_chooser.m_bAccountShown = true;
  m_chooser.m_bCheckingAccounts = true;
}

// The chooser is detached first, so that it does not keep a pointer to a panel that is being
// destroyed.
CManageCheckPrintingPanel::~CManageCheckPrintingPanel() { m_chooser.SetOwner(nullptr); }

// A null m_pMainFrame stays null through the cast, which is why callers test the result.
CMainFrame* CManageCheckPrintingPanel::Frame() const { return static_cast<CMainFrame*>(m_pMainFrame); }

bool CManageCheckPrintingPanel::Create(CWnd* parent) {
  if (!CreateControl(parent, 265)) return false;
  SetBorder(false);
  HFONT font = (HFONT)SendMessage(WM_GETFONT);
  CreateToolBar();
  m_picture.m_pPanel = this;
  m_picture.CreateControl(this, kPictureId);
  m_picture.SetBorder(false);

  LOGFONTA lf = {};
  if (font != nullptr) ::GetObjectA(font, sizeof lf, &lf);
  else lstrcpynA(lf.lfFaceName, "Tahoma", LF_FACESIZE);
  // A positive lfHeight asks for a cell height, not a character height, and replaces the height
  // taken from the panel's font.
  lf.lfHeight = 14;
  m_fieldFont.CreateFontIndirect(&lf);
  // Built once and kept: the test print uses these same texts, so the paper shows what the samples
  // show.
  m_samples = CheckSampleTexts(FormatDate(GetCurrentFileTime(), false, false), LoadText(IDS_PAYEE_SAMPLE),
                               FormatCurrency(123.45));
  // The order must follow the numeric values of CheckField, because the index is cast to the field
  // and GetField uses that value as an index into m_fields.
  const CKeelString* texts[5] = {&m_samples.date, &m_samples.payee, &m_samples.amount, &m_samples.amountInWords,
                                 &m_samples.memo};
  for (int i = 0; i < 5; ++i) m_fields[i].CreateField(this, static_cast<CheckField>(i), *texts[i], &m_fieldFont);
  m_chooser.SetOwner(this);
  m_chooser.Create(this, kChooserId);
  UpdateView();
  // A size message can arrive while the children are still being made, and LayoutControls ignores
  // it until this flag is set. The direct call below makes sure of one layout even if FitToParent
  // sends no size message.
  m_bLayoutReady = true;
  FitToParent();
  LayoutControls();
  return true;
}

bool CManageCheckPrintingPanel::CreateToolBar() {
  m_pCommandBars = CXTPCommandBars::CreateCommandBars();
  m_pCommandBars->SetSite(this);
  m_pCommandBars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
  CreateImageListFromBitmap(IDB_CHECK_PRINTING_TOOLBAR, &m_toolImages[0], 20);
  CreateImageListFromBitmap(IDB_CHECK_PRINTING_TOOLBAR_HOT, &m_toolImages[1], 20);
  CreateImageListFromBitmap(IDB_CHECK_PRINTING_TOOLBAR_DISABLED, &m_toolImages[2], 20);
  CXTPImageManager* images = m_pCommandBars->GetImageManager();
  images->SetIcons(IDR_CHECK_PRINTING_TOOLBAR, &m_toolImages[0], CXTPImageManager::imageNormal);
  images->SetIcons(IDR_CHECK_PRINTING_TOOLBAR, &m_toolImages[1], CXTPImageManager::imageHot);
  images->SetIcons(IDR_CHECK_PRINTING_TOOLBAR, &m_toolImages[2], CXTPImageManager::imageDisabled);
  m_pToolBar = m_pCommandBars->Add(LoadText(IDS_CHECK_PRINTING_TOOLBAR).GetNarrowText(), 0);
  // Create ignores this result, so the panel still opens when its toolbar cannot be loaded.
  if (m_pToolBar == nullptr || !m_pToolBar->LoadToolBar(IDR_CHECK_PRINTING_TOOLBAR)) return false;
  // Test and Check Width show their captions beside their pictures; Help shows only its picture.
  CXTPControls* controls = m_pToolBar->GetControls();
  for (int i = 0; i < controls->GetCount(); ++i) {
    CXTPControl* control = controls->GetAt(i);
    if (control->GetID() != ID_HELP) {
      SetCommandControlTextFromResource((uint32_t)control->GetID(), control);
    } else {
      control->SetCaption("");
      control->SetTooltip("Help");
    }
  }
  return true;
}

// Test and Check Width act on the chosen account; without one they do nothing.
void CManageCheckPrintingPanel::OnUpdateCommand(CCmdUI* ui) { ui->Enable(ui->m_nID == ID_HELP || m_nAccountId >= 0); }

BOOL CManageCheckPrintingPanel::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN && message->wParam == VK_F1) {
    ShowHelp();
    // TRUE marks the key as handled, so it is not dispatched to the child that has the focus.
    return TRUE;
  }
  return CClientTaskPanelControlBase::PreTranslateMessage(message);
}

// The system's help request for F1 in a child that the program's own key routing did not see.
LRESULT CManageCheckPrintingPanel::OnHelpRequest(WPARAM, LPARAM) {
  ShowHelp();
  // Answering here ends the request; DefWindowProc would pass WM_HELP on to the parent window.
  return TRUE;
}

void CManageCheckPrintingPanel::FillChooser() {
  // Cleared before anything else, so that each early return leaves the panel without an account
  // instead of with one from the former list.
  m_nAccountId = -1;
  CComboBox* list = m_chooser.GetAccountList();
  if (!list->IsWindowValid()) return;
  list->ResetContent();
  CMainFrame* frame = Frame();
  if (frame == nullptr || !frame->IsDatabaseOpen()) return;
  for (const CAccountEntry* account : GetFrameAccounts(frame)) {
    if (account->AccountType != CAccountEntry::kChecking || !account->Active) continue;
    CKeelString name(account->Name);
    const int index = list->AddString(name.GetNarrowText());
    // The index comes from AddString because a sorted list may put the item anywhere; a negative
    // one means that it was not added.
    if (index >= 0) list->SetItemData(index, (DWORD_PTR)account->ID);
  }
  m_chooser.SelectAccountById(-1);
  // The selection is read back from the chooser and not assumed, since the list may have stayed
  // empty.
  m_nAccountId = m_chooser.GetSelectedAccountId();
}

bool CManageCheckPrintingPanel::RefreshData() {
  // FillChooser overwrites m_nAccountId, so the former choice is saved first. If the chooser no
  // longer accepts it, for instance after the account became inactive, the choice made by
  // FillChooser stands.
  const int64_t kept = m_nAccountId;
  FillChooser();
  if (kept >= 0) SelectAccount(kept);
  return m_nAccountId >= 0;
}

bool CManageCheckPrintingPanel::SelectAccount(int64_t accountId) {
  if (accountId < 0 || !m_chooser.SelectAccountById(accountId)) return false;
  UpdateView();
  return true;
}

// The chooser's choice changed (or was made): the chosen account's layout is the one edited.
void CManageCheckPrintingPanel::UpdateView() {
  m_nAccountId = m_chooser.GetSelectedAccountId();
  Invalidate();
}

void CManageCheckPrintingPanel::OnSize(UINT, int, int) { LayoutControls(); }

void CManageCheckPrintingPanel::LayoutControls() {
  if (!m_bLayoutReady || !IsWindowValid()) return;
  // The toolbar takes its place first: the chooser and the picture share what it leaves. Both
  // before redrawing is held off: a window that does not redraw counts as hidden, and the
  // toolbar takes no place in a hidden window.
  RepositionBars();
  RECT area;
  GetPaintRect(&area);
  m_nLaidOutTop = area.top;
  SetRedraw(FALSE);
  // The chooser's result is used as the y coordinate where its strip ends. With area.top at 30 and
  // a result of 58 the strip is 28 high and the picture starts at 58. The lower bound of 0 keeps
  // an odd result from moving the picture up under the toolbar.
  const int chooserHeight = std::max(0, m_chooser.LayoutControlsIn(area) - (int)area.top);
  const int width = area.right - area.left, height = area.bottom - area.top;
  m_picture.MoveWindow(area.left, area.top + chooserHeight, width, std::max(0, height - chooserHeight), TRUE);
  for (int i = 0; i < 5; ++i) {
    // The rectangle is relative to the area below the toolbar, so the area's corner is added to
    // it. HWND_TOP lifts each sample above the picture, a sibling window that covers the same
    // place.
    const CheckSampleRect r = CheckSampleInPanel(static_cast<CheckField>(i), width, height, chooserHeight);
    ::SetWindowPos(m_fields[i].m_hWnd, HWND_TOP, area.left + r.left, area.top + r.top, r.right - r.left,
                   r.bottom - r.top, 0);
  }
  // Drawing has to be on again before RedrawWindow, which then repaints the panel and its children
  // once, after all of them have moved.
  SetRedraw(TRUE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

void CManageCheckPrintingPanel::OnPaint() {
  CClientTaskPanelControlBase::OnPaint();
  // The toolbar gets its height from the frame's layout, which may come after the panel's own.
  RECT paint;
  GetPaintRect(&paint);
  // LayoutControls records the new top, so the repaint it asks for finds both values equal and the
  // cycle ends. If the toolbar grows from 0 to 28, one further layout follows.
  if (paint.top != m_nLaidOutTop) LayoutControls();
}

// The chooser's strip lets the mouse through to the panel: its arrows get the clicks and moves
// over it.
void CManageCheckPrintingPanel::OnLButtonDown(UINT flags, CPoint point) { m_chooser.OnOwnerLButtonDown(flags, point); }

void CManageCheckPrintingPanel::OnMouseMove(UINT flags, CPoint point) { m_chooser.OnOwnerMouseMove(flags, point); }

void CManageCheckPrintingPanel::TrackHover(POINT screen) {
  for (CManageCheckPrintingTextField& field : m_fields) {
    RECT r;
    ::GetWindowRect(field.m_hWnd, &r);
    // PtInRect leaves out the right and bottom edges: a sample from x = 10 to 110 holds 109 but
    // not 110, so samples that touch are never both hovered.
    field.SetHovered(::PtInRect(&r, screen) != FALSE);
  }
}

void CManageCheckPrintingPanel::EditField(CheckField field) {
  if (m_nAccountId < 0 || Frame() == nullptr) return;
  CManageCheckPrintingEditFieldDialog dialog(this);
  dialog.m_pFrame = Frame();
  dialog.m_nAccountId = m_nAccountId;
  dialog.m_field = field;
  // Nothing is refreshed afterwards: the dialog saves the layout itself, and the samples show none
  // of it.
  dialog.DoModal();
}

void CManageCheckPrintingPanel::OnCheckWidth() {
  // The toolbar disables the command without an account, but this method is public and can be
  // called directly, so it checks again.
  if (m_nAccountId < 0 || Frame() == nullptr) return;
  CManageCheckPrintingCheckWidthDialog dialog(this);
  dialog.m_pFrame = Frame();
  dialog.m_nAccountId = m_nAccountId;
  dialog.DoModal();
}

void CManageCheckPrintingPanel::OnTestCheck() {
  CMainFrame* frame = Frame();
  if (m_nAccountId < 0 || frame == nullptr || !frame->IsDatabaseOpen()) return;
  CheckPrintRequest request;
  // An unusable layout prints nothing and says nothing.
  if (!frame->GetDatabase()->LoadCheckFormat(m_nAccountId, &request.layout) || !request.layout.IsValid()) return;
  request.checkNumber = kTestCheckNumber;
  request.texts = m_samples;
  request.documentFormat = LoadText(IDS_PRINT_CHECK_DOCUMENT);
  request.failedFormat = LoadText(IDS_PRINT_CHECK_FAILED);
  CKeelString message;
  // The frame owns the print dialog when it has a window, so the whole main window is blocked
  // meanwhile. Cancelling passes silently; only kFailed comes with a message to show.
  if (PrintCheckWithDialog(frame->m_hWnd != nullptr ? frame->m_hWnd : m_hWnd, request, &message) ==
      CheckPrintOutcome::kFailed) {
    frame->ShowMessageBox(this, message, MB_OK | MB_ICONSTOP, false);
  }
}

void CManageCheckPrintingPanel::ShowHelp() {
  if (Frame() != nullptr) Frame()->ShowHelp(kHelpTopic);
  Invalidate();
}

void RegisterCheckPrintingPanel(CMainDisplay& display) {
  // Registers a maker, not a panel: each call builds a new one and hands its ownership to the
  // caller.
  display.GetPanelFactory().Register(4058, [] { return std::make_unique<CManageCheckPrintingPanel>(); });
}
