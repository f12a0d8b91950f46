// CAboutDialog: the About command's box: a picture, the program's version and a line that says
// whether a newer version is on offer. The question goes to the update engine on a thread of its
// own, so the box opens at once; the answer arrives as a private message. "Apply Update" has
// the engine download and verify the installer, asks the user, and only on an explicit OK
// starts it and closes the program.
#pragma once

#include <memory>

#include "foundation/KeelString.h"
#include "platform/framework/Gdi.h"
#include "shell/LedgerineDialogs.h"
#include "shell/core/UpdateCheck.h"
#include "ui/StaticField.h"

// The update question's answer, posted to the about box by the asking thread.
#define WM_LEDGERINE_UPDATE_ANSWER (WM_USER + 210)

class CAboutDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CAboutDialog(CWnd* parent);
  ~CAboutDialog() override;

  BOOL OnInitDialog() override;
  void OnHelp() override;
  // Downloads, verifies, asks and starts the offered installer.
  virtual void ApplyUpdate();

  const SUpdateOffer& GetOffer() const { return m_offer; }
  // True once the update question was answered.
  bool IsAnswered() const { return m_bAnswered; }

 protected:
  // Asks the update engine off the window thread; the line shows the running version as the
  // latest until the answer says otherwise.
  void CheckForUpdate();
  LRESULT OnUpdateAnswer(WPARAM, LPARAM);
  void OnPaint();
  void OnDestroy();
  void OnApplyUpdate() { ApplyUpdate(); }
  void ShowUpdateLine(const CKeelString& text);

  CBitmap m_picture;
  CStaticField m_updateLine;
  CKeelString m_running;
  SUpdateOffer m_offer;
  bool m_bAnswered = false;
  std::shared_ptr<CUpdateEngine> m_engine;
  std::shared_ptr<CUpdateQuestion> m_check;
  DECLARE_MESSAGE_MAP()
};
