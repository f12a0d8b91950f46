#include "shell/core/ProfileText.h"

#include "foundation/FileInterface.h"
#include "foundation/PathUtilities.h"
#include "foundation/os/OsFile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// The name of a "[name]" line, or false when the line is no section line.
bool SectionName(const std::string& line, std::string* name) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] != '[') return false;
  const size_t close = trimmed.find(']');
  *name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

// Splits a key line; false for blank and comment lines.
bool SplitKeyLine(const std::string& line, std::string* key, std::string* value) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == ';') return false;
  const size_t equals = trimmed.find('=');
  if (equals == std::string::npos) {
    *key = trimmed;
    value->clear();
    return true;
  }
  *key = Trim(trimmed.substr(0, equals));
  *value = Trim(trimmed.substr(equals + 1));
  return true;
}

}  // namespace

const int32_t CProfileText::kMaxValueLength;
const int64_t CProfileText::kMaxFileSize;

CProfileText::CProfileText() {}

void CProfileText::SetText(const std::string& text) {
  m_lines.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_lines.push_back(line);
    start = end + 1;
  }
}

std::string CProfileText::GetText() const {
  std::string text;
  for (const std::string& line : m_lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

int32_t CProfileText::FindSection(const std::string& section) const {
  const std::string wanted = Trim(section);
  std::string name;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (SectionName(m_lines[i], &name) && SameName(name, wanted)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CProfileText::SectionEnd(int32_t sectionLine) const {
  std::string name;
  size_t i = static_cast<size_t>(sectionLine) + 1;
  while (i < m_lines.size() && !SectionName(m_lines[i], &name)) ++i;
  return static_cast<int32_t>(i);
}

int32_t CProfileText::FindKey(int32_t sectionLine, const std::string& key) const {
  const std::string wanted = Trim(key);
  const int32_t end = SectionEnd(sectionLine);
  std::string name;
  std::string value;
  for (int32_t i = sectionLine + 1; i < end; ++i) {
    if (SplitKeyLine(m_lines[i], &name, &value) && SameName(name, wanted)) return i;
  }
  return -1;
}

bool CProfileText::GetValue(const std::string& section, const std::string& key,
                            std::string* value) const {
  value->clear();
  const int32_t sectionLine = FindSection(section);
  if (sectionLine < 0) return false;
  const int32_t keyLine = FindKey(sectionLine, key);
  if (keyLine < 0) return false;
  std::string name;
  SplitKeyLine(m_lines[keyLine], &name, value);
  // One pair of enclosing quotes, single or double, is not part of the value.
  if (value->size() >= 2 && ((*value)[0] == '"' || (*value)[0] == '\'') &&
      value->back() == (*value)[0]) {
    *value = value->substr(1, value->size() - 2);
  }
  return true;
}

void CProfileText::SetValue(const std::string& section, const std::string& key,
                            const std::string& value) {
  const std::string line = Trim(key) + "=" + Trim(value);
  const int32_t sectionLine = FindSection(section);
  if (sectionLine < 0) {
    m_lines.push_back("[" + Trim(section) + "]");
    m_lines.push_back(line);
    return;
  }
  const int32_t keyLine = FindKey(sectionLine, key);
  if (keyLine >= 0) {
    std::string name;
    std::string old;
    SplitKeyLine(m_lines[keyLine], &name, &old);
    m_lines[keyLine] = name + "=" + Trim(value);
    return;
  }
  // After the section's last line that is not blank, so blank lines that part sections stay
  // between them.
  int32_t at = SectionEnd(sectionLine);
  while (at > sectionLine + 1 && Trim(m_lines[at - 1]).empty()) --at;
  m_lines.insert(m_lines.begin() + at, line);
}

bool CProfileText::DeleteKey(const std::string& section, const std::string& key) {
  const int32_t sectionLine = FindSection(section);
  if (sectionLine < 0) return false;
  const int32_t keyLine = FindKey(sectionLine, key);
  if (keyLine < 0) return false;
  m_lines.erase(m_lines.begin() + keyLine);
  return true;
}

namespace {

const char kTemporarySuffix[] = ".tmp";

// The file's bytes; false when it is missing, unreadable or too large.
bool ReadWholeFile(const CKeelString& path, std::string* text) {
  text->clear();
  CFileInterface file;
  if (!file.OpenForReading(path)) return false;
  const int64_t size = file.GetSize();
  if (size < 0 || size > CProfileText::kMaxFileSize) return false;
  if (size == 0) return true;
  text->resize(static_cast<size_t>(size));
  int32_t read = 0;
  if (!file.Read(&(*text)[0], static_cast<int32_t>(size), &read, true)) {
    text->clear();
    return false;
  }
  return true;
}

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  return narrow != nullptr ? std::string(narrow) : std::string();
}

}  // namespace

// The file is never rewritten in place: the text goes to "<path>.tmp" in the same folder, is
// flushed, and only then renamed over the live file in one step. A crash, a full disk or a refused
// write at any moment leaves the old file whole (or the new one whole), never a part of either.
// On false the live file is untouched and the temporary file is gone.
bool WriteProfileFile(const CKeelString& path, const std::string& text) {
  // Create would make missing folders; a profile write into a folder that does not exist fails,
  // as the system's does.
  if (!PathExists(GetFolderFromPath(path))) return false;
  CKeelString temporary(path);
  temporary += kTemporarySuffix;
  bool ok = false;
  {
    CFileInterface file;
    if (file.Create(temporary)) {
      int32_t written = 0;
      ok = text.empty() || file.Write(text.data(), static_cast<int32_t>(text.size()), &written);
      ok = file.Flush() && ok;
      ok = file.Close() && ok;
    }
  }
  if (ok) ok = OsReplaceFile(temporary.GetNarrowText(), CKeelString(path).GetNarrowText());
  if (!ok) OsDeleteFile(temporary.GetNarrowText());
  return ok;
}

int32_t ReadProfileValue(const CKeelString& path, const CKeelString& section,
                          const CKeelString& key, CKeelString* value) {
  std::string text;
  if (!ReadWholeFile(path, &text)) return 0;
  CProfileText profile;
  profile.SetText(text);
  std::string found;
  profile.GetValue(Narrow(section), Narrow(key), &found);
  if (found.size() > static_cast<size_t>(CProfileText::kMaxValueLength)) {
    found.resize(CProfileText::kMaxValueLength);
  }
  if (found.empty()) return 0;
  *value = found.c_str();
  return static_cast<int32_t>(found.size());
}

bool WriteProfileValue(const CKeelString& path, const CKeelString& section,
                        const CKeelString& key, const char* value) {
  std::string text;
  const bool exists = FileExists(path);
  if (exists && !ReadWholeFile(path, &text)) return false;
  CProfileText profile;
  profile.SetText(text);
  if (value == nullptr) {
    // Nothing to delete leaves the file as it is.
    if (!profile.DeleteKey(Narrow(section), Narrow(key))) return true;
  } else {
    profile.SetValue(Narrow(section), Narrow(key), value);
  }
  return WriteProfileFile(path, profile.GetText());
}
