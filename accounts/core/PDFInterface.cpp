/*
 * Turns drawing requests into calls on a PDF writer and keeps the state they share: the current
 * page, its content stream, the font with its size, and the text colour. Fonts are loaded once per
 * interface and kept in m_fonts; the open document's counterpart of each is fetched on first use
 * by UsedFont and forgotten in EndPDF. The working order is StartPDF, NewPage,
 * StartPageContentContext, drawing, EndPageContentContext, WritePage, EndPDF. Drawing calls take
 * the content stream as an argument, while the page calls work on the current page.
 */
#include "accounts/core/PDFInterface.h"

#include <cmath>

#include "foundation/PathUtilities.h"
#include "platform/pdf/PdfFontsFolder.h"

const char* const CPDFInterface::kDefaultFontFiles[8] = {
    "ACaslonPro-Regular.otf", "calibri.ttf",           "Arial.ttf",  "Verdana.ttf",
    "times.ttf",              "MyriadPro-Regular.otf", "micross.ttf", "lsans.ttf"};

namespace {

// Splits a colour with red in its lowest byte into parts from 0 to 1; 224 | (239 << 8) | (224 <<
// 16) gives about 0.878, 0.937 and 0.878.
void Components(uint32_t colour, double* r, double* g, double* b) {
  *r = (colour & 0xFF) / 255.0;
  *g = ((colour >> 8) & 0xFF) / 255.0;
  *b = ((colour >> 16) & 0xFF) / 255.0;
}

}  // namespace

namespace {
CKeelString& TestFontsFolder() {
  static CKeelString folder;
  return folder;
}
}  // namespace

void CPDFInterface::TEST_SetSystemFontsFolder(const CKeelString& folder) { TestFontsFolder() = folder; }

// The test folder is read at each construction, so setting it affects only interfaces built
// afterwards.
CPDFInterface::CPDFInterface()
    : CPDFInterface(TestFontsFolder().IsEmpty() ? PdfWindowsFontsFolder() : TestFontsFolder()) {}

CPDFInterface::CPDFInterface(const CKeelString& fontsFolder)
    : m_textColour(0), m_fontSize(12.0), m_currentPage(nullptr), m_currentContext(nullptr),
      m_currentFont(nullptr), m_fontManager(this), m_fontsFolder(fontsFolder) {
  char last = m_fontsFolder.GetLastChar();
  if (!m_fontsFolder.IsEmpty() && last != '\\' && last != '/') m_fontsFolder.AddTrailingBackslash();
  LoadDefaultFont();
}

// Members are destroyed in reverse order, so m_fonts goes before m_fontManager; clearing the
// manager here happens while the fonts still exist.
CPDFInterface::~CPDFInterface() { m_fontManager.ClearAll(); }

bool CPDFInterface::StartPDF(const CKeelString& path) {
  if (path.IsEmpty()) return false;
  CKeelString folder = GetFolderFromPath(path);
  if (!folder.IsEmpty() && !PathExists(folder)) CreateFolderPath(folder);
  return m_writer.StartPdf(path);
}

bool CPDFInterface::EndPDF() {
  bool ok = m_writer.EndPdf();
  m_currentPage = nullptr;
  m_currentContext = nullptr;
  m_currentFont = nullptr;
  // The writer's font objects belong to the document just ended, so a kept pointer would lead the
  // next document to the old one's font. The loaded programs stay in m_fonts.
  for (auto& font : m_fonts) font->m_used = nullptr;
  return ok;
}

CPdfPage* CPDFInterface::NewPage() {
  CPdfPage* page = m_writer.NewPage();
  if (page) {
    m_currentPage = page;
    m_currentContext = nullptr;
  }
  return page;
}

CPdfContentContext* CPDFInterface::StartPageContentContext() {
  if (!m_currentPage) return nullptr;
  CPdfContentContext* context = m_writer.StartPageContentContext(m_currentPage);
  if (context) m_currentContext = context;
  return context;
}

bool CPDFInterface::EndPageContentContext(CPdfContentContext* context) {
  if (!context || !m_writer.EndPageContentContext(context)) return false;
  if (context == m_currentContext) m_currentContext = nullptr;
  return true;
}

bool CPDFInterface::WritePage() {
  if (!m_currentPage) return false;
  bool ok = m_writer.WritePageAndRelease(m_currentPage);
  // Cleared even when the write fails, so no later call reaches a page already handed over for
  // release.
  m_currentPage = nullptr;
  m_currentContext = nullptr;
  return ok;
}

bool CPDFInterface::SetMediaBox(double left, double bottom, double right, double top) {
  if (!m_currentPage) return false;
  m_currentPage->SetMediaBox({left, bottom, right, top});
  return true;
}

PdfRectangle CPDFInterface::GetMediaBox() const {
  return m_currentPage ? m_currentPage->GetMediaBox() : PdfRectangle();
}

bool CPDFInterface::SetFontSize(double size) {
  // Written as a negated comparison so that a NaN, for which size > 0 is false, is turned away
  // too.
  if (!(size > 0)) return false;
  m_fontSize = size;
  return true;
}

CPDFFont* CPDFInterface::LoadFont(const CKeelString& path) {
  if (path.IsEmpty() || !FileExists(path)) return nullptr;
  for (auto& font : m_fonts) {
    if (font->GetPath() == path) return font.get();
  }
  std::shared_ptr<const CPdfFontProgram> program = CPdfFontCache::Get(path, nullptr);
  if (!program) return nullptr;
  // Held by unique_ptr so that the pointers handed out, m_currentFont among them, stay valid when
  // the vector grows.
  m_fonts.push_back(std::make_unique<CPDFFont>(path, program));
  return m_fonts.back().get();
}

CKeelString CPDFInterface::FindFontFile(const CKeelString& fileName) const {
  if (m_fontsFolder.IsEmpty() || fileName.IsEmpty()) return CKeelString();
  CKeelString path = CombinePath(m_fontsFolder, fileName);
  return FileExists(path) ? path : CKeelString();
}

CKeelString CPDFInterface::FindDefaultFontFile() const {
  for (const char* name : kDefaultFontFiles) {
    CKeelString path = FindFontFile(name);
    if (!path.IsEmpty()) return path;
  }
  return CKeelString();
}

CPDFFont* CPDFInterface::LoadDefaultFont() {
  // When no default file exists, LoadFont gets an empty path and returns null, which also clears
  // the current font.
  m_currentFont = LoadFont(FindDefaultFontFile());
  return m_currentFont;
}

CPDFFont* CPDFInterface::LoadStandardFont() {
  // The standard font has no path, so it is found again by its program and not by LoadFont's path
  // search. Making it current is left to the caller.
  for (auto& font : m_fonts) {
    if (font->GetProgram().IsStandard()) return font.get();
  }
  m_fonts.push_back(std::make_unique<CPDFFont>(CKeelString(), CPdfFontCache::StandardHelvetica()));
  return m_fonts.back().get();
}

CKeelString CPDFInterface::DescribeCurrentFont() const {
  if (!m_currentFont) return CKeelString();
  CKeelString text(m_currentFont->GetProgram().PostScriptName());
  if (m_currentFont->GetProgram().IsStandard()) {
    text.Append(" (standard PDF font, not embedded)");
  } else {
    text.Append(" (embedded from ");
    text.Append(GetFileNameFromPath(m_currentFont->GetPath()));
    text.Append(")");
  }
  return text;
}

CPdfUsedFont* CPDFInterface::UsedFont(CPDFFont* font) {
  if (!font) return nullptr;
  // The writer is asked only until it has given a font. While no document is open the result stays
  // null, WriteText returns false, and a later call asks again.
  if (!font->m_used && m_writer.IsStarted()) {
    font->m_used = font->GetProgram().IsStandard() ? m_writer.GetStandardFont()
                                                   : m_writer.GetFontForFile(font->GetPath(), nullptr);
  }
  return font->m_used;
}

bool CPDFInterface::WriteText(const CKeelString& text, CPdfContentContext* context, double x,
                              double y) {
  if (!context || !m_currentFont) return false;
  CPdfUsedFont* used = UsedFont(m_currentFont);
  if (!used) return false;
  double r, g, b;
  Components(m_textColour, &r, &g, &b);
  context->WriteText(x, y, used, m_fontSize, r, g, b, text);
  return true;
}

bool CPDFInterface::DrawLine(double x1, double y1, double x2, double y2, uint32_t colour,
                             double lineWidth, CPdfContentContext* context) {
  if (!context) return false;
  double r, g, b;
  Components(colour, &r, &g, &b);
  context->SaveState();
  context->SetLineWidth(lineWidth);
  context->SetStrokeRgb(r, g, b);
  context->MoveTo(x1, y1);
  context->LineTo(x2, y2);
  context->Stroke();
  context->RestoreState();
  return true;
}

bool CPDFInterface::DrawRectangle(double x1, double y1, double x2, double y2, uint32_t colour,
                                  double lineWidth, CPdfContentContext* context, bool filled) {
  if (!context) return false;
  double r, g, b;
  Components(colour, &r, &g, &b);
  context->SaveState();
  context->SetLineWidth(lineWidth);
  // Filling and stroking use separate colours in the graphics state, so only the one needed below
  // is set; lineWidth has no effect on a fill.
  if (filled) {
    context->SetFillRgb(r, g, b);
  } else {
    context->SetStrokeRgb(r, g, b);
  }
  context->MoveTo(x1, y1);
  context->LineTo(x2, y1);
  context->LineTo(x2, y2);
  context->LineTo(x1, y2);
  context->LineTo(x1, y1);
  context->ClosePath();
  if (filled) {
    context->Fill();
  } else {
    context->Stroke();
  }
  context->RestoreState();
  return true;
}

bool CPDFInterface::MeasureText(const CKeelString& text, double* width, double* height) const {
  *width = 0;
  *height = 0;
  if (!m_currentFont) return false;
  // The size is rounded down first: 10.6 is measured as 10.
  m_currentFont->CalculateTextDimensions(text, std::floor(m_fontSize), width, height);
  return true;
}
