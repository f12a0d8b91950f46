#pragma once
// The program's message box without its window: which buttons a type shows and what each
// answers, the icon, the default button, the answer of Esc and the close box, the wrapping of the
// text into lines and the size of the box.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Button identifiers and type bits, the system's numbers.
enum : int32_t {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerYes = 6,
  kAnswerNo = 7,
};
enum : uint32_t {
  kBoxOk = 0x0,
  kBoxOkCancel = 0x1,
  kBoxYesNoCancel = 0x3,
  kBoxYesNo = 0x4,
  kBoxIconHand = 0x10,
  kBoxIconQuestion = 0x20,
  kBoxIconExclamation = 0x30,
  kBoxIconInformation = 0x40,
  kBoxDefaultButton2 = 0x100,
  kBoxDefaultButton3 = 0x200,
};

struct SMessageBoxButton {
  bool shown;
  int32_t answer;         // the identifier the button gives
  uint32_t textStringId;  // its caption in the string table
};

// The three buttons, left to right, for the type's low four bits.
void GetMessageBoxButtons(uint32_t type, SMessageBoxButton buttons[3]);
// The icon bitmap: 1038 warning, 1035 information, 1036 question, 1037 error.
uint32_t GetMessageBoxIconBitmap(uint32_t type);
// 0, 1 or 2: the button that is the default and has the focus.
int32_t GetMessageBoxDefaultButton(uint32_t type);
// Esc and the close box: Cancel where the box has Cancel, No where it has No but no Cancel,
// otherwise Cancel. Never OK or Yes, so that Esc cannot confirm a question.
int32_t GetMessageBoxEscapeAnswer(uint32_t type);
// True when the caption or text holds a character outside ASCII (the box then uses a font
// that has those characters).
bool MessageBoxNeedsWideFont(const std::u16string& caption, const std::u16string& text);

// The width of a run of characters in pixels.
typedef std::function<int32_t(const char16_t* text, int32_t length)> MessageTextMeasure;

// The box's text as display lines no wider than width pixels: each "\n" ends a paragraph, a long
// paragraph breaks at the last blank before the character where the width is reached (or at that
// character when there is no blank), CR, LF and TAB are removed from the lines, and a "\n" at
// the very end adds no line.
std::vector<std::u16string> WrapMessageText(const std::u16string& text, int32_t width,
                                            const MessageTextMeasure& measure);

struct SMessageBoxLayout {
  int32_t width;   // the window
  int32_t height;
};
// The window size for the text's total height and widest line and the buttons' height.
SMessageBoxLayout ComputeMessageBoxSize(int32_t textHeight, int32_t widestLine,
                                        int32_t buttonHeight);
// The left edges of the shown buttons (count of them, each buttonWidth wide), centred in a
// client area clientWidth wide, 12 pixels apart; *top is their top edge, 12 pixels above the
// bottom of a client area clientHeight high.
void PlaceMessageBoxButtons(int32_t clientWidth, int32_t clientHeight, int32_t buttonWidth,
                            int32_t buttonHeight, int32_t count, int32_t lefts[3], int32_t* top);

// The widest box and the margin that the text leaves: lines wrap at 600 - 104 = 496 pixels.
const int32_t kMessageBoxMaxWidth = 600;
const int32_t kMessageBoxTextWidth = kMessageBoxMaxWidth - 104;
