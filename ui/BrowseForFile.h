// CBrowseForFile: the standard open and save dialogs with a filter list, an initial folder and
// an initial file name, keeping the chosen file or all files of a multiple selection.
#pragma once

#include <vector>

#include "foundation/KeelString.h"
#include "platform/framework/Wnd.h"

class CBrowseForFile {
 public:
  virtual ~CBrowseForFile() = default;

  // filter: pairs of description and pattern, each NUL-terminated, ending with an empty string.
  CKeelString ShowOpenDialog(const char* filter, bool multiSelect);
  CKeelString ShowSaveDialog(const char* filter, const CKeelString* title, bool overwritePrompt);
  const CKeelString& GetChosenFile() const { return m_chosenFile; }
  const std::vector<CKeelString>& GetChosenFiles() const { return m_chosenFiles; }

  CWnd* m_pOwner = nullptr;
  CKeelString m_initialFolder;
  CKeelString m_initialFile;
  // The open dialog's title; empty: the system's.
  CKeelString m_title;

 private:
  CKeelString m_chosenFile;
  std::vector<CKeelString> m_chosenFiles;
};
