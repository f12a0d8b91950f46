#include "ui/DrawingText.h"

#include <cstring>

#include "platform/framework/WideText.h"

int DrawingGetTextWidth(HDC dc, const char* text) {
  if (!dc || !text) return 0;
  SIZE size = {};
  ::GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
  return size.cx;
}

int DrawingGetCharWidth(HDC dc, char c) {
  if (!dc) return 0;
  SIZE size = {};
  ::GetTextExtentPoint32A(dc, &c, 1, &size);
  return size.cx;
}

bool DrawingTextFitsInRect(HDC dc, const CKeelString* text, RECT rect, int margin) {
  if (!text || text->IsEmpty() || !dc) return true;
  // Measured in the text's own form, so a wide text is measured with its characters.
  return KeelGetTextExtentW(dc, *text).cx <= rect.right - rect.left - margin;
}
