/*
 * Runs the dialog that asks for a statement file, with the path field as the working copy of the
 * path. OnInitDialog fills the field, OnBrowse replaces its text, and OnOK reads it again, so a
 * typed path and a chosen one take the same way. Only OnOK stores the path in the frame's options.
 * The caller sets the account and the title id before showing the dialog, since the title, the
 * file filter, the help topic and the option key come from them.
 */
#include "import/ImportDataFileDialog.h"

#include <string>
#include <vector>

#include "foundation/PathUtilities.h"
#include "import/core/ImportCommand.h"
#include "model/AccountEntry.h"
#include "resources/import_resource.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "ui/BrowseForFile.h"

BEGIN_MESSAGE_MAP(CImportDataFileDialog, CLedgerineNonResizableDialog)
  ON_BN_CLICKED(IDC_IMPORT_BROWSE, OnBrowse)
  // A path typed or pasted is as good as one browsed to: the filter hides statements whose
  // extension differs (an .ofx under "*.qfx"), and typing is the only way to those.
  ON_CONTROL(EN_CHANGE, IDC_IMPORT_FILE_PATH, UpdateButtons)
END_MESSAGE_MAP()

CImportDataFileDialog::CImportDataFileDialog(CMainFrame* frame, CWnd* parent)
    : CLedgerineNonResizableDialog(IDD_IMPORT_DATA_FILE, parent != nullptr ? parent : (CWnd*)frame),
      m_pFrame(frame) {
  m_pMainFrame = (CApplicationMainFrame*)frame;
}

CKeelString CImportDataFileDialog::PathFieldText() const {
  HWND field = ::GetDlgItem(m_hWnd, IDC_IMPORT_FILE_PATH);
  const int length = field != nullptr ? ::GetWindowTextLengthA(field) : 0;
  // A missing control and an empty field both give an empty text.
  if (length <= 0) return CKeelString("");
  // One more than the length, because the limit given to GetWindowTextA includes the terminator: a
  // path of 12 characters needs 13.
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowTextA(field, text.data(), length + 1);
  return CKeelString(text.data());
}

// Changes the control only; m_filePath stays as it was.
void CImportDataFileDialog::SetPathField(const CKeelString& text) {
  CKeelString copy(text);
  ::SetDlgItemTextA(m_hWnd, IDC_IMPORT_FILE_PATH, copy.IsEmpty() ? "" : copy.GetNarrowText());
}

// The leading :: picks the free function; without it the name would mean this method, which takes
// no argument.
CKeelString CImportDataFileDialog::GetImportPathKey() const { return ::GetImportPathKey(m_pAccount); }

void CImportDataFileDialog::UpdateButtons() {
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), !PathFieldText().IsEmpty());
  ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), TRUE);
}

BOOL CImportDataFileDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  CKeelString title;
  if (title.LoadString(m_nTitleId) && !title.IsEmpty()) SetWindowText(title.GetNarrowText());
  SetPathField(m_filePath);
  if (m_pAccount != nullptr) {
    // A name with letters beyond ASCII is shown with them.
    CKeelString name(m_pAccount->Name);
    if (name.IsWide()) {
      ::SetDlgItemTextW(m_hWnd, IDC_IMPORT_ACCOUNT_NAME, reinterpret_cast<const wchar_t*>(name.GetWideText()));
    } else {
      ::SetDlgItemTextA(m_hWnd, IDC_IMPORT_ACCOUNT_NAME, name.IsEmpty() ? "" : name.GetNarrowText());
    }
  }
  // Comes after the field was set from m_filePath, so a remembered path wins over one given
  // through SetFilePath.
  if (m_pFrame != nullptr) {
    CKeelString remembered;
    if (m_pFrame->GetOptionString(kImportFolderSection, GetImportPathKey(), &remembered) &&
        !remembered.IsEmpty()) {
      SetPathField(remembered);
    }
  }
  UpdateButtons();
  return TRUE;
}

void CImportDataFileDialog::OnBrowse() {
  // Takes up what was typed, so the chooser starts from it and an empty choice leaves it in the
  // field.
  m_filePath = PathFieldText();
  const int32_t kind = ImportKindOfTitle(m_nTitleId);
  std::string filter;
  if (kind >= 0 && GetImportKindInfo(kind).filterName != nullptr) {
    const SImportKindInfo& info = GetImportKindInfo(kind);
    // The chooser's filter is a list of name and pattern, each ended by a null, with one more null
    // to end the list: name\0*.qfx\0\0. The nulls are appended by count because appending a C
    // string would stop at them.
    filter.append(info.filterName).append(1, '\0').append(info.filterPattern).append(1, '\0');
    filter.append(1, '\0');
  }
  CBrowseForFile chooser;
  chooser.m_pOwner = this;
  CKeelString title;
  if (title.LoadString(m_nTitleId)) chooser.m_title = title;
  if (!m_filePath.IsEmpty() && FileExists(m_filePath)) {
    chooser.m_initialFile = m_filePath;
    chooser.m_initialFolder = GetFolderFromPath(m_filePath);
  } else if (!m_filePath.IsEmpty()) {
    // The file is not there, so only its folder is offered as the starting point.
    chooser.m_initialFolder = GetFolderFromPath(m_filePath);
  }
  // No filter for a kind that names none: every file is shown.
  const CKeelString chosen = chooser.ShowOpenDialog(filter.empty() ? nullptr : filter.c_str(), false);
  if (!CKeelString(chosen).IsEmpty()) m_filePath = chosen;
  SetPathField(m_filePath);
  UpdateButtons();
}

void CImportDataFileDialog::OnOK() {
  if (m_pFrame == nullptr) return;
  const CKeelString typed = PathFieldText();
  if (!typed.IsEmpty() && FileExists(typed)) {
    // Set before the dialog ends, as the caller reads GetFilePath once DoModal has returned IDOK.
    m_filePath = typed;
    m_pFrame->SetOptionString(kImportFolderSection, GetImportPathKey(), typed);
    EndDialog(IDOK);
    return;
  }
  // The dialog stays open after the message with the text still in its field, so the path can be
  // corrected.
  CKeelString format;
  if (!format.LoadString(IDS_IMPORT_FILE_MISSING)) format = CKeelString("");
  m_pFrame->ShowMessageBox(this, FormatMissingImportFileMessage(typed, &format), MB_OK | MB_ICONSTOP,
                           false);
}

void CImportDataFileDialog::OnHelp() {
  const int32_t kind = ImportKindOfTitle(m_nTitleId);
  // A negative kind means that the title belongs to no import kind, so there is no topic to look
  // up.
  if (m_pFrame != nullptr && kind >= 0) m_pFrame->ShowHelp(static_cast<int>(GetImportKindInfo(kind).helpTopic));
}
