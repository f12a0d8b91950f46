/*
 * Checks check printing at three levels: the GDI printer's drawing, its reports of device
 * failures, and the screening of a print request. The drawing test computes operations from a
 * layout and the device's capabilities, draws them into an enhanced metafile, then reads the
 * records back and compares them with those operations. That makes the computed operations the
 * expected values, so the test proves faithful drawing rather than particular coordinates.
 * Layout() supplies the same five positions to the drawing and request tests, upright or turned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/GdiCheckPrinter.h"
#include "accounts/tests/MetafileText.h"
#include "accounts/core/CheckPrintUtility.h"

namespace {

CCheckPrintFormat Layout(bool turned) {
  CCheckPrintFormat layout;
  CCheckPrintFormat::ParseEntry("10,2155,230", &layout.DatePosition);
  CCheckPrintFormat::ParseEntry("10,690,530", &layout.PayeePosition);
  CCheckPrintFormat::ParseEntry("10,2910,530", &layout.AmountPosition);
  CCheckPrintFormat::ParseEntry("10,230,700", &layout.WrittenAmountPosition);
  CCheckPrintFormat::ParseEntry("14,310,1180", &layout.MemoPosition);
  layout.VerticalOrientation = turned;
  return layout;
}

// The check's texts drawn into a metafile as on a printer page, read back record by record.
TEST(CheckPrinting, TextsLandWhereTheLayoutPutsThem) {
  for (bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "upright");
    // With no reference device and no file name, GDI records in memory using the display's
    // metrics, so no printer is needed.
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    CheckDeviceCaps caps = ReadCheckDeviceCaps(dc);
    ASSERT_GT(caps.pixelsPerInchY, 0);
    CheckTexts texts;
    texts.date = "12/18/2026";
    texts.payee = "John Doe";
    texts.amount = "1,234.56";
    texts.amountInWords = CCheckPrintUtility().GetAmountInWords("$1,234.56");
    texts.memo = "Rent";
    std::vector<CheckTextOperation> ops;
    ASSERT_EQ(ComputeCheckLayout(Layout(turned), caps, texts, &ops), CheckLayoutProblem::kNone);
    CGdiCheckPrinter printer(dc);
    for (const CheckTextOperation& op : ops) EXPECT_TRUE(printer.DrawText(op));
    // Closing ends the recording and invalidates dc, so the capabilities and all drawing must come
    // before it. The returned handle is owned here and has to be deleted.
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    ASSERT_NE(metafile, nullptr);
    const Recording recording = ReadMetafileTexts(metafile);
    DeleteEnhMetaFile(metafile);

    // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(recording.texts.size(), ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
      CKeelString expected(ops[i].text);
      std::string narrow = expected.GetNarrowText();
      // Widening char by char is enough because these sample texts are plain ASCII.
      EXPECT_EQ(recording.texts[i].text, std::wstring(narrow.begin(), narrow.end()));
      EXPECT_EQ(recording.texts[i].x, ops[i].x) << narrow;
      EXPECT_EQ(recording.texts[i].y, ops[i].y) << narrow;
      EXPECT_EQ(recording.texts[i].fontHeight, ops[i].fontHeight) << narrow;
      // GDI counts escapement in tenths of a degree, so 900 is a quarter turn.
      EXPECT_EQ(recording.texts[i].escapement, turned ? 900 : 0) << narrow;
    }
    EXPECT_EQ(recording.texts[3].text, L"One Thousand Two Hundred Thirty Four and 56/100");
  }
}

TEST(CheckPrinting, AFailedDeviceCallIsReported) {
  CGdiCheckPrinter none(nullptr);
  CheckTextOperation op;
  op.text = "x";
  op.fontHeight = -20;
  EXPECT_FALSE(none.DrawText(op));
  EXPECT_FALSE(none.StartDocument("Print Check 1"));
  // A device context that is gone refuses the text.
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  // Leaves dc holding a non-null but dead handle, a different failure from the null device above.
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  CGdiCheckPrinter gone(dc);
  EXPECT_FALSE(gone.DrawText(op));
  std::vector<CheckTextOperation> ops(1, op);
  EXPECT_FALSE(PrintCheckPage(&gone, "Print Check 1", ops));
}

}  // namespace

#include "accounts/CheckPrinting.h"

namespace {

// What is wrong with a request is known before any printer is asked for.
TEST(CheckPrinting, RequestsAreCheckedBeforeThePrintDialog) {
  CheckPrintRequest request;
  request.layout = Layout(false);
  request.checkNumber = 1025;
  request.texts.date = "12/18/2026";
  request.texts.payee = "John Doe";
  request.texts.amount = "5.00";
  request.texts.amountInWords = "Five and 00/100";
  CKeelString message;
  // kPrinted here means that no problem was found; nothing has been printed.
  EXPECT_EQ(CheckPrintRequestProblem(request, &message), CheckPrintOutcome::kPrinted);

  CheckPrintRequest noPayee = request;
  noPayee.texts.payee = "";
  // No print dialog is stubbed in this test, so each bad request must return before one opens. The
  // empty payee leaves two spaces in the message.
  EXPECT_EQ(PrintCheckWithDialog(nullptr, noPayee, &message), CheckPrintOutcome::kFailed);
  EXPECT_STREQ(message.GetNarrowText(), "The print of check 1025 to  failed.");

  CheckPrintRequest noAmount = request;
  noAmount.texts.amount = "";
  EXPECT_EQ(PrintCheckWithDialog(nullptr, noAmount, &message), CheckPrintOutcome::kNothingToPrint);
  CheckPrintRequest badLayout = request;
  // One unusable entry is enough to reject the whole layout, though the other four are intact.
  badLayout.layout.MemoPosition.FontSize = 0;
  EXPECT_EQ(PrintCheckWithDialog(nullptr, badLayout, &message), CheckPrintOutcome::kNothingToPrint);
}

}  // namespace
