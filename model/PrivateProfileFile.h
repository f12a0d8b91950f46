#pragma once
// CPrivateProfileFile: a read-only view of a private-profile text file ("[Section]" lines, then
// "Key=Value" lines), for portable code that cannot call the system's profile functions.
//
// Matching follows the system's rules: section and key names ignore ASCII letter case and the
// blanks around them; a value loses its surrounding blanks and one pair of enclosing quotes;
// lines starting with ';' are comments; the first of repeated keys wins. The file is read whole
// at Load, so later changes to it are not seen until the next Load.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelString.h"

class CPrivateProfileFile {
 public:
  // Files larger than this are refused: a configuration file is a few kilobytes.
  static const int64_t kMaxFileSize = 4 * 1024 * 1024;

  CPrivateProfileFile();
  virtual ~CPrivateProfileFile();

  // Reads the file; false (and no entries) when it cannot be read or is too large.
  bool Load(const CKeelString& path);
  // Parses text directly; for callers that hold the content already.
  void LoadText(const char* text, int64_t size);
  // True and the value when the key exists in the section with a non-empty value; false with
  // the out value untouched otherwise.
  bool GetString(const CKeelString& section, const CKeelString& key, CKeelString* value) const;

 private:
  struct Entry {
    std::string section;  // upper-cased
    std::string key;      // upper-cased
    std::string value;
  };
  void ParseLine(const std::string& line, std::string* section);

  std::vector<Entry> m_entries;
};
