/*
 * Passes text to and from GDI, windows and combo boxes as UTF-16. The outgoing functions convert a
 * local string object to wide form before the call, and the reading functions fill a UTF-16
 * buffer, trim it and hand it to TextFromUnits.
 */
#include "platform/framework/WideText.h"

#include <algorithm>
#include <string>

#include "foundation/UserText.h"

bool KeelTextOutW(HDC dc, int x, int y, CKeelString text) {
  text.ConvertToWide();
  return ::TextOutW(dc, x, y, (LPCWSTR)text.GetWideText(), (int)text.GetLength()) != FALSE;
}

int KeelDrawTextW(HDC dc, CKeelString text, RECT* rect, UINT format) {
  text.ConvertToWide();
  return ::DrawTextW(dc, (LPCWSTR)text.GetWideText(), (int)text.GetLength(), rect, format);
}

SIZE KeelGetTextExtentW(HDC dc, CKeelString text) {
  SIZE size = {0, 0};
  text.ConvertToWide();
  // Empty text skips the measurement and gives 0 by 0, so its height is zero too, not a line's
  // height.
  if (text.GetLength() > 0) ::GetTextExtentPoint32W(dc, (LPCWSTR)text.GetWideText(), (int)text.GetLength(), &size);
  return size;
}


CKeelString ReadWindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return CKeelString();
  // One unit more than the length, for the terminator that the call writes.
  std::u16string text((size_t)length + 1, u'\0');
  const int copied = ::GetWindowTextW(window, (LPWSTR)&text[0], length + 1);
  // The reported length may exceed what is copied, so the count copied decides; this also drops
  // the terminator.
  text.resize((size_t)std::max(0, std::min(copied, length)));
  return TextFromUnits(text);
}

void WriteWindowText(HWND window, const CKeelString& text) {
  CKeelString copy(text);
  copy.ConvertToWide();
  ::SetWindowTextW(window, (LPCWSTR)copy.GetWideText());
}

CKeelString ReadItemText(HWND dialog, int id) { return ReadWindowText(::GetDlgItem(dialog, id)); }

void WriteItemText(HWND dialog, int id, const CKeelString& text) { WriteWindowText(::GetDlgItem(dialog, id), text); }

int AddComboText(HWND dialog, int id, const CKeelString& text, LPARAM data) {
  CKeelString copy(text);
  copy.ConvertToWide();
  const int at = (int)::SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, (LPARAM)copy.GetWideText());
  // The data goes to the index the control returned, since a sorted box may insert anywhere. A
  // negative result (CB_ERR or CB_ERRSPACE) means no item was added and is passed to the caller.
  if (at >= 0) ::SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, at, data);
  return at;
}

CKeelString ReadComboText(HWND dialog, int id, int index) {
  if (index < 0) return CKeelString();
  const int length = (int)::SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, index, 0);
  if (length <= 0) return CKeelString();
  std::u16string text((size_t)length + 1, u'\0');
  const int copied = (int)::SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, index, (LPARAM)&text[0]);
  // CB_ERR is -1, which the clamp turns into an empty string.
  text.resize((size_t)std::max(0, std::min(copied, length)));
  return TextFromUnits(text);
}
