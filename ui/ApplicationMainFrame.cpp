/*
 * Runs the application's main window from creation to closing. OnCreate builds the command bars,
 * ribbon and status bar and hides the MDI client; the Restore methods then apply settings from
 * m_pOptionsStore, and OnClose writes them back while the windows still show their real state.
 * Methods that need the store, the ribbon or a bar check for it first and do nothing without it.
 * The frame also passes mouse input to m_forwarder, tracks open modeless dialogs under a lock, and
 * places splitters by stored ratio.
 */
#include "ui/ApplicationMainFrame.h"

#include "ui/core/OptionsStore.h"

#include "foundation/ProgramFolders.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPPaintManager.h"
#include "platform/kit/XTPRibbonBar.h"
#include "ui/SplitterWindow.h"
#include "ui/core/FrameGeometry.h"
#include "ui/core/OptionsStore.h"

IMPLEMENT_DYNCREATE(CApplicationMainFrame, CXTPMDIFrameWnd)

BEGIN_MESSAGE_MAP(CApplicationMainFrame, CXTPMDIFrameWnd)
  ON_WM_GETMINMAXINFO()
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_ACTIVATETOPLEVEL, OnActivateTopLevel)
END_MESSAGE_MAP()

namespace {

const int kMainPane = 0;
// Made visible when secondary text is set and hidden when that text is cleared.
const int kSecondaryPane = 1;

KeelRect ToKeel(const RECT& r) {
  KeelRect k;
  k.left = r.left, k.top = r.top, k.right = r.right, k.bottom = r.bottom;
  return k;
}

}  // namespace

CApplicationMainFrame::CApplicationMainFrame() {
  SetOptionsStore(nullptr);
  // Serves as the smallest size the user can drag to and as the size used when no position is
  // stored.
  SetDefaultSize(675, 550);
  // The forwarder needs its frame before the first mouse message arrives.
  m_forwarder.m_pFrame = this;
}

// Forgets the registered dialogs without closing their windows.
CApplicationMainFrame::~CApplicationMainFrame() { ClearModelessDialogList(); }

BOOL CApplicationMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
  // The base runs first so that the styles and class set below have the last word.
  CXTPMDIFrameWnd::PreCreateWindow(cs);
  cs.dwExStyle &= ~(DWORD)WS_EX_CLIENTEDGE;
  // The frame never paints under its children: no background brush and clipped children, so a
  // resize does not flicker.
  cs.style |= WS_CLIPCHILDREN;
  cs.lpszClass = AfxRegisterWndClass(0);
  return TRUE;
}

// Called from within CFrameWnd::OnCreate, so the status bar exists before OnCreate builds the
// ribbon. If the bar can't be created, the base's result decides whether the frame goes on without
// it.
BOOL CApplicationMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  BOOL client = CXTPMDIFrameWnd::OnCreateClient(lpcs, pContext);
  if (!GetStatusBar()->Create(this)) return client;
  if (m_pOptionsStore) {
    // Stands as the default if the store leaves the variable untouched.
    bool shown = true;
    m_pOptionsStore->GetStatusBarShown(&shown);
    ShowStatusBar(shown);
  }
  return TRUE;
}

// Goes straight to CFrameWnd, skipping the command bars, ribbon and skin, and leaves the client
// window as it is.
int CApplicationMainFrame::OnCreateFrameOnly(LPCREATESTRUCT lpcs) { return CFrameWnd::OnCreate(lpcs); }

// Hides the MDI client and disables it so that it takes no input. A missing client window is
// accepted.
void CApplicationMainFrame::DisableClientWindow() {
  if (m_hWndMDIClient && ::IsWindow(m_hWndMDIClient)) {
    ::EnableWindow(m_hWndMDIClient, FALSE);
    ::ShowWindow(m_hWndMDIClient, SW_HIDE);
  }
}

// The kit's theme and skin calls keep their places; this kit has no skin files and paints its
// own silver look, so a missing "Styles.dll" or theme resource changes nothing.
int CApplicationMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!InitCommandBars()) return -1;
  int result = 0;
  // From here a failure is remembered while the remaining steps still run; the -1 returned at the
  // end makes Windows destroy the new window.
  if (!ConfigureCommandBars(GetCommandBars())) result = -1;
  if (!CreateRibbonBar()) result = -1;
  CXTPSkinManager* skin = XTPSkinManager();
  skin->ExcludeModule("msctf.dll");
  skin->ExcludeModule("mshtml.dll");
  CKeelString skinPath = GetProgramFolder() + "Styles.dll";
  skin->LoadSkin(skinPath.GetNarrowText(), "NormalSilver.ini");
  CXTPPaintManager::Instance()->LoadThemeResource("Office2010Silver.INI");
  skin->SetApplyOptions(15);
  skin->ApplyWindow(m_hWnd);
  CXTPPaintManager::Instance()->RefreshMetrics();
  DisableClientWindow();
  // Comes last so that the layout accounts for the ribbon and the hidden client.
  RecalcLayout();
  return result;
}

// Unlike OnCreate, stops at the first failure. It does not set a ribbon bar, and the ribbon and
// quick access methods return false while m_pRibbonBar is null.
int CApplicationMainFrame::OnCreateWithoutRibbon(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!InitCommandBars()) return -1;
  if (!ConfigureCommandBars(GetCommandBars())) return -1;
  DisableClientWindow();
  RecalcLayout();
  return 0;
}

bool CApplicationMainFrame::ConfigureCommandBars(CXTPCommandBars* bars) {
  if (!bars) return false;
  CXTPCommandBarsOptions* options = bars->GetCommandBarsOptions();
  if (!options) return false;
  options->nAnimationType = 5;
  options->bShowTextBelowIcons = false;
  return true;
}

bool CApplicationMainFrame::CreateRibbonBar() {
  CXTPCommandBars* bars = GetCommandBars();
  if (!bars) return false;
  // The ribbon takes the place of the menu. Detaching a menu does not free it, so it is destroyed
  // separately, after the window has let go of it.
  if (HMENU menu = ::GetMenu(m_hWnd)) {
    ::SetMenu(m_hWnd, nullptr);
    ::DestroyMenu(menu);
  }
  CXTPRibbonBar* ribbon = bars->AddRibbonBar("Ribbon Bar");
  if (!ribbon) return false;
  // Registered before the images and menu are set up, so those steps can reach the ribbon.
  SetRibbonBar(ribbon);
  LoadCommandImages();
  SetupRibbonMenu();
  return true;
}

// Returns false if nothing was added. The style is changed, and the control refreshed, just when
// it differs from icon with caption.
bool CApplicationMainFrame::AddCommandToGroup(CXTPControls* controls, int commandId, bool beginGroup) {
  if (!controls) return false;
  CXTPControl* control = controls->Add(CXTPControl::typeButton, commandId);
  if (!control) return false;
  if (control->GetStyle() != CXTPControl::styleIconAndCaption) {
    control->SetStyle(CXTPControl::styleIconAndCaption);
    control->Refresh();
  }
  if (beginGroup) control->SetBeginGroup(true);
  return true;
}

// Like AddCommandToGroup, but adds a plain button and leaves its style alone.
bool CApplicationMainFrame::AddCommandToGroupPlain(CXTPControls* controls, int commandId, bool beginGroup) {
  if (!controls) return false;
  CXTPControl* control = controls->Add(CXTPControl::typePlainButton, commandId);
  if (!control) return false;
  if (beginGroup) control->SetBeginGroup(true);
  return true;
}

// Uses width for the height as well, giving a square button. A hidden command is still added, so
// that RestoreQuickAccessCommandState can find and show it later.
bool CApplicationMainFrame::AddQuickAccessCommand(int commandId, bool beginGroup, bool hidden, int width) {
  if (!m_pRibbonBar) return false;
  CXTPControls* quick = m_pRibbonBar->GetQuickAccessControls();
  if (!quick) return false;
  CXTPControl* control = quick->Add(CXTPControl::typeButton, commandId);
  if (!control) return false;
  if (control->GetStyle() != CXTPControl::styleIcon) control->SetStyle(CXTPControl::styleIcon);
  control->SetWidth(width);
  control->SetHeight(width);
  control->Refresh();
  if (beginGroup) control->SetBeginGroup(true);
  if (hidden) control->SetHideFlags(CXTPControl::hideCustomize);
  return true;
}

bool CApplicationMainFrame::SaveQuickAccessCommandState(int commandId, int optionId) {
  if (!m_pRibbonBar || !m_pOptionsStore) return false;
  CXTPControl* control = m_pRibbonBar->GetQuickAccessControls()->FindControl(commandId);
  // A command that is missing, or hidden by whatever flag, is stored as not shown.
  return m_pOptionsStore->SetBooleanOption(optionId, control && control->GetHideFlags() == 0);
}

bool CApplicationMainFrame::RestoreQuickAccessCommandState(int commandId, int optionId) {
  if (!m_pRibbonBar || !m_pOptionsStore) return false;
  bool shown = m_pOptionsStore->GetBooleanOption(optionId);
  CXTPControl* control = m_pRibbonBar->GetQuickAccessControls()->FindControl(commandId);
  if (!control) return false;
  if (shown) {
    // Turns off just the customize flag, so a control hidden for another reason is not forced into
    // view.
    if (control->GetHideFlags() != 0) control->SetHideFlag(CXTPControl::hideCustomize, false);
  } else {
    control->SetHideFlags(CXTPControl::hideCustomize);
  }
  return true;
}

// State 1 is the minimized ribbon and state 2 the quick access bar below it, as SaveRibbonState
// stores them. A false state 1 leaves the ribbon as it is, while state 2 is applied either way.
bool CApplicationMainFrame::RestoreRibbonState() {
  if (!m_pRibbonBar || !m_pOptionsStore) return false;
  if (m_pOptionsStore->GetRibbonState1()) m_pRibbonBar->SetRibbonMinimized(true);
  m_pRibbonBar->ShowQuickAccessBelowRibbon(m_pOptionsStore->GetRibbonState2());
  return true;
}

bool CApplicationMainFrame::SaveRibbonState() {
  if (!m_pRibbonBar || !m_pOptionsStore) return false;
  m_pOptionsStore->SetRibbonState1(m_pRibbonBar->IsRibbonMinimized());
  m_pOptionsStore->SetRibbonState2(m_pRibbonBar->IsQuickAccessBelowRibbon());
  return true;
}

void CApplicationMainFrame::SaveWindowPlacement() {
  // A minimized window reports a placeholder position off the screen, so the position stored
  // earlier is kept instead.
  if (!m_pOptionsStore || !IsWindowValid() || IsIconic()) return;
  RECT bounds;
  GetFrameBounds(&bounds);
  int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (width >= 1 && height >= 1) m_pOptionsStore->SetWindowPosition(bounds.left, bounds.top, width, height);
}

void CApplicationMainFrame::RestoreWindowPlacement() {
  if (!m_pOptionsStore || !IsWindowValid()) return;
  int32_t left, top, width, height;
  // A stored position with an unusable size leaves the window where it is; the centred default
  // below applies just when the store reports no position.
  if (m_pOptionsStore->GetWindowPosition(&left, &top, &width, &height)) {
    if (width >= 1 && height >= 1) MoveWindow(left, top, width, height, TRUE);
    return;
  }
  RECT desktop;
  ::GetClientRect(::GetDesktopWindow(), &desktop);
  KeelRect r = ComputeCentredRect(desktop.right - desktop.left, desktop.bottom - desktop.top, m_defaultSize.cx,
                                  m_defaultSize.cy);
  MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
}

// Saves the settings, then closes through CFrameWnd. The order of the steps matters, as noted
// below.
void CApplicationMainFrame::OnClose() {
  CloseHelpWindow();
  if (m_pOptionsStore) {
    // Must come before the frame is hidden: a child of a hidden window does not count as visible,
    // so the bar would be stored as not shown.
    m_pOptionsStore->SetStatusBarShown(GetStatusBar()->IsWindowValid() && GetStatusBar()->IsWindowVisible());
    SaveWindowPlacement();
    SaveRibbonState();
    // Follows the setters so that the values just stored are included.
    m_pOptionsStore->Save();
  }
  ShowWindow(SW_HIDE);
  XTPSkinManager()->LoadSkin(nullptr);
  // Comes last because it can destroy the window and, with MFC's usual clean-up, the frame object
  // too.
  CFrameWnd::OnClose();
}

// Leaves the stored settings as they were, and the skin loaded.
void CApplicationMainFrame::CloseWithoutSaving() {
  CloseHelpWindow();
  ShowWindow(SW_HIDE);
  CFrameWnd::OnClose();
}

// Handling the message here replaces the MFC frame's own handler with plain default processing.
LRESULT CApplicationMainFrame::OnActivateTopLevel(WPARAM, LPARAM) { return Default(); }

void CApplicationMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  // Default processing runs first because it may fill in the structure, which would overwrite the
  // minimum set below.
  Default();
  if (!info) return;
  info->ptMinTrackSize.x = m_defaultSize.cx;
  info->ptMinTrackSize.y = m_defaultSize.cy;
}

// Does not resize the window; the new minimum applies from the next WM_GETMINMAXINFO.
void CApplicationMainFrame::SetDefaultSize(int cx, int cy) {
  m_defaultSize.cx = cx;
  m_defaultSize.cy = cy;
}

// As in the other mouse handlers, default processing comes first and the forwarder then gets the
// same flags and point.
void CApplicationMainFrame::OnLButtonDown(UINT flags, CPoint point) {
  Default();
  m_forwarder.ForwardMouse(WM_LBUTTONDOWN, flags, point);
}

void CApplicationMainFrame::OnLButtonUp(UINT flags, CPoint point) {
  Default();
  m_forwarder.ForwardMouse(WM_LBUTTONUP, flags, point);
}

void CApplicationMainFrame::OnRButtonDown(UINT flags, CPoint point) {
  Default();
  m_forwarder.ForwardMouse(WM_RBUTTONDOWN, flags, point);
}

void CApplicationMainFrame::OnRButtonUp(UINT flags, CPoint point) {
  Default();
  m_forwarder.ForwardMouse(WM_RBUTTONUP, flags, point);
}

void CApplicationMainFrame::OnMouseMove(UINT flags, CPoint point) {
  Default();
  m_forwarder.ForwardMouse(WM_MOUSEMOVE, flags, point);
}

// The point is in screen coordinates, unlike those of the button and move handlers. The result is
// that of the default processing, whatever the forwarder does.
BOOL CApplicationMainFrame::OnMouseWheel(UINT flags, short delta, CPoint screenPoint) {
  BOOL result = (BOOL)Default();
  m_forwarder.ForwardWheel(flags, delta, screenPoint);
  return result;
}

bool CApplicationMainFrame::ShowStatusBar(bool show) {
  CStatusBarManager* bar = GetStatusBar();
  if (bar && bar->m_hWnd) {
    bar->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
    // Lets the rest of the frame take over or give up the bar's space.
    RecalcLayout();
  }
  return false;
}

bool CApplicationMainFrame::SetPaneText(int pane, CKeelString text) {
  CStatusBarManager* bar = GetStatusBar();
  return bar && bar->SetPaneTextFitted(pane, text);
}

bool CApplicationMainFrame::SetStatusTextFromResource(UINT stringId) {
  CKeelString text;
  text.LoadString(stringId);
  return SetStatusText(text);
}

bool CApplicationMainFrame::SetStatusText(CKeelString text) { return SetPaneText(kMainPane, text); }

bool CApplicationMainFrame::ClearStatusText() { return SetStatusText(""); }

bool CApplicationMainFrame::SetSecondaryStatusText(CKeelString text) {
  CStatusBarManager* bar = GetStatusBar();
  if (!bar || !bar->m_hWnd) return false;
  bar->SetPaneVisible(kSecondaryPane, true);
  return SetPaneText(kSecondaryPane, text);
}

bool CApplicationMainFrame::ClearSecondaryStatusText() {
  CStatusBarManager* bar = GetStatusBar();
  if (!bar || !bar->m_hWnd) return false;
  // Blanked before hiding, so that old text does not reappear when the pane is next shown.
  bool set = SetPaneText(kSecondaryPane, "");
  bar->SetPaneVisible(kSecondaryPane, false);
  return set;
}

// Yields the program folder with a trailing backslash; no file name is added here. A null out is
// returned as it is.
CKeelString* CApplicationMainFrame::GetHelpFilePath(CKeelString* out) {
  if (!out) return out;
  *out = GetProgramFolder();
  out->AddTrailingBackslash();
  return out;
}

bool CApplicationMainFrame::ShowHelp(int topic) {
  CKeelString path;
  GetHelpFilePath(&path);
  HWND window = nullptr;
  bool shown = ShowHtmlHelp(path, topic, &window);
  // A failed call keeps the earlier handle, so CloseHelpWindow can still close a help window that
  // is open.
  if (shown) m_hHelpWindow = window;
  return shown;
}

bool CApplicationMainFrame::CloseHelpWindow() {
  if (!m_hHelpWindow) return false;
  // The user may have closed the window already, hence the check. Sending, not posting, waits
  // until the message has been handled.
  if (::IsWindow(m_hHelpWindow)) ::SendMessageA(m_hHelpWindow, WM_CLOSE, 0, 0);
  m_hHelpWindow = nullptr;
  return true;
}

// Maps the dialog object's address to its window handle at this moment. Register a dialog after
// its window exists, since a null handle would end the loop in CloseAllModelessDialogs early.
bool CApplicationMainFrame::RegisterModelessDialog(CWnd* dialog) {
  if (!dialog) return false;
  m_openDialogsLock.Lock();
  int64_t key = (int64_t)(intptr_t)dialog;
  bool added = false;
  // The map accepts a key twice; this look-up keeps a dialog from being registered twice.
  if (!m_openDialogs.Lookup(key)) added = m_openDialogs.Add(key, (void*)dialog->m_hWnd);
  m_openDialogsLock.Unlock();
  return added;
}

// Looks up the object's address, not its window handle, so it also works after the window is
// destroyed.
bool CApplicationMainFrame::UnregisterModelessDialog(CWnd* dialog) {
  if (!dialog) return false;
  m_openDialogsLock.Lock();
  bool removed = m_openDialogs.RemoveKey((int64_t)(intptr_t)dialog);
  m_openDialogsLock.Unlock();
  return removed;
}

bool CApplicationMainFrame::HasModelessDialogs() {
  m_openDialogsLock.Lock();
  bool any = m_openDialogs.GetCount() > 0;
  m_openDialogsLock.Unlock();
  return any;
}

bool CApplicationMainFrame::ClearModelessDialogList() {
  if (m_openDialogs.GetCount() == 0) return false;
  m_openDialogs.RemoveAll();
  return true;
}

// Posts instead of sending, so the dialogs respond later and the lock is not held while they
// close. Returns true if at least one message was posted.
bool CApplicationMainFrame::CloseAllModelessDialogs() {
  m_openDialogsLock.Lock();
  bool posted = false;
  // The post stands before the || so that it happens for each dialog, even after an earlier one
  // succeeded.
  for (void* value = m_openDialogs.GetFirst(); value; value = m_openDialogs.GetNext())
    posted = ::PostMessageA((HWND)value, WM_CLOSE_REQUEST, 0, 0) || posted;
  m_openDialogs.EndIteration();
  m_openDialogsLock.Unlock();
  return posted;
}

// Gives the client area left between the ribbon and the status bar. With an 800 by 600 client
// area, a 150-pixel ribbon and a 22-pixel status bar, top becomes 150 and bottom 578. Hidden bars
// take nothing off.
RECT* CApplicationMainFrame::GetClientAreaRect(RECT* out) {
  if (!out || !m_hWnd) return out;
  GetClientRect(out);
  if (m_pRibbonBar && m_pRibbonBar->m_hWnd && m_pRibbonBar->IsWindowVisible()) {
    CRect ribbon;
    m_pRibbonBar->GetWindowRect(&ribbon);
    out->top += ribbon.Height();
  }
  CStatusBarManager* bar = GetStatusBar();
  if (bar && bar->m_hWnd && bar->IsWindowVisible()) {
    CRect status;
    bar->GetWindowRect(&status);
    if (!status.IsRectEmpty()) out->bottom -= status.Height();
  }
  return out;
}

// Starts from the plain window rectangle and lets CorrectFrameBounds adjust it for the way the
// desktop draws frames. Left and top stay as GetWindowRect gave them.
RECT* CApplicationMainFrame::GetFrameBounds(RECT* out) {
  if (!out) return out;
  GetWindowRect(out);
  FrameBoundsSource source = kBoundsNoLibrary;
  // Loaded at run time so that the program does not depend on the library being present.
  if (HMODULE dwm = ::LoadLibraryA("dwmapi.dll")) {
    typedef HRESULT(WINAPI * GetAttribute)(HWND, DWORD, PVOID, DWORD);
    GetAttribute get = (GetAttribute)(void*)::GetProcAddress(dwm, "DwmGetWindowAttribute");
    RECT extended = {};
    const DWORD kExtendedFrameBounds = 9;
    // Just the success of the call matters; the rectangle it returns is not used.
    source = get && SUCCEEDED(get(m_hWnd, kExtendedFrameBounds, &extended, sizeof extended))
                 ? kBoundsComposited
                 : kBoundsCallFailed;
    ::FreeLibrary(dwm);
  }
  KeelRect corrected = CorrectFrameBounds(ToKeel(*out), source);
  out->right = corrected.right;
  out->bottom = corrected.bottom;
  return out;
}

int CApplicationMainFrame::TrackPopupMenu(CMenu* menu, int x, int y, CWnd*, CWnd* owner,
                                          CXTPCommandBars* bars, UINT flags) {
  // Falls back to the frame's own command bars, and returns 0 without showing a menu if there are
  // none.
  if (!bars) bars = GetCommandBars();
  if (!bars) return 0;
  return bars->TrackPopupMenu(menu, flags, x, y, owner ? owner : this);
}

// These versions store nothing: with them RestoreSplitterRatio works without a stored value and
// SaveSplitterRatio returns false.
bool CApplicationMainFrame::GetOptionString(CKeelString, CKeelString, CKeelString*) { return false; }
bool CApplicationMainFrame::SetOptionString(CKeelString, CKeelString, CKeelString) { return false; }

// The limits depend on the splitter's span, so set the span first. The position is clamped just
// when limits could be computed.
void CApplicationMainFrame::SetSplitterLimits(CSplitterWindow* splitter) {
  if (!splitter) return;
  if (ComputeSplitterLimits(splitter->m_nOrientation, splitter->GetSpan(), &splitter->m_nMinimum,
                            &splitter->m_nMaximum))
    splitter->ClampPosition();
}

// Sets span, limits and position in that order, because each depends on the one before. An empty
// pane returns early and keeps the splitter's position.
bool CApplicationMainFrame::RestoreSplitterRatio(HWND pane, CKeelString section, CKeelString key,
                                                 CSplitterWindow* splitter) {
  if (!pane || !splitter) return false;
  RECT client;
  ::GetClientRect(pane, &client);
  splitter->SetSpan(client.left, client.top, client.right, client.bottom);
  SetSplitterLimits(splitter);
  int height = client.bottom - client.top, width = client.right - client.left;
  if (height <= 0 || width <= 0) return false;
  CKeelString stored;
  bool hasValue = GetOptionString(section, key, &stored);
  int32_t position = 0;
  // A horizontal splitter divides the height, a vertical one the width; SaveSplitterRatio must
  // choose the same way.
  int extent = splitter->m_nOrientation == kSplitterHorizontal ? height : width;
  bool applied = SplitterPositionFromRatio(hasValue ? &stored : nullptr, extent, &position);
  // Applied even when no ratio was usable; the position is then whatever the helper left there, or
  // 0, and clamping brings it within the limits.
  splitter->SetPosition(position);
  splitter->ClampPosition();
  return applied;
}

// Stores a share of the pane instead of pixels, so that the split keeps its proportion when the
// pane has another size next time.
bool CApplicationMainFrame::SaveSplitterRatio(HWND pane, CKeelString section, CKeelString key,
                                              CSplitterWindow* splitter) {
  if (!pane || !splitter) return false;
  RECT client;
  ::GetClientRect(pane, &client);
  int height = client.bottom - client.top, width = client.right - client.left;
  if (height <= 0 || width <= 0) return false;
  int extent = splitter->m_nOrientation == kSplitterHorizontal ? height : width;
  return SetOptionString(section, key, FormatSplitterRatio(splitter->GetPosition(), extent));
}

bool CApplicationMainFrame::LoadImageList(UINT bitmapId, CImageList* list, int imageWidth) {
  return CreateImageListFromBitmap(bitmapId, list, imageWidth);
}
