#include "import/core/QFXImportManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/KeelFormat.h"
#include "foundation/KeelOptimizedMap.h"
#include "import/core/ImportHost.h"
#include "import/core/StatementText.h"
#include "import/core/StatementValues.h"

namespace {

// The elements of a transaction block that are read.
enum QfxTag {
  kTagOther = 0,
  kTagDatePosted = 1,
  kTagName = 2,
  kTagAmount = 3,
  kTagType = 4,
  kTagFitId = 5,
  kTagCheckNumber = 6,
  kTagMemo = 7,
  kTagEndTransaction = 8,
  kTagStartTransaction = 9,
};

struct STagName {
  const char* name;
  int32_t tag;
};

const STagName kTags[] = {
    {"STMTTRN", kTagStartTransaction}, {"/STMTTRN", kTagEndTransaction},
    {"DTPOSTED", kTagDatePosted},      {"NAME", kTagName},
    {"TRNAMT", kTagAmount},            {"TRNTYPE", kTagType},
    {"FITID", kTagFitId},              {"CHECKNUM", kTagCheckNumber},
    {"MEMO", kTagMemo},
};

bool EqualsNoCase(const char* a, size_t length, const char* b) {
  if (std::strlen(b) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != b[i]) return false;
  }
  return true;
}

int32_t ClassifyTag(const char* name, size_t length) {
  for (const STagName& t : kTags) {
    if (EqualsNoCase(name, length, t.name)) return t.tag;
  }
  return kTagOther;
}

bool StartsWith(const std::string& bytes, size_t at, const char* prefix) {
  return bytes.compare(at, std::strlen(prefix), prefix) == 0;
}

// The character set named by the header before the first element: "CHARSET:" of the older
// header or the encoding of the XML declaration.
int32_t DeclaredCharset(const std::string& bytes) {
  size_t end = bytes.find("<OFX");
  if (end == std::string::npos) end = std::min<size_t>(bytes.size(), 4096);
  std::string header = bytes.substr(0, end);
  for (char& c : header) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  size_t at = header.find("CHARSET:");
  if (at == std::string::npos) at = header.find("ENCODING=");
  if (at == std::string::npos) return kCharsetWindows1252;
  const std::string value = header.substr(at, 32);
  return value.find("UTF-8") != std::string::npos || value.find("UTF8") != std::string::npos
             ? kCharsetUtf8
             : kCharsetWindows1252;
}

// The file's line of each tag: the n-th "<" of the normalised copy is the n-th "<" of the file,
// since normalising only puts line breaks before them, so a refused record is reported at the
// line the user sees in the file.
class CLineIndex {
 public:
  explicit CLineIndex(const std::string& file) {
    std::vector<SStatementLine> lines;
    SplitStatementLines(file, &lines);
    size_t line = 0;
    for (size_t at = file.find('<'); at != std::string::npos; at = file.find('<', at + 1)) {
      while (line + 1 < lines.size() && static_cast<size_t>(lines[line + 1].offset) <= at) ++line;
      m_tagLines.push_back(static_cast<int32_t>(line) + 1);
    }
  }
  // The 1-based line of the tag with that ordinal.
  int32_t LineOfTag(size_t ordinal) const {
    return ordinal < m_tagLines.size() ? m_tagLines[ordinal] : 0;
  }

 private:
  std::vector<int32_t> m_tagLines;
};

// A CDATA section's text as the file holds it: normalising put a line break before each "<"
// inside it too.
void AppendCdata(const std::string& walked, size_t begin, size_t end, int32_t charset,
                 std::string* out) {
  std::string text;
  text.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    if (walked[i] == '\r' && i + 2 < end && walked[i + 1] == '\n' && walked[i + 2] == '<') {
      ++i;
      continue;
    }
    text.push_back(walked[i]);
  }
  AppendAsUtf8(text.data(), text.size(), charset, out);
}

// Why a file without a "</STMTTRN>" gives nothing: what the import reads, and what the file is.
const char* NoBlockText(const std::string& bytes) {
  const size_t look = bytes.size();
  if (bytes.find('<') == std::string::npos) {
    return "The file is no QFX statement: it holds no tags at all. The QFX import reads the "
           "<STMTTRN> blocks of a bank or credit card statement.";
  }
  if (ContainsNoCase(bytes.data(), look, "<STMTTRN>")) {
    return "The file's <STMTTRN> blocks are never closed by </STMTTRN>, so no transaction in it "
           "ends; nothing was imported.";
  }
  if (ContainsNoCase(bytes.data(), look, "<INVTRANLIST>") ||
      ContainsNoCase(bytes.data(), look, "<INVSTMTRS>")) {
    return "The file is an investment statement whose transactions are trades and positions; the "
           "QFX import reads the <STMTTRN> blocks of bank and credit card statements, and the file "
           "holds none.";
  }
  if (!ContainsNoCase(bytes.data(), look, "<OFX")) {
    return "The file is no QFX statement: it has no <OFX> element and no <STMTTRN> block.";
  }
  return "The file holds no bank or credit card transactions (no </STMTTRN> block).";
}

}  // namespace

// One import's walk over the tags, kept out of the header.
class CQfxWalk {
 public:
  // walked: the normalised copy of the file (or the file itself when it has no tag).
  CQfxWalk(CQFXImportManager* importer, const std::string& file, const std::string& walked)
      : m_importer(importer), m_bytes(walked), m_lines(file),
        m_charset(ResolveStatementCharset(file, DeclaredCharset(file))), m_blocks(0) {}
  ~CQfxWalk() { m_occurrences.RemoveAndFreeAll(); }

  // Calls enter for every finished block; returns the number of "</STMTTRN>" met.
  template <class Enter>
  int32_t Run(Enter enter) {
    const size_t size = m_bytes.size();
    size_t pos = 0;
    int32_t open = kTagOther;  // the element whose value is being collected
    size_t openAt = 0;
    std::string value;
    m_record.Reset();
    size_t ordinal = 0;  // of the "<" at lt among the text's
    while (pos < size) {
      const size_t lt = m_bytes.find('<', pos);
      const size_t textEnd = lt == std::string::npos ? size : lt;
      if (open != kTagOther) AppendMarkupText(m_bytes.data() + pos, textEnd - pos, m_charset, &value);
      if (lt == std::string::npos) break;
      m_tag = ordinal;
      if (StartsWith(m_bytes, lt, "<!--")) {
        const size_t close = m_bytes.find("-->", lt + 4);
        pos = close == std::string::npos ? size : close + 3;
        ordinal += CountTags(lt, pos);
        continue;
      }
      if (StartsWith(m_bytes, lt, "<![CDATA[")) {
        const size_t close = m_bytes.find("]]>", lt + 9);
        const size_t contentEnd = close == std::string::npos ? size : close;
        if (open != kTagOther) AppendCdata(m_bytes, lt + 9, contentEnd, m_charset, &value);
        pos = close == std::string::npos ? size : close + 3;
        ordinal += CountTags(lt, pos);
        continue;
      }
      const size_t gt = m_bytes.find('>', lt + 1);
      if (gt == std::string::npos) break;
      ordinal += CountTags(lt, gt + 1);
      // A new tag ends the value of the element before it.
      if (open != kTagOther) Take(open, openAt, &value, enter);
      open = kTagOther;
      value.clear();
      size_t nameBegin = lt + 1, nameEnd = gt;
      while (nameBegin < nameEnd && m_bytes[nameBegin] == ' ') ++nameBegin;
      size_t blank = nameBegin;
      while (blank < nameEnd && m_bytes[blank] != ' ' && m_bytes[blank] != '\t' &&
             m_bytes[blank] != '\r' && m_bytes[blank] != '\n') {
        ++blank;
      }
      nameEnd = blank;
      const bool selfClosing = nameEnd > nameBegin && m_bytes[gt - 1] == '/';
      if (selfClosing && m_bytes[nameEnd - 1] == '/') --nameEnd;
      const int32_t tag = ClassifyTag(m_bytes.data() + nameBegin, nameEnd - nameBegin);
      if (tag == kTagStartTransaction) {
        m_record.Reset();
        m_record.line = m_lines.LineOfTag(m_tag);
      } else if (tag == kTagEndTransaction) {
        ++m_blocks;
        if (m_record.line == 0) m_record.line = m_lines.LineOfTag(m_tag);
        Finish(enter);
      } else if (tag != kTagOther) {
        if (selfClosing) {
          Take(tag, m_tag, &value, enter);
        } else {
          open = tag;
          openAt = m_tag;
        }
      }
      pos = gt + 1;
    }
    return m_blocks;
  }

 private:
  // The "<" in [begin, end) of the walked text.
  size_t CountTags(size_t begin, size_t end) const {
    return static_cast<size_t>(std::count(m_bytes.begin() + begin, m_bytes.begin() + end, '<'));
  }

  // at: the ordinal of the element's tag.
  template <class Enter>
  void Take(int32_t tag, size_t at, std::string* value, Enter enter) {
    size_t begin = 0, end = value->size();
    TrimRange(value->data(), &begin, &end);
    const char* text = value->data() + begin;
    const size_t length = end - begin;
    if (m_record.line == 0) m_record.line = m_lines.LineOfTag(at);
    switch (tag) {
      case kTagDatePosted: {
        m_dateText.assign(text, length);
        SDateFields fields;
        m_record.hasDate = ReadCompactDate(text, length, &fields) &&
                           m_importer->DateOf(fields, &m_record.date);
        break;
      }
      case kTagName:
        m_record.payee = DecodeStatementText(text, length, kCharsetUtf8);
        break;
      case kTagAmount:
        m_amountText.assign(text, length);
        TakeAmount(text, length, &m_record);
        break;
      case kTagType:
        TakeType(std::string(text, length));
        break;
      case kTagFitId: {
        // "00012" is its own identifier; imports that read it as 12 stored that, and a row so
        // stored with this block's date and amount is this block.
        const CKeelString id = DecodeStatementText(text, length, kCharsetUtf8);
        m_record.fitId = ReadFitId(id);
        const int64_t legacy = ReadLegacyFitId(id);
        m_record.legacyFitId = legacy != m_record.fitId ? legacy : 0;
        break;
      }
      case kTagCheckNumber: {
        int32_t check = 0;
        ReadCheckNumber(text, length, &check);
        m_record.check = check;
        break;
      }
      case kTagMemo:
        m_record.memo = DecodeStatementText(text, length, kCharsetUtf8);
        break;
      default:
        break;
    }
  }

  void TakeType(const std::string& value) {
    CKeelString type(value.c_str());
    if (type.FindNoCase("PAYMENT") >= 0) {
      m_record.paymentKind = "EFT";
    } else if (type.FindNoCase("CREDIT") >= 0 || type.FindNoCase("DIRECTDEP") >= 0) {
      // a deposit names no payment kind
    } else if (type.FindNoCase("DEBIT") >= 0) {
      m_record.paymentKind = "EFT";
    } else if (type.FindNoCase("XFER") >= 0) {
      m_record.paymentKind = "Transfer";
    }
  }

  // A block without an identifier gets the hash of its content and its occurrence among equal
  // blocks of the file; a counter per day alone would shift when a row is added to that day.
  void SynthesizeFitId() {
    CKeelString key;
    key.Format("%s|%s|", m_dateText.substr(0, 8).c_str(), m_amountText.c_str());
    key += m_record.payee;
    key += "|";
    key += m_record.memo;
    const int64_t hash = key.GetHash();
    int32_t* seen = static_cast<int32_t*>(m_occurrences.Lookup(hash));
    int32_t occurrence = 1;
    if (seen != nullptr) {
      occurrence = ++*seen;
    } else {
      m_occurrences.AddCopy(hash, &occurrence);
    }
    CKeelString text;
    text.Format("QFX|%I64d|%ld", hash, occurrence);
    m_record.fitId = ReadFitId(text);
  }

  template <class Enter>
  void Finish(Enter enter) {
    if (m_record.fitId == 0 && m_record.hasDate) SynthesizeFitId();
    enter(&m_record);
    m_record.Reset();
    m_dateText.clear();
    m_amountText.clear();
  }

  CQFXImportManager* m_importer;
  const std::string& m_bytes;
  CLineIndex m_lines;
  int32_t m_charset;
  int32_t m_blocks;
  size_t m_tag = 0;  // the ordinal of the tag being read
  SStatementRecord m_record;
  std::string m_dateText;
  std::string m_amountText;
  CKeelOptimizedMap m_occurrences;  // hash of a block's content -> int32_t count
};

CQFXImportManager::CQFXImportManager() = default;
CQFXImportManager::~CQFXImportManager() = default;

bool CQFXImportManager::Import() {
  if (!HasMembers()) return false;
  std::string bytes;
  if (!LoadBytes(&bytes)) return false;
  return ImportBytes(std::move(bytes));
}

bool CQFXImportManager::ImportBytes(std::string bytes) {
  if (!HasMembers() || !CheckBytes(&bytes)) return false;
  // Every tag on a line of its own, in a copy; the file itself is only read. A file without a
  // tag is walked as it is (and holds no block).
  std::string normalized;
  const bool tagged = NormalizeTagLines(bytes, &normalized);
  BeginRecords();
  CQfxWalk walk(this, bytes, tagged ? normalized : bytes);
  const int32_t blocks = walk.Run([this](SStatementRecord* record) {
    EnterRecord(record, true, true);
  });
  return FinishImport(blocks > 0, NoBlockText(bytes));
}
