/*
 * Turns keys, characters, mouse positions and clipboard text into changes of the text, and keeps
 * caret, scroll offset and selection in step with it. The caret's text index is m_scroll +
 * m_caret, so scrolling to reveal the caret moves the two in opposite directions. KeyDown and Char
 * return a Result that tells the window what is left for it to do, such as copying or pasting.
 * Edits by key, character or clipboard run between OpenUndoStep and CompleteUndoStep, which record
 * the state on both sides for Undo and Redo. The free functions at the end filter, read and format
 * the text of number edits.
 */
#include "ui/core/EditFieldModel.h"

#include "foundation/KeelFormat.h"

namespace {

// Virtual-key codes of the keys the field handles.
const uint32_t kBack = 0x08, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kRight = 0x27, kInsert = 0x2D,
               kDelete = 0x2E, kKeyA = 0x41, kKeyY = 0x59, kKeyZ = 0x5A;
// The field's text starts 5 pixels in and may use all but 10 pixels of the client width.
const int32_t kTextInset = 5;
const int32_t kWidthReserve = 10;

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

void CEditFieldModel::SetText(CKeelString text) {
  text.ConvertToWide();
  m_text.assign(text.GetWideText(), (size_t)text.GetLength());
}

CKeelString CEditFieldModel::GetText() const {
  std::u16string copy = m_text;
  CKeelString out;
  out.Assign(copy.c_str());
  return out;
}

std::u16string CEditFieldModel::SelectedText() const {
  if (!m_hasSelection) return std::u16string();
  // SetText leaves the selection as it was, so its ends may lie past the end of a shorter new
  // text; the clamps keep substr in range.
  int32_t from = Clamp(m_selStart, 0, Length()), to = Clamp(m_selEnd, 0, Length());
  return to > from ? m_text.substr((size_t)from, (size_t)(to - from)) : std::u16string();
}

std::u16string CEditFieldModel::ShownText() const {
  if (m_scroll <= 0 || m_scroll >= Length()) return m_text;
  return m_text.substr((size_t)m_scroll);
}

int32_t CEditFieldModel::Width(const std::u16string& s, int32_t count) {
  if (!m_pMeasure || count <= 0) return 0;
  return m_pMeasure->TextWidth(s.data(), count);
}

bool CEditFieldModel::Fits(const std::u16string& s, int32_t count) {
  // Without a Measure both the room and Width are 0, so text of any length counts as fitting.
  int32_t room = m_pMeasure ? m_pMeasure->ClientWidth() - kWidthReserve : 0;
  return Width(s, count) <= room;
}

// Starts from the whole shown text and shortens it until it fits. With 10-pixel characters and a
// client width of 60 the room is 50, which gives 5.
int32_t CEditFieldModel::VisibleCount() {
  std::u16string shown = ShownText();
  int32_t count = (int32_t)shown.size();
  while (count > 0 && !Fits(shown, count)) --count;
  return count;
}

// Finds the smallest offset at which the rest of the text fits, so the end of the text is in view.
// Ten 10-pixel characters in a room of 50 give 5; if not even the last character fits, the result
// is Length().
int32_t CEditFieldModel::LargestScrollOffset() {
  int32_t dropped = 0;
  while (dropped < Length()) {
    std::u16string rest = m_text.substr((size_t)dropped);
    if (Fits(rest, (int32_t)rest.size())) break;
    ++dropped;
  }
  return dropped;
}

// Adds up single character widths until the sum reaches x. With 10-pixel characters x = 25 gives
// index 2 (10, 20, then 30); an x beyond the text gives the shown length.
int32_t CEditFieldModel::CharIndexForX(int32_t x) {
  std::u16string shown = ShownText();
  int32_t sum = 0, index = 0;
  for (; index < (int32_t)shown.size(); ++index) {
    sum += Width(shown.substr((size_t)index, 1), 1);
    if (sum >= x) break;
  }
  return index;
}

// Each turn scrolls on by one character and takes one off the caret column, so the caret's text
// index stays the same while the text before it gets narrower. With 10-pixel characters, a room of
// 50, offset 0 and column 7, it ends at offset 2 and column 5 and returns 55.
int32_t CEditFieldModel::PlaceCaret() {
  int32_t room = m_pMeasure ? m_pMeasure->ClientWidth() - kWidthReserve : 0;
  for (;;) {
    std::u16string shown = ShownText();
    int32_t before = Clamp(m_caret, 0, (int32_t)shown.size());
    if (before <= 0 || Width(shown, before) <= room) break;
    ++m_scroll;
    --m_caret;
  }
  std::u16string shown = ShownText();
  return Width(shown, Clamp(m_caret, 0, (int32_t)shown.size())) + kTextInset;
}

bool CEditFieldModel::ShownSelection(int32_t* from, int32_t* to) const {
  // A selection that ends before the scroll offset returns here with from and to unwritten; after
  // this test both are written even when the result is false. With offset 3 the selection [1, 5)
  // becomes [0, 2).
  if (!m_hasSelection || m_selEnd - m_scroll < 0) return false;
  int32_t shownLength = (int32_t)ShownText().size();
  *from = Clamp(m_selStart - m_scroll, 0, shownLength);
  *to = Clamp(m_selEnd - m_scroll, 0, shownLength);
  return *to > *from;
}

void CEditFieldModel::ClearSelection() {
  m_hasSelection = false;
  m_selStart = m_selEnd = m_anchor = 0;
}

void CEditFieldModel::ExtendSelectionToCaret() {
  // The anchor stays fixed while the caret may pass to either side of it, so the ends are ordered
  // here to keep start <= end.
  int32_t i = CaretIndex();
  if (i < m_anchor) {
    m_selStart = i;
    m_selEnd = m_anchor;
  } else {
    m_selStart = m_anchor;
    m_selEnd = i;
  }
}

void CEditFieldModel::MoveCaretToEnd() {
  m_caret = (int32_t)ShownText().size();
  PlaceCaret();
}

void CEditFieldModel::SelectAll() {
  ClearSelection();
  if (m_text.empty()) return;
  // The anchor is taken before MoveCaretToEnd, which can raise m_scroll through PlaceCaret. The
  // caret's text index survives that scrolling, so the selection still reaches the end of the
  // text.
  m_selStart = m_selEnd = m_anchor = m_scroll;
  m_caret = 0;
  m_hasSelection = true;
  MoveCaretToEnd();
  ExtendSelectionToCaret();
}

bool CEditFieldModel::SelectWordAtCaret() {
  int32_t i = CaretIndex();
  if (i < 0 || i >= Length()) return false;
  // On a space just that one space is selected; on another character both ends grow to the nearest
  // spaces or the ends of the text.
  int32_t start = i, end = i + 1;
  if (m_text[(size_t)i] != u' ') {
    while (start > 0 && m_text[(size_t)start - 1] != u' ') --start;
    while (end < Length() && m_text[(size_t)end] != u' ') ++end;
  }
  m_hasSelection = true;
  m_selStart = m_anchor = start;
  m_selEnd = end;
  m_caret = start - m_scroll;
  return true;
}

void CEditFieldModel::OnFocus() {
  // The offset must be 0 before SelectAll, which starts at the first shown character; otherwise
  // scrolled-off text would stay unselected.
  m_scroll = m_caret = 0;
  SelectAll();
  PlaceCaret();
}

void CEditFieldModel::OnLoseFocus() {
  ClearSelection();
  m_scroll = m_caret = 0;
}

void CEditFieldModel::ClickAt(int32_t x) {
  ClearSelection();
  m_caret = CharIndexForX(x);
  m_dragging = true;
}

void CEditFieldModel::DragTo(int32_t x) {
  if (!m_hasSelection) {
    m_hasSelection = true;
    // The first drag step anchors the selection where the caret stands, normally where ClickAt put
    // it, so this has to happen before the caret moves.
    m_selStart = m_selEnd = m_anchor = CaretIndex();
  }
  m_caret = CharIndexForX(x);
  ExtendSelectionToCaret();
}

void CEditFieldModel::OpenUndoStep() {
  // A new edit discards the steps that were undone, which sit in front of m_undoPosition; they can
  // no longer be redone. The new entry then goes to the front, and its after-state stays empty
  // until CompleteUndoStep.
  m_undo.erase(m_undo.begin(), m_undo.begin() + m_undoPosition);
  m_undoPosition = 0;
  CEditFieldUndoEntry entry;
  entry.beforeText = m_text;
  entry.beforeCaret = m_caret;
  entry.beforeScroll = m_scroll;
  m_undo.insert(m_undo.begin(), entry);
}

void CEditFieldModel::CompleteUndoStep() {
  if (m_undoPosition >= (int32_t)m_undo.size()) return;
  // After OpenUndoStep the position is 0, so this is the entry just opened. Call it once the caret
  // and offset are final, since Redo restores exactly what is stored here.
  CEditFieldUndoEntry& entry = m_undo[(size_t)m_undoPosition];
  entry.afterText = m_text;
  entry.afterCaret = m_caret;
  entry.afterScroll = m_scroll;
}

bool CEditFieldModel::Undo() {
  if (m_undoPosition >= (int32_t)m_undo.size()) return false;
  // Moving the position on turns this entry into the one Redo takes next; Redo steps back before
  // it reads, so the two mirror each other.
  const CEditFieldUndoEntry& entry = m_undo[(size_t)m_undoPosition++];
  m_text = entry.beforeText;
  m_caret = entry.beforeCaret;
  m_scroll = entry.beforeScroll;
  return true;
}

bool CEditFieldModel::Redo() {
  if (m_undoPosition <= 0) return false;
  const CEditFieldUndoEntry& entry = m_undo[(size_t)--m_undoPosition];
  m_text = entry.afterText;
  m_caret = entry.afterCaret;
  m_scroll = entry.afterScroll;
  return true;
}

bool CEditFieldModel::DeleteSelection() {
  bool deleted = false;
  if (m_hasSelection && !m_text.empty()) {
    int32_t from = Clamp(m_selStart, 0, Length()), to = Clamp(m_selEnd, 0, Length());
    if (to > from) {
      m_text.erase((size_t)from, (size_t)(to - from));
      deleted = true;
    }
    // The caret goes to where the selection began. If that lies left of the view, the view moves
    // there: offset 5 and selection [2, 8) give column -3, hence offset 2 and column 0.
    m_caret = from - m_scroll;
    if (m_caret < 0) {
      m_scroll = from;
      m_caret = 0;
    }
    PlaceCaret();
  }
  ClearSelection();
  return deleted;
}

bool CEditFieldModel::DeleteAtCaret() {
  int32_t i = CaretIndex();
  if (i < 0 || i >= Length()) return false;
  // Removes the character after the caret, whose index stays the same. Backspace uses this too,
  // after stepping back by one.
  m_text.erase((size_t)i, 1);
  PlaceCaret();
  return true;
}

void CEditFieldModel::MoveLeft(bool ctrl) {
  if (m_caret > 0) --m_caret;
  else if (m_scroll > 0) --m_scroll;
  if (ctrl) WordLeft();
}

void CEditFieldModel::MoveRight(bool ctrl) {
  // The column grows up to the last character that fits; from there the view scrolls instead, and
  // stops once the end of the text is visible.
  if (m_caret < VisibleCount()) ++m_caret;
  else if (m_scroll < LargestScrollOffset()) ++m_scroll;
  if (ctrl) WordRight();
}

void CEditFieldModel::WordLeft() {
  int32_t i = CaretIndex();
  if (i > 0) {
    // Steps back over spaces, then over the word before them. In "ab cd" index 4 leads to index 2,
    // the space, and the final step forward gives 3, the start of "cd".
    --i;
    while (i > 0 && m_text[(size_t)i] == u' ') --i;
    while (i > 0 && m_text[(size_t)i] != u' ') --i;
    if (m_text[(size_t)i] == u' ') ++i;
  }
  // A target left of the view is shown with up to 5 characters before it: index 8 gives offset 3
  // and column 5.
  if (i < m_scroll) m_scroll = i - 5 < 0 ? 0 : i - 5;
  m_caret = i - m_scroll;
}

void CEditFieldModel::WordRight() {
  int32_t i = CaretIndex();
  // The search ends at the last character, not behind it. In "ab cd" index 0 leads past "ab" and
  // the space to 3.
  int32_t last = Length() - 1;
  if (i < last) {
    ++i;
    while (i < last && m_text[(size_t)i] != u' ') ++i;
    while (i < last && m_text[(size_t)i] == u' ') ++i;
  }
  int32_t visible = VisibleCount();
  // Keeps 5 columns free to the right of the caret: with 20 visible characters, index 18 gives
  // offset 3 and column 15.
  if (i > visible - 5) m_scroll = i - visible + 5 < 0 ? 0 : i - visible + 5;
  m_caret = i - m_scroll;
}

CEditFieldModel::Result CEditFieldModel::KeyDown(uint32_t key, bool shift, bool ctrl) {
  Result r;
  r.handled = true;
  bool move = key == kEnd || key == kHome || key == kLeft || key == kRight;
  if (move) {
    // Taken before the key moves the caret, because a selection started with Shift is anchored at
    // the old place.
    int32_t before = CaretIndex();
    if (!shift) ClearSelection();
    else if (!m_hasSelection) {
      m_hasSelection = true;
      m_selStart = m_selEnd = m_anchor = before;
    }
    switch (key) {
      case kEnd:
        m_scroll = LargestScrollOffset();
        MoveCaretToEnd();
        break;
      case kHome: m_scroll = m_caret = 0; break;
      case kLeft: MoveLeft(ctrl); break;
      case kRight: MoveRight(ctrl); break;
    }
    PlaceCaret();
    if (shift && m_hasSelection) ExtendSelectionToCaret();
    return r;
  }
  switch (key) {
    case kBack:
      ClearSelection();
      if (CaretIndex() > 0) {
        OpenUndoStep();
        // At column 0 the character to remove is scrolled off, so the view steps back instead of
        // the caret. Either way the index falls by one, and DeleteAtCaret then removes the right
        // character.
        if (m_caret == 0) --m_scroll;
        else --m_caret;
        r.changed = DeleteAtCaret();
        CompleteUndoStep();
      }
      return r;
    case kInsert:
      r.paste = ctrl || shift;
      return r;
    case kDelete:
      OpenUndoStep();
      r.changed = m_hasSelection ? DeleteSelection() : DeleteAtCaret();
      CompleteUndoStep();
      return r;
    case kKeyA:
      if (ctrl) SelectAll();
      return r;
    case kKeyY:
      if (ctrl) Redo();
      return r;
    case kKeyZ:
      if (ctrl) Undo();
      return r;
    default:
      r.handled = false;
      return r;
  }
}

CEditFieldModel::Result CEditFieldModel::Char(char16_t ch, bool ctrl, bool allowed) {
  Result r;
  r.handled = true;
  // Ctrl+C, Ctrl+V and Ctrl+X arrive here as the control codes 0x03, 0x16 and 0x18. Backspace,
  // Tab, line feed, Enter and Escape are swallowed so that they never enter the text.
  switch (ch) {
    case 0x03: r.copy = m_hasSelection; return r;
    case 0x08: case 0x09: case 0x0A: case 0x0D: case 0x1B: return r;
    case 0x16: r.paste = true; return r;
    case 0x18: r.copy = m_hasSelection; return r;  // the window then calls CutSelection
    default: break;
  }
  // A refused character still counts as handled, so it gets no default processing.
  if (!allowed || ctrl) return r;
  OpenUndoStep();
  DeleteSelection();
  int32_t i = Clamp(CaretIndex(), 0, Length());
  m_text.insert((size_t)i, 1, ch);
  // Both branches move the caret index past the new character; at the right edge this is done by
  // scrolling.
  if (m_caret + 1 > VisibleCount()) ++m_scroll;
  else ++m_caret;
  PlaceCaret();
  CompleteUndoStep();
  r.changed = true;
  return r;
}

bool CEditFieldModel::Paste(const std::u16string& clipboard) {
  std::u16string clean;
  for (char16_t c : clipboard)
    if (c != u'\r' && c != u'\n') clean += c;
  // Leaves before the selection is deleted or an undo step opened, so a clipboard with nothing but
  // line breaks changes nothing.
  if (clean.empty()) return false;
  OpenUndoStep();
  DeleteSelection();
  int32_t i = Clamp(CaretIndex(), 0, Length());
  m_text.insert((size_t)i, clean);
  CompleteUndoStep();
  return true;
}

bool CEditFieldModel::CutSelection() {
  if (!m_hasSelection) return false;
  OpenUndoStep();
  bool deleted = DeleteSelection();
  CompleteUndoStep();
  return deleted;
}

bool IsNumberCharacterAllowed(char16_t ch, const CKeelString& allowed, bool integerOnly, bool negative) {
  if (ch == 0) return false;
  CKeelString set(allowed);
  set.ConvertToWide();
  const char16_t* units = set.GetWideText();
  // Folds A to Z alone; other letters must match exactly.
  auto lower = [](char16_t c) -> char16_t { return c >= u'A' && c <= u'Z' ? (char16_t)(c + 32) : c; };
  for (int32_t i = 0; i < set.GetLength(); ++i)
    if (lower(units[i]) == lower(ch)) return true;
  return (ch == u'.' && !integerOnly) || (ch == u'-' && negative);
}

int32_t ReadNumberInteger(CKeelString text) {
  int32_t value = 0;
  if (text.IsEmpty() || KeelScan(text.GetNarrowText(), "%ld", &value) != 1) return 0;
  return value;
}

double ReadNumberDouble(CKeelString text) {
  double value = 0;
  if (text.IsEmpty() || KeelScan(text.GetNarrowText(), "%lf", &value) != 1) return 0;
  return value;
}

CKeelString FormatNumberValue(int32_t value, bool negative) {
  // Held in 64 bits because -2147483648 has no positive counterpart in 32 bits; here it becomes
  // 2147483648.
  int64_t shown = value;
  if (shown < 0 && !negative) shown = -shown;
  char buffer[32];
  KeelFormat(buffer, sizeof buffer, "%lld", (long long)shown);
  return CKeelString(buffer);
}
