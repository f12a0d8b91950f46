/*
 * Runs a dialog whose controls follow its size. A resize docks the bars, recomputes the layout
 * rectangle, calls the LayoutControls hook and moves the grip; the edge-placing methods read that
 * rectangle, so it has to be fresh when they run. Mouse messages over the grip are posted to it,
 * and its drag steps come back as grow requests that resize the window and start the same path
 * again. Toolbar state travels between the kit and the options store as text, through a temporary
 * profile file.
 */
#include "ui/ResizableDialog.h"

#include <cstring>

#include <string>

#include "foundation/FileInterface.h"
#include "foundation/ProgramFolders.h"
#include "platform/framework/Dc.h"
#include "platform/framework/WinApp.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPToolBar.h"
#include "ui/ApplicationMainFrame.h"
#include "ui/DialogKeyRouting.h"
#include "ui/ToolBarSetup.h"
#include "ui/core/OptionsStore.h"

BEGIN_MESSAGE_MAP(CResizableDialog, CXTPDialog)
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_CLOSE_REQUEST, OnCloseRequest)
  ON_MESSAGE(WM_GROW_REQUEST, OnGrowRequest)
  ON_UPDATE_COMMAND_UI(9, OnUpdateHelp)
END_MESSAGE_MAP()

namespace {
const UINT kGripId = 100;
const int kEdgeGap = 12;
int64_t HandleKey(HWND window) { return (int64_t)(intptr_t)window; }
}  // namespace

CResizableDialog::CResizableDialog(CWnd* parent, UINT templateId) : CXTPDialog(templateId, parent) {}

// ForgetControlRects is virtual, but called from a destructor it runs this class's version; an
// override in a derived class is not reached.
CResizableDialog::~CResizableDialog() { ForgetControlRects(); }

BOOL CResizableDialog::PreTranslateMessage(MSG* pMsg) {
  switch (RouteDialogKey(this, pMsg)) {
    case kRouteConsumed: return TRUE;
    case kRouteNotConsumed: return FALSE;
    case kRouteFilter: break;
  }
  return FilterInputMessage(pMsg);
}

BOOL CResizableDialog::FilterInputMessage(MSG* m) {
  return IsDialogInputMessage(m) ? HandleDialogKey(m) : FALSE;
}

BOOL CResizableDialog::HandleDialogKey(MSG* m) {
  if (!m_bHandleKeyboard || !m || m->message != WM_KEYDOWN) return FALSE;
  switch (m->wParam) {
    case VK_TAB:
      if (!CanTab()) return FALSE;
      // IsDialogMessageW itself dispatches a message it handles, so its nonzero result has to go
      // back as consumed, or the key would be processed twice.
      return m->hwnd != m_hWnd ? ::IsDialogMessageW(m_hWnd, m) : FALSE;
    case VK_RETURN:
      if (m->hwnd == m_hWnd || (::GetWindowLongPtrA(m->hwnd, GWL_STYLE) & ES_WANTRETURN)) return FALSE;
      return ::IsDialogMessageW(m_hWnd, m);
    case VK_ESCAPE:
      return m->hwnd != m_hWnd ? ::IsDialogMessageW(m_hWnd, m) : FALSE;
    default:
      return FALSE;
  }
}

void CResizableDialog::RequestClose() { PostDialogClose(this); }

// A posted request ends in the virtual RequestClose, so overriding that covers both ways of
// asking.
LRESULT CResizableDialog::OnCloseRequest(WPARAM, LPARAM) {
  RequestClose();
  return 0;
}

BOOL CResizableDialog::OnInitDialog() {
  BOOL result = CXTPDialog::OnInitDialog();
  // The sizing border is added at run time, and SWP_FRAMECHANGED makes Windows recompute the frame
  // for it. WS_CLIPCHILDREN keeps the dialog's background erasing off its controls.
  ModifyStyle(0, WS_CLIPCHILDREN | WS_THICKFRAME, SWP_FRAMECHANGED);
  if (m_grip.Create(this, kGripId)) {
    CRect client;
    GetClientRect(&client);
    m_grip.SetBounds(client.left, client.top, client.right, client.bottom);
  }
  return result;
}

// The position is saved on this path and not on Cancel, and not while minimised, when the window
// rectangle is not its normal place. The result of OnClosing is ignored, so that hook cannot stop
// the closing.
void CResizableDialog::OnOK() {
  ShowWindow(SW_HIDE);
  if (!IsIconic()) SaveWindowPosition();
  OnClosing();
  CDialog::OnOK();
}

void CResizableDialog::OnCancel() {
  ShowWindow(SW_HIDE);
  OnClosing();
  CDialog::OnCancel();
}

// The order matters: the bars dock first, so UpdateClientAreaRect measures the toolbar as it now
// lies, and LayoutControls then reads a fresh m_layoutRect. The grip gets the whole client area,
// so it stays in the window's corner even with a bar docked there.
void CResizableDialog::OnSize(UINT, int, int) {
  Default();
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0, reposDefault, nullptr, nullptr, TRUE);
  UpdateClientAreaRect();
  LayoutControls();
  CRect client;
  GetClientRect(&client);
  m_grip.SetBounds(client.left, client.top, client.right, client.bottom);
  Invalidate(TRUE);
}

// Limits are whole-window sizes, frame included. A pair counts when both numbers are nonzero:
// SetMinTrackSize(300, 0) sets no minimum, and the value Windows filled in stays.
void CResizableDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (!info) return;
  if (HasMinTrackSize()) {
    info->ptMinTrackSize.x = m_minTrack.cx;
    info->ptMinTrackSize.y = m_minTrack.cy;
  }
  if (HasMaxTrackSize()) {
    info->ptMaxTrackSize.x = m_maxTrack.cx;
    info->ptMaxTrackSize.y = m_maxTrack.cy;
  }
}

void CResizableDialog::OnPaint() {
  {
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    ::EndPaint(m_hWnd, &ps);
  }
  if (m_pToolBar && m_pToolBar->m_hWnd && m_pToolBar->IsWindowVisible()) RedrawControl(m_pToolBar);
  m_grip.Redraw();
  Default();
}

// Points arrive in dialog coordinates and are mapped to the grip's own. Once the grip has captured
// the mouse, messages go to it directly and bypass this method. False leaves the message to
// default handling.
bool CResizableDialog::ForwardToGrip(UINT message, UINT flags, CPoint point) {
  if (!m_grip.IsWindowValid()) return false;
  POINT local = point;
  ::MapWindowPoints(m_hWnd, m_grip.m_hWnd, &local, 1);
  if (!m_grip.HitTest(local)) return false;
  m_grip.PostMessage(message, flags, MAKELPARAM(local.x, local.y));
  return true;
}

void CResizableDialog::OnLButtonDown(UINT flags, CPoint point) {
  if (!ForwardToGrip(WM_LBUTTONDOWN, flags, point)) Default();
}

void CResizableDialog::OnLButtonUp(UINT flags, CPoint point) {
  if (!ForwardToGrip(WM_LBUTTONUP, flags, point)) Default();
}

void CResizableDialog::OnMouseMove(UINT flags, CPoint point) {
  if (!ForwardToGrip(WM_MOUSEMOVE, flags, point)) Default();
}

// The steps are signed values widened to pointer size, so casting back through intptr_t keeps
// negatives: a 500 × 400 window with step (-3, 5) becomes 497 × 405, its top-left corner fixed.
// MoveWindow sends WM_SIZE before it returns, so the controls are laid out before the redraw.
LRESULT CResizableDialog::OnGrowRequest(WPARAM dx, LPARAM dy) {
  CRect window;
  GetWindowRect(&window);
  MoveWindow(window.left, window.top, window.Width() + (int)(intptr_t)dx, window.Height() + (int)(intptr_t)dy, TRUE);
  if (IsWindowValid())
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  return 0;
}

void CResizableDialog::OnUpdateHelp(CCmdUI* ui) { ui->Enable(TRUE); }

void CResizableDialog::SetMinTrackSize(int width, int height) { m_minTrack = {width, height}; }
void CResizableDialog::SetMaxTrackSize(int width, int height) { m_maxTrack = {width, height}; }

bool CResizableDialog::SetDialogIcon(UINT iconId) {
  if (!AfxGetApp()) return false;
  HICON icon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
  if (!icon) return false;
  m_hDialogIcon = icon;
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  return true;
}

bool CResizableDialog::CreateDefaultFont() {
  LOGFONTA lf = {};
  lf.lfHeight = 14;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  strcpy(lf.lfFaceName, "MS Shell Dlg");
  if (!m_font.CreateFontIndirect(&lf)) return false;
  // WM_SETFONT hands over no ownership, so the font is kept in a member.
  SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, TRUE);
  return true;
}

bool CResizableDialog::RedrawControl(CWnd* control) {
  if (!control || !control->IsWindowValid() || !control->IsWindowEnabled()) return false;
  control->Invalidate(TRUE);
  control->UpdateWindow();
  return true;
}

// Takes a visible docked toolbar off its side of the client area: a 400 × 300 client with a
// 26-pixel bar at the top gives (0, 26, 400, 300). A bar in another position, such as floating,
// takes nothing off. Code that shows or hides the bar without a resize has to call this itself.
void CResizableDialog::UpdateClientAreaRect() {
  CRect layout;
  GetClientRect(&layout);
  if (m_pToolBar && m_pToolBar->m_hWnd && m_pToolBar->IsWindowVisible()) {
    CRect bar;
    m_pToolBar->GetWindowRect(&bar);
    switch (m_pToolBar->GetPosition()) {
      case CXTPCommandBar::dockTop: layout.top += bar.Height(); break;
      case CXTPCommandBar::dockBottom: layout.bottom -= bar.Height(); break;
      case CXTPCommandBar::dockLeft: layout.left += bar.Width(); break;
      case CXTPCommandBar::dockRight: layout.right -= bar.Width(); break;
    }
  }
  m_layoutRect = layout;
}

bool CResizableDialog::GetControlRect(CWnd* control, RECT* out) {
  if (!control || !control->IsWindowValid() || !out) return false;
  control->GetWindowRect(out);
  ::MapWindowPoints(nullptr, m_hWnd, (POINT*)out, 2);
  return true;
}

// Lays controls from right to left along the bottom. *x is the distance from the layout's right
// edge: with right 400, bottom 300, *x 12 and a 75 × 23 button, the button goes to (313, 265) and
// *x becomes 87, so the next one touches it unless the caller adds a gap.
bool CResizableDialog::PlaceAtRightEdge(CWnd* control, int* x) {
  CRect r;
  if (!x || *x < 1 || !GetControlRect(control, &r)) return false;
  const RECT& L = m_layoutRect;
  control->MoveWindow(L.right - *x - r.Width(), L.bottom - r.Height() - kEdgeGap, r.Width(), r.Height(), TRUE);
  *x += r.Width();
  return true;
}

bool CResizableDialog::PlaceBelowAtRight(CWnd* control, int* y) {
  CRect r;
  if (!y || *y < 1 || !GetControlRect(control, &r)) return false;
  control->MoveWindow(m_layoutRect.right - kEdgeGap - r.Width(), *y, r.Width(), r.Height(), TRUE);
  *y += r.Height();
  return true;
}

bool CResizableDialog::PlaceControlBelow(CWnd* control, int y) {
  CRect r;
  if (!m_pToolBar || !GetControlRect(control, &r)) return false;
  int height = r.Height();
  r.top = y + kEdgeGap;
  r.bottom = r.top + height;
  RECT remembered;
  // The horizontal place is rebuilt from the remembered rectangle, not the present one, so the
  // shift for a left-docked bar does not add up over repeated layouts: remembered 12 to 200 with a
  // 40-pixel bar gives 52 to 240 each time. Without a visible bar or a remembered rectangle, left
  // and right stay as they are.
  if (m_pToolBar->m_hWnd && m_pToolBar->IsWindowVisible() && GetRememberedRect(control, &remembered)) {
    int shift = 0;
    if (m_pToolBar->GetPosition() == CXTPCommandBar::dockLeft) {
      CRect bar;
      m_pToolBar->GetWindowRect(&bar);
      shift = bar.Width();
    }
    r.left = remembered.left + shift;
    r.right = remembered.right + shift;
  }
  control->MoveWindow(&r, FALSE);
  return true;
}

// Fills in only left and right; top and bottom keep the caller's values.
void CResizableDialog::GetInnerSpan(RECT* r) {
  if (!r) return;
  r->left = m_layoutRect.left + kEdgeGap;
  r->right = m_layoutRect.right - kEdgeGap;
}

bool CResizableDialog::RememberControlRect(CWnd* control) {
  RECT r;
  if (!GetControlRect(control, &r)) return false;
  // The table stores bare pointers, so this class frees the copy: here when Add refuses it,
  // otherwise in ForgetControlRects.
  RECT* stored = new RECT(r);
  if (!m_controlRects.Add(HandleKey(control->m_hWnd), stored)) {
    delete stored;
    return false;
  }
  return true;
}

bool CResizableDialog::ForgetControlRects() {
  if (m_controlRects.GetCount() == 0) return false;
  // The rectangles are deleted while the table can still name them; the entries go right
  // afterwards, so no later lookup finds a freed one.
  for (void* value = m_controlRects.GetFirst(); value; value = m_controlRects.GetNext())
    delete (RECT*)value;
  m_controlRects.EndIteration();
  m_controlRects.RemoveAll();
  return true;
}

bool CResizableDialog::GetRememberedRect(CWnd* control, RECT* out) {
  if (!control || !out) return false;
  RECT* stored = (RECT*)m_controlRects.Lookup(HandleKey(control->m_hWnd));
  if (!stored) return false;
  *out = *stored;
  return true;
}

// The toolbar layout lives in the options store, which this program never attaches.
namespace {

// Points the application's profile file at a path while the kit reads or writes the bars'
// state there, and puts the old name back when it goes.
class ProfileRedirect {
 public:
  // The profile name is a borrowed pointer, not a copy, so the path's text must outlive this
  // object. Both users declare the path outside the block that holds the redirect.
  ProfileRedirect(CWinApp* app, const char* path) : m_app(app), m_old(app->m_pszProfileName) {
    app->m_pszProfileName = path;
  }
  ~ProfileRedirect() { m_app->m_pszProfileName = m_old; }

 private:
  CWinApp* m_app;
  LPCSTR m_old;
};

}  // namespace

// The redirect is in force only for the inner block, and the temporary file is deleted whether or
// not the read succeeded. *out changes only after a successful read.
bool CResizableDialog::ExportToolBarLayout(CKeelString* out, int, UINT sectionStringId) {
  CWinApp* app = AfxGetApp();
  if (!out || !m_pCommandBars || !app) return false;
  CKeelString section;
  section.LoadString(sectionStringId);
  CKeelString path = GetUniqueTempFilePath("SRI", ".ini");
  if (path.IsEmpty()) return false;
  bool read = false;
  {
    ProfileRedirect redirect(app, path.GetNarrowText());
    if (m_pCommandBars->SaveBarState(section.GetNarrowText())) {
      CFileInterface file;
      if (file.OpenForReading(path)) {
        int64_t size = file.GetSize();
        // An empty file counts as no layout, and one of 16 MB (1 << 24 bytes) or more is refused
        // before memory is taken for it.
        if (size > 0 && size < (1 << 24)) {
          std::string text((size_t)size, '\0');
          int32_t got = 0;
          read = file.Read(&text[0], (int32_t)size, &got, true);
          if (read) *out = CKeelString(text.c_str());
        }
        file.Close();
      }
    }
  }
  ::DeleteFileA(path.GetNarrowText());
  return read;
}

bool CResizableDialog::ImportToolBarLayout(const CKeelString* text, int, UINT sectionStringId) {
  CWinApp* app = AfxGetApp();
  if (!text || !m_pCommandBars || !app) return false;
  CKeelString section;
  section.LoadString(sectionStringId);
  CKeelString path = GetUniqueTempFilePath("SRI", ".ini");
  if (path.IsEmpty()) return false;
  bool loaded = false;
  CFileInterface file;
  bool written = false;
  if (file.Create(path)) {
    CKeelString narrow = *text;
    int32_t length = (int32_t)strlen(narrow.GetNarrowText()), done = 0;
    // A short write counts as failure, so a cut-off layout is not loaded.
    written = file.Write(narrow.GetNarrowText(), length, &done) && done == length;
    file.Close();
  }
  if (written) {
    ProfileRedirect redirect(app, path.GetNarrowText());
    loaded = m_pCommandBars->LoadBarState(section.GetNarrowText());
  }
  ::DeleteFileA(path.GetNarrowText());
  return loaded;
}

// An empty layout is not stored, so it does not replace an earlier one.
bool CResizableDialog::SaveToolBarLayout(int key, UINT sectionStringId) {
  if (!m_pOptionsStore) return false;
  CKeelString text;
  if (!ExportToolBarLayout(&text, key, sectionStringId) || text.IsEmpty()) return false;
  return m_pOptionsStore->SetClientString(text, key);
}

bool CResizableDialog::LoadToolBarLayout(int key, UINT sectionStringId) {
  if (!m_pOptionsStore) return false;
  CKeelString text;
  if (!m_pOptionsStore->GetClientString(key, &text) || text.IsEmpty()) return false;
  return ImportToolBarLayout(&text, key, sectionStringId);
}

// 0 stands for a missing control; less6 turns a bottom of 120 into 114.
int CResizableDialog::GetControlBottom(CWnd* control, bool less6) {
  RECT r;
  if (!GetControlRect(control, &r)) return 0;
  return less6 ? r.bottom - 6 : r.bottom;
}

// Moves from the present place, so a second call adds to the first.
bool CResizableDialog::ShiftRight(CWnd* control, int dx) {
  CRect r;
  if (dx < 1 || !GetControlRect(control, &r)) return false;
  r.OffsetRect(dx, 0);
  control->MoveWindow(&r, FALSE);
  return true;
}

bool CResizableDialog::StretchRightTo(CWnd* control, int right) {
  CRect r;
  if (right < 1 || !GetControlRect(control, &r)) return false;
  r.right = right;
  control->MoveWindow(&r, FALSE);
  return true;
}

// Takes top before left, the reverse of MoveWindow's order.
bool CResizableDialog::MoveTo(CWnd* control, int top, int left) {
  CRect r;
  if (!GetControlRect(control, &r)) return false;
  control->MoveWindow(left, top, r.Width(), r.Height(), FALSE);
  return true;
}

bool CResizableDialog::CreateToolBar(UINT titleStringId, UINT toolBarId, UINT normalBitmap,
                                     UINT disabledBitmap, UINT hotBitmap, int barPosition, int imageSize) {
  if (!m_pMainFrame) return false;
  if (!InitCommandBars() || !m_pCommandBars) return false;
  CXTPToolBar* bar = AddTitledToolBar(m_pCommandBars, titleStringId, barPosition);
  if (!bar) return false;
  m_pToolBar = bar;
  bar->LoadToolBar(toolBarId);
  const UINT bitmaps[3] = {normalBitmap, disabledBitmap, hotBitmap};
  const int states[3] = {CXTPImageManager::imageNormal, CXTPImageManager::imageDisabled, CXTPImageManager::imageHot};
  LoadToolBarImageStates(m_pCommandBars, toolBarId, bitmaps, states, m_toolBarImages, imageSize);
  bar->SetFlags(0x75);
  bar->SetCloseable(false);
  m_pCommandBars->GetCommandBarsOptions()->bShowExpandButtonAlways = false;
  m_pMainFrame->ConfigureCommandBars(m_pCommandBars);
  // Docks the new bar without waiting for a resize; m_layoutRect allows for it once
  // UpdateClientAreaRect runs.
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0, reposDefault, nullptr, nullptr, TRUE);
  return true;
}

bool CResizableDialog::ShowToolBarButtonText(UINT commandId) {
  if (!m_pToolBar) return false;
  CXTPControl* control = m_pToolBar->GetControls()->FindControl((int)commandId, true);
  if (!control) return false;
  return SetCommandControlTextFromResource(commandId, control);
}
