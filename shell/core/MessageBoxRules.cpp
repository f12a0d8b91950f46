/*
 * Turns a message box's type bits into buttons, icon, default button and Esc answer, and computes
 * line breaks, window size and button positions. The default button and the Esc answer are both
 * read from the table that GetMessageBoxButtons fills, so they follow the buttons shown. Nothing
 * is kept between calls, and text widths come from the caller's measure function.
 */
#include "shell/core/MessageBoxRules.h"

namespace {

const uint32_t kOkText = 6328;
const uint32_t kCancelText = 6326;
const uint32_t kYesText = 6329;
const uint32_t kNoText = 6327;

bool IsBlankChar(char16_t c) { return c == u' '; }

void RemoveControlChars(std::u16string* line) {
  std::u16string kept;
  for (char16_t c : *line) {
    if (c != u'\r' && c != u'\n' && c != u'\t') kept += c;
  }
  *line = kept;
}

}  // namespace

void GetMessageBoxButtons(uint32_t type, SMessageBoxButton buttons[3]) {
  const SMessageBoxButton hidden = {false, 0, 0};
  const SMessageBoxButton ok = {true, kAnswerOk, kOkText};
  const SMessageBoxButton cancel = {true, kAnswerCancel, kCancelText};
  const SMessageBoxButton yes = {true, kAnswerYes, kYesText};
  const SMessageBoxButton no = {true, kAnswerNo, kNoText};
  switch (type & 0xF) {
    case kBoxOkCancel:
      buttons[0] = ok, buttons[1] = cancel, buttons[2] = hidden;
      break;
    case kBoxYesNoCancel:
      buttons[0] = yes, buttons[1] = no, buttons[2] = cancel;
      break;
    case kBoxYesNo:
      buttons[0] = yes, buttons[1] = no, buttons[2] = hidden;
      break;
    default:
      buttons[0] = ok, buttons[1] = hidden, buttons[2] = hidden;
      break;
  }
}

uint32_t GetMessageBoxIconBitmap(uint32_t type) {
  // The warning value 0x30 holds the bits of both 0x10 and 0x20, so it must be tested first and
  // whole; otherwise it would give the question icon.
  if ((type & 0x30) == 0x30) return 1038;
  if (type & kBoxIconInformation) return 1035;
  if (type & kBoxIconQuestion) return 1036;
  if (type & kBoxIconHand) return 1037;
  return 1035;
}

// With both default bits set and all three buttons shown, the second button wins.
int32_t GetMessageBoxDefaultButton(uint32_t type) {
  SMessageBoxButton buttons[3];
  GetMessageBoxButtons(type, buttons);
  // A default that names a hidden button falls back to the first.
  if ((type & kBoxDefaultButton2) && buttons[1].shown) return 1;
  if ((type & kBoxDefaultButton3) && buttons[2].shown) return 2;
  return 0;
}

int32_t GetMessageBoxEscapeAnswer(uint32_t type) {
  SMessageBoxButton buttons[3];
  GetMessageBoxButtons(type, buttons);
  bool hasNo = false;
  for (int i = 0; i < 3; ++i) {
    if (buttons[i].shown && buttons[i].answer == kAnswerCancel) return kAnswerCancel;
    // No is only remembered, since in a Yes, No, Cancel box it comes before Cancel, which must
    // win.
    if (buttons[i].shown && buttons[i].answer == kAnswerNo) hasNo = true;
  }
  return hasNo ? kAnswerNo : kAnswerCancel;
}

bool MessageBoxNeedsWideFont(const std::u16string& caption, const std::u16string& text) {
  for (char16_t c : caption) {
    if (c > 0x7F) return true;
  }
  for (char16_t c : text) {
    if (c > 0x7F) return true;
  }
  return false;
}

std::vector<std::u16string> WrapMessageText(const std::u16string& text, int32_t width,
                                            const MessageTextMeasure& measure) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string paragraph = text.substr(start, end - start);
    start = end + 1;
    if (paragraph.empty()) {
      lines.push_back(paragraph);
      continue;
    }
    while (!paragraph.empty()) {
      const int32_t length = static_cast<int32_t>(paragraph.size());
      std::u16string line;
      if (measure(paragraph.data(), length) <= width) {
        line = paragraph;
        paragraph.clear();
      } else {
        // Widths are summed character by character until width is reached. With 10-pixel
        // characters and width 50, "abc defgh" stops at 'd', goes back to the blank and gives "abc
        // " and "defgh".
        int32_t sum = 0;
        int32_t at = length - 1;
        for (int32_t i = 0; i < length; ++i) {
          sum += measure(paragraph.data() + i, 1);
          if (sum >= width) {
            at = i;
            break;
          }
        }
        // When the character at the break or the one after it is blank, no word is split and the
        // break stays.
        if (at > 0 && !IsBlankChar(paragraph[at]) && at < length - 1 &&
            !IsBlankChar(paragraph[at + 1])) {
          int32_t blank = at;
          while (blank > 0 && !IsBlankChar(paragraph[blank])) --blank;
          if (blank > 0) at = blank;
        }
        // At least one character is taken, so the loop ends even when a single character is wider
        // than width.
        line = paragraph.substr(0, at + 1);
        paragraph = paragraph.substr(at + 1);
      }
      // Removed only after measuring, so these characters still count in the widths.
      RemoveControlChars(&line);
      lines.push_back(line);
    }
  }
  return lines;
}

SMessageBoxLayout ComputeMessageBoxSize(int32_t textHeight, int32_t widestLine,
                                        int32_t buttonHeight) {
  SMessageBoxLayout layout;
  layout.width = widestLine + 92 > 250 ? widestLine + 92 : 250;
  layout.height = (textHeight > 32 ? textHeight : 32) + 72 + buttonHeight;
  return layout;
}

void PlaceMessageBoxButtons(int32_t clientWidth, int32_t clientHeight, int32_t buttonWidth,
                            int32_t buttonHeight, int32_t count, int32_t lefts[3], int32_t* top) {
  const int32_t gap = 12;
  const int32_t row = count * buttonWidth + (count > 0 ? (count - 1) * gap : 0);
  const int32_t first = (clientWidth - row) / 2;
  // Two 80-pixel buttons in a width of 300 make a row of 172, with left edges at 64 and 156; the
  // third entry is filled too, though no shown button uses it.
  for (int32_t i = 0; i < 3; ++i) lefts[i] = first + i * (buttonWidth + gap);
  *top = clientHeight - 12 - buttonHeight;
}
