// Drawing and measuring text in its UTF-16 form, so characters outside the 8-bit code page show
// as they are.
#pragma once

#include "foundation/KeelString.h"
#include "platform/framework/Framework.h"

bool KeelTextOutW(HDC dc, int x, int y, CKeelString text);
int KeelDrawTextW(HDC dc, CKeelString text, RECT* rect, UINT format);
SIZE KeelGetTextExtentW(HDC dc, CKeelString text);
