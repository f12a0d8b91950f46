// Data exchange between a dialog's controls and its members: DoDataExchange lists one DDX_
// call per control, and UpdateData(TRUE) reads every control into its member while
// UpdateData(FALSE) writes the members into the controls.
#pragma once

#include <string>

#include "foundation/KeelString.h"
#include "platform/framework/Wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  // The control with the id; null (and the exchange marked failed) when the dialog has none.
  HWND PrepareCtrl(int id);

  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;  // TRUE: controls to members
  bool m_bFailed = false;
};

void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, CKeelString& value);
// A whole number; reading text that is no number fails the exchange and leaves the member.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
