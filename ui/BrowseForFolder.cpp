/*
 * Opens the shell's folder chooser and keeps its title text in step with the selection. Browse
 * passes this object as callback data, and FolderCallback routes the chooser's messages to
 * OnCallback while the modal call runs. Both methods set m_shownTitle, the text last put in the
 * title area, by which the title's window is found among the chooser's children.
 */
#include "ui/BrowseForFolder.h"

#include <shlobj.h>

#include <cstring>

namespace {

const UINT kFolderFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | BIF_STATUSTEXT | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;

int CALLBACK FolderCallback(HWND chooser, UINT message, LPARAM lParam, LPARAM data) {
  return reinterpret_cast<CBrowseForFolder*>(data)->OnCallback(chooser, message, lParam);
}

struct FindByText {
  const char* text;
  HWND found;
};

BOOL CALLBACK FindChildWithText(HWND child, LPARAM data) {
  FindByText* find = reinterpret_cast<FindByText*>(data);
  char text[1024] = "";
  ::GetWindowTextA(child, text, sizeof text);
  if (strcmp(text, find->text) == 0) {
    find->found = child;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int CBrowseForFolder::OnCallback(HWND chooser, UINT message, LPARAM lParam) {
  if (message == BFFM_INITIALIZED && !m_initialFolder.IsEmpty()) {
    CKeelString folder(m_initialFolder);
    ::SendMessageA(chooser, BFFM_SETSELECTIONA, TRUE, (LPARAM)folder.GetNarrowText());
  } else if (message == BFFM_SELCHANGED) {
    char path[MAX_PATH] = "";
    if (!::SHGetPathFromIDListA((LPCITEMIDLIST)lParam, path)) return 0;
    CKeelString shown(m_shownTitle);
    FindByText find = {shown.GetNarrowText(), nullptr};
    ::EnumChildWindows(chooser, FindChildWithText, (LPARAM)&find);
    if (!find.found) return 0;
    CKeelString title;
    if (m_nTitleId > 0) title.LoadString((uint32_t)m_nTitleId);
    else title = m_title;
    title += "\n\n";
    title += path;
    // Remembered only once the window has taken it, because the next change searches for this
    // text: after "Pick" has grown by C:\a, "Pick" alone would no longer match.
    if (::SetWindowTextA(find.found, title.GetNarrowText())) m_shownTitle = title;
  }
  return 0;
}

CKeelString CBrowseForFolder::Browse() {
  // Cleared first, so a cancel or failure leaves no earlier folder behind.
  m_selectedFolder = "";
  CKeelString result;
  if (!m_pOwner || !m_pOwner->m_hWnd) return result;
  HRESULT com = ::CoInitialize(nullptr);
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator) {
    CKeelString title;
    if (m_nTitleId > 0) title.LoadString((uint32_t)m_nTitleId);
    else title = m_title;
    // Must equal lpszTitle, since the first selection change looks for this text.
    m_shownTitle = title;
    char display[MAX_PATH] = "";
    BROWSEINFOA info = {};
    info.hwndOwner = m_pOwner->m_hWnd;
    info.pszDisplayName = display;
    info.lpszTitle = title.GetNarrowText();
    info.ulFlags = kFolderFlags | (m_bNewFolder ? 0 : BIF_NONEWFOLDERBUTTON);
    info.lpfn = FolderCallback;
    info.lParam = (LPARAM)this;
    LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
    if (chosen) {
      char path[MAX_PATH] = "";
      if (::SHGetPathFromIDListA(chosen, path)) {
        result = path;
        result.AddTrailingBackslash();
        m_selectedFolder = result;
      }
      // The returned item list belongs to the caller and goes back to the shell's allocator.
      allocator->Free(chosen);
    }
    allocator->Release();
  }
  // Balances only a successful CoInitialize, which includes S_FALSE on an already initialised
  // thread.
  if (SUCCEEDED(com)) ::CoUninitialize();
  return result;
}
