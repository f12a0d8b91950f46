/*
 * Builds a PDF file object by object and remembers where each one starts. Drawing calls on a
 * content context append operators to the page's string; WritePageAndRelease compresses that
 * string, writes the stream and page objects, and frees the page. Object numbers come from
 * Reserve, so a page can refer to its fonts and to the page tree before those are written. EndPdf
 * writes them and turns the recorded offsets into the cross-reference table. Font programs come
 * from a process-wide cache behind a lock, while the writer itself takes no lock of its own.
 */
#include "platform/pdf/PdfDocument.h"

#include <algorithm>
#include <mutex>

#include "platform/pdf/PdfDeflate.h"

namespace {

std::mutex g_cacheLock;  // guards g_programs and g_fileReads
std::map<std::string, std::shared_ptr<const CPdfFontProgram>> g_programs;
int g_fileReads = 0;

std::string Key(const CKeelString& path) {
  CKeelString copy(path);
  return std::string(copy.GetNarrowText());
}

}  // namespace

// The lock is held through the load, so two threads asking for the same path cause one read. A
// failed load is not stored: the next request tries the file again, and g_fileReads counts that
// attempt too.
std::shared_ptr<const CPdfFontProgram> CPdfFontCache::Get(const CKeelString& path,
                                                          CKeelString* error) {
  std::lock_guard<std::mutex> hold(g_cacheLock);
  std::string key = Key(path);
  auto it = g_programs.find(key);
  if (it != g_programs.end()) return it->second;
  auto program = std::make_shared<CPdfFontProgram>();
  ++g_fileReads;
  if (!program->LoadFile(path, error)) return nullptr;
  g_programs[key] = program;
  return program;
}

// Built by the first call; the language guarantees that a local static is initialised once even
// with several threads, so g_cacheLock is not needed.
std::shared_ptr<const CPdfFontProgram> CPdfFontCache::StandardHelvetica() {
  static const std::shared_ptr<const CPdfFontProgram> program = [] {
    auto made = std::make_shared<CPdfFontProgram>();
    made->LoadStandardHelvetica();
    return made;
  }();
  return program;
}

int CPdfFontCache::FileReads() {
  std::lock_guard<std::mutex> hold(g_cacheLock);
  return g_fileReads;
}

// PDF operators follow their operands: MoveTo(x, y) becomes x, a space, y, a space, "m" and a
// newline.
void CPdfContentContext::Numbers(const double* values, int count, const char* op) {
  std::string& c = m_page->m_content;
  for (int i = 0; i < count; ++i) {
    PdfAppendNumber(&c, values[i]);
    c.push_back(' ');
  }
  c += op;
  c.push_back('\n');
}

void CPdfContentContext::SetLineWidth(double width) { Numbers(&width, 1, "w"); }

void CPdfContentContext::SetStrokeRgb(double r, double g, double b) {
  double v[3] = {r, g, b};
  Numbers(v, 3, "RG");
}

void CPdfContentContext::SetFillRgb(double r, double g, double b) {
  double v[3] = {r, g, b};
  Numbers(v, 3, "rg");
}

void CPdfContentContext::MoveTo(double x, double y) {
  double v[2] = {x, y};
  Numbers(v, 2, "m");
}

void CPdfContentContext::LineTo(double x, double y) {
  double v[2] = {x, y};
  Numbers(v, 2, "l");
}

// A null font or empty text adds nothing, not even a font resource. The colour set here is
// graphics state that outlives the text object, so a later Fill uses it unless the colour is set
// again or a saved state is restored.
void CPdfContentContext::WriteText(double x, double y, CPdfUsedFont* font, double size, double r,
                                   double g, double b, const CKeelString& text) {
  if (!font || text.IsEmpty()) return;
  auto& fonts = m_page->m_fonts;
  // Each font is listed once per page; WritePageAndRelease turns this list into the /Font
  // resources that the /F names refer to.
  if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
  std::string& c = m_page->m_content;
  c += "BT\n";
  double colour[3] = {r, g, b};
  Numbers(colour, 3, "rg");
  c += "/F";
  PdfAppendInteger(&c, font->ResourceIndex());
  c.push_back(' ');
  PdfAppendNumber(&c, size);
  c += " Tf\n";
  double at[2] = {x, y};
  Numbers(at, 2, "Td");
  font->AppendEncoded(text, &c);
  c += " Tj\nET\n";
}

CPdfDocumentWriter::CPdfDocumentWriter() : m_started(false), m_nextId(1), m_pagesId(0) {}

CPdfDocumentWriter::~CPdfDocumentWriter() {}

// Hands out the next object number and grows m_offsets so that its slot exists. The slot stays 0
// until the object's offset is recorded, which must happen before EndPdf writes the table.
uint32_t CPdfDocumentWriter::Reserve() {
  uint32_t id = m_nextId++;
  m_offsets.resize(m_nextId, 0);
  return id;
}

bool CPdfDocumentWriter::StartPdf(const CKeelString& path) {
  if (m_started || path.IsEmpty()) return false;
  if (!m_out.Open(path)) return false;
  m_started = true;
  m_offsets.assign(1, 0);
  m_info.clear();
  m_nextId = 1;
  // The page tree is written last, but every page names it as /Parent, so its number is fixed
  // here.
  m_pagesId = Reserve();
  // The second line's bytes above 127 tell transfer programs that the file is binary.
  m_out.Put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
  return !m_out.Failed();
}

CPdfUsedFont* CPdfDocumentWriter::GetFontForFile(const CKeelString& path, CKeelString* error) {
  if (!m_started) {
    if (error) *error = "no document";
    return nullptr;
  }
  std::string key = Key(path);
  auto it = m_fonts.find(key);
  if (it != m_fonts.end()) return it->second.get();
  std::shared_ptr<const CPdfFontProgram> program = CPdfFontCache::Get(path, error);
  if (!program) return nullptr;
  // The number is taken after the program has loaded, so a bad file leaves no unused object. The
  // resource index counts from 1, giving /F1 for the document's first font. The returned pointer
  // stays valid until EndPdf clears m_fonts.
  auto font = std::make_unique<CPdfUsedFont>(program, Reserve(), static_cast<int>(m_fonts.size()) + 1);
  CPdfUsedFont* result = font.get();
  m_fonts[key] = std::move(font);
  return result;
}

// Builds a PDF literal string, with a backslash before parentheses and backslashes so that they
// cannot end or alter it: a(b) is stored as (a\(b\)). StartPdf clears these entries, so call this
// after it.
void CPdfDocumentWriter::SetInfoText(const std::string& key, const CKeelString& text) {
  CKeelString copy(text);
  std::string value = "(";
  const char* s = copy.IsEmpty() ? "" : copy.GetNarrowText();
  for (; *s; ++s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    if (c == '(' || c == ')' || c == '\\') value.push_back('\\');
    value.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  value.push_back(')');
  m_info[key] = value;
}

CPdfUsedFont* CPdfDocumentWriter::GetStandardFont() {
  if (!m_started) return nullptr;
  // No path starts with this byte, so the key never meets a font file's.
  const std::string key = "\x01Helvetica";
  auto it = m_fonts.find(key);
  if (it != m_fonts.end()) return it->second.get();
  auto font = std::make_unique<CPdfUsedFont>(CPdfFontCache::StandardHelvetica(), Reserve(),
                                             static_cast<int>(m_fonts.size()) + 1);
  CPdfUsedFont* result = font.get();
  m_fonts[key] = std::move(font);
  return result;
}

CPdfPage* CPdfDocumentWriter::NewPage() {
  if (!m_started) return nullptr;
  // Pages are held by pointer, so addresses handed out earlier survive growth of the vector.
  m_pages.push_back(std::make_unique<CPdfPage>());
  return m_pages.back().get();
}

CPdfContentContext* CPdfDocumentWriter::StartPageContentContext(CPdfPage* page) {
  if (!page || page->m_contentOpen || page->m_contentEnded) return nullptr;
  page->m_contentOpen = true;
  m_contexts.push_back(std::make_unique<CPdfContentContext>(page));
  return m_contexts.back().get();
}

// The pointer is looked up among the live contexts before it is used, so an unknown one just
// returns false. On success the context is destroyed and the page's content cannot be started
// again.
bool CPdfDocumentWriter::EndPageContentContext(CPdfContentContext* context) {
  if (!context) return false;
  auto it = std::find_if(m_contexts.begin(), m_contexts.end(),
                         [context](const std::unique_ptr<CPdfContentContext>& c) {
                           return c.get() == context;
                         });
  if (it == m_contexts.end()) return false;
  CPdfPage* page = (*it)->m_page;
  page->m_contentOpen = false;
  page->m_contentEnded = true;
  m_contexts.erase(it);
  return true;
}

// Removes any context along with its page, because a context keeps a bare pointer to it.
void CPdfDocumentWriter::ReleasePage(CPdfPage* page) {
  m_contexts.erase(std::remove_if(m_contexts.begin(), m_contexts.end(),
                                  [page](const std::unique_ptr<CPdfContentContext>& c) {
                                    return c->m_page == page;
                                  }),
                   m_contexts.end());
  m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(),
                               [page](const std::unique_ptr<CPdfPage>& p) { return p.get() == page; }),
                m_pages.end());
}

bool CPdfDocumentWriter::WritePageAndRelease(CPdfPage* page) {
  if (!page) return false;
  // Compares addresses without reading through the pointer, so a page already released is refused.
  bool known = std::any_of(m_pages.begin(), m_pages.end(),
                           [page](const std::unique_ptr<CPdfPage>& p) { return p.get() == page; });
  if (!known) return false;
  if (page->m_contentOpen || m_out.Failed()) {
    ReleasePage(page);
    return false;
  }
  uint32_t contentId = Reserve();
  uint32_t pageId = Reserve();
  std::vector<uint8_t> packed;
  PdfDeflate(reinterpret_cast<const uint8_t*>(page->m_content.data()), page->m_content.size(), &packed);
  std::string text;
  // Each offset is taken while no text is waiting to be written, so it is exactly where the
  // object's number will begin.
  m_offsets[contentId] = m_out.Offset();
  PdfAppendInteger(&text, contentId);
  text += " 0 obj\n<< /Filter /FlateDecode /Length ";
  // The length counts the compressed bytes; the newline before endstream is not part of it.
  PdfAppendInteger(&text, static_cast<int64_t>(packed.size()));
  text += " >>\nstream\n";
  m_out.Put(text);
  m_out.Put(packed.data(), packed.size());
  m_out.Put("\nendstream\nendobj\n");

  text.clear();
  m_offsets[pageId] = m_out.Offset();
  PdfAppendInteger(&text, pageId);
  text += " 0 obj\n<< /Type /Page /Parent ";
  PdfAppendInteger(&text, m_pagesId);
  text += " 0 R /MediaBox [";
  const PdfRectangle& box = page->m_mediaBox;
  double corners[4] = {box.left, box.bottom, box.right, box.top};
  for (int i = 0; i < 4; ++i) {
    PdfAppendNumber(&text, corners[i]);
    text += i < 3 ? " " : "]";
  }
  text += " /Resources << /ProcSet [/PDF /Text]";
  if (!page->m_fonts.empty()) {
    text += " /Font <<";
    for (CPdfUsedFont* font : page->m_fonts) {
      text += " /F";
      PdfAppendInteger(&text, font->ResourceIndex());
      text.push_back(' ');
      // The font object does not exist yet, but its reserved number makes a valid forward
      // reference.
      PdfAppendInteger(&text, font->ObjectId());
      text += " 0 R";
    }
    text += " >>";
  }
  text += " >> /Contents ";
  PdfAppendInteger(&text, contentId);
  text += " 0 R >>\nendobj\n";
  m_out.Put(text);
  ReleasePage(page);
  if (m_out.Failed()) return false;
  // Added after the failure check, so /Kids and WrittenPageCount leave out a page that could not
  // be written.
  m_pageIds.push_back(pageId);
  return true;
}

bool CPdfDocumentWriter::EndPdf() {
  if (!m_started) return false;
  m_started = false;
  // Pages hold bare font pointers, so they go before the fonts are cleared.
  m_contexts.clear();
  m_pages.clear();
  // Fonts are written now that no page can add text. They share the number counter and offsets, so
  // any objects they add appear in the table below.
  for (auto& entry : m_fonts) entry.second->Write(&m_out, &m_nextId, &m_offsets);
  m_fonts.clear();

  std::string text;
  m_offsets[m_pagesId] = m_out.Offset();
  PdfAppendInteger(&text, m_pagesId);
  text += " 0 obj\n<< /Type /Pages /Kids [";
  for (size_t i = 0; i < m_pageIds.size(); ++i) {
    if (i) text += (i % 16) ? " " : "\n";
    PdfAppendInteger(&text, m_pageIds[i]);
    text += " 0 R";
  }
  text += "] /Count ";
  PdfAppendInteger(&text, static_cast<int64_t>(m_pageIds.size()));
  text += " >>\nendobj\n";
  uint32_t catalogId = Reserve();
  // The page tree is still waiting in text, so its size is added: with the file at 5000 and 100
  // bytes waiting, the catalog starts at 5100.
  m_offsets[catalogId] = m_out.Offset() + text.size();
  PdfAppendInteger(&text, catalogId);
  text += " 0 obj\n<< /Type /Catalog /Pages ";
  PdfAppendInteger(&text, m_pagesId);
  text += " 0 R >>\nendobj\n";

  // Reserve starts at 1, so 0 can mean that there is no information dictionary.
  uint32_t infoId = 0;
  if (!m_info.empty()) {
    infoId = Reserve();
    m_offsets[infoId] = m_out.Offset() + text.size();
    PdfAppendInteger(&text, infoId);
    text += " 0 obj\n<<";
    for (const auto& entry : m_info) text += " /" + entry.first + " " + entry.second;
    text += " >>\nendobj\n";
  }
  m_out.Put(text);

  // Cross-reference entries are exactly 20 bytes: ten digits, five digits, the kind, two EOL bytes.
  uint64_t xref = m_out.Offset();
  text = "xref\n0 ";
  PdfAppendInteger(&text, m_nextId);
  text += "\n0000000000 65535 f\r\n";
  // Digits are filled in from the right with leading zeros: offset 345 gives 0000000345.
  for (uint32_t id = 1; id < m_nextId; ++id) {
    char entry[21];
    uint64_t offset = m_offsets[id];
    for (int i = 9; i >= 0; --i) {
      entry[i] = static_cast<char>('0' + offset % 10);
      offset /= 10;
    }
    std::copy_n(" 00000 n\r\n", 10, entry + 10);
    entry[20] = 0;
    text.append(entry, 20);
  }
  text += "trailer\n<< /Size ";
  // /Size is one more than the highest object number, which is what m_nextId holds after the last
  // Reserve.
  PdfAppendInteger(&text, m_nextId);
  text += " /Root ";
  PdfAppendInteger(&text, catalogId);
  text += " 0 R";
  if (infoId != 0) {
    text += " /Info ";
    PdfAppendInteger(&text, infoId);
    text += " 0 R";
  }
  text += " >>\nstartxref\n";
  PdfAppendInteger(&text, static_cast<int64_t>(xref));
  text += "\n%%EOF\n";
  m_out.Put(text);
  return m_out.Finish();
}
