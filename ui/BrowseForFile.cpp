/*
 * Runs the system's modal open and save dialogs and hands back the chosen path. Both methods need
 * an owner with a window, then seed a buffer with the initial file name, which the dialog
 * overwrites with the choice. An empty result means no owner window, a cancel or a failed dialog.
 * Only the open path refills the list of chosen files.
 */
#include "ui/BrowseForFile.h"

#include <cstring>

#include "foundation/PathUtilities.h"
#include "platform/framework/ModalSeams.h"

namespace {
const DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
const DWORD kSaveFlags = OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
const size_t kOpenBuffer = 32767;
const size_t kSaveBuffer = 256;
}  // namespace

CKeelString CBrowseForFile::ShowOpenDialog(const char* filter, bool multiSelect) {
  CKeelString result;
  if (!m_pOwner || !m_pOwner->m_hWnd) return result;
  std::vector<char> buffer(kOpenBuffer, '\0');
  CKeelString initialFile(m_initialFile), initialFolder(m_initialFolder), title(m_title);
  // The buffer starts zeroed and the copy stops one short of its end, so a longer name is cut but
  // still terminated.
  strncpy(buffer.data(), initialFile.GetNarrowText(), kOpenBuffer - 1);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_pOwner->m_hWnd;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = (DWORD)kOpenBuffer;
  ofn.lpstrInitialDir = initialFolder.IsEmpty() ? nullptr : initialFolder.GetNarrowText();
  ofn.lpstrTitle = title.IsEmpty() ? nullptr : title.GetNarrowText();
  ofn.Flags = kOpenFlags | (multiSelect ? OFN_ALLOWMULTISELECT : 0);
  // Cleared before the dialog opens, so a cancel leaves the list empty.
  m_chosenFiles.clear();
  if (!AfxGetOpenFileName(&ofn)) return result;
  buffer.back() = '\0';
  result = buffer.data();
  // Even with multiple selection allowed, a single choice arrives as one full path, so an existing
  // file here means there are no names to join.
  if (!multiSelect || FileExists(result)) {
    m_chosenFile = result;
    m_chosenFiles.push_back(result);
    return result;
  }
  // Several files: the folder, then each name, each NUL-terminated, up to an empty name.
  size_t at = strlen(buffer.data()) + 1;
  // For "C:\a", "x.txt", "y.txt" the scan starts at 5, adds C:\a\x.txt, moves to 11, adds
  // C:\a\y.txt and stops at the empty name at 17.
  while (at < buffer.size() && buffer[at] != '\0') {
    CKeelString path(result);
    path += "\\";
    path += &buffer[at];
    m_chosenFiles.push_back(path);
    at += strlen(&buffer[at]) + 1;
  }
  return result;
}

CKeelString CBrowseForFile::ShowSaveDialog(const char* filter, const CKeelString* title, bool overwritePrompt) {
  CKeelString result;
  if (!m_pOwner || !m_pOwner->m_hWnd) return result;
  char buffer[kSaveBuffer] = "";
  CKeelString initialFile(m_initialFile), initialFolder(m_initialFolder);
  strncpy(buffer, initialFile.GetNarrowText(), kSaveBuffer - 1);
  CKeelString titleText(title ? *title : CKeelString(""));
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_pOwner->m_hWnd;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = (DWORD)kSaveBuffer;
  ofn.lpstrInitialDir = initialFolder.IsEmpty() ? nullptr : initialFolder.GetNarrowText();
  ofn.lpstrTitle = titleText.IsEmpty() ? nullptr : titleText.GetNarrowText();
  ofn.Flags = kSaveFlags | (overwritePrompt ? OFN_OVERWRITEPROMPT : 0);
  if (!AfxGetSaveFileName(&ofn)) return result;
  buffer[kSaveBuffer - 1] = '\0';
  result = buffer;
  m_chosenFile = result;
  return result;
}
