// Text measuring shared by the painted controls: in the font selected into the DC.
#pragma once

#include "foundation/KeelString.h"
#include "platform/framework/Framework.h"

// Width of a zero-terminated 8-bit text; 0 for a null DC or text.
int DrawingGetTextWidth(HDC dc, const char* text);
// Width of one character; 0 for a null DC.
int DrawingGetCharWidth(HDC dc, char c);
// True when the text is empty, there is no DC, or its width is at most the rectangle's width
// less margin.
bool DrawingTextFitsInRect(HDC dc, const CKeelString* text, RECT rect, int margin);
