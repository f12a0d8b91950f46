// Drawing and measuring text in its UTF-16 form, so characters outside the 8-bit code page show
// as they are.
#pragma once

#include "foundation/KeelString.h"
#include "platform/framework/Framework.h"

bool KeelTextOutW(HDC dc, int x, int y, CKeelString text);
int KeelDrawTextW(HDC dc, CKeelString text, RECT* rect, UINT format);
SIZE KeelGetTextExtentW(HDC dc, CKeelString text);

// Controls' texts through the wide calls, so a user's text keeps every character. Text read back
// is kept as the program keeps text: 8-bit when it is plain ASCII (callers compare and format it
// as such), wide otherwise. Never through the 8-bit calls or GetNarrowText: those pass text
// through the code page or down to ASCII.
CKeelString ReadWindowText(HWND window);
void WriteWindowText(HWND window, const CKeelString& text);
CKeelString ReadItemText(HWND dialog, int id);
void WriteItemText(HWND dialog, int id, const CKeelString& text);
// A combo box's item: added with its data (the index, or CB_ERR), and its text read back (empty
// for a negative index).
int AddComboText(HWND dialog, int id, const CKeelString& text, LPARAM data);
CKeelString ReadComboText(HWND dialog, int id, int index);
