// The account ledger's publishing and check printing under Wine: Publish to PDF and CSV through
// the save dialog (the file written, opened, or the reason it could not be), and Print Check
// through the memo dialog and the print dialog onto a metafile.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/CheckPrinting.h"
#include "accounts/GdiCheckPrinter.h"
#include "accounts/core/PDFInterface.h"
#include "accounts/tests/LedgerWindowsFixture.h"
#include "accounts/tests/MetafileText.h"
#include "accounts/tests/UnixTools.h"
#include "foundation/DateFormat.h"
#include "platform/framework/ModalSeams.h"
#include "resources/ledger_resource.h"
#include "resources/publish_resource.h"
#include "resources/resource.h"
#include "shell/tests/ModalDriver.h"

namespace {

using namespace ledger_windows;

// The save dialog and the shell's open answered by the test; both are cleared again at the end.
struct PublishSeams {
  explicit PublishSeams(const std::string& chosen) {
    AfxModalSeams().saveFileDialog = [this, chosen](OPENFILENAMEA* ofn) {
      title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
      filter = ofn->lpstrFilter ? ofn->lpstrFilter : "";
      if (chosen.empty()) return false;
      lstrcpynA(ofn->lpstrFile, chosen.c_str(), (int)ofn->nMaxFile);
      return true;
    };
    AfxModalSeams().shellOpen = [this](const char* target, HWND) {
      opened = target;
      return true;
    };
  }
  ~PublishSeams() { ResetModalSeams(); }
  std::string title, filter, opened;
};

TEST_F(LedgerWindowsTest, PublishToPdfWritesTheShownRowsAndOpensTheFile) {
  const std::string chosen = folder + "ledger";  // the dialog adds the extension
  PublishSeams seams(chosen);
  List().SendMessage(WM_COMMAND, ID_PUBLISH_PDF, 0);
  EXPECT_EQ("Publish to PDF", seams.title);
  EXPECT_EQ("PDF Files", seams.filter);
  const std::string path = chosen + ".pdf";
  ASSERT_EQ(path, seams.opened);
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(path.c_str()));
  const std::string file = unixtools::UnixPath(path);
  int status = -1;
  const std::string check = unixtools::Run(scratch.Root(), "qpdf --check '" + file + "'", &status);
  EXPECT_EQ(0, status) << check;
  EXPECT_NE(std::string::npos, check.find("No syntax or stream encoding errors")) << check;
  const std::string text = unixtools::Run(scratch.Root(), "pdftotext -q -layout '" + file + "' -", &status);
  ASSERT_EQ(0, status) << text;
  const std::string today = Text(FormatDate(GetCurrentFileTime(), false, false));
  for (const std::string& expected : {std::string("Checking"), "As of " + today, std::string("Check/Type"),
                                      std::string("Balance"), std::string("Acme Payroll"), std::string("Green Market"),
                                      std::string("$84.17"), std::string("$915.83"), std::string("cable"),
                                      std::string("Page 1")}) {
    EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
  }
  // Rows stand in the list's order.
  EXPECT_LT(text.find("Acme Payroll"), text.find("$915.83"));
  EXPECT_LT(text.find("$915.83"), text.find("$800.00"));
}

// On a machine whose fonts folder holds none of the fonts the PDF looks for, and not the list's
// own font either (a fresh installation), the ledger still publishes: in the standard Helvetica,
// which the document names, with its text readable.
TEST_F(LedgerWindowsTest, PublishToPdfWithoutAnyFontFileWritesTheStandardFont) {
  const std::string fonts = folder + "NoFonts\\";
  ASSERT_TRUE(::CreateDirectoryA(fonts.c_str(), nullptr));
  CPDFInterface::TEST_SetSystemFontsFolder(fonts.c_str());
  const std::string chosen = folder + "bare.pdf";
  {
    PublishSeams seams(chosen);
    List().SendMessage(WM_COMMAND, ID_PUBLISH_PDF, 0);
    EXPECT_EQ(chosen, seams.opened);
  }
  CPDFInterface::TEST_SetSystemFontsFolder(CKeelString());
  const std::string file = unixtools::UnixPath(chosen);
  int status = -1;
  const std::string check = unixtools::Run(scratch.Root(), "qpdf --check '" + file + "'", &status);
  EXPECT_EQ(0, status) << check;
  const std::string text = unixtools::Run(scratch.Root(), "pdftotext -q -layout '" + file + "' -", &status);
  ASSERT_EQ(0, status) << text;
  for (const char* expected : {"Checking", "Check/Type", "Acme Payroll", "Green Market", "$84.17", "$915.83", "Page 1"}) {
    EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
  }
  const std::string info = unixtools::Run(scratch.Root(), "pdfinfo '" + file + "'", &status);
  EXPECT_NE(std::string::npos, info.find("Text font: Helvetica (standard PDF font, not embedded)")) << info;
}

TEST_F(LedgerWindowsTest, PublishToCsvWritesTheRowsAndReportsAFileThatCannotBeMade) {
  {
    PublishSeams seams(folder + "ledger.CSV");
    List().SendMessage(WM_COMMAND, ID_PUBLISH_CSV, 0);
    EXPECT_EQ("Publish to CSV", seams.title);
    EXPECT_EQ("CSV Files", seams.filter);
    ASSERT_EQ(folder + "ledger.CSV", seams.opened);
    const std::string today = Text(FormatDate(GetCurrentFileTime(), false, false));
    const int ebay = FindRow("eBay");
    ASSERT_GE(ebay, 0);
    const std::string csv = unixtools::ReadText(seams.opened);
    const std::string head = ",,,Checking\r\n,,,As of " + today + "\r\n\r\n" +
                             "Index,Date,Check/Type,Payee,Category,Memo,Payment,Deposit,Balance\r\n";
    EXPECT_EQ(head, csv.substr(0, head.size()));
    const std::string row = Cell(ebay, 0) + "," + Cell(ebay, 1) + ",EFT,eBay,,cable,15.83,,900.00\r\n";
    EXPECT_NE(std::string::npos, csv.find(row)) << csv;
    int lines = 0;
    for (char c : csv) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(4 + List().GetDisplayRowCount(), lines);
  }
  {
    // Cancel: nothing written, nothing opened, nothing said.
    PublishSeams seams("");
    List().SendMessage(WM_COMMAND, ID_PUBLISH_CSV, 0);
    EXPECT_EQ("", seams.opened);
  }
  {
    // A folder stands where the file should go.
    ASSERT_TRUE(::CreateDirectoryA((folder + "taken.csv").c_str(), nullptr));
    PublishSeams seams(folder + "taken.csv");
    std::string message;
    gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_PUBLISH_CSV, 0); },
                    [&] { message = ReadMessageBoxAndPressOk(); });
    EXPECT_EQ("The publish of '" + folder + "taken.csv' failed.\n\nAccess to the file was denied.", message);
    EXPECT_EQ("", seams.opened);
  }
}

// The print dialog answered with a metafile in the test's folder, as a printer's device context.
struct PrintSeams {
  explicit PrintSeams(const std::string& path) {
    AfxModalSeams().printDialog = [this, path](PRINTDLGA* dialog) {
      ++shown;
      flags = dialog->Flags;
      dialog->hDC = ::CreateEnhMetaFileA(nullptr, path.c_str(), nullptr, "Ledgerine\0Check\0");
      return dialog->hDC != nullptr;
    };
  }
  ~PrintSeams() {
    ResetModalSeams();
    CheckPrinterSeam() = nullptr;
  }
  int shown = 0;
  DWORD flags = 0;
};

// Windows starts no document on a metafile: this printer draws the texts there through the
// device's own printer and records the document's calls.
class CMetafileCheckPrinter : public CCheckPrinter {
 public:
  CMetafileCheckPrinter(HDC dc, std::vector<std::string>* calls) : m_device(dc), m_calls(calls) {}
  bool StartDocument(const CKeelString& name) override {
    m_calls->push_back("start " + Text(name));
    return true;
  }
  bool StartPage() override {
    m_calls->push_back("page");
    return true;
  }
  bool DrawText(const CheckTextOperation& operation) override { return m_device.DrawText(operation); }
  bool EndPage() override {
    m_calls->push_back("end page");
    return true;
  }
  bool EndDocument() override {
    m_calls->push_back("end");
    return true;
  }
  void AbortDocument() override { m_calls->push_back("abort"); }

 private:
  CGdiCheckPrinter m_device;
  std::vector<std::string>* m_calls;
};

void TypeMemoAndPressOk(const char* memo) {
  HWND dialog = WaitForDialog("Specify Check Memo");
  ASSERT_NE(nullptr, dialog);
  if (memo[0] != '\0') gui::TypeText(::GetDlgItem(dialog, IDC_CHECK_MEMO), memo);
  PressOk(dialog);
}

TEST_F(LedgerWindowsTest, PrintCheckAsksForTheMemoAndDrawsTheSelectedPayment) {
  const int row = FindRow("Green Market");
  ASSERT_GE(row, 0);
  ASSERT_EQ("101", Cell(row, 2));
  SelectOnly(row);
  ASSERT_TRUE(List().CanPrintCheck());
  CMenu menu;
  CMenu* popup = nullptr;
  ASSERT_TRUE(BuildLedgerContextMenu(&List(), &menu, &popup));
  EXPECT_EQ(0u, popup->GetMenuState(ID_PRINT_CHECK, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
  CCheckPrintFormat layout;
  ASSERT_TRUE(frame.GetDatabase()->LoadCheckFormat(checking, &layout));
  ASSERT_TRUE(layout.IsValid());

  const std::string path = folder + "check.emf";
  PrintSeams seams(path);
  std::vector<std::string> calls;
  CheckPrinterSeam() = [&](HDC dc) { return std::unique_ptr<CCheckPrinter>(new CMetafileCheckPrinter(dc, &calls)); };
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_PRINT_CHECK, 0); }, [] { TypeMemoAndPressOk("Rent"); });
  ASSERT_EQ(1, seams.shown);
  EXPECT_EQ((DWORD)(PD_RETURNDC | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_NONETWORKBUTTON | PD_USEDEVMODECOPIESANDCOLLATE),
            seams.flags);
  EXPECT_EQ((std::vector<std::string>{"start Print Check 101", "page", "end page", "end"}), calls);

  HENHMETAFILE metafile = ::GetEnhMetaFileA(path.c_str());
  ASSERT_NE(nullptr, metafile);
  const Recording recording = ReadMetafileTexts(metafile);
  ::DeleteEnhMetaFile(metafile);
  HDC screen = ::GetDC(nullptr);
  const int left = ::GetDeviceCaps(screen, HORZRES) / 2 - (int)(::GetDeviceCaps(screen, LOGPIXELSX) * layout.CheckWidth) / 2;
  const int pointsToPixels = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  const std::string date = Cell(row, 1);
  struct Expected {
    std::wstring text;
    const CCheckPrintFormatEntry& at;
  } expected[] = {
      {std::wstring(date.begin(), date.end()), layout.DatePosition},
      {L"Green Market", layout.PayeePosition},
      {L"84.17", layout.AmountPosition},
      {L"Eighty Four and 17/100", layout.WrittenAmountPosition},
      {L"Rent", layout.MemoPosition},
  };
  ASSERT_EQ(5u, recording.texts.size());
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(expected[i].text, recording.texts[i].text);
    EXPECT_EQ(left + expected[i].at.X, recording.texts[i].x) << i;
    EXPECT_EQ(expected[i].at.Y, recording.texts[i].y) << i;
    EXPECT_EQ(-::MulDiv(expected[i].at.FontSize, pointsToPixels, 72), recording.texts[i].fontHeight) << i;
  }

  // Cancel in the memo dialog: no print dialog.
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_PRINT_CHECK, 0); },
                  [] {
                    HWND dialog = WaitForDialog("Specify Check Memo");
                    ASSERT_NE(nullptr, dialog);
                    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                  });
  EXPECT_EQ(1, seams.shown);
}

TEST_F(LedgerWindowsTest, PrintCheckReportsADeviceThatRefusesTheDocument) {
  // The device's own printer on a metafile: Windows refuses to start a document there, which
  // stands for a printer that fails.
  SelectOnly(FindRow("Green Market"));
  PrintSeams seams(folder + "refused.emf");
  // The message box opens after the memo dialog has closed: a driver thread answers both with
  // real input while this thread runs their loops.
  std::string message;
  bool memoClosed = false;
  const DWORD thread = ::GetCurrentThreadId();
  const modal::MessageBoxReader reader;
  modal::WhileDriving(
      [&] {
        HWND memo = modal::WaitForDialog(thread, "Specify Check Memo");
        if (memo == nullptr) return;
        modal::ClickControl(memo, IDOK);
        memoClosed = modal::WaitGone(memo);
        HWND box = modal::WaitForDialog(thread, nullptr, memo);
        if (box == nullptr) return;
        message = reader.Read(box);
        modal::ClickButton(box, "OK");
      },
      [&] { return List().SendMessage(WM_COMMAND, ID_PRINT_CHECK, 0); });
  EXPECT_TRUE(memoClosed);
  EXPECT_EQ(1, seams.shown);
  EXPECT_EQ("The print of check 101 to Green Market failed.", message);
}

}  // namespace
