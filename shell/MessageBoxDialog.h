// CMessageBoxDialog: the program's own message box. It draws its icon and word-wrapped text,
// sizes itself to the text, shows one to three buttons chosen by the standard type bits and can
// stay above other windows. The owner fills it, runs it modally and reads the answer.
#pragma once

#include <string>
#include <vector>

#include "foundation/KeelString.h"
#include "platform/framework/ImageList.h"
#include "ui/NonResizableDialog.h"

class CMessageBoxDialog : public CNonResizableDialog {
 public:
  explicit CMessageBoxDialog(CWnd* parent);
  ~CMessageBoxDialog() override;

  void SetMessageText(CKeelString text) { m_text = text; }
  const CKeelString& GetMessageText() const { return m_text; }
  void SetCaption(CKeelString caption) { m_caption = caption; }

  BOOL OnInitDialog() override;
  // Esc and the close box: the answer that confirms nothing (Cancel, or No).
  void OnCancel() override;
  void OnOK() override {}
  // A letter that a shown button's caption underlines ("&Yes": Y), alone or with Alt, presses that
  // button, as in the system's message box.
  BOOL HandleDialogKey(MSG* m) override;

  // The standard type bits, set by the owner.
  UINT m_nType = 0x40;
  bool m_bTopMost = false;
  // The answer, read by the owner after the modal run.
  int m_nResult = 1;

 protected:
  void OnPaint();
  void OnButton1() { Answer(0); }
  void OnButton2() { Answer(1); }
  void OnButton3() { Answer(2); }
  void Answer(int button);
  void WrapText();
  void SizeWindow();
  void PlaceButtons();

  CWnd* m_pParent;
  CKeelString m_text;
  CKeelString m_caption;
  std::u16string m_wideText;
  std::u16string m_wideCaption;
  std::vector<std::u16string> m_lines;
  HFONT m_hFont = nullptr;
  CImageList m_icon;
  int m_answers[3] = {1, 0, 0};
  DECLARE_MESSAGE_MAP()
};
