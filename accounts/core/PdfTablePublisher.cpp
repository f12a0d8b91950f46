/*
 * Lays out a table as a PDF: title and subtitle on the first page, a column header and a page
 * number on every finished page, and rows that may run across pages. PublishToPDF drives the rest:
 * it settles a font, starts the document, measures the columns, sizes the page to the table, then
 * walks the rows and splits or moves them by the room left. A Page carries the drawing position
 * through StartPage, WriteRowLines and FinishPage. The column widths and character metrics kept in
 * members are taken at the row font size and must exist before the first page starts.
 */
#include "accounts/core/PdfTablePublisher.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

const double CPdfTablePublisher::kLeastPageWidth = 595;
// Page height over page width; the least width of 595 gives a height of 842 points.
const double CPdfTablePublisher::kPageProportion = 1.4151260504201681;
const double CPdfTablePublisher::kRowFontSize = 8.0;
const double CPdfTablePublisher::kScreenRowHeight = 14;
const uint32_t CPdfTablePublisher::kTextColour = 40 | (40 << 8) | (40 << 16);

namespace {

// A quarter of an inch at each side and under the page number: what printers can print, so a
// printed page keeps its first column, its balance and its number.
const double kSideMargin = 18;
const double kTableGap = 2 * kSideMargin;  // added to the table width for the page width
const double kColumnPadding = 12;   // added to every measured column width
const double kMargin = 10;          // top margin of every page
const double kTitleSize = 16.0;
const double kSubtitleSize = 10.0;
const double kLineGap = 6;          // below every text line
const uint32_t kHeaderFill = 250 | (250 << 8) | (250 << 16);
const uint32_t kHeaderLine = 150 | (150 << 8) | (150 << 16);
const uint32_t kGroupLine = 0 | (0 << 8) | (215 << 16);
const uint32_t kEvenShade = 255 | (255 << 8) | (255 << 16);
const uint32_t kOddShade = 224 | (239 << 8) | (224 << 16);

double Measure(CPDFInterface* pdf, const CKeelString& text, double* height = nullptr) {
  double w = 0, h = 0;
  pdf->MeasureText(text, &w, &h);
  if (height) *height = h;
  return w;
}

}  // namespace

// The page being filled. y is the baseline of the next line, measured from the bottom of the page,
// and falls as lines are written. context is null between FinishPage and the next successful
// StartPage. rowsOnPage counts the pieces drawn by WriteRowLines, so a row continued from the page
// before counts here too.
struct CPdfTablePublisher::Page {
  CPdfContentContext* context = nullptr;
  double y = 0;
  int32_t number = 0;
  int32_t rowsOnPage = 0;
};

CPdfTablePublisher::CPdfTablePublisher(const CPublishTable& table, const PublishTexts& texts,
                                       CPDFFontDataSource* fontData)
    : m_table(table), m_texts(texts), m_fontData(fontData) {}

// Builds a table with two entries per ASCII code c: its advance at 2 * c and a height at 2 * c +
// 1. The advance is the width of "WcW" less that of "WW"; the height is that of the whole "WcW",
// not of c alone. Codes outside 32 to 126 stay 0. The figures hold only for the font and size that
// are current at the call.
std::vector<double> CPdfTablePublisher::ComputePDFColumnWidths(CPDFInterface* pdf) {
  std::vector<double> metrics;
  if (!pdf || !pdf->GetCurrentFont()) return metrics;
  metrics.assign(256, 0.0);
  double pair = Measure(pdf, "WW");
  for (int c = 32; c < 127; ++c) {
    char text[4] = {'W', static_cast<char>(c), 'W', 0};
    double height = 0;
    metrics[2 * c] = Measure(pdf, text, &height) - pair;
    metrics[2 * c + 1] = height;
  }
  return metrics;
}

double CPdfTablePublisher::GetTextMaxGlyphExtent(const CKeelString& text,
                                                 const std::vector<double>& metrics) {
  if (text.IsEmpty() || metrics.size() < 256) return 0;
  double extent = 0;
  int32_t n = text.GetLength();
  const char* narrow = text.IsWide() ? nullptr : text.GetBuffer();
  const char16_t* wide = text.IsWide() ? reinterpret_cast<const char16_t*>(text.GetBuffer()) : nullptr;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t c = wide ? wide[i] : static_cast<uint8_t>(narrow[i]);
    // The table's last index is 2 * 127 + 1 = 255, so larger codes must not reach it.
    if (c < 128) extent = std::max(extent, metrics[2 * c + 1]);
  }
  return extent;
}

double CPdfTablePublisher::GetPDFTableWidth(CPDFInterface* pdf, std::vector<double>* widths) const {
  int32_t columns = m_table.GetColumnCount();
  widths->assign(static_cast<size_t>(columns), 0.0);
  for (int32_t c = 0; c < columns; ++c) (*widths)[c] = Measure(pdf, m_table.GetColumnTitle(c));
  // Every line is measured: the line with the most characters is not the widest one when it is
  // made of narrow letters, and a wider line would then run into the next column.
  const std::vector<double> metrics = ComputePDFColumnWidths(pdf);
  CKeelString line;
  for (int32_t r = 0; r < m_table.GetRowCount(); ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      int32_t lines = m_table.GetLineCount(r, c);
      for (int32_t l = 0; l < lines; ++l) {
        const CKeelString* held = m_table.PeekCellLine(r, c, l);
        line = held ? *held : m_table.GetCellLine(r, c, l);
        CleanCellText(&line);
        (*widths)[c] = std::max((*widths)[c], LineWidth(pdf, line, metrics));
      }
    }
  }
  double sum = 0;
  for (double& w : *widths) {
    w += kColumnPadding;
    sum += w;
  }
  return sum;
}

double CPdfTablePublisher::LineWidth(CPDFInterface* pdf, const CKeelString& line,
                                     const std::vector<double>& metrics) {
  int32_t n = line.GetLength();
  if (n == 0) return 0;
  if (line.IsWide() || metrics.size() < 256) return Measure(pdf, line);
  // Text is measured without kerning, so a line of printable ASCII is the sum of its advances.
  const char* s = line.GetBuffer();
  double width = 0;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    // The table holds 0 for such a character, so the sum so far is dropped and the whole line is
    // measured.
    if (c < 32 || c > 126) return Measure(pdf, line);
    width += metrics[2 * c];
  }
  return width;
}

namespace {

char16_t UnitAt(const CKeelString& text, int32_t i) {
  if (text.IsWide()) return reinterpret_cast<const char16_t*>(text.GetBuffer())[i];
  return static_cast<uint8_t>(text.GetBuffer()[i]);
}

bool IsBlankAt(const CKeelString& text, int32_t i) { return UnitAt(text, i) == u' '; }

// A line may end after these as after a blank, as the list breaks its lines ("WITHDRAWAL;",
// "7-", "03/").
bool BreaksAfter(const CKeelString& text, int32_t i) {
  const char16_t c = UnitAt(text, i);
  return c == u'-' || c == u'/' || c == u';';
}

}  // namespace

// Refills a cell's text into lines that fit the width. Each round of the outer loop skips blanks,
// takes as many pieces as fit and makes one line of them. A piece is a word with the blanks before
// it, or the part of a word up to a breaking character, so "03/15" may become "03/" and "15". Text
// made of blanks alone gives no lines.
std::vector<CKeelString> CPdfTablePublisher::BreakBetweenWords(CPDFInterface* pdf, const CKeelString& text,
                                                               double width,
                                                               const std::vector<double>& metrics) {
  const int32_t n = text.GetLength();
  auto fits = [&](int32_t first, int32_t end) {
    return LineWidth(pdf, text.Substring(first, end - 1), metrics) <= width;
  };
  std::vector<CKeelString> broken;
  int32_t start = 0;
  while (start < n) {
    while (start < n && IsBlankAt(text, start)) ++start;
    if (start >= n) break;
    // The line takes whole words while they fit.
    int32_t end = -1;
    for (int32_t i = start; i < n;) {
      int32_t j = i;
      while (j < n && IsBlankAt(text, j)) ++j;
      while (j < n && !IsBlankAt(text, j)) {
        // The increment keeps the breaking character on the line it ends.
        if (BreaksAfter(text, j++)) break;
      }
      if (!fits(start, j)) break;
      end = j;
      i = j;
    }
    // Taking at least one character moves start forward, so the outer loop ends even when the
    // width is smaller than a single character. With room for five, "ABCDEFGH" gives "ABCDE", and
    // "FGH" begins the next line.
    if (end < 0) {
      // Its first word alone is too wide: the characters that fit, at least one.
      end = start + 1;
      while (end < n && !IsBlankAt(text, end) && fits(start, end + 1)) ++end;
    }
    broken.push_back(text.Substring(start, end - 1));
    start = end;
  }
  return broken;
}

bool CPdfTablePublisher::PublishPDFTitle(CPDFInterface* pdf, CPdfContentContext* context,
                                         double* y) const {
  PdfRectangle box = pdf->GetMediaBox();
  pdf->SetFontSize(kTitleSize);
  *y = box.top - (kTitleSize + kMargin);
  pdf->SetTextColour(kTextColour);
  double height = 0;
  double width = Measure(pdf, m_texts.title, &height);
  bool ok = m_texts.title.IsEmpty() || pdf->WriteText(m_texts.title, context, (box.right - width) / 2, *y);
  *y -= height + kLineGap;
  pdf->SetFontSize(kSubtitleSize);
  CKeelString subtitle = PublishSubtitle(m_texts);
  width = Measure(pdf, subtitle, &height);
  ok = pdf->WriteText(subtitle, context, (box.right - width) / 2, *y) && ok;
  *y -= height + kLineGap;
  return ok;
}

// Draws a band h + 10 high across the page with the titles in it, and leaves y 12 points below the
// band as the first row's baseline. FreshPageLines repeats this sum as the row height plus 22, so
// the two must change together.
bool CPdfTablePublisher::PublishPDFColumnHeader(CPDFInterface* pdf, CPdfContentContext* context,
                                                double* y, const std::vector<double>& widths) const {
  PdfRectangle box = pdf->GetMediaBox();
  pdf->SetFontSize(kRowFontSize);
  pdf->SetTextColour(kTextColour);
  double h = 0;
  Measure(pdf, "W", &h);
  double top = *y;
  double bottom = top - (h + 10);
  pdf->DrawRectangle(box.left, top, box.right, bottom, kHeaderFill, 1.0, context, true);
  pdf->DrawLine(box.left, top, box.right, top, kHeaderLine, 0.5, context);
  pdf->DrawLine(box.left, bottom, box.right, bottom, kHeaderLine, 0.5, context);
  double x = kSideMargin;
  bool ok = true;
  for (int32_t c = 0; c < m_table.GetColumnCount() && c < static_cast<int32_t>(widths.size()); ++c) {
    CKeelString title = m_table.GetColumnTitle(c);
    if (!title.IsEmpty()) {
      double w = Measure(pdf, title);
      double at = x;
      // The padding stays to the right of the text: in a column that begins at 18 and is 82 wide,
      // a title 40 wide starts at 18 + 82 - 12 - 40 = 48.
      if (m_table.GetColumnAlignment(c) == PublishAlignment::kRight) at = x + widths[c] - kColumnPadding - w;
      if (m_table.GetColumnAlignment(c) == PublishAlignment::kCentre) at = x + (widths[c] - kColumnPadding - w) / 2;
      ok = pdf->WriteText(title, context, at, top - 10) && ok;
    }
    x += widths[c];
  }
  *y = top - h - 22;
  return ok;
}

bool CPdfTablePublisher::PublishPDFPageNumber(CPDFInterface* pdf, CPdfContentContext* context,
                                              int32_t page) const {
  if (!context || !pdf->GetCurrentFont()) return false;
  CKeelString format(m_texts.pageFormat);
  CKeelString text;
  if (!text.Format(format.GetNarrowText(), page)) return false;
  PdfRectangle box = pdf->GetMediaBox();
  double w = Measure(pdf, text);
  return pdf->WriteText(text, context, (box.right - w) / 2, kSideMargin);
}

bool CPdfTablePublisher::PublishPDFRowLine(CPDFInterface* pdf, CPdfContentContext* context,
                                           double* y, double height, uint32_t colour) const {
  PdfRectangle box = pdf->GetMediaBox();
  double at = *y + height / 2 - 1;
  bool ok = pdf->DrawLine(box.left, at, box.right, at, colour, 0.5, context);
  *y -= height;
  return ok;
}

bool CPdfTablePublisher::StartPage(CPDFInterface* pdf, Page* page, bool first) {
  // The first page already exists, as PublishToPDF makes it right after StartPDF.
  if (!first && !pdf->NewPage()) return false;
  pdf->SetMediaBox(0, 0, m_pageWidth, m_pageHeight);
  page->context = pdf->StartPageContentContext();
  if (!page->context) return false;
  page->y = m_pageHeight - kMargin;
  ++page->number;
  page->rowsOnPage = 0;
  if (first) {
    PublishPDFTitle(pdf, page->context, &page->y);
  }
  PublishPDFColumnHeader(pdf, page->context, &page->y, m_widths);
  pdf->SetFontSize(kRowFontSize);
  pdf->SetTextColour(kTextColour);
  return true;
}

bool CPdfTablePublisher::FinishPage(CPDFInterface* pdf, Page* page) {
  if (!page->context) return false;
  pdf->SetFontSize(kRowFontSize);
  pdf->SetTextColour(kTextColour);
  PublishPDFPageNumber(pdf, page->context, page->number);
  // The content stream has to be ended before its page is written. A failure of either is kept in
  // m_pageFailed, which PublishToPDF reads after closing the document.
  bool ok = pdf->EndPageContentContext(page->context) && pdf->WritePage();
  page->context = nullptr;
  if (!ok) m_pageFailed = true;
  return ok;
}

// Counts the lines of one row that fit on a later page, which has a column header but no title.
// The terms mirror StartPage and PublishPDFColumnHeader; the 3 is the depth kept below the last
// baseline. With a page height of 842, a row height of 10 and a pitch of 16, the room is 842 - 10
// - 10 - 22 - 3 - 34 = 763, so 47 steps and the first line make 48.
int32_t CPdfTablePublisher::FreshPageLines(double pitch) const {
  double room = m_pageHeight - kMargin - m_rowHeight - 22 - 3 - m_foot;
  return room < 0 ? 0 : static_cast<int32_t>(std::floor(room / pitch)) + 1;
}

void CPdfTablePublisher::WriteRowLines(CPDFInterface* pdf, Page* page, int32_t row,
                                       int32_t firstLine, int32_t count, double m) {
  double pitch = m + kLineGap;
  if (m_table.ShadesAlternateRows()) {
    // Drawn before the text, which it would otherwise cover. With y at 700, m at 10 and two lines
    // it reaches from 711.5 down to 681; the next row's baseline is 668 and its shade begins at
    // 679.5, which leaves a gap of 1.5. The shade follows the row's index, so all pieces of a
    // split row look alike.
    pdf->DrawRectangle(kSideMargin, page->y + m + 1.5, m_pageWidth - kSideMargin, page->y - 3 - pitch * (count - 1),
                       row % 2 == 0 ? kEvenShade : kOddShade, 1.0, page->context, true);
  }
  CPDFFont* rowFont = pdf->GetCurrentFont();
  for (int32_t line = firstLine; line < firstLine + count; ++line) {
    double x = kSideMargin;
    for (int32_t c = 0; c < m_table.GetColumnCount(); ++c) {
      double width = m_widths[static_cast<size_t>(c)];
      const std::vector<CKeelString>& lines = m_rowLines[static_cast<size_t>(c)];
      if (line < static_cast<int32_t>(lines.size()) && !lines[static_cast<size_t>(line)].IsEmpty()) {
        const CKeelString& text = lines[static_cast<size_t>(line)];
        uint32_t colour = m_table.GetCellTextColour(row, c);
        pdf->SetTextColour(colour == CPublishTable::kNoColour ? kTextColour : colour);
        int32_t fontIndex = m_table.GetCellFont(row, c);
        CPDFFont* cellFont = fontIndex >= 0 ? pdf->GetFontManager().FontForKey(fontIndex) : nullptr;
        if (cellFont) {
          pdf->SetCurrentFont(cellFont);
          // Scales a screen height to the row's size: 14 gives 8 points, 21 gives 12. The sign of
          // the height is dropped.
          pdf->SetFontSize(kRowFontSize * std::abs(m_table.GetFont(fontIndex).height) / kScreenRowHeight);
        }
        double at = x;
        PublishAlignment alignment = m_table.GetColumnAlignment(c);
        if (alignment != PublishAlignment::kLeft) {
          double w = Measure(pdf, text);
          double room = width - kColumnPadding - w;
          at = alignment == PublishAlignment::kRight ? x + room : x + room / 2;
        }
        pdf->WriteText(text, page->context, at, page->y);
        if (cellFont) {
          // Put back at once, since the next cell may have no font of its own and would otherwise
          // inherit this one.
          pdf->SetCurrentFont(rowFont);
          pdf->SetFontSize(kRowFontSize);
        }
        pdf->SetTextColour(kTextColour);
      }
      x += width;
    }
    page->y -= pitch;
  }
  ++page->rowsOnPage;
}

PublishResult CPdfTablePublisher::PublishToPDF(CPDFInterface* pdf, const CKeelString& path,
                                               CKeelString* message) {
  if (!pdf || m_table.GetRowCount() <= 0) return PublishResult::kNothingToPublish;
  auto fail = [&](PublishResult result) {
    if (message) *message = PublishFailureMessage(m_texts, path, pdf->GetLastFileError());
    return result;
  };
  CPDFFontManager& fonts = pdf->GetFontManager();
  fonts.RegisterSystemFonts(m_fontData);
  // The table's font index serves as the key, so the number from GetCellFont can be passed
  // straight to FontForKey.
  for (int32_t i = 0; i < m_table.GetFontCount(); ++i) fonts.RegisterFont(m_table.GetFont(i), i);
  // Without a default font file the list's own screen font carries the text, and where the
  // system has neither (a fresh installation), the standard Helvetica, which needs no file.
  if (!pdf->GetCurrentFont()) pdf->SetCurrentFont(fonts.FontForKey(0));
  if (!pdf->GetCurrentFont()) pdf->SetCurrentFont(pdf->LoadStandardFont());
  // Checked before StartPDF, so that no document is started without a font to write it in.
  if (!pdf->GetCurrentFont()) return fail(PublishResult::kNoFont);
  if (!pdf->StartPDF(path) || !pdf->NewPage()) return fail(PublishResult::kFailed);
  CKeelString fontLine("Text font: ");
  fontLine.Append(pdf->DescribeCurrentFont());
  pdf->SetInfoText("Producer", "Ledgerine");
  pdf->SetInfoText("Subject", fontLine);

  pdf->SetFontSize(kRowFontSize);
  m_metrics = ComputePDFColumnWidths(pdf);
  // The page grows with the table instead of the table shrinking: columns of 500 points in all
  // stay on the least width of 595, while 700 give a page 736 wide.
  m_pageWidth = std::max(kLeastPageWidth, GetPDFTableWidth(pdf, &m_widths) + kTableGap);
  m_pageHeight = m_pageWidth * kPageProportion;
  m_pageFailed = false;
  double h = 0;
  Measure(pdf, "W", &h);
  m_rowHeight = h;
  double groupGap = 2 * h;
  // The page number's line and the gap above it stay clear of the table.
  m_foot = kSideMargin + h + kLineGap;

  Page page;
  if (!StartPage(pdf, &page, true)) {
    pdf->EndPDF();
    return fail(PublishResult::kFailed);
  }
  int32_t rows = m_table.GetRowCount();
  for (int32_t r = 0; r < rows; ++r) {
    // The row's cleaned lines, fetched once for its height and its drawing.
    int32_t n = 1;
    // The tallest text found in the row's cells, so that all its columns share one line pitch. A
    // row without text keeps 0 here and still takes one line, since n starts at 1.
    double m = 0;
    m_rowLines.resize(static_cast<size_t>(m_table.GetColumnCount()));
    for (int32_t c = 0; c < m_table.GetColumnCount(); ++c) {
      int32_t lines = m_table.GetLineCount(r, c);
      std::vector<CKeelString>& cell = m_rowLines[static_cast<size_t>(c)];
      // m_rowLines is reused from row to row: the resize drops surplus lines of the previous row,
      // and the max keeps a negative count from turning into a huge size.
      cell.resize(static_cast<size_t>(std::max(lines, 0)));
      for (int32_t l = 0; l < lines; ++l) {
        CKeelString& line = cell[static_cast<size_t>(l)];
        line = m_table.GetCellLine(r, c, l);
        CleanCellText(&line);
        if (!line.IsEmpty()) m = std::max(m, GetTextMaxGlyphExtent(line, m_metrics));
      }
      // A cell in its own font keeps the list's lines: the row's metrics do not measure it.
      if (lines > 1 && m_table.LinesAreWrappedText() && m_table.GetCellFont(r, c) < 0) {
        const double width = m_widths[static_cast<size_t>(c)] - kColumnPadding;
        std::vector<CKeelString> broken = BreakBetweenWords(pdf, JoinedCell(m_table, r, c), width, m_metrics);
        if (!broken.empty()) cell.swap(broken);
      }
      n = std::max(n, static_cast<int32_t>(cell.size()));
    }
    double pitch = m + kLineGap;
    uint32_t separatorColour = 0;
    bool separator = m_table.GetSeparatorLine(r, &separatorColour);
    double separators = (m_table.StartsGroup(r) ? groupGap : 0) + (separator ? groupGap : 0);
    int32_t done = 0;
    while (done < n) {
      double top = page.y - (done == 0 ? separators : 0);
      // Lines that fit: the last one's lowest mark (3 below its baseline) stays above the foot.
      double room = top - 3 - m_foot;
      // The first line needs no pitch, hence the 1. With top at 100, a foot of 34 and a pitch of
      // 16 the room is 63 and 4 lines fit: the last baseline is 52, while a fifth at 36 would
      // reach down to 33.
      int32_t fit = room < 0 ? 0 : static_cast<int32_t>(std::floor(room / pitch)) + 1;
      int32_t left = n - done;
      // A row that a fresh page could hold goes there whole; a taller one starts here.
      bool wouldFitFresh = left <= FreshPageLines(pitch);
      // With 5 lines left and room for 2, the row moves on if the page already holds rows and a
      // fresh page takes 5. A row of 60 lines, where a fresh page takes 48, is split here instead.
      // Without room for even one line it moves on, unless the page is still empty; moving from an
      // empty page could go on for ever.
      if (fit < left && ((page.rowsOnPage > 0 && wouldFitFresh) || fit == 0)) {
        if (page.rowsOnPage == 0 && fit == 0) fit = 1;  // a page with no room at all: draw anyway
        else {
          if (!FinishPage(pdf, &page) || !StartPage(pdf, &page, false)) break;
          continue;
        }
      }
      // The separators come after the choice of page, so they stand on the same page as the row's
      // first lines and are not repeated when the row continues.
      if (done == 0) {
        if (m_table.StartsGroup(r)) PublishPDFRowLine(pdf, page.context, &page.y, groupGap, kGroupLine);
        if (separator) PublishPDFRowLine(pdf, page.context, &page.y, groupGap, separatorColour);
      }
      int32_t take = std::min(fit, left);
      WriteRowLines(pdf, &page, r, done, take, m);
      done += take;
      if (done < n && (!FinishPage(pdf, &page) || !StartPage(pdf, &page, false))) break;
    }
    if (!page.context) break;
  }
  if (page.context) FinishPage(pdf, &page);
  int written = pdf->GetWrittenPageCount();
  bool ended = pdf->EndPDF();
  if (!ended || written == 0 || m_pageFailed) return fail(PublishResult::kFailed);
  return PublishResult::kPublished;
}
