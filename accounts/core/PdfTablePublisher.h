#pragma once
// Publishing a table as a paged PDF: a title and subtitle on the first page, the column header on
// every page, alternate shading, group and separator lines, each cell in its colour and font, and
// the page number at the foot of every page. Lengths are points; PDF y grows upwards.
//
// Page breaks: a row is tested for room before anything of it is drawn. Nothing is drawn below
// the foot margin, which keeps the page number clear; a row that does not fit goes to the next
// page whole, unless it is taller than a page, in which case it is split between its lines. A
// new page is started only while rows remain.

#include <cstdint>
#include <vector>

#include "accounts/core/CsvTablePublisher.h"
#include "accounts/core/PDFInterface.h"
#include "accounts/core/PublishTable.h"

class CPdfTablePublisher {
 public:
  static const double kLeastPageWidth;      // 595
  static const double kPageProportion;      // 842 / 595
  static const double kRowFontSize;         // 8
  static const double kScreenRowHeight;     // 14: cell fonts scale by their height over this
  static const uint32_t kTextColour;        // RGB(40,40,40)

  CPdfTablePublisher(const CPublishTable& table, const PublishTexts& texts,
                     CPDFFontDataSource* fontData);

  // Writes the whole document. kNothingToPublish for a table without rows, kNoFont when neither
  // a default font file nor the list's own screen font can be had (no file is made then), and
  // kFailed, with the failure message in *message, when the document or a page fails.
  PublishResult PublishToPDF(CPDFInterface* pdf, const CKeelString& path, CKeelString* message);

  // --- The steps, public for their tests ---
  // 128 pairs (advance, height) per ASCII code at the current font and size; empty without a
  // current font.
  static std::vector<double> ComputePDFColumnWidths(CPDFInterface* pdf);
  // The largest height in the metrics over the text's ASCII characters; 0 for an empty text.
  static double GetTextMaxGlyphExtent(const CKeelString& text, const std::vector<double>& metrics);
  // Column widths (title or widest cleaned line, plus 12) and their sum.
  double GetPDFTableWidth(CPDFInterface* pdf, std::vector<double>* widths) const;
  // The width of a line at the current font and size, from the metrics where they suffice.
  static double LineWidth(CPDFInterface* pdf, const CKeelString& line, const std::vector<double>& metrics);
  // A cell's text (cleaned) broken into lines between words (after blanks, hyphens, slashes and
  // semicolons), each no wider than width at the current font and size: a list may break a line
  // before the character that overflows its column, inside a word, and a printed word cut in two
  // reads as two words. A word wider than the width alone is broken where it overflows. An empty
  // text gives no line.
  static std::vector<CKeelString> BreakBetweenWords(CPDFInterface* pdf, const CKeelString& text, double width,
                                                    const std::vector<double>& metrics);
  // Title and subtitle centred at the top; y moves below them.
  bool PublishPDFTitle(CPDFInterface* pdf, CPdfContentContext* context, double* y) const;
  bool PublishPDFColumnHeader(CPDFInterface* pdf, CPdfContentContext* context, double* y,
                              const std::vector<double>& widths) const;
  bool PublishPDFPageNumber(CPDFInterface* pdf, CPdfContentContext* context, int32_t page) const;
  bool PublishPDFRowLine(CPDFInterface* pdf, CPdfContentContext* context, double* y,
                         double height, uint32_t colour) const;

 private:
  struct Page;
  bool StartPage(CPDFInterface* pdf, Page* page, bool first);
  bool FinishPage(CPDFInterface* pdf, Page* page);
  void WriteRowLines(CPDFInterface* pdf, Page* page, int32_t row, int32_t firstLine,
                     int32_t count, double lineHeight);
  // Lines of the pitch that a continuation page holds under its header.
  int32_t FreshPageLines(double pitch) const;

  const CPublishTable& m_table;
  const PublishTexts& m_texts;
  CPDFFontDataSource* m_fontData;
  std::vector<double> m_widths;
  std::vector<double> m_metrics;
  std::vector<std::vector<CKeelString>> m_rowLines;  // the current row's cleaned lines by column
  double m_pageWidth = 0;
  double m_pageHeight = 0;
  double m_foot = 0;
  double m_rowHeight = 0;  // height of "W" at the row size
  bool m_pageFailed = false;
};
