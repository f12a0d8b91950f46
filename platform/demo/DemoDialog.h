// The demonstration's modal dialog, made from its template: the program's icon and version and a
// few controls. In capture mode it takes the picture of the main window once it is shown, then
// closes itself.
#pragma once

#include <string>

#include "platform/kit/XTPFrameWnd.h"

class CDemoDialog : public CXTPDialog {
 public:
  CDemoDialog(CWnd* parent, const std::string& capturePath);
  BOOL OnInitDialog() override;
  bool Captured() const { return m_bCaptured; }

 protected:
  LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
  std::string m_capturePath;
  bool m_bCaptured = false;
  DECLARE_MESSAGE_MAP()
};
