/*
 * Reads profile text into a flat list of section, key and value entries and answers lookups by
 * scanning that list from the front. Load reads the file and hands its bytes to LoadText, which
 * cuts them at newlines; ParseLine carries the current section from one line to the next. Names
 * are trimmed and upper-cased both when stored and when asked for, so GetString can compare them
 * by plain equality. Each load clears the earlier entries first.
 */
#include "model/PrivateProfileFile.h"

#include "foundation/os/OsFile.h"

namespace {

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// Changes only a to z, whatever the locale; the bytes of non-ASCII characters pass through as they
// are.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string Unquote(const std::string& value) {
  // Two characters at least, so that a lone quote is not taken as both the opening and the closing
  // one.
  if (value.size() >= 2) {
    const char q = value.front();
    if ((q == '"' || q == '\'') && value.back() == q) return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  return narrow != nullptr ? std::string(narrow) : std::string();
}

}  // namespace

CPrivateProfileFile::CPrivateProfileFile() {}

CPrivateProfileFile::~CPrivateProfileFile() {}

bool CPrivateProfileFile::Load(const CKeelString& path) {
  m_entries.clear();
  const std::string narrowPath = Narrow(path);
  if (narrowPath.empty()) return false;
  OsFileHandle file = OsOpenFile(narrowPath.c_str(), kOsAccessRead, kOsShareRead | kOsShareWrite,
                                 kOsOpenExisting);
  if (file == nullptr) return false;
  int64_t size = 0;
  // The size limit also keeps the cast to uint32_t below from losing bits.
  bool ok = OsGetFileSize(file, &size) && size >= 0 && size <= kMaxFileSize;
  std::string content;
  if (ok && size > 0) {
    content.resize(static_cast<size_t>(size));
    uint32_t read = 0;
    ok = OsReadFile(file, &content[0], static_cast<uint32_t>(size), &read);
    // Cut to the bytes really read, so that a short read leaves no zero bytes for the parser.
    content.resize(read);
  }
  OsCloseFile(file);
  if (!ok) return false;
  LoadText(content.data(), static_cast<int64_t>(content.size()));
  return true;
}

void CPrivateProfileFile::LoadText(const char* text, int64_t size) {
  m_entries.clear();
  if (text == nullptr || size <= 0) return;
  std::string content(text, static_cast<size_t>(size));
  // A UTF-8 byte order mark left in place would hide a '[' at the start of the first line.
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
  std::string section;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    ParseLine(content.substr(start, end - start), &section);
    start = end + 1;
  }
}

void CPrivateProfileFile::ParseLine(const std::string& raw, std::string* section) {
  const std::string line = Trim(raw);
  if (line.empty() || line[0] == ';') return;
  if (line[0] == '[') {
    // "[Ab]" has its bracket at 3, so 3 - 1 = 2 characters are taken; without a closing bracket
    // the rest of the line is the name.
    const size_t close = line.find(']');
    *section = Upper(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
    return;
  }
  // The first '=' divides the line, so "A=b=c" gives key A and value "b=c".
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return;
  Entry entry;
  entry.section = *section;
  entry.key = Upper(Trim(line.substr(0, equals)));
  entry.value = Unquote(Trim(line.substr(equals + 1)));
  if (!entry.key.empty()) m_entries.push_back(entry);
}

bool CPrivateProfileFile::GetString(const CKeelString& section, const CKeelString& key,
                                    CKeelString* value) const {
  if (value == nullptr) return false;
  const std::string wantedSection = Upper(Trim(Narrow(section)));
  const std::string wantedKey = Upper(Trim(Narrow(key)));
  for (const Entry& entry : m_entries) {
    if (entry.section != wantedSection || entry.key != wantedKey) continue;
    // The first match decides even when it is empty; a later entry with the same key is not tried.
    if (entry.value.empty()) return false;
    *value = entry.value.c_str();
    return true;
  }
  return false;
}
