#pragma once
// The PDF 1.7 writer: a document written straight to its file as it grows. A page's content
// stream and page object go to the file when the page is written, so memory stays flat however
// many pages a document has; the fonts (whose widths and ToUnicode maps depend on every page),
// the page tree and the catalog follow at the end, then the cross-reference table.
//
// Order of calls: StartPdf; for each page NewPage, SetMediaBox, StartPageContentContext, drawing,
// EndPageContentContext, WritePageAndRelease; EndPdf. Coordinates are points with the origin at
// the bottom left of the page.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KeelString.h"
#include "platform/pdf/PdfOutput.h"
#include "platform/pdf/PdfUsedFont.h"

struct PdfRectangle {
  double left = 0, bottom = 0, right = 0, top = 0;
};

class CPdfDocumentWriter;

// A page being filled. Made by the writer, released by WritePageAndRelease or the writer's end.
class CPdfPage {
 public:
  void SetMediaBox(const PdfRectangle& box) { m_mediaBox = box; }
  const PdfRectangle& GetMediaBox() const { return m_mediaBox; }

 private:
  friend class CPdfDocumentWriter;
  friend class CPdfContentContext;
  PdfRectangle m_mediaBox;
  std::vector<CPdfUsedFont*> m_fonts;  // fonts the content uses, in order of first use
  std::string m_content;
  bool m_contentOpen = false;
  bool m_contentEnded = false;
};

// The operators of a page's content stream. Colours are components from 0 to 1.
class CPdfContentContext {
 public:
  explicit CPdfContentContext(CPdfPage* page) : m_page(page) {}
  void SaveState() { Op("q\n"); }
  void RestoreState() { Op("Q\n"); }
  void SetLineWidth(double width);
  void SetStrokeRgb(double r, double g, double b);
  void SetFillRgb(double r, double g, double b);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void ClosePath() { Op("h\n"); }
  void Stroke() { Op("S\n"); }
  void Fill() { Op("f\n"); }
  // The text with its baseline starting at (x, y), filled in the RGB colour.
  void WriteText(double x, double y, CPdfUsedFont* font, double size, double r, double g, double b,
                 const CKeelString& text);
  size_t Size() const { return m_page->m_content.size(); }

 private:
  friend class CPdfDocumentWriter;
  void Op(const char* op) { m_page->m_content += op; }
  void Numbers(const double* values, int count, const char* op);
  CPdfPage* m_page;
};

class CPdfDocumentWriter {
 public:
  CPdfDocumentWriter();
  ~CPdfDocumentWriter();

  // Creates the file and writes the header. False for an empty path, a document already
  // started, or a file that cannot be created.
  bool StartPdf(const CKeelString& path);
  // The document's font for a font file (face 0 of a collection); the file is read and checked
  // once per process (CPdfFontCache), and a document asks for each file once. Null (with the
  // reason in *error) for a file that is not a usable font, or before StartPdf.
  CPdfUsedFont* GetFontForFile(const CKeelString& path, CKeelString* error);
  // The document's standard Helvetica (CPdfFontCache::StandardHelvetica); null before StartPdf.
  CPdfUsedFont* GetStandardFont();
  // A new page, owned by the writer until WritePageAndRelease; null before StartPdf.
  CPdfPage* NewPage();
  // Null for a null page, or a page whose content was already started.
  CPdfContentContext* StartPageContentContext(CPdfPage* page);
  bool EndPageContentContext(CPdfContentContext* context);
  // Writes the page's content stream and page object and frees the page. False when the
  // content stream is still open or the file failed. The page is freed either way.
  bool WritePageAndRelease(CPdfPage* page);
  // Writes the fonts, page tree, catalog, cross-reference table and trailer, and closes the
  // file. Pages never written are dropped. False when the file failed at any point.
  bool EndPdf();
  int WrittenPageCount() const { return static_cast<int>(m_pageIds.size()); }
  // An entry of the document's information dictionary ("Producer", "Subject", ...), written by
  // EndPdf; a second call with the same key replaces the text. Characters outside printable
  // ASCII are written as "?".
  void SetInfoText(const std::string& key, const CKeelString& text);
  bool IsStarted() const { return m_started; }
  // Why the file failed (a Win32 error number); 0 while it has not.
  uint32_t LastFileError() const { return m_out.LastError(); }

 private:
  uint32_t Reserve();
  void ReleasePage(CPdfPage* page);

  CPdfOutput m_out;
  bool m_started;
  uint32_t m_nextId;
  uint32_t m_pagesId;
  std::vector<uint64_t> m_offsets;  // by object number; 0 for object 0
  std::vector<uint32_t> m_pageIds;
  std::map<std::string, std::unique_ptr<CPdfUsedFont>> m_fonts;  // by path
  std::map<std::string, std::string> m_info;  // key -> the text as a PDF string
  std::vector<std::unique_ptr<CPdfPage>> m_pages;
  std::vector<std::unique_ptr<CPdfContentContext>> m_contexts;
};

// Font programs read once per process and shared by every document that uses them.
class CPdfFontCache {
 public:
  static std::shared_ptr<const CPdfFontProgram> Get(const CKeelString& path, CKeelString* error);
  // The standard Helvetica's metrics (CPdfFontProgram::LoadStandardHelvetica), made once.
  static std::shared_ptr<const CPdfFontProgram> StandardHelvetica();
  // How many times a font file was read, for the tests of the read-once rule.
  static int FileReads();
};
