/*
 * Checks the rules behind two dialogs: which buttons a message box shows, how its text wraps and
 * where its parts go, and when password entries are accepted. The message box tests and the test
 * of the password buttons only compare computed results with tables or fixed numbers. The last
 * test works on a copy of a database, and its steps build on each other: the password stored by
 * one is what the logins after it are checked against. The database is closed only for the last
 * two calls, to make their writes fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/tests/ModelTestDatabase.h"
#include "shell/core/MessageBoxRules.h"
#include "shell/core/PasswordRules.h"

namespace {

TEST(MessageBoxRulesTest, ButtonsAnswersAndEscape) {
  struct Case {
    uint32_t type;
    int32_t answers[3];  // 0: hidden
    // The answer to Esc need not belong to a shown button: a box with OK alone still gives 2,
    // while Yes/No without Cancel gives 7, the answer of No.
    int32_t escape;
    // Counted from 0, so kBoxDefaultButton3 gives 2 when three buttons are shown.
    int32_t defaultButton;
    uint32_t icon;
  } cases[] = {
      {kBoxOk, {1, 0, 0}, 2, 0, 1035},
      {kBoxOkCancel | kBoxIconQuestion, {1, 2, 0}, 2, 0, 1036},
      {kBoxYesNoCancel | kBoxIconExclamation | kBoxDefaultButton3, {6, 7, 2}, 2, 2, 1038},
      {kBoxYesNo | kBoxIconHand | kBoxDefaultButton2, {6, 7, 0}, 7, 1, 1037},
      {kBoxYesNo | kBoxDefaultButton3, {6, 7, 0}, 7, 0, 1035},  // no third button to default to
      {0x2 | kBoxIconInformation, {1, 0, 0}, 2, 0, 1035},       // other types: OK only
  };
  for (const Case& c : cases) {
    SMessageBoxButton buttons[3];
    GetMessageBoxButtons(c.type, buttons);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c.answers[i] != 0, buttons[i].shown) << c.type << " button " << i;
      if (buttons[i].shown) {
        // The answer of a hidden button is left unchecked; only the shown flag counts for it.
        EXPECT_EQ(c.answers[i], buttons[i].answer) << c.type;
      }
    }
    // Esc never confirms: never OK, never Yes.
    EXPECT_EQ(c.escape, GetMessageBoxEscapeAnswer(c.type)) << c.type;
    EXPECT_EQ(c.defaultButton, GetMessageBoxDefaultButton(c.type)) << c.type;
    EXPECT_EQ(c.icon, GetMessageBoxIconBitmap(c.type)) << c.type;
  }
  EXPECT_FALSE(MessageBoxNeedsWideFont(u"Ledgerine", u"Plain text"));
  EXPECT_TRUE(MessageBoxNeedsWideFont(u"Ledgerine", u"Caf\u00e9"));
}

// Every character 10 pixels wide.
int32_t Fixed(const char16_t*, int32_t length) { return length * 10; }

TEST(MessageBoxRulesTest, WrappingAndSize) {
  using Lines = std::vector<std::u16string>;
  EXPECT_EQ((Lines{u"one", u"", u"two"}), WrapMessageText(u"one\n\ntwo", 496, Fixed));
  // A line feed at the end opens no further line, but one at the start leaves an empty first line.
  // Tabs and carriage returns are dropped from the text.
  EXPECT_EQ((Lines{u"end"}), WrapMessageText(u"end\n", 496, Fixed));
  EXPECT_EQ((Lines{u"", u"x"}), WrapMessageText(u"\nx", 496, Fixed));
  EXPECT_EQ((Lines{u"ab"}), WrapMessageText(u"a\tb\r", 496, Fixed));
  // The width is reached at the character of index 4; the break goes back to the blank.
  EXPECT_EQ((Lines{u"abc ", u"defgh"}), WrapMessageText(u"abc defgh", 50, Fixed));
  // No blank: the breaking character stays on the upper line.
  EXPECT_EQ((Lines{u"abcde", u"fgh"}), WrapMessageText(u"abcdefgh", 50, Fixed));
  // The 50th character brings the line to 500 pixels, past 496, and stays on it for want of a
  // blank: 2000 / 50 gives 40 lines.
  const Lines long_ = WrapMessageText(std::u16string(2000, u'w'), 496, Fixed);
  ASSERT_EQ(40u, long_.size());
  EXPECT_EQ(50u, long_[0].size());

  // A text 13 high still takes 32, and a width of 100 gives 250 rather than 100 + 92. The larger
  // text below exceeds both minimums: 496 + 92 = 588.
  const SMessageBoxLayout small = ComputeMessageBoxSize(13, 100, 25);
  EXPECT_EQ(250, small.width);
  EXPECT_EQ(32 + 72 + 25, small.height);
  const SMessageBoxLayout wide = ComputeMessageBoxSize(130, 496, 25);
  EXPECT_EQ(588, wide.width);
  EXPECT_EQ(130 + 72 + 25, wide.height);

  int32_t lefts[3];
  int32_t top = 0;
  // Two buttons of 75 with a gap of 12 take 162, so centring in 300 starts at (300 - 162) / 2 =
  // 69, and the second follows at 69 + 87 = 156.
  PlaceMessageBoxButtons(300, 150, 75, 25, 2, lefts, &top);
  EXPECT_EQ(69, lefts[0]);
  EXPECT_EQ(156, lefts[1]);
  EXPECT_EQ(150 - 12 - 25, top);
}

TEST(PasswordRulesTest, ButtonsFollowTheEntries) {
  EXPECT_FALSE(IsLoginOkEnabled(""));
  EXPECT_TRUE(IsLoginOkEnabled("x"));
  struct Case {
    const char* a;
    const char* b;
    bool protection;
    bool enabled;
  } cases[] = {{"", "", false, true},         {"a", "b", false, true}, {"", "", true, false},
               {"secret", "", true, false},   {"secret", "Secret", true, false},
               {"secret", "secret", true, true}};
  // With protection off the entries do not matter; with it on they must be non-empty and equal,
  // including letter case.
  for (const Case& c : cases) {
    EXPECT_EQ(c.enabled, IsSetPasswordOkEnabled(c.a, c.b, c.protection)) << c.a << "/" << c.b;
  }
}

TEST(PasswordRulesTest, SetChangeLoginAndSwitchOff) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  EXPECT_EQ(kSetPasswordCancel, ApplySetPassword(nullptr, "a", "a", true));
  EXPECT_EQ(kLoginCancel, CheckLogin(nullptr, "a"));
  EXPECT_EQ(kSetPasswordIncomplete, ApplySetPassword(&t.db, "a", "", true));
  EXPECT_EQ(kSetPasswordMismatch, ApplySetPassword(&t.db, "a", "A", true));
  // Neither refused attempt may have stored anything.
  EXPECT_TRUE(t.db.GetPasswordHash().IsEmpty());

  // Typed text is UTF-16 and becomes UTF-8: two bytes for the a-umlaut, three for the euro sign.
  const CKeelString typed = PasswordFromTyped(u"p\u00e4ss\u20ac");
  EXPECT_EQ(std::string("p\xc3\xa4ss\xe2\x82\xac"), std::string(CKeelString(typed).GetNarrowText()));
  ASSERT_EQ(kSetPasswordUpdated, ApplySetPassword(&t.db, typed, typed, true));
  EXPECT_TRUE(t.db.IsSecurityEnabled());
  // The characters beyond ASCII count: the same letters without them do not log in.
  EXPECT_EQ(kLoginRefused, CheckLogin(&t.db, PasswordFromTyped(u"pss")));
  EXPECT_EQ(kLoginRefused, CheckLogin(&t.db, PasswordFromTyped(u"p\u00e4ss")));
  EXPECT_EQ(kLoginEmpty, CheckLogin(&t.db, ""));
  EXPECT_EQ(kLoginAccepted, CheckLogin(&t.db, typed));

  // Switching protection off ignores both entries, even when they differ, and clears the stored
  // hash.
  ASSERT_EQ(kSetPasswordDisabled, ApplySetPassword(&t.db, "ignored", "other", false));
  EXPECT_FALSE(t.db.IsSecurityEnabled());
  EXPECT_TRUE(t.db.GetPasswordHash().IsEmpty());

  // A write that fails is reported, never shown as success.
  t.db.Close();
  EXPECT_EQ(kSetPasswordFailed, ApplySetPassword(&t.db, "x", "x", true));
  EXPECT_EQ(kSetPasswordFailed, ApplySetPassword(&t.db, "", "", false));
}

}  // namespace
