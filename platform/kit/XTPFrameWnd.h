// The kit's window bases that carry command bars: the MDI frame and the dialog. Their command
// bars get the idle update, and the frame lays them out with its other control bars.
#pragma once

#include "platform/framework/Dialog.h"
#include "platform/framework/FrameWnd.h"
#include "platform/kit/XTPCommandBars.h"

class CXTPMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CXTPMDIFrameWnd)
 public:
  ~CXTPMDIFrameWnd() override;
  // Creates the frame's command bars (of the given class, when it derives from CXTPCommandBars).
  BOOL InitCommandBars(const CRuntimeClass* kind = nullptr);
  CXTPCommandBars* GetCommandBars() const { return m_pCommandBars; }
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  CXTPCommandBars* m_pCommandBars = nullptr;
  DECLARE_MESSAGE_MAP()
};

class CXTPDialog : public CDialog {
  DECLARE_DYNAMIC(CXTPDialog)
 public:
  using CDialog::CDialog;
  ~CXTPDialog() override;
  BOOL InitCommandBars(const CRuntimeClass* kind = nullptr);
  CXTPCommandBars* GetCommandBars() const { return m_pCommandBars; }

 protected:
  // The modal loop's idle message updates the dialog's command bars.
  LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  CXTPCommandBars* m_pCommandBars = nullptr;
  DECLARE_MESSAGE_MAP()
};
