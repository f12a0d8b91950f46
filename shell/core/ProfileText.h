#pragma once
// CProfileText: the text of a private-profile file ("[Section]" lines, then "key=value" lines)
// with the reading and writing rules of the system's own profile functions, so the configuration
// behaves the same in both builds and is read and written the same way by the system's tools.
//
// Reading: section and key names ignore ASCII letter case and the blanks around them; a value
// loses its surrounding blanks and one pair of enclosing quotes; lines that start with ';' are
// comments; the first section of a name and the first key of a name in it win; a line without
// '=' is a key with an empty value.
// Writing changes only the line of the key: a present key keeps its spelling and gets the new
// value, a missing key goes after the last line of its section, a missing section is appended at
// the end. Every other line (comments, blank lines, unknown keys) stays as it was. Values are
// written trimmed of surrounding blanks. Lines are written ended by CR LF.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelString.h"

class CProfileText {
 public:
  // A read gives at most this many characters (a 2,048-byte buffer with its terminator).
  static const int32_t kMaxValueLength = 2047;
  // Files larger than this are not read: a configuration file is a few kilobytes.
  static const int64_t kMaxFileSize = 4 * 1024 * 1024;

  CProfileText();

  void SetText(const std::string& text);
  // The lines joined, each ended by CR LF.
  std::string GetText() const;

  // The value of the key (empty when the key or the section is missing); true when the key
  // exists, also with an empty value.
  bool GetValue(const std::string& section, const std::string& key, std::string* value) const;
  // Writes the value trimmed; adds the key or the section when missing.
  void SetValue(const std::string& section, const std::string& key, const std::string& value);
  // Removes the key's line; true when it was there.
  bool DeleteKey(const std::string& section, const std::string& key);

 private:
  // Index of the "[section]" line, or -1.
  int32_t FindSection(const std::string& section) const;
  // Index of the key's line within the section that starts at line sectionLine, or -1.
  int32_t FindKey(int32_t sectionLine, const std::string& key) const;
  // One past the last line of the section that starts at sectionLine.
  int32_t SectionEnd(int32_t sectionLine) const;

  std::vector<std::string> m_lines;
};

// The file forms, the counterparts of GetPrivateProfileStringA and WritePrivateProfileStringA.
// Reading: the number of characters of the value (0 when the key is missing, its value is empty
// or the file cannot be read), the value cut to CProfileText::kMaxValueLength characters.
int32_t ReadProfileValue(const CKeelString& path, const CKeelString& section,
                          const CKeelString& key, CKeelString* value);
// Writing: a null value deletes the key. The file is created when missing (its folder must
// exist). The new text is written beside the file and renamed over it once it is on the disk, so
// a write that fails (a full disk, a crash, a read-only file) leaves the old file whole. True when
// the file was written; deleting a key that is not there is a success.
bool WriteProfileValue(const CKeelString& path, const CKeelString& section,
                        const CKeelString& key, const char* value);
// The whole file replaced by text the same way; false leaves the old file (or no file) as it was.
bool WriteProfileFile(const CKeelString& path, const std::string& text);
