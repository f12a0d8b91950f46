/*
 * Tests check printing without a printer. ConfiguredLayout and Texts supply the input,
 * ComputeCheckLayout turns them and the device measures into text operations, and PrintCheckPage
 * plays those operations into CFakePrinter, which records each call and can fail a chosen one. The
 * tests cover the geometry, the refusals, the rounding helper, the message texts and the order of
 * the printer calls.
 */
#include "accounts/core/CheckPrintLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/core/CheckPrintJob.h"

namespace {

CCheckPrintFormat ConfiguredLayout() {
  // The default configuration's positions.
  CCheckPrintFormat layout;
  // An entry reads font size, x, y: the date is 10 points at 2155, 230.
  CCheckPrintFormat::ParseEntry("10,2155,230", &layout.DatePosition);
  CCheckPrintFormat::ParseEntry("10,690,530", &layout.PayeePosition);
  CCheckPrintFormat::ParseEntry("10,2910,530", &layout.AmountPosition);
  CCheckPrintFormat::ParseEntry("10,230,700", &layout.WrittenAmountPosition);
  CCheckPrintFormat::ParseEntry("12,310,1180", &layout.MemoPosition);
  return layout;
}

// The memo is empty by default, which leaves four texts to print; the other four are always
// filled.
CheckTexts Texts(const char* memo = "") {
  CheckTexts t;
  t.date = "12/18/2026";
  t.payee = "John Doe";
  t.amount = "123.45";
  t.amountInWords = "One Hundred Twenty Three and 45/100";
  t.memo = memo;
  return t;
}

const CheckDeviceCaps kLetterAt300 = {2400, 300, 300, 75};  // 8 inches printable across

TEST(CheckPrintLayout, PlacesEveryTextFromTheDevicesMeasures) {
  struct Case {
    const char* what;
    double width;
    bool turned;
    CheckDeviceCaps caps;
    // Upright, the left edge is added to the configured x and y stays. Turned, the axes swap: x is
    // the band's start plus the configured y, and y is the check's length minus the configured x.
    // For the turned personal check the memo at 310, 1180 lands at 788 + 1180 = 1968 and 1800 -
    // 310 = 1490. An escapement of 900 is a quarter turn, counted in tenths of a degree as Windows
    // fonts do.
    int32_t dateX, dateY, memoX, memoY, escapement;
  } cases[] = {
      // 6 inches = 1800 pixels, centred: the left edge at 1200 - 900.
      {"upright personal check", 6.0, false, kLetterAt300, 300 + 2155, 230, 300 + 310, 1180, 0},
      // 8.5 inches = 2550 pixels is not narrower than the page: both margins come off.
      {"upright wide check", 8.5, false, kLetterAt300, 0 + 2155, 230, 0 + 310, 1180, 0},
      // Turned: a 2.75-inch band (825 pixels) centred at 1200 - 412, counted back from 1800.
      {"turned personal check", 6.0, true, kLetterAt300, 788 + 230, 1800 - 2155, 788 + 1180, 1800 - 310, 900},
      // Any other width: a 3.5-inch band (1050 pixels), counted back from 7.5 x 300.
      {"turned business check", 7.5, true, kLetterAt300, 675 + 230, 2250 - 2155, 675 + 1180, 2250 - 310, 900},
      {"upright at 600 dpi", 6.0, false, {4800, 600, 600, 100}, 600 + 2155, 230, 600 + 310, 1180, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCheckPrintFormat layout = ConfiguredLayout();
    layout.CheckWidth = c.width;
    layout.VerticalOrientation = c.turned;
    std::vector<CheckTextOperation> ops;
    ASSERT_EQ(ComputeCheckLayout(layout, c.caps, Texts("Rent"), &ops), CheckLayoutProblem::kNone);
    // An ASSERT, because the checks below index ops[0] and ops[4]; they also rely on the date
    // coming first and the memo last.
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[0].field, CheckField::kDate);
    EXPECT_EQ(ops[0].x, c.dateX);
    EXPECT_EQ(ops[0].y, c.dateY);
    EXPECT_EQ(ops[4].field, CheckField::kMemo);
    EXPECT_STREQ(ops[4].text.GetNarrowText(), "Rent");
    EXPECT_EQ(ops[4].x, c.memoX);
    EXPECT_EQ(ops[4].y, c.memoY);
    for (const CheckTextOperation& op : ops) EXPECT_EQ(op.escapement, c.escapement);
    // Points to device pixels, rounded: 10 pt at 300 dpi is 41.67, 12 pt is 50.
    EXPECT_EQ(ops[0].fontHeight, -CheckMulDiv(10, c.caps.pixelsPerInchY, 72));
    EXPECT_EQ(ops[4].fontHeight, -CheckMulDiv(12, c.caps.pixelsPerInchY, 72));
  }
  std::vector<CheckTextOperation> ops;
  ComputeCheckLayout(ConfiguredLayout(), kLetterAt300, Texts(), &ops);
  ASSERT_EQ(ops.size(), 4u);  // no memo, no memo text
  // 10 x 300 / 72 = 41.67 rounds to 42. The sign is negative because Windows reads a negative font
  // height as the character height rather than the cell height.
  EXPECT_EQ(ops[0].fontHeight, -42);
  EXPECT_EQ(ops[3].field, CheckField::kWrittenAmount);
}

TEST(CheckPrintLayout, RefusesWhatWouldPrintAWrongCheck) {
  std::vector<CheckTextOperation> ops;
  // Starts as a field that neither refusal below expects, so a call that left it unset would show.
  CheckField missing = CheckField::kMemo;
  CheckTexts noPayee = Texts();
  noPayee.payee = "";
  EXPECT_EQ(ComputeCheckLayout(ConfiguredLayout(), kLetterAt300, noPayee, &ops, &missing),
            CheckLayoutProblem::kMissingText);
  EXPECT_EQ(missing, CheckField::kPayee);
  EXPECT_TRUE(ops.empty());
  CheckTexts noWords = Texts();
  noWords.amountInWords = "";
  EXPECT_EQ(ComputeCheckLayout(ConfiguredLayout(), kLetterAt300, noWords, &ops, &missing),
            CheckLayoutProblem::kMissingText);
  EXPECT_EQ(missing, CheckField::kWrittenAmount);

  CCheckPrintFormat bad = ConfiguredLayout();
  // One point above 72, the largest size that the layout editor's tests accept.
  bad.PayeePosition.FontSize = 73;
  EXPECT_EQ(ComputeCheckLayout(bad, kLetterAt300, Texts(), &ops), CheckLayoutProblem::kInvalidLayout);
  bad = ConfiguredLayout();
  bad.CheckWidth = 0;
  EXPECT_EQ(ComputeCheckLayout(bad, kLetterAt300, Texts(), &ops), CheckLayoutProblem::kInvalidLayout);
  // No horizontal resolution: inches cannot be turned into pixels, so the device is at fault and
  // not the layout.
  EXPECT_EQ(ComputeCheckLayout(ConfiguredLayout(), CheckDeviceCaps{2400, 0, 300, 0}, Texts(), &ops),
            CheckLayoutProblem::kBadDevice);
  EXPECT_TRUE(ops.empty());
}

TEST(CheckPrintLayout, MulDivRoundsAsWindowsDoes) {
  struct Case {
    // Halves round away from zero: 1 x 1 / 2 gives 1 and 3 x 1 / -2 gives -2. A zero divisor and a
    // result beyond 32 bits both give -1, which is also the proper result of -1 x 1 / 2, so -1
    // alone does not prove a failure.
    int32_t a, b, c, result;
  } cases[] = {{10, 300, 72, 42}, {12, 96, 72, 16}, {1, 1, 2, 1},    {-1, 1, 2, -1}, {3, 1, -2, -2},
               {5, 0, 72, 0},     {1, 1, 0, -1},    {72, 600, 72, 600}, {INT32_MAX, 2, 1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(CheckMulDiv(c.a, c.b, c.c), c.result) << c.a << " " << c.b << " " << c.c;
  }
}

TEST(CheckPrintLayout, MessagesAreBounded) {
  std::string payee(10000, 'P');
  CKeelString message = FormatCheckPrintFailure("The print of check %ld to %s failed.", 1025, payee.c_str());
  std::string text = message.GetNarrowText();
  EXPECT_EQ(text.rfind("The print of check 1025 to PPP", 0), 0u);
  // The end of the message survives a payee of 10,000 letters, so it is the name that gets
  // shortened and not the finished text.
  EXPECT_EQ(text.substr(text.size() - 8), " failed.");
  EXPECT_LT(text.size(), 400u);
  EXPECT_STREQ(FormatCheckPrintFailure("The print of check %ld to %s failed.", 7, "").GetNarrowText(),
               "The print of check 7 to  failed.");
  EXPECT_STREQ(FormatCheckDocumentName("Print Check %ld", 1025).GetNarrowText(), "Print Check 1025");
}

// Records the calls and fails the one numbered failAt (from 1).
class CFakePrinter : public CCheckPrinter {
 public:
  // With failAt 0 no call fails, because the count is at least 1 by the time it is compared.
  explicit CFakePrinter(int failAt) : m_failAt(failAt) {}
  bool StartDocument(const CKeelString& name) override { return Call("start " + std::string(CKeelString(name).GetNarrowText())); }
  bool StartPage() override { return Call("page"); }
  bool DrawText(const CheckTextOperation& op) override { return Call("text " + std::string(CKeelString(op.text).GetNarrowText())); }
  bool EndPage() override { return Call("end page"); }
  bool EndDocument() override { return Call("end"); }
  // Recorded directly and not through Call, so an abort cannot be the failing step, though it
  // still adds to the number of calls.
  void AbortDocument() override { calls.push_back("abort"); }
  std::vector<std::string> calls;

 private:
  bool Call(const std::string& what) {
    // Recorded before the comparison, so the failing call itself appears in the list.
    calls.push_back(what);
    return static_cast<int>(calls.size()) != m_failAt;
  }
  int m_failAt;
};

TEST(CheckPrintJob, EveryCallIsCheckedAndAFailureAbortsTheDocument) {
  std::vector<CheckTextOperation> ops;
  ASSERT_EQ(ComputeCheckLayout(ConfiguredLayout(), kLetterAt300, Texts(), &ops), CheckLayoutProblem::kNone);
  CFakePrinter good(0);
  EXPECT_TRUE(PrintCheckPage(&good, "Print Check 12", ops));
  EXPECT_EQ(good.calls, (std::vector<std::string>{"start Print Check 12", "page", "text 12/18/2026",
                                                  "text John Doe", "text 123.45",
                                                  "text One Hundred Twenty Three and 45/100",
                                                  "end page", "end"}));
  // The eight calls of the good run set the loop's range, so each of them fails once.
  const int calls = static_cast<int>(good.calls.size());
  for (int failAt = 1; failAt <= calls; ++failAt) {
    SCOPED_TRACE(good.calls[failAt - 1]);
    CFakePrinter printer(failAt);
    EXPECT_FALSE(PrintCheckPage(&printer, "Print Check 12", ops));
    // If the start fails there is no document to abort and one call is recorded. If the third call
    // fails, the list holds start, page, text and abort: four calls.
    ASSERT_EQ(static_cast<int>(printer.calls.size()), failAt + (failAt > 1 ? 1 : 0));
    if (failAt > 1) {
      EXPECT_EQ(printer.calls.back(), "abort");  // nothing after the failure but the abort
    }
  }
  CFakePrinter unused(0);
  // A page without texts is refused before the printer is touched.
  EXPECT_FALSE(PrintCheckPage(&unused, "x", {}));
  EXPECT_TRUE(unused.calls.empty());
}

}  // namespace
