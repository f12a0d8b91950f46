#pragma once
// CPDFInterface: one PDF document at a time over our writer (platform/pdf), with a current page
// and its content stream, a current font with its size, and a text colour; text, lines and
// rectangles in PDF coordinates (points, origin at the bottom left of the page).
//
// Life of one interface: constructed (the default font is looked for), StartPDF, pages, EndPDF,
// destroyed. After EndPDF the current font is gone; a new document needs a new interface.
// Colours are 32-bit values with red in the lowest byte, then green, then blue.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounts/core/PDFFontManager.h"
#include "foundation/KeelString.h"
#include "platform/pdf/PdfDocument.h"

inline uint32_t PdfRgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// A font file as this interface knows it: the program (read once per process) and, while a
// document is open, the document's use of it.
class CPDFFont {
 public:
  CPDFFont(const CKeelString& path, std::shared_ptr<const CPdfFontProgram> program)
      : m_path(path), m_program(std::move(program)) {}
  const CKeelString& GetPath() const { return m_path; }
  const CPdfFontProgram& GetProgram() const { return *m_program; }
  // Width and height of the text's box at size points.
  void CalculateTextDimensions(const CKeelString& text, double size, double* width,
                               double* height) const {
    PdfMeasureText(*m_program, text, size, width, height);
  }

 private:
  friend class CPDFInterface;
  CKeelString m_path;
  std::shared_ptr<const CPdfFontProgram> m_program;
  CPdfUsedFont* m_used = nullptr;  // the open document's font; null between documents
};

// Options of written text; it carries nothing and is kept with the interface.
class CPDFTextOptions {
 public:
  virtual ~CPDFTextOptions() {}
};

class CPDFInterface {
 public:
  // The default fonts, looked for in this order in the fonts folder.
  static const char* const kDefaultFontFiles[8];

  // Fonts come from the system's fonts folder.
  CPDFInterface();
  // For tests: the folder the constructor above takes for the system's fonts (empty: the
  // system's own again), as a machine that holds only those fonts would have it.
  static void TEST_SetSystemFontsFolder(const CKeelString& folder);
  // Fonts come from the named folder (the native build has no system fonts folder).
  explicit CPDFInterface(const CKeelString& fontsFolder);
  virtual ~CPDFInterface();

  // False for an empty path, a document already started or a file that cannot be created. The
  // folders of the path are created when missing.
  bool StartPDF(const CKeelString& path);
  // Writes and closes the document; the current page and current font are cleared. True when
  // every byte was written.
  bool EndPDF();
  // A new, empty page becomes the current page; null before StartPDF. The previous page, unless
  // written, is dropped with the document.
  CPdfPage* NewPage();
  // The current page's content stream; null without a current page or when already started.
  CPdfContentContext* StartPageContentContext();
  bool EndPageContentContext(CPdfContentContext* context);
  // Writes the current page (its content stream must be ended) and releases it; false when it
  // could not be written. Either way there is no current page afterwards.
  bool WritePage();
  int GetWrittenPageCount() const { return m_writer.WrittenPageCount(); }

  bool SetMediaBox(double left, double bottom, double right, double top);
  // All zero without a current page.
  PdfRectangle GetMediaBox() const;
  // Takes sizes above 0; false (size kept) otherwise.
  bool SetFontSize(double size);
  double GetFontSize() const { return m_fontSize; }
  void SetTextColour(uint32_t colour) { m_textColour = colour; }
  uint32_t GetTextColour() const { return m_textColour; }

  // The font of an existing file (face 0 of a collection); null for an empty path, a missing
  // file or a file that is not a usable font. The interface owns the fonts it hands out.
  CPDFFont* LoadFont(const CKeelString& path);
  CPDFFont* GetCurrentFont() const { return m_currentFont; }
  void SetCurrentFont(CPDFFont* font) { m_currentFont = font; }
  // The fonts folder with a trailing separator; empty when there is none.
  CKeelString GetFontsFolder() const { return m_fontsFolder; }
  // The fonts folder joined with the name when that file exists, else empty.
  CKeelString FindFontFile(const CKeelString& fileName) const;
  // The first file of the default list that exists; empty when none does.
  CKeelString FindDefaultFontFile() const;
  // Loads the default font as the current font (null, and no current font, when none exists).
  CPDFFont* LoadDefaultFont();
  // Helvetica, a standard font every PDF reader has: nothing is embedded, so text can be written
  // on a system without any font file. Characters outside Windows-1252 show as "?".
  CPDFFont* LoadStandardFont();
  // Which font the current one is and how the document carries it, for the document's
  // information ("Helvetica (standard PDF font, not embedded)"); empty without a current font.
  CKeelString DescribeCurrentFont() const;
  // An entry of the document's information dictionary; written when the document ends.
  void SetInfoText(const std::string& key, const CKeelString& text) { m_writer.SetInfoText(key, text); }
  // Why the file failed (a Win32 error number); 0 while it has not.
  uint32_t GetLastFileError() const { return m_writer.LastFileError(); }

  // The text with its baseline starting at (x, y), in the current font, size and text colour.
  // False without a content context or without a current font.
  bool WriteText(const CKeelString& text, CPdfContentContext* context, double x, double y);
  // A line of the colour and width; the graphics state is saved and restored around it.
  bool DrawLine(double x1, double y1, double x2, double y2, uint32_t colour, double lineWidth,
                CPdfContentContext* context);
  // The rectangle with corners (x1, y1) and (x2, y2), filled in the colour or stroked.
  bool DrawRectangle(double x1, double y1, double x2, double y2, uint32_t colour,
                     double lineWidth, CPdfContentContext* context, bool filled);
  // The text's width and height in the current font at the current size in whole points;
  // false (0 by 0) without a current font.
  bool MeasureText(const CKeelString& text, double* width, double* height) const;

  CPDFFontManager& GetFontManager() { return m_fontManager; }
  CPDFTextOptions& GetTextOptions() { return m_textOptions; }

 private:
  CPDFInterface(const CPDFInterface&) = delete;
  CPDFInterface& operator=(const CPDFInterface&) = delete;
  CPdfUsedFont* UsedFont(CPDFFont* font);

  CPdfDocumentWriter m_writer;
  uint32_t m_textColour;
  double m_fontSize;
  CPdfPage* m_currentPage;
  CPdfContentContext* m_currentContext;
  CPDFFont* m_currentFont;
  CPDFTextOptions m_textOptions;
  CPDFFontManager m_fontManager;
  CKeelString m_fontsFolder;
  std::vector<std::unique_ptr<CPDFFont>> m_fonts;
};
