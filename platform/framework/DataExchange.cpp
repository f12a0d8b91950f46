/*
 * Moves values between dialog controls and variables, in the direction given by
 * m_bSaveAndValidate. Each DDX_ function first gets its control from PrepareCtrl and returns
 * without touching the value when there is none. A failure only sets m_bFailed in the shared
 * CDataExchange, so the calls after it still run and the caller checks the flag once at the end.
 */
#include "platform/framework/DataExchange.h"

#include <cstdlib>

#include "foundation/KeelFormat.h"

// Nothing here sets m_bFailed back to false, so one missing control marks the whole exchange as
// failed even when later ones succeed.
HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  if (!control) m_bFailed = true;
  return control;
}

namespace {

std::string ReadText(HWND control) {
  int length = ::GetWindowTextLengthA(control);
  // One extra character gives the system call room for its terminator, and the resize below drops
  // it: "abc" has length 3, is read into 4 characters and cut back to 3.
  std::string text((size_t)length + 1, '\0');
  ::GetWindowTextA(control, &text[0], length + 1);
  text.resize((size_t)length);
  return text;
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) value = ReadText(control);
  else ::SetWindowTextA(control, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, CKeelString& value) {
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = ReadText(control).c_str();
  } else {
    CKeelString copy(value);
    ::SetWindowTextA(control, copy.GetNarrowText());
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    int32_t read = 0;
    char tail = 0;
    std::string text = ReadText(control);
    // The trailing %c catches anything left after the number: "12" and "12 " convert one item and
    // pass, "12x" converts two and fails, and "abc" converts none. The member is assigned only
    // after this test, so it keeps its old value on failure.
    if (KeelScan(text.c_str(), " %ld %c", &read, &tail) != 1) {
      dx->m_bFailed = true;
      return;
    }
    value = read;
  } else {
    // The longest int, -2147483648, takes 11 characters and a terminator, so 32 is ample.
    char buffer[32];
    KeelFormat(buffer, sizeof buffer, "%d", value);
    ::SetWindowTextA(control, buffer);
  }
}

// The value is the button state, not a plain flag: a three-state box can also give 2,
// indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) value = (int)::SendMessageA(control, BM_GETCHECK, 0, 0);
  else ::SendMessageA(control, BM_SETCHECK, (WPARAM)value, 0);
}

// Without a selection the index reads as -1 (CB_ERR), and writing -1 clears the selection, so that
// state survives a round trip.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) index = (int)::SendMessageA(control, CB_GETCURSEL, 0, 0);
  else ::SendMessageA(control, CB_SETCURSEL, (WPARAM)index, 0);
}

// Writing searches from the top of the list for an item that begins with the value, ignoring case.
// When none is found, the value is set as the window text instead.
void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = ReadText(control);
  } else if (::SendMessageA(control, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)value.c_str()) == CB_ERR) {
    ::SetWindowTextA(control, value.c_str());
  }
}
