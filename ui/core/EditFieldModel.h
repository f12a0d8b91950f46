// The window-free state of the program's own edit field: the text (UTF-16), the caret as a
// column after a scroll offset, the selection, the undo history, and what each key, character,
// click and clipboard operation does to them. The window supplies text measuring and the
// clipboard and paints what the model says.
//
// The selection is the half-open range [start, end) of text indexes, anchored where it began:
// one Shift+Right selects one character, select-all runs from the first shown character to the
// end of the text, and a word ends before the space that follows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelString.h"

// One undo step: the text, caret column and scroll offset before and after an edit.
struct CEditFieldUndoEntry {
  std::u16string beforeText, afterText;
  int32_t beforeCaret = 0, beforeScroll = 0, afterCaret = 0, afterScroll = 0;
};

class CEditFieldModel {
 public:
  // Widths in pixels, as the field's font measures them.
  class Measure {
   public:
    virtual ~Measure() = default;
    virtual int32_t TextWidth(const char16_t* text, int32_t count) = 0;
    virtual int32_t ClientWidth() = 0;
  };

  // What a key or character did.
  struct Result {
    bool handled = false;   // the field dealt with it (no default processing)
    bool changed = false;   // the text changed: the owner is notified
    bool copy = false;      // the window puts SelectedText on the clipboard (before a cut)
    bool paste = false;     // the window offers the clipboard's text to Paste
  };

  explicit CEditFieldModel(Measure* measure = nullptr) : m_pMeasure(measure) {}
  void SetMeasure(Measure* measure) { m_pMeasure = measure; }

  // Replaces the text; caret, scroll offset, selection and undo history stay.
  void SetText(const std::u16string& text) { m_text = text; }
  void SetText(CKeelString text);
  const std::u16string& Text() const { return m_text; }
  CKeelString GetText() const;

  int32_t CaretIndex() const { return m_scroll + m_caret; }
  int32_t CaretColumn() const { return m_caret; }
  int32_t ScrollOffset() const { return m_scroll; }
  bool HasSelection() const { return m_hasSelection; }
  int32_t SelectionStart() const { return m_selStart; }
  int32_t SelectionEnd() const { return m_selEnd; }
  std::u16string SelectedText() const;

  // The text from the scroll offset on (the whole text for an offset of 0, negative, or not
  // below the length).
  std::u16string ShownText() const;
  int32_t VisibleCount();
  int32_t LargestScrollOffset();
  // Index in the shown text for a client x: characters whose widths add up to less than x.
  int32_t CharIndexForX(int32_t x);
  // Lets the view follow the caret; returns the caret's client x.
  int32_t PlaceCaret();
  // The selected part of the shown text as [from, to) in shown-text indexes; false when none
  // of it is shown.
  bool ShownSelection(int32_t* from, int32_t* to) const;

  void ClearSelection();
  void SelectAll();
  bool SelectWordAtCaret();
  void MoveCaretToEnd();
  // Focus and mouse.
  void OnFocus();
  void OnLoseFocus();
  void ClickAt(int32_t x);
  void DragTo(int32_t x);

  Result KeyDown(uint32_t key, bool shift, bool ctrl);
  Result Char(char16_t ch, bool ctrl, bool allowed);
  // Inserts the clipboard's text (CR and LF removed) at the caret, deleting a selection first;
  // the caret does not move. True when the text changed.
  bool Paste(const std::u16string& clipboard);
  // Deletes the selection inside an undo step (after the window copied it).
  bool CutSelection();
  bool Undo();
  bool Redo();
  int32_t UndoCount() const { return (int32_t)m_undo.size(); }

 private:
  void OpenUndoStep();
  void CompleteUndoStep();
  bool DeleteSelection();
  bool DeleteAtCaret();
  void ExtendSelectionToCaret();
  void MoveLeft(bool ctrl);
  void MoveRight(bool ctrl);
  void WordLeft();
  void WordRight();
  int32_t Width(const std::u16string& s, int32_t count);
  bool Fits(const std::u16string& s, int32_t count);
  int32_t Length() const { return (int32_t)m_text.size(); }

  Measure* m_pMeasure;
  std::u16string m_text;
  int32_t m_scroll = 0;
  int32_t m_caret = 0;
  int32_t m_selStart = 0, m_selEnd = 0, m_anchor = 0;
  bool m_hasSelection = false;
  bool m_dragging = false;
  // Newest step first; m_undoPosition is the next step to undo (0 when nothing was undone).
  std::vector<CEditFieldUndoEntry> m_undo;
  int32_t m_undoPosition = 0;
};

// Whether a number edit accepts a character: the allowed set (compared without regard to ASCII
// case), "." unless integer-only, "-" while negatives are allowed. Whole UTF-16 units compare:
// no character passes because of its low byte.
bool IsNumberCharacterAllowed(char16_t ch, const CKeelString& allowed, bool integerOnly, bool negative);
// The number edit's values: "%ld" and "%lf" of the text, 0 when empty or unreadable.
int32_t ReadNumberInteger(CKeelString text);
double ReadNumberDouble(CKeelString text);
// The text SetValue shows: the value with "%ld", its sign dropped unless negatives are allowed.
CKeelString FormatNumberValue(int32_t value, bool negative);
