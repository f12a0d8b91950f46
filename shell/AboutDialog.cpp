/*
 * Shows the product version and drives an update from question to installer. OnInitDialog starts
 * the question, its answer comes back as a posted window message, and OnUpdateAnswer then stores
 * the offer and enables the apply button. ApplyUpdate hands that stored offer to the same engine
 * object that was asked. The dialog shares the question with the asking side, so it abandons the
 * question when its window or the object itself goes.
 */
#include "shell/AboutDialog.h"

#include "foundation/VersionInfo.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/MainFrame.h"
#include "shell/core/MessageBoxRules.h"

namespace {

const int kAboutHelpTopic = 1000;

CKeelString LoadText(UINT id) {
  // Text beyond 511 characters is cut off; an id without a string leaves the zeroed buffer and so
  // gives an empty result.
  char text[512] = {};
  ::LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return CKeelString(text);
}

CKeelString FormatText(UINT id, CKeelString value) {
  CKeelString text;
  // The resource string is itself the format, so it may hold at most one placeholder, and that one
  // for a narrow string.
  text.Format(LoadText(id), value.GetNarrowText());
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDialog, CLedgerineNonResizableDialog)
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_ABOUT_APPLY_UPDATE, OnApplyUpdate)
  ON_MESSAGE(WM_LEDGERINE_UPDATE_ANSWER, OnUpdateAnswer)
END_MESSAGE_MAP()

CAboutDialog::CAboutDialog(CWnd* parent) : CLedgerineNonResizableDialog(IDD_ABOUT, parent) {}

CAboutDialog::~CAboutDialog() {
  if (m_check) m_check->Abandon();
}

BOOL CAboutDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  // Without a main frame the box stays bare: no picture, no version and no question to the engine.
  if (GetMainFrame() == nullptr) return TRUE;
  m_picture.LoadBitmap(IDB_ABOUT_BANNER);
  m_running = CVersionInfo().GetProductVersion();
  SetDlgItemText(IDC_ABOUT_VERSION, m_running.GetNarrowText());
  // The line has to be attached before the first ShowUpdateLine, which writes through
  // m_updateLine.
  m_updateLine.SubclassDlgItem(IDC_ABOUT_UPDATE_LINE, this);
  ShowUpdateLine("");
  CheckForUpdate();
  return TRUE;
}

void CAboutDialog::CheckForUpdate() {
  // Dropping the earlier offer makes ApplyUpdate return early until a newer version has been
  // reported.
  m_offer = SUpdateOffer();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ABOUT_APPLY_UPDATE), FALSE);
  ShowUpdateLine(FormatText(IDS_UPDATE_CHECKING, m_running));
  m_engine = GetUpdateEngine();
  // The callback captures the window handle instead of the dialog, so the thread that runs it
  // touches no member; it only signals that an answer can be fetched.
  const HWND window = m_hWnd;
  m_check = CUpdateQuestion::Start(m_engine, m_running,
                                [window] { ::PostMessageA(window, WM_LEDGERINE_UPDATE_ANSWER, 0, 0); });
}

LRESULT CAboutDialog::OnUpdateAnswer(WPARAM, LPARAM) {
  bool newer = false;
  SUpdateOffer offer;
  // The message carries no data. The answer is pulled from the question, and a message without one
  // changes nothing.
  if (!m_check || !m_check->GetAnswer(&newer, &offer)) return 0;
  m_bAnswered = true;
  if (!newer) {
    // Only an answer of the service says the running version is the latest; a service that
    // could not be asked says nothing of the kind.
    ShowUpdateLine(FormatText(offer.answered ? IDS_UPDATE_LATEST : IDS_UPDATE_NOT_CHECKED, m_running));
    return 0;
  }
  m_offer = offer;
  ShowUpdateLine(FormatText(IDS_UPDATE_AVAILABLE, m_offer.newestVersion));
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ABOUT_APPLY_UPDATE), TRUE);
  return 0;
}

void CAboutDialog::ShowUpdateLine(const CKeelString& text) {
  m_updateLine.SetText(text);
}

void CAboutDialog::ApplyUpdate() {
  CMainFrame* frame = GetMainFrame();
  if (frame == nullptr || m_engine == nullptr || m_offer.installerName.IsEmpty()) return;
  CKeelString failure;
  BeginWaitCursor();
  const bool ready = m_engine->PrepareInstaller(m_offer, &failure);
  EndWaitCursor();
  if (!ready) {
    // The engine may refuse without giving a reason; the general text then stands in.
    if (failure.IsEmpty()) failure = LoadText(IDS_UPDATE_REFUSED);
    frame->ShowMessageBox(this, failure, kBoxOk | kBoxIconHand, false);
    return;
  }
  // Only an explicit OK starts the installer; Esc, Cancel or closing the box keep the program.
  const int answer = frame->ShowMessageBoxFromResource(this, IDS_UPDATE_CLOSES_PROGRAM, kBoxOkCancel | kBoxIconHand);
  if (answer != kAnswerOk) {
    // From here on a prepared installer exists, so each path that does not start it has to discard
    // it.
    m_engine->DiscardInstaller();
    return;
  }
  if (!m_engine->StartInstaller()) {
    m_engine->DiscardInstaller();
    frame->ShowMessageBox(this, LoadText(IDS_UPDATE_REFUSED), kBoxOk | kBoxIconHand, false);
    return;
  }
  frame->CloseApplication();
}

void CAboutDialog::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  // BeginPaint and EndPaint run even without a picture, because an update region left as it is
  // would bring WM_PAINT again and again.
  if (m_picture.m_hObject != nullptr) {
    BITMAP info = {};
    m_picture.GetBitmap(&info);
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_picture.m_hObject);
    ::BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
  }
  ::EndPaint(m_hWnd, &paint);
}

void CAboutDialog::OnDestroy() {
  // The destructor calls Abandon again after a normal close, so it has to bear a second call.
  if (m_check) m_check->Abandon();
  CLedgerineNonResizableDialog::OnDestroy();
}

void CAboutDialog::OnHelp() {
  if (CMainFrame* frame = GetMainFrame()) frame->ShowHelp(kAboutHelpTopic);
}
