// CBrowseForFolder: the shell's folder chooser with a title, an initial folder that is selected
// when it opens, and a title area that shows the folder under the selection as it moves.
#pragma once

#include "foundation/KeelString.h"
#include "platform/framework/Wnd.h"

class CBrowseForFolder {
 public:
  virtual ~CBrowseForFolder() = default;

  void SetTitle(CKeelString title) { m_title = title; }
  void SetSelectedFolder(CKeelString folder) { m_selectedFolder = folder; }
  // The chosen folder with a trailing backslash; empty when cancelled, when its path cannot be
  // read, or without an owner window.
  CKeelString Browse();
  const CKeelString& GetSelectedFolder() const { return m_selectedFolder; }
  // The chooser's callback (initialised: select the initial folder; selection changed: show
  // the path under the title).
  int OnCallback(HWND chooser, UINT message, LPARAM lParam);

  CWnd* m_pOwner = nullptr;
  CKeelString m_initialFolder;
  int m_nTitleId = 0;
  bool m_bNewFolder = false;

 private:
  CKeelString m_selectedFolder;
  CKeelString m_title;
  CKeelString m_shownTitle;
};
