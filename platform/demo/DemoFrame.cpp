/*
 * Builds the demonstration's main window and drives it from messages. The status bar comes from
 * OnCreateClient and has to exist before OnCreate writes its first texts; OnCreate also adds the
 * command bars, the ribbon and the panel, then posts a start-up message to itself. When a capture
 * path is set, the handler of that message runs the dialog, keeps its result in the static flag
 * and posts the close. Ribbon commands return through the message map, where one range handler
 * shows the command's resource text in the first status pane.
 */
#include "platform/demo/DemoFrame.h"

#include "platform/demo/DemoDialog.h"
#include "platform/demo/DemoResource.h"
#include "platform/framework/Dc.h"
#include "platform/framework/WinApp.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPPaintManager.h"
#include "platform/kit/XTPRibbonBar.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CDemoFrame, CXTPMDIFrameWnd)

std::string CDemoFrame::s_capturePath;
bool CDemoFrame::s_captured = false;

namespace {
// Private message that puts off the start-up work until OnCreate has returned and messages are
// being pumped.
const UINT kStartUp = WM_USER + 100;
const UINT kPanelId = 260;
}  // namespace

BEGIN_MESSAGE_MAP(CDemoFrame, CXTPMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_GETMINMAXINFO()
  ON_MESSAGE(kStartUp, OnStartUp)
  ON_MESSAGE(XTP_RIBBON_LAYOUT_CHANGED, OnRibbonLayoutChanged)
  ON_COMMAND(ID_APP_ABOUT, OnAbout)
  ON_COMMAND(ID_APP_EXIT, OnExit)
  ON_COMMAND_RANGE(ID_ADD_ACCOUNT, ID_PROGRAM_HELP, OnFrameCommand)
  ON_UPDATE_COMMAND_UI_RANGE(ID_ADD_ACCOUNT, ID_PROGRAM_HELP, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_EDIT_ACCOUNT, OnUpdateNeedsAccount)
  ON_UPDATE_COMMAND_UI(ID_DELETE_ACCOUNT, OnUpdateNeedsAccount)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_QIF_ACCOUNT, OnUpdateNeedsAccount)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_QFX, OnUpdateNeedsAccount)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_CSV, OnUpdateNeedsAccount)
END_MESSAGE_MAP()

BOOL CDemoFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!CXTPMDIFrameWnd::OnCreateClient(lpcs, pContext)) return FALSE;
  if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CBRS_BOTTOM, AFX_IDW_STATUS_BAR))
    return FALSE;
  const UINT panes[] = {0, 1, 2, 3};
  m_statusBar.SetIndicators(panes, 4);
  // Pane 0 stretches over what the others leave. The widths of 50 are only starting values, since
  // SetStatusText sets a new width with each text.
  m_statusBar.SetPaneInfo(0, 0, SBPS_STRETCH, 50);
  for (int i = 1; i < 4; ++i) m_statusBar.SetPaneInfo(i, (UINT)i, SBPS_NORMAL, 50);
  // Only panes 0 and 1 stay in view, the two that OnCreate fills.
  m_statusBar.SetPaneVisible(2, false);
  m_statusBar.SetPaneVisible(3, false);
  return TRUE;
}

int CDemoFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  // A result of -1 makes Windows give up the window. InitCommandBars has to come first, because
  // CreateRibbon works on what GetCommandBars returns.
  if (!InitCommandBars() || !CreateRibbon()) return -1;
  // The panel takes the client area, so the MDI client is hidden, and disabled so that it gets no
  // input.
  if (m_hWndMDIClient) {
    ::EnableWindow(m_hWndMDIClient, FALSE);
    ::ShowWindow(m_hWndMDIClient, SW_HIDE);
  }
  if (!m_panel.CreatePanel(this, kPanelId)) return -1;
  // One icon serves as the big (TRUE) and the small (FALSE) icon of the window.
  HICON icon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  char text[128] = {};
  ::LoadStringA(AfxGetResourceHandle(), IDS_DEMO_READY, text, sizeof text);
  SetStatusText(0, text);
  ::LoadStringA(AfxGetResourceHandle(), IDS_DEMO_PANEL, text, sizeof text);
  SetStatusText(1, text);
  RecalcLayout();
  // Posted, not sent: the handler may run a modal dialog, which must not happen inside the
  // window's creation.
  PostMessage(kStartUp);
  return 0;
}

// Fills the ribbon from three tables: command icons, tabs with one group each, and quick-access
// buttons. The old menu is detached before it is destroyed, so the window never refers to a dead
// handle. A false result makes OnCreate fail.
bool CDemoFrame::CreateRibbon() {
  // The window menu gives way to the ribbon.
  if (HMENU menu = ::GetMenu(m_hWnd)) {
    ::SetMenu(m_hWnd, nullptr);
    ::DestroyMenu(menu);
  }
  CXTPCommandBars* bars = GetCommandBars();
  bars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
  CXTPRibbonBar* ribbon = bars->AddRibbonBar("Ribbon Bar");
  if (!ribbon) return false;

  // Command icons: image n of bitmap 5007 belongs to the n-th command here.
  static const UINT kIconCommands[] = {4023, 4022, 4025, 4024, 4046, 4045, 4006, 4000, 4032, 4026,
                                       4005, 4037, 4031, 4086, 57664, 4042, 4043, 4080, 4010, 4102};
  // The count given to SetIcons matches the twenty ids of the table, so a longer table needs a
  // higher count and an image at the same position. If the bitmap cannot be loaded, the ribbon is
  // still built.
  if (CreateImageListFromBitmap(IDR_MAINFRAME, &m_commandImages, 20))
    bars->GetImageManager()->SetIcons(kIconCommands, 20, &m_commandImages, CXTPImageManager::imageNormal);

  ribbon->SetSystemMenu(IDR_QUICK_ACCESS_MENU);
  ribbon->SetSystemButtonCaption("&Quick Access Menu");
  ribbon->SetSystemButtonIcon((HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME),
                                                  IMAGE_ICON, 16, 16, 0));
  // Room for five commands and the closing 0 that ends the button loop below. The import tab, with
  // 4046, 4045 and 0, gets two buttons.
  struct TabContent {
    UINT tab, group;
    UINT commands[6];
  };
  static const TabContent kTabs[] = {
      {IDS_TAB_DATABASE, IDS_GROUP_DATABASE, {4022, 4025, 4024, 4023, 4080, 0}},
      {IDS_TAB_ACCOUNT, IDS_GROUP_ACCOUNT, {4000, 4032, 4026, 4083, 4006, 0}},
      {IDS_TAB_IMPORT, IDS_GROUP_IMPORT, {4046, 4045, 0}},
      {IDS_TAB_HELP, IDS_GROUP_HELP, {4086, 4042, 4043, 57664, 0}},
  };
  for (const TabContent& content : kTabs) {
    CXTPRibbonGroup* group = ribbon->AddTab(content.tab)->AddGroup(content.group);
    for (const UINT* id = content.commands; *id; ++id)
      group->GetControls()->Add(CXTPControl::typeButton, (int)*id)->SetStyle(CXTPControl::styleIconAndCaption);
  }
  // Hidden entries are added like the others and then flagged: of the eight, 4025, 4024, 4023 and
  // 4046 get hideCustomize.
  struct QuickAccess {
    UINT id;
    bool beginGroup, hidden;
  };
  static const QuickAccess kQuick[] = {{4022, true, false}, {4025, false, true},  {4024, false, true},
                                       {4023, false, true}, {4045, true, false},  {4006, true, false},
                                       {4046, false, true}, {4086, true, false}};
  for (const QuickAccess& q : kQuick) {
    CXTPControl* control = ribbon->GetQuickAccessControls()->Add(CXTPControl::typeButton, (int)q.id);
    control->SetStyle(CXTPControl::styleIcon);
    control->SetWidth(20);
    control->SetBeginGroup(q.beginGroup);
    if (q.hidden) control->SetHideFlags(CXTPControl::hideCustomize);
  }
  // Called after the loop, when all eight buttons are in place with their flags.
  ribbon->SetQuickAccessInitialSet();
  return true;
}

void CDemoFrame::RecalcLayout(BOOL bNotify) {
  CXTPMDIFrameWnd::RecalcLayout(bNotify);
  // A layout can be asked for before OnCreate has made the panel.
  if (!m_panel.m_hWnd) return;
  CRect free;
  // With reposQuery nothing moves; the call only returns the area the bars leave, which the panel
  // then fills.
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &free);
  m_panel.MoveWindow(&free);
}

void CDemoFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  // The default values go in first, so that the two lines below change only the smallest size the
  // user can drag the window to.
  Default();
  info->ptMinTrackSize.x = 675;
  info->ptMinTrackSize.y = 550;
}

// Returns at once in a normal run. DoModal comes back only when the dialog has closed, and the
// result is copied before the close is posted because the dialog object is local and ExitInstance
// builds the exit code from the static flag.
LRESULT CDemoFrame::OnStartUp(WPARAM, LPARAM) {
  if (s_capturePath.empty()) return 0;
  // One idle pass first, so the bars show their commands' states in the picture.
  AfxGetApp()->OnIdle(0);
  CDemoDialog dialog(this, s_capturePath);
  dialog.DoModal();
  s_captured = dialog.Captured();
  PostMessage(WM_CLOSE);
  return 0;
}

// The panel has to be fitted again whenever the ribbon takes more or less room.
LRESULT CDemoFrame::OnRibbonLayoutChanged(WPARAM, LPARAM) {
  RecalcLayout();
  return 0;
}

void CDemoFrame::OnAbout() {
  // An empty path opens the same dialog without a capture.
  CDemoDialog dialog(this, std::string());
  dialog.DoModal();
}

// Posting lets the current command finish before the window starts to close.
void CDemoFrame::OnExit() { PostMessage(WM_CLOSE); }

void CDemoFrame::OnFrameCommand(UINT id) {
  char text[256] = {};
  ::LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  // Only the part before the line feed is shown: "Add an account\nAdd" gives "Add an account". An
  // id without a string gives an empty pane.
  if (char* lf = strchr(text, '\n')) *lf = '\0';
  SetStatusText(0, text);
}

void CDemoFrame::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }
void CDemoFrame::OnUpdateNeedsAccount(CCmdUI* ui) { ui->Enable(FALSE); }

void CDemoFrame::SetStatusText(int pane, const char* text) {
  // A pane is as wide as its text and a margin; the first pane takes the rest.
  CClientDC dc(&m_statusBar);
  // The width must be measured in the bar's own font. A text 80 pixels wide gives a pane of 110,
  // and an empty or null text gives 50.
  HGDIOBJ old = dc.SelectObject(m_statusBar.GetFont());
  int width = text && *text ? dc.GetTextExtent(text, (int)strlen(text)).cx + 30 : 50;
  dc.SelectObject(old);
  UINT id, style;
  int ignored;
  // The id and style are read back so that only the width changes; pane 0 would otherwise lose its
  // stretching.
  m_statusBar.GetPaneInfo(pane, &id, &style, &ignored);
  m_statusBar.SetPaneInfo(pane, id, style, width);
  m_statusBar.SetPaneText(pane, text);
}
