#include "platform/framework/WideText.h"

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
  if (text.GetLength() > 0) ::GetTextExtentPoint32W(dc, (LPCWSTR)text.GetWideText(), (int)text.GetLength(), &size);
  return size;
}
