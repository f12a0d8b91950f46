#pragma once
// The window-free part of the check layout editor: where the five sample texts stand on the
// 600 x 271 picture of a check, and how the "Edit Position" and "Specify Check Width" dialogs
// turn what was typed into the account's layout. The sample texts stay at fixed places on the
// picture, whatever positions the layout stores.

#include <cstdint>

#include "accounts/core/CheckPrintLayout.h"
#include "foundation/KeelString.h"
#include "model/CheckPrintFormat.h"

const int32_t kCheckPictureWidth = 600;
const int32_t kCheckPictureHeight = 271;

struct CheckSampleRect {
  int32_t left, top, right, bottom;
};

// The field's rectangle on the picture.
CheckSampleRect CheckSamplePlace(CheckField field);
// The same rectangle in the panel: the picture centred in the area below the account chooser.
CheckSampleRect CheckSampleInPanel(CheckField field, int32_t areaWidth, int32_t areaHeight,
                                   int32_t chooserBottom);
// The field whose rectangle in the panel holds the point; false when none does.
bool CheckSampleAt(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                   int32_t chooserBottom, CheckField* field);

// The five sample texts: the date as given, the payee sample, "123.45", its written amount (from
// the money text of 123.45), and "Memo".
CheckTexts CheckSampleTexts(const CKeelString& today, const CKeelString& payeeSample,
                            const CKeelString& moneyText);

// The three texts the position dialog shows ("%ld" each).
void FormatCheckPosition(const CCheckPrintFormat& layout, CheckField field, CKeelString* fontHeight,
                         CKeelString* horizontal, CKeelString* vertical);
// Reads the three edits ("%ld"; 0 when empty or not a number) into the field of the layout.
// True when the whole layout is then usable and may be stored; false asks the dialog to show
// its message and stay open with what was typed.
bool ApplyCheckPosition(CCheckPrintFormat* layout, CheckField field, const CKeelString& fontHeight,
                        const CKeelString& horizontal, const CKeelString& vertical);
// The width as the width dialog shows it ("%12.2lf").
CKeelString FormatCheckWidth(double width);
// Reads the width ("%lf"; 0 when empty or not a number) and the orientation into the layout;
// true when the layout is then usable.
bool ApplyCheckWidth(CCheckPrintFormat* layout, const CKeelString& width, bool vertical);
