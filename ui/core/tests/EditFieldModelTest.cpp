// The edit field's text, caret, selection, scrolling and undo, measured in a fixed-width font
// (7 pixels a character in a field that shows ten), and the number edit's filter and values.
#include "ui/core/EditFieldModel.h"

#include <gtest/gtest.h>

namespace {

// These are Windows virtual-key values and go to KeyDown. Char takes characters instead, so a copy
// request reaches it as the control character 0x03, while select-all reaches KeyDown as the
// letter's key code with Ctrl held.
const uint32_t kBack = 0x08, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kRight = 0x27, kInsert = 0x2D,
               kDelete = 0x2E;

// A constant width lets positions be worked out by hand: the caret's x is 5 + 7 * (caret index -
// scroll offset), so index 12 scrolled by 2 stands at 75.
class FixedWidth : public CEditFieldModel::Measure {
 public:
  int32_t TextWidth(const char16_t*, int32_t count) override { return 7 * count; }
  int32_t ClientWidth() override { return 80; }  // 70 pixels of text: ten characters
};

class EditFieldModelTest : public ::testing::Test {
 protected:
  // The model measures through this pointer, so measure is declared before field: members are
  // built in declaration order and destroyed in reverse, which makes the measurer outlive the
  // model.
  EditFieldModelTest() : field(&measure) {}
  // Each character is a separate Char call and so a separate undo step: typing "abc" leaves three.
  // The second argument says whether Ctrl is held, the third whether the field's filter accepts
  // the character.
  void Type(const std::u16string& text) {
    for (char16_t c : text) field.Char(c, false, true);
  }
  FixedWidth measure;
  CEditFieldModel field;
};

// The anchor is where the caret stood when Shift was first held, here index 2. Two Shift+Right
// presses take the caret to 4 and three Shift+Left presses to 1, so the selection ends up as the
// one character between 1 and 2.
TEST_F(EditFieldModelTest, ShiftRightSelectsOneCharacterPerPress) {
  field.SetText(u"abcdef");
  field.KeyDown(kHome, false, false);
  field.KeyDown(kRight, false, false);
  field.KeyDown(kRight, false, false);
  field.KeyDown(kRight, true, false);
  EXPECT_EQ(u"c", field.SelectedText());
  field.KeyDown(kRight, true, false);
  EXPECT_EQ(u"cd", field.SelectedText());
  // Back past the anchor: the selection turns round it.
  field.KeyDown(kLeft, true, false);
  field.KeyDown(kLeft, true, false);
  field.KeyDown(kLeft, true, false);
  EXPECT_EQ(u"b", field.SelectedText());
  // Typing replaces the selection.
  field.Char(u'X', false, true);
  EXPECT_EQ(u"aXcdef", field.Text());
  EXPECT_FALSE(field.HasSelection());
  EXPECT_EQ(2, field.CaretIndex());
}

TEST_F(EditFieldModelTest, FocusSelectsAllAndSelectAllStartsAtTheFirstShownCharacter) {
  field.SetText(u"0123456789abcdef");  // longer than the ten characters shown
  field.OnFocus();
  EXPECT_EQ(u"0123456789abcdef", field.SelectedText());
  // Sixteen characters with room for ten leave 16 - 10 = 6 scrolled off the left. Select-all below
  // starts from that offset, unlike the selection made on focus, which covers the hidden
  // characters too.
  field.KeyDown(kEnd, false, false);
  EXPECT_EQ(6, field.ScrollOffset());
  EXPECT_EQ(16, field.CaretIndex());
  field.KeyDown(0x41, false, true);  // Ctrl+A while scrolled
  EXPECT_EQ(u"6789abcdef", field.SelectedText());
  field.OnLoseFocus();
  EXPECT_EQ(0, field.ScrollOffset());
  EXPECT_FALSE(field.HasSelection());
}

TEST_F(EditFieldModelTest, TypingPastTheRightEdgeScrolls) {
  field.OnFocus();
  Type(u"0123456789ab");
  EXPECT_EQ(u"0123456789ab", field.Text());
  EXPECT_EQ(12, field.CaretIndex());
  // Twelve characters need two scrolled away, which puts the caret exactly at the right end of the
  // 70 pixels of text.
  EXPECT_EQ(2, field.ScrollOffset());
  EXPECT_EQ(u"23456789ab", field.ShownText());
  EXPECT_EQ(5 + 70, field.PlaceCaret());
  field.KeyDown(kHome, false, false);
  EXPECT_EQ(0, field.CaretIndex());
  EXPECT_EQ(5, field.PlaceCaret());
}

TEST_F(EditFieldModelTest, BackspaceAndDelete) {
  field.SetText(u"abcd");
  field.KeyDown(kEnd, false, false);
  field.KeyDown(kBack, false, false);
  EXPECT_EQ(u"abc", field.Text());
  field.KeyDown(kHome, false, false);
  // The result's changed flag must stay false when a key had nothing to delete, so a caller can
  // tell a real edit from a key press without effect.
  CEditFieldModel::Result r = field.KeyDown(kBack, false, false);  // at the start: nothing
  EXPECT_FALSE(r.changed);
  r = field.KeyDown(kDelete, false, false);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(u"bc", field.Text());
  // Delete removes a selection; Backspace only clears it and deletes before the caret.
  field.KeyDown(kEnd, true, false);
  field.KeyDown(kDelete, false, false);
  EXPECT_EQ(u"", field.Text());
  field.SetText(u"xyz");
  field.KeyDown(kEnd, false, false);
  // The caret moves from 3 to 2 with "z" selected. Backspace then removes "y", the character
  // before the caret, and the selected "z" survives.
  field.KeyDown(kLeft, true, false);
  field.KeyDown(kBack, false, false);
  EXPECT_EQ(u"xz", field.Text());
}

TEST_F(EditFieldModelTest, UndoRestoresStepByStepAndANewEditDropsTheUndoneSteps) {
  Type(u"abc");
  EXPECT_TRUE(field.Undo());
  EXPECT_EQ(u"ab", field.Text());
  EXPECT_EQ(2, field.CaretIndex());
  EXPECT_TRUE(field.Redo());
  EXPECT_EQ(u"abc", field.Text());
  EXPECT_FALSE(field.Redo());
  field.Undo();
  // Two of three steps are undone, leaving "a". Typing "Z" then discards the undone "b" and "c",
  // which is why Redo fails and the count is 2, not 4.
  field.Undo();
  EXPECT_EQ(u"a", field.Text());
  Type(u"Z");
  EXPECT_EQ(u"aZ", field.Text());
  EXPECT_FALSE(field.Redo());
  EXPECT_EQ(2, field.UndoCount());  // "a" and "Z"
  field.Undo();
  field.Undo();
  EXPECT_EQ(u"", field.Text());
  EXPECT_FALSE(field.Undo());
  // Ctrl+Z and Ctrl+Y reach the same steps.
  field.KeyDown(0x59, false, true);
  EXPECT_EQ(u"a", field.Text());
  field.KeyDown(0x5A, false, true);
  EXPECT_EQ(u"", field.Text());
}

// KeyDown and Char merely report a paste request in their result; the text goes in through a
// separate Paste call. Unlike typing, Paste leaves the caret in front of what it inserted.
TEST_F(EditFieldModelTest, PasteDropsLineBreaksAndLeavesTheCaret) {
  field.SetText(u"ab");
  field.KeyDown(kRight, false, false);
  EXPECT_TRUE(field.KeyDown(kInsert, true, false).paste);
  EXPECT_FALSE(field.KeyDown(kInsert, false, false).paste);
  EXPECT_TRUE(field.Char(0x16, false, true).paste);
  EXPECT_TRUE(field.Paste(u"1\r\n2"));
  EXPECT_EQ(u"a12b", field.Text());
  EXPECT_EQ(1, field.CaretIndex());
  EXPECT_FALSE(field.Paste(u"\r\n"));
  // One Undo takes out the whole "12", so a paste is a single step. The paste of nothing but line
  // breaks must not have recorded one, or this Undo would have left "a12b".
  field.Undo();
  EXPECT_EQ(u"ab", field.Text());
}

TEST_F(EditFieldModelTest, CopyCutAndControlCharacters) {
  field.SetText(u"hello world");
  EXPECT_FALSE(field.Char(0x03, false, true).copy);  // nothing selected
  field.KeyDown(kHome, false, false);
  field.KeyDown(kRight, true, true);  // Ctrl+Shift+Right: to the next word's start
  EXPECT_EQ(u"hello ", field.SelectedText());
  // The cut character just asks for a copy and leaves the text alone. CutSelection does the
  // removal, so the selected text has to be fetched before it is called.
  EXPECT_TRUE(field.Char(0x18, false, true).copy);
  EXPECT_TRUE(field.CutSelection());
  EXPECT_EQ(u"world", field.Text());
  // Windows delivers Backspace as a character as well as a key press. KeyDown already handles the
  // key, so Char must ignore the character or one press would act twice.
  for (char16_t c : {u'\b', u'\t', u'\n', u'\r', u'\x1b'}) EXPECT_FALSE(field.Char(c, false, true).changed);
  EXPECT_FALSE(field.Char(u'q', true, true).changed);   // with Ctrl held
  EXPECT_FALSE(field.Char(u'q', false, false).changed); // refused by the filter
  EXPECT_EQ(u"world", field.Text());
}

// The words start at 0, 4 and 9. Ctrl+Left jumps from one start to the previous one and crosses
// the double blank before "three" in a single press.
TEST_F(EditFieldModelTest, WordsMouseAndDoubleClick) {
  field.SetText(u"one two  three");
  field.KeyDown(kEnd, false, false);
  field.KeyDown(kLeft, false, true);
  EXPECT_EQ(9, field.CaretIndex());
  field.KeyDown(kLeft, false, true);
  EXPECT_EQ(4, field.CaretIndex());
  field.KeyDown(kLeft, false, true);
  EXPECT_EQ(0, field.CaretIndex());
  // A click at x = 17 lands after two characters (7 + 7 < 17 <= 21).
  field.ClickAt(17);
  EXPECT_EQ(2, field.CaretIndex());
  field.DragTo(36);  // after five characters
  // The click's position, 2, stays as the anchor. The drag to 36 gives index 5, since 35 < 36 <=
  // 42, so characters 2 to 4 are selected.
  EXPECT_EQ(u"e t", field.SelectedText());
  field.ClickAt(30);  // in "two"
  ASSERT_TRUE(field.SelectWordAtCaret());
  EXPECT_EQ(u"two", field.SelectedText());
  EXPECT_EQ(4, field.CaretIndex());
  field.ClickAt(56);  // the second of the two spaces
  ASSERT_TRUE(field.SelectWordAtCaret());
  EXPECT_EQ(u" ", field.SelectedText());
}

// SetText does not clamp the stored caret: it stays 5 in a text of two characters, and the old
// selection from 5 to 6 reads as empty. Code that uses the index must treat it as the end of the
// text, as Char does when it appends "!".
TEST_F(EditFieldModelTest, SetTextKeepsCaretAndHistoryAndShorterTextActsAsItsEnd) {
  Type(u"abcdef");
  field.KeyDown(kLeft, true, false);
  field.SetText(u"ab");
  EXPECT_EQ(5, field.CaretIndex());
  EXPECT_EQ(u"", field.SelectedText());
  int32_t from = -1, to = -1;
  EXPECT_FALSE(field.ShownSelection(&from, &to));
  field.Char(u'!', false, true);
  EXPECT_EQ(u"ab!", field.Text());
  // Six typed characters and the "!" make seven steps; SetText adds none.
  EXPECT_EQ(7, field.UndoCount());
}

// A "." passes unless the field is integer-only, even when the list lacks it. A "-" passes if
// negatives are allowed or the list names it. Character zero must be refused, so a search of the
// list must not match its terminator.
TEST(NumberEdit, FilterComparesWholeUnitsAndIgnoresCase) {
  CKeelString digits("0123456789");
  struct Case {
    char16_t ch;
    const char* allowed;
    bool integerOnly, negative, expected;
  };
  const Case cases[] = {
      {u'5', "0123456789", false, true, true},
      {u'x', "0123456789", false, true, false},
      {u'b', "0123456789B", false, true, true},  // case is ignored
      {u'.', "0123456789", false, true, true},
      {u'.', "0123456789", true, true, false},
      {u'-', "0123456789", false, true, true},
      {u'-', "0123456789", false, false, false},
      {u'-', "0123456789-", false, false, true},
      {(char16_t)0x0131, "0123456789", false, true, false},  // low byte 0x31 is "1"
      {(char16_t)0x4E32, "0123456789", false, true, false},  // low byte 0x32 is "2"
      {(char16_t)0xFF0E, "0123456789", false, true, false},  // low byte 0x0E, and no "."
      {0, "0123456789", false, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, IsNumberCharacterAllowed(c.ch, c.allowed, c.integerOnly, c.negative)) << (int)c.ch;
}

// Reading takes the leading number and gives 0 when there is none, so a half-typed "-" is not an
// error. Formatting without the negative flag shows the magnitude.
TEST(NumberEdit, ValuesReadAndShown) {
  EXPECT_EQ(12, ReadNumberInteger("12.75"));
  EXPECT_EQ(0, ReadNumberInteger("-"));
  EXPECT_EQ(0, ReadNumberInteger(""));
  EXPECT_EQ(-40, ReadNumberInteger("-40"));
  EXPECT_DOUBLE_EQ(12.75, ReadNumberDouble("12.75"));
  EXPECT_DOUBLE_EQ(0, ReadNumberDouble("abc"));
  EXPECT_STREQ("5", FormatNumberValue(-5, false).GetNarrowText());
  EXPECT_STREQ("-5", FormatNumberValue(-5, true).GetNarrowText());
  // The magnitude of INT32_MIN is one more than the largest int32_t, so it cannot be obtained by
  // negating within 32 bits.
  EXPECT_STREQ("2147483648", FormatNumberValue(INT32_MIN, false).GetNarrowText());
}

}  // namespace
