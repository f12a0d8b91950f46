/*
 * Turns a text, a caption and a set of type bits into a modal box that fits its content. On
 * opening, the strings are made wide and the font chosen, then the text is wrapped, the window
 * sized and the buttons placed, in that order, because each of these steps uses the result of the
 * one before. Painting walks the same wrapped lines that sizing measured. A button or Esc stores
 * the answer in m_nResult and then ends the dialog.
 */
#include "shell/MessageBoxDialog.h"

#include <cctype>
#include <cstring>

#include "platform/helpers/SystemHelpers.h"
#include "resources/resource.h"
#include "shell/core/MessageBoxRules.h"

BEGIN_MESSAGE_MAP(CMessageBoxDialog, CNonResizableDialog)
  ON_WM_PAINT()
  ON_BN_CLICKED(IDC_MESSAGE_BUTTON1, OnButton1)
  ON_BN_CLICKED(IDC_MESSAGE_BUTTON2, OnButton2)
  ON_BN_CLICKED(IDC_MESSAGE_BUTTON3, OnButton3)
END_MESSAGE_MAP()

namespace {

const int kButtonIds[3] = {IDC_MESSAGE_BUTTON1, IDC_MESSAGE_BUTTON2, IDC_MESSAGE_BUTTON3};

// A null result becomes an empty string, because building a std::u16string from a null pointer is
// undefined.
std::u16string Wide(const CKeelString& text) {
  CKeelString copy(text);
  const char16_t* wide = copy.GetWideText();
  return wide != nullptr ? std::u16string(wide) : std::u16string();
}

// The zeroed buffer makes a missing string come back as empty text; a string longer than 255
// characters is cut.
std::string LoadText(UINT id) {
  char text[256] = {};
  ::LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return text;
}

SIZE Extent(HDC dc, const std::u16string& line) {
  SIZE size = {0, 0};
  ::GetTextExtentPoint32W(dc, (LPCWSTR)line.c_str(), (int)line.size(), &size);
  return size;
}

}  // namespace

CMessageBoxDialog::CMessageBoxDialog(CWnd* parent)
    : CNonResizableDialog(IDD_MESSAGE_BOX, parent), m_pParent(parent) {}

CMessageBoxDialog::~CMessageBoxDialog() {
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
}

BOOL CMessageBoxDialog::OnInitDialog() {
  CNonResizableDialog::OnInitDialog();
  m_wideCaption = Wide(m_caption);
  m_wideText = Wide(m_text);
  CreateImageListFromBitmap(GetMessageBoxIconBitmap(m_nType), &m_icon, 32);
  // A face that has the characters the text needs beyond ASCII.
  const char* face = MessageBoxNeedsWideFont(m_wideCaption, m_wideText) ? "MS Mincho" : "MS Shell Dlg";
  // The font must exist before WrapText, since wrapping, sizing and painting all select it. The
  // destructor deletes it.
  m_hFont = ::CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, face);

  SMessageBoxButton buttons[3];
  GetMessageBoxButtons(m_nType, buttons);
  for (int i = 0; i < 3; ++i) {
    HWND button = ::GetDlgItem(m_hWnd, kButtonIds[i]);
    // An answer of 0 marks a slot without a button: PlaceButtons passes over it and Answer ignores
    // it.
    m_answers[i] = buttons[i].answer;
    if (buttons[i].shown) ::SetWindowTextA(button, LoadText(buttons[i].textStringId).c_str());
    ::ShowWindow(button, buttons[i].shown ? SW_SHOW : SW_HIDE);
    ::EnableWindow(button, buttons[i].shown);
  }
  ::SetWindowTextW(m_hWnd, (LPCWSTR)m_wideCaption.c_str());
  WrapText();
  SizeWindow();
  PlaceButtons();

  const int defaultButton = GetMessageBoxDefaultButton(m_nType);
  // DM_SETDEFID decides which button Enter presses; the styles set below only move the visible
  // default border to the same button.
  SendMessage(DM_SETDEFID, kButtonIds[defaultButton]);
  for (int i = 0; i < 3; ++i) {
    ::SendDlgItemMessageA(m_hWnd, kButtonIds[i], BM_SETSTYLE,
                          i == defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
  ::SetFocus(::GetDlgItem(m_hWnd, kButtonIds[defaultButton]));
  CenterWindow(m_pParent);
  if (m_bTopMost) ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The focus was set here.
  return FALSE;
}

// Measures with the box's own font, so that the breaks match what OnPaint draws. With an empty
// text or no device context m_lines stays empty, and SizeWindow then leaves the window as it is.
void CMessageBoxDialog::WrapText() {
  m_lines.clear();
  if (m_wideText.empty()) return;
  HDC dc = ::GetDC(m_hWnd);
  if (dc == nullptr) return;
  HGDIOBJ old = ::SelectObject(dc, m_hFont);
  m_lines = WrapMessageText(m_wideText, kMessageBoxTextWidth, [dc](const char16_t* text, int32_t length) {
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(dc, (LPCWSTR)text, length, &size);
    return (int32_t)size.cx;
  });
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
}

void CMessageBoxDialog::SizeWindow() {
  HWND first = ::GetDlgItem(m_hWnd, IDC_MESSAGE_BUTTON1);
  if (first == nullptr || m_lines.empty()) return;
  HDC dc = ::GetDC(m_hWnd);
  if (dc == nullptr) return;
  HGDIOBJ old = ::SelectObject(dc, m_hFont);
  TEXTMETRICA metrics = {};
  ::GetTextMetricsA(dc, &metrics);
  int height = 0, widest = 0;
  for (const std::u16string& line : m_lines) {
    const SIZE size = Extent(dc, line);
    height += line.empty() ? metrics.tmHeight : size.cy;
    if (size.cx > widest) widest = size.cx;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  RECT button = {};
  ::GetWindowRect(first, &button);
  const SMessageBoxLayout layout = ComputeMessageBoxSize(height, widest, button.bottom - button.top);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, layout.width, layout.height, SWP_NOMOVE | SWP_NOZORDER);
}

void CMessageBoxDialog::PlaceButtons() {
  RECT client = {}, button = {};
  GetClientRect(&client);
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_MESSAGE_BUTTON1), &button);
  const int width = button.right - button.left, height = button.bottom - button.top;
  int count = 0;
  for (int i = 0; i < 3; ++i) count += m_answers[i] != 0;
  int lefts[3] = {}, top = 0;
  PlaceMessageBoxButtons(client.right, client.bottom, width, height, count, lefts, &top);
  // Here i walks the three slots and shown walks the positions, so a gap takes no room: answers
  // {1, 0, 2} put the first button at lefts[0] and the third at lefts[1].
  for (int i = 0, shown = 0; i < 3; ++i) {
    if (m_answers[i] == 0) continue;
    ::MoveWindow(::GetDlgItem(m_hWnd, kButtonIds[i]), lefts[shown++], top, width, height, TRUE);
  }
}

// The icon list is 32 wide and drawn at x 12, so it ends at 44 and the text at 68 leaves a gap of
// 24. Line heights follow the same rule as in SizeWindow; if the two differed, the text would no
// longer fit the computed height.
void CMessageBoxDialog::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  HGDIOBJ old = ::SelectObject(dc, m_hFont);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  if (m_icon.m_hImageList != nullptr) ::ImageList_Draw(m_icon.m_hImageList, 0, dc, 12, 12, ILD_TRANSPARENT);
  TEXTMETRICA metrics = {};
  ::GetTextMetricsA(dc, &metrics);
  int y = 12;
  for (const std::u16string& line : m_lines) {
    ::TextOutW(dc, 68, y, (LPCWSTR)line.c_str(), (int)line.size());
    y += line.empty() ? metrics.tmHeight : Extent(dc, line).cy;
  }
  ::SelectObject(dc, old);
  ::EndPaint(m_hWnd, &paint);
}

BOOL CMessageBoxDialog::HandleDialogKey(MSG* m) {
  // Letter keys arrive as the codes 'A' to 'Z' whatever the Shift state, so the caption's letter
  // is raised to upper case before comparing: "&No" answers to 'N'.
  if (m != nullptr && (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN) && m->wParam >= 'A' &&
      m->wParam <= 'Z') {
    const int ids[] = {IDC_MESSAGE_BUTTON1, IDC_MESSAGE_BUTTON2, IDC_MESSAGE_BUTTON3};
    for (int id : ids) {
      HWND button = ::GetDlgItem(m_hWnd, id);
      if (button == nullptr || !::IsWindowVisible(button) || !::IsWindowEnabled(button)) continue;
      char caption[64] = "";
      ::GetWindowTextA(button, caption, sizeof caption);
      const char* amp = strchr(caption, '&');
      // A caption without an ampersand, or with one at its very end, has no letter to match.
      if (amp == nullptr || amp[1] == 0 || toupper((unsigned char)amp[1]) != (int)m->wParam) continue;
      ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
      return TRUE;
    }
  }
  return CNonResizableDialog::HandleDialogKey(m);
}

// The caller learns the choice from m_nResult alone, as each button ends the dialog with the same
// IDOK.
void CMessageBoxDialog::Answer(int button) {
  if (m_answers[button] == 0) return;
  m_nResult = m_answers[button];
  EndDialog(IDOK);
}

void CMessageBoxDialog::OnCancel() {
  m_nResult = GetMessageBoxEscapeAnswer(m_nType);
  EndDialog(IDCANCEL);
}
