#include "platform/demo/DemoDialog.h"

#include <vector>

#include "platform/demo/DemoResource.h"
#include "platform/harness/GuiHarness.h"

BEGIN_MESSAGE_MAP(CDemoDialog, CXTPDialog)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

namespace {

// The ProductVersion of the running program's version resource.
std::string ProductVersion() {
  char path[MAX_PATH];
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  DWORD ignored = 0;
  DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
  if (!size) return "";
  std::vector<char> data(size);
  if (!::GetFileVersionInfoA(path, 0, size, data.data())) return "";
  char* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(data.data(), "\\StringFileInfo\\040904B0\\ProductVersion", (void**)&value, &length))
    return "";
  return std::string(value, length ? length - 1 : 0);
}

}  // namespace

CDemoDialog::CDemoDialog(CWnd* parent, const std::string& capturePath)
    : CXTPDialog(IDD_DEMO_DIALOG, parent), m_capturePath(capturePath) {}

BOOL CDemoDialog::OnInitDialog() {
  CXTPDialog::OnInitDialog();
  std::string version = "Version " + ProductVersion();
  GetDlgItem(IDC_DEMO_VERSION)->SetWindowText(version.c_str());
  GetDlgItem(IDC_DEMO_FOLDER)->SetWindowText("C:\\LedgerineDatabase\\");
  CheckDlgButton(IDC_DEMO_REMEMBER, BST_CHECKED);
  // Over the lower, empty part of the main window, so the sample rows stay in view.
  CRect owner, own;
  m_pParentWnd->GetWindowRect(&owner);
  GetWindowRect(&own);
  SetWindowPos(nullptr, owner.left + (owner.Width() - own.Width()) / 2, owner.top + owner.Height() * 2 / 3 - own.Height() / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  GotoDlgCtrl(GetDlgItem(IDOK));
  return FALSE;  // the focus is set
}

LRESULT CDemoDialog::OnKickIdle(WPARAM wParam, LPARAM lParam) {
  CXTPDialog::OnKickIdle(wParam, lParam);
  if (m_capturePath.empty() || m_bCaptured || !IsWindowVisible()) return 0;
  // The whole main window with this dialog over it.
  m_bCaptured = gui::SavePng(gui::CaptureWithPopups(m_pParentWnd->m_hWnd), m_capturePath);
  EndDialog(IDOK);
  return 0;
}
