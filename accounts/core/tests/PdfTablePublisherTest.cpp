#include "accounts/core/PdfTablePublisher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "accounts/core/tests/PublishTestSupport.h"
#include "foundation/PathUtilities.h"
#include "platform/pdf/tests/PdfReadBack.h"

namespace {

using publishtest::LogFont;

class PdfTablePublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    if (!pdftest::ToolsAvailable()) GTEST_SKIP() << "qpdf and poppler are native tools";
    CreateFolderPath(Fonts());
    publishtest::WriteAll(Path("Fonts/Arial.ttf"), publishtest::ReadAll(pdftest::TrueTypeFont()));
    publishtest::WriteAll(Path("Fonts/DejaVuSans.ttf"), publishtest::ReadAll(pdftest::SecondTrueTypeFont()));
    m_texts.title = "Checking Ledger";
    m_texts.today = "12/18/2026";
  }
  std::string Path(const std::string& name) { return pdftest::FileIn(m_folder, name); }
  CKeelString Fonts() { return Path("Fonts/").c_str(); }

  // Publishes, checks the file with qpdf, and returns the result.
  PublishResult Publish(const CPublishTable& table, const std::string& path,
                        CPDFFontDataSource* source = nullptr, const CKeelString& fonts = CKeelString()) {
    CPDFInterface pdf(fonts.IsEmpty() ? Fonts() : fonts);
    CPdfTablePublisher publisher(table, m_texts, source);
    CKeelString message;
    PublishResult result = publisher.PublishToPDF(&pdf, path.c_str(), &message);
    if (result == PublishResult::kPublished) {
      std::string report;
      EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
    }
    m_message = message.IsEmpty() ? "" : message.GetNarrowText();
    return result;
  }

  TempFolder m_folder;
  PublishTexts m_texts;
  std::string m_message;
};

// Each page's words by page, and checks that hold on every page: the header titles, the page
// number at the foot, and no word of the table below the foot margin or over the number.
void CheckPages(const std::string& path, int* pages, std::map<int, std::vector<pdftest::Word>>* byPage) {
  std::vector<pdftest::Word> words = pdftest::Words(path);
  std::vector<pdftest::PageSize> sizes = pdftest::PageSizes(path);
  *pages = static_cast<int>(sizes.size());
  for (const pdftest::Word& w : words) (*byPage)[w.page].push_back(w);
  for (int p = 1; p <= *pages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const std::vector<pdftest::Word>& on = (*byPage)[p];
    ASSERT_GE(on.size(), 3u);
    double height = sizes[p - 1].height;
    const pdftest::Word& number = on[on.size() - 1];
    const pdftest::Word& label = on[on.size() - 2];
    EXPECT_EQ(label.text, "Page");
    EXPECT_EQ(number.text, std::to_string(p));
    EXPECT_NEAR(height - label.yMax, 18, 3.5);  // the baseline a quarter inch above the bottom edge
    int headers = 0;
    for (size_t i = 0; i + 2 < on.size(); ++i) {
      if (on[i].text == "Payee") ++headers;
      EXPECT_LT(on[i].yMax, label.yMin - 2) << on[i].text;  // clear of the page number
      // A quarter inch clear at each side, where a printer prints.
      EXPECT_GE(on[i].xMin, 17.5) << on[i].text;
      EXPECT_LE(on[i].xMax, sizes[p - 1].width - 17.5) << on[i].text;
    }
    EXPECT_EQ(headers, 1);
  }
}

TEST_F(PdfTablePublisherTest, PagesHoldEveryRowOnceWithHeaderAndNumber) {
  for (int rows : {1, 60, 10000}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    CPublishTableData table;
    publishtest::LedgerColumns(&table);
    table.SetShading(true);
    for (int i = 0; i < rows; ++i) table.AddRow(publishtest::LedgerRow(i));
    std::string path = Path("rows.pdf");
    ASSERT_EQ(Publish(table, path), PublishResult::kPublished) << m_message;
    int pages = 0;
    std::map<int, std::vector<pdftest::Word>> byPage;
    CheckPages(path, &pages, &byPage);
    EXPECT_EQ(pages, pdftest::PageCount(path));
    // Every payee once, in order, and the last page carries rows (no page of a header alone).
    int next = 0;
    for (int p = 1; p <= pages; ++p) {
      int onPage = 0;
      for (const pdftest::Word& w : byPage[p]) {
        if (w.text.rfind("Payee0", 0) != 0) continue;
        char expected[32];
        std::snprintf(expected, sizeof expected, "Payee%06d", next);
        ASSERT_EQ(w.text, expected);
        ++next;
        ++onPage;
      }
      EXPECT_GT(onPage, 0) << "page " << p;
    }
    EXPECT_EQ(next, rows);
    EXPECT_EQ(byPage[1][0].text, "Checking");  // the title on the first page only
    EXPECT_EQ(byPage[1][2].text, "As");        // and the "as of" subtitle
    if (pages > 1) {
      EXPECT_EQ(byPage[2][0].text, "Date");
    }
  }
}

TEST_F(PdfTablePublisherTest, RowsThatFillAPageExactlyStartNoEmptyPage) {
  // Around a page's capacity, one of the counts ends a page exactly.
  CPublishTableData table;
  publishtest::LedgerColumns(&table);
  for (int i = 0; i < 140; ++i) table.AddRow(publishtest::LedgerRow(i));
  std::string path = Path("capacity.pdf");
  ASSERT_EQ(Publish(table, path), PublishResult::kPublished);
  int pages = 0;
  std::map<int, std::vector<pdftest::Word>> byPage;
  CheckPages(path, &pages, &byPage);
  int firstPageRows = 0;
  for (const pdftest::Word& w : byPage[1]) firstPageRows += w.text.rfind("Payee0", 0) == 0;
  ASSERT_GT(firstPageRows, 20);
  for (int rows = firstPageRows - 1; rows <= firstPageRows + 1; ++rows) {
    CPublishTableData exact;
    publishtest::LedgerColumns(&exact);
    for (int i = 0; i < rows; ++i) exact.AddRow(publishtest::LedgerRow(i));
    ASSERT_EQ(Publish(exact, path), PublishResult::kPublished);
    EXPECT_EQ(pdftest::PageCount(path), rows <= firstPageRows ? 1 : 2) << rows << " rows";
  }
}

TEST_F(PdfTablePublisherTest, ARowTallerThanAPageIsSplitBetweenItsLines) {
  CPublishTableData table;
  publishtest::LedgerColumns(&table);
  table.AddRow(publishtest::LedgerRow(0));
  CPublishTableData::Cell date, memo, amount, balance, payee;
  for (int i = 0; i < 150; ++i) memo.lines.push_back(("Line" + std::to_string(i)).c_str());
  payee.lines = {"Tall"};
  table.AddRow({date, payee, memo, amount, balance});
  table.AddRow(publishtest::LedgerRow(2));
  std::string path = Path("tall.pdf");
  ASSERT_EQ(Publish(table, path), PublishResult::kPublished);
  int pages = 0;
  std::map<int, std::vector<pdftest::Word>> byPage;
  CheckPages(path, &pages, &byPage);
  EXPECT_GE(pages, 3);
  int next = 0;
  for (int p = 1; p <= pages; ++p) {
    for (const pdftest::Word& w : byPage[p]) {
      if (w.text.rfind("Line", 0) == 0) {
        EXPECT_EQ(w.text, "Line" + std::to_string(next));
        ++next;
      }
    }
  }
  EXPECT_EQ(next, 150);
  // The tall row starts on the first page, under the row before it.
  bool tallOnFirst = false;
  for (const pdftest::Word& w : byPage[1]) tallOnFirst |= w.text == "Tall";
  EXPECT_TRUE(tallOnFirst);
}

TEST_F(PdfTablePublisherTest, PageWidthFollowsTheTable) {
  struct Case {
    int columns;
    const char* cell;
  } cases[] = {{3, "ab"}, {12, "A much wider cell text here"}};
  for (const Case& k : cases) {
    CPublishTableData table;
    std::vector<CKeelString> texts;
    for (int c = 0; c < k.columns; ++c) {
      table.AddColumn(("C" + std::to_string(c)).c_str());
      texts.push_back(k.cell);
    }
    table.AddRow(texts);
    std::string path = Path("width.pdf");
    ASSERT_EQ(Publish(table, path), PublishResult::kPublished);
    CPDFInterface pdf(Fonts());
    pdf.SetFontSize(8);
    CPdfTablePublisher publisher(table, m_texts, nullptr);
    std::vector<double> widths;
    double tableWidth = publisher.GetPDFTableWidth(&pdf, &widths);
    double expectedWidth = std::max(595.0, tableWidth + 36);
    std::vector<pdftest::PageSize> sizes = pdftest::PageSizes(path);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NEAR(sizes[0].width, expectedWidth, 0.01);
    EXPECT_NEAR(sizes[0].height, expectedWidth * 842 / 595, 0.01);
    if (k.columns == 3) {
      EXPECT_EQ(sizes[0].width, 595);
    } else {
      EXPECT_GT(sizes[0].width, 900);
    }
  }
}

// A column is as wide as its widest line, not as its line with the most characters: "GREEN
// MARKET" is wider than "fill in line" and must not run into the next column.
TEST_F(PdfTablePublisherTest, ColumnsAreAsWideAsTheirWidestLine) {
  CPublishTableData table;
  table.AddColumn("P");
  table.AddColumn("Next");
  table.AddRow(std::vector<CKeelString>{"fill in line, little", "x"});
  CPublishTableData::Cell wrapped, next;
  wrapped.lines = {"i", "GREEN MARKET"};
  next.lines = {"Beside"};
  table.AddRow({wrapped, next});
  CKeelString accented;
  accented = u"\u00c9L\u00c9GANT \u00c9T\u00c9";  // wide text is measured, not summed
  table.AddRow(std::vector<CKeelString>{accented, "y"});
  CPDFInterface pdf(Fonts());
  pdf.SetFontSize(8);
  CPdfTablePublisher publisher(table, m_texts, nullptr);
  std::vector<double> widths;
  publisher.GetPDFTableWidth(&pdf, &widths);
  double widest = 0, h = 0, w = 0;
  for (const CKeelString& line : {CKeelString("fill in line, little"), CKeelString("GREEN MARKET"), accented}) {
    pdf.MeasureText(line, &w, &h);
    widest = std::max(widest, w);
  }
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_NEAR(widths[0], widest + 12, 0.001);

  // In the document the next column starts to the right of the widest line.
  std::string path = Path("widest.pdf");
  ASSERT_EQ(Publish(table, path), PublishResult::kPublished);
  double marketEnd = 0, besideStart = 0;
  for (const pdftest::Word& word : pdftest::Words(path)) {
    if (word.text == "MARKET") marketEnd = word.xMax;
    if (word.text == "Beside") besideStart = word.xMin;
  }
  EXPECT_GT(marketEnd, 0);
  EXPECT_GT(besideStart, marketEnd + 6);
}

// The list breaks a cell before the character that overflows its column, inside a word when it
// falls there; the document breaks it again between words, within the same column, and breaks
// only a word wider than the column.
TEST_F(PdfTablePublisherTest, WrappedCellsBreakBetweenWords) {
  CPublishTableData table;
  table.SetWrappedText(true);
  table.AddColumn("Payee");
  table.AddColumn("Next");
  auto add = [&](std::vector<CKeelString> lines, const char* text = "") {
    CPublishTableData::Cell cell, next;
    cell.lines = lines;
    cell.text = text;
    next.lines = {"Beside"};
    table.AddRow({cell, next});
  };
  add({"AUTOMATIC WITHDRAWAL, ELECTRIC BIL", "L"});
  add({"RETURNED CHECK FEE, CH", "ECK # 319 Ban", "k Machine"});
  add({"THROUGH 03/31/2", "011 ANNUAL"});
  add({"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", "KLMNOP"});
  // Too wide for the column once joined: the semicolon is where it breaks, not the overflow.
  add({"MMMMMMMMMM;WWWWWWWWW", "WWWWWWWWWW"});
  // Broken between words by the list, which dropped the blank: the cell's text keeps the words apart.
  add({"PAID BY", "CARD"}, "PAID BY CARD");
  std::string path = Path("words.pdf");
  ASSERT_EQ(Publish(table, path), PublishResult::kPublished);
  std::vector<std::string> texts;
  double besideStart = 1e9, payeeEnd = 0;
  for (const pdftest::Word& word : pdftest::Words(path)) {
    texts.push_back(word.text);
    if (word.text == "Beside") besideStart = std::min(besideStart, word.xMin);
    else if (word.text != "Next" && word.text != "Page" && word.xMin < 200) payeeEnd = std::max(payeeEnd, word.xMax);
  }
  auto has = [&](const char* text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
  for (const char* whole : {"BILL", "CHECK", "Bank", "03/31/2011", "MMMMMMMMMM;", "WWWWWWWWWWWWWWWWWWW", "CARD"}) {
    EXPECT_TRUE(has(whole)) << whole;
  }
  for (const char* piece : {"BIL", "L", "CH", "ECK", "Ban", "k", "03/31/2", "011", "BYCARD"}) {
    EXPECT_FALSE(has(piece)) << piece;
  }
  // The word wider than the column is broken where it overflows, and nothing runs into the next column.
  EXPECT_FALSE(has("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOP"));
  EXPECT_TRUE(has("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"));
  EXPECT_LT(payeeEnd, besideStart);
}

TEST_F(PdfTablePublisherTest, ColoursShadingSeparatorsAndCellFontsAppearAsDisplayed) {
  CPublishTableData table;
  publishtest::LedgerColumns(&table);
  table.SetShading(true);
  table.AddFont(LogFont("Liberation Sans"));
  table.AddFont(LogFont("DejaVu Sans", -28));
  for (int i = 0; i < 6; ++i) {
    CPublishTableData::Row& row = table.AddRow(publishtest::LedgerRow(i));
    row.startsGroup = i == 3;
    if (i == 1) row.cells[1].colour = PdfRgb(255, 0, 0);
    if (i == 4) row.cells[2].font = 1;
  }
  table.AddRow(publishtest::LedgerRow(6)).separatorColour = PdfRgb(0, 160, 0);
  publishtest::CFileFontData source;
  source.Add("Liberation Sans", pdftest::TrueTypeFont());
  source.Add("DejaVu Sans", pdftest::SecondTrueTypeFont());
  std::string path = Path("colours.pdf");
  ASSERT_EQ(Publish(table, path, &source), PublishResult::kPublished);
  EXPECT_LE(source.reads, 2);  // font data once per list font, not once per cell

  std::string fonts = pdftest::Fonts(path);
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  std::vector<pdftest::Word> words = pdftest::Words(path);
  std::map<std::string, pdftest::Word> at;
  for (const pdftest::Word& w : words) at[w.text] = w;
  ASSERT_TRUE(at.count("Payee000001") && at.count("Groceries") && at.count("Payee000004"));
  // The cell font of twice the screen height writes twice the row size.
  double plain = at["Payee000004"].yMax - at["Payee000004"].yMin;
  pdftest::Word big{};
  for (const pdftest::Word& w : words) {
    if (w.text == "Groceries" && std::fabs(w.yMin - at["Payee000004"].yMin) < 12) big = w;
  }
  EXPECT_NEAR(big.yMax - big.yMin, 2 * plain, plain * 0.5);

  pdftest::Image image = pdftest::Render(path, 1, 72, Path("colours"));
  ASSERT_GT(image.width, 0);
  const pdftest::Word& red = at["Payee000001"];
  EXPECT_GT(image.Count(int(red.xMin), int(red.yMin), int(red.xMax) + 1, int(red.yMax) + 1, 255, 0, 0, 90), 10);
  const pdftest::Word& grey = at["Payee000002"];
  EXPECT_EQ(image.Count(int(grey.xMin), int(grey.yMin), int(grey.xMax) + 1, int(grey.yMax) + 1, 255, 0, 0, 90), 0);
  // Odd rows are shaded green-grey, even rows white.
  const pdftest::Word& odd = at["Payee000001"];
  EXPECT_GT(image.Count(300, int(odd.yMin), 400, int(odd.yMax), 224, 239, 224, 3), 100);
  const pdftest::Word& even = at["Payee000002"];
  EXPECT_EQ(image.Count(300, int(even.yMin), 400, int(even.yMax), 224, 239, 224, 3), 0);
  // A blue group line above the fourth row, the row's own separator line above the seventh.
  const pdftest::Word& grouped = at["Payee000003"];
  EXPECT_GT(image.Count(0, int(at["Payee000002"].yMax), image.width, int(grouped.yMin), 0, 0, 215, 60), 200);
  const pdftest::Word& separated = at["Payee000006"];
  EXPECT_GT(image.Count(0, int(at["Payee000005"].yMax), image.width, int(separated.yMin), 0, 160, 0, 60), 200);
  // The header band.
  const pdftest::Word& header = at["Payee"];
  EXPECT_GT(image.Count(0, int(header.yMin), image.width, int(header.yMax), 250, 250, 250, 2), 1000);
}

// A system without any of the default font files and without the list's screen font as a file
// (a fresh installation) still publishes: the standard Helvetica carries the text, unembedded,
// and the document says which font it used.
TEST_F(PdfTablePublisherTest, WithoutAFontFileTheStandardFontCarriesTheText) {
  CPublishTableData table;
  publishtest::LedgerColumns(&table);
  table.AddRow(publishtest::LedgerRow(0));
  table.AddRow({"12/02/2026", "Caf\xe9 M\xfcller, Ltd", "", "$1,234.50", "$-9.99"});
  CreateFolderPath(Path("NoDefaults/").c_str());
  publishtest::WriteAll(Path("NoDefaults/LiberationSans-Regular.ttf"), publishtest::ReadAll(pdftest::TrueTypeFont()));
  std::string path = Path("standard.pdf");
  ASSERT_EQ(Publish(table, path, nullptr, Path("NoDefaults/").c_str()), PublishResult::kPublished);
  const std::string text = pdftest::Text(path);
  for (const char* shown : {"Checking Ledger", "Payee000000", "Caf\xc3\xa9 M\xc3\xbcller, Ltd", "$1,234.50", "$-9.99", "Page 1"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  }
  const std::string fonts = pdftest::Fonts(path);
  EXPECT_NE(fonts.find("Helvetica"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" yes "), std::string::npos) << fonts;  // nothing embedded
  const std::string info = pdftest::Run("pdfinfo " + pdftest::Quote(path));
  EXPECT_NE(info.find("Text font: Helvetica (standard PDF font, not embedded)"), std::string::npos) << info;
  // Lines fit their texts: the widths are Helvetica's, so a column holds its widest text.
  std::map<std::string, pdftest::Word> at;
  for (const pdftest::Word& w : pdftest::Words(path)) at[w.text] = w;
  ASSERT_EQ(1u, at.count("$1,234.50"));
  EXPECT_LT(at["$1,234.50"].xMax, at["$-9.99"].xMin);

  // The list's own screen font, found in the folder by its content, is taken before it.
  table.AddFont(LogFont("Liberation Sans"));
  publishtest::CFileFontData source;
  source.Add("Liberation Sans", pdftest::TrueTypeFont());
  ASSERT_EQ(Publish(table, path, &source, Path("NoDefaults/").c_str()), PublishResult::kPublished);
  EXPECT_NE(pdftest::Text(path).find("Payee000000"), std::string::npos);
  EXPECT_NE(pdftest::Run("pdfinfo " + pdftest::Quote(path)).find("(embedded from LiberationSans-Regular.ttf)"),
            std::string::npos);
}

// A file that cannot be written is reported with its path and why.
TEST_F(PdfTablePublisherTest, AFileThatCannotBeWrittenIsReportedWithTheReason) {
  CPublishTableData table;
  publishtest::LedgerColumns(&table);
  table.AddRow(publishtest::LedgerRow(0));
  EXPECT_EQ(Publish(CPublishTableData(), Path("empty.pdf")), PublishResult::kNothingToPublish);
  publishtest::WriteAll(Path("blocker"), {1});
  EXPECT_EQ(Publish(table, Path("blocker/x.pdf")), PublishResult::kFailed);
  EXPECT_EQ(0u, m_message.find("The publish of '")) << m_message;
  EXPECT_NE(m_message.find("blocker"), std::string::npos);
  const size_t reason = m_message.find(" failed.\n\n");
  ASSERT_NE(reason, std::string::npos) << m_message;
  EXPECT_GT(m_message.size(), reason + 12) << m_message;
}

}  // namespace
