/*
 * Splits, joins and tests paths, creates folder levels and finds files by pattern. Path arguments
 * pass through Narrow, which turns null text into an empty string, and an empty path is turned
 * away before the OS layer is asked. NameStart makes the one cut that the name and folder getters
 * share, while ListFolder feeds both the folder queries and the file search. Nothing about the
 * file system is cached between calls.
 */
#include "foundation/PathUtilities.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "foundation/TextTokens.h"
#include "foundation/os/OsFile.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Narrow(const CKeelString& text) {
  CKeelString copy = text;
  const char* chars = copy.GetNarrowText();
  return chars != nullptr ? std::string(chars) : std::string();
}

void DropTrailingSeparator(std::string* path) {
  if (!path->empty() && IsSeparator(path->back())) path->pop_back();
}

// _splitpath's cut: the drive ("C:") and folder part end where the name begins.
size_t NameStart(const std::string& path) {
  // The drive is skipped first, so that C:file.txt is cut at 2; C:\a\f.txt is cut at 5.
  size_t start = (path.size() >= 2 && path[1] == ':') ? 2 : 0;
  for (size_t i = start; i < path.size(); ++i) {
    if (IsSeparator(path[i])) start = i + 1;
  }
  return start;
}

// The whole name must match. With *.txt against a.b.txt, the first period matches but b is not t,
// so the star takes in more until the last .txt fits. Only the latest star needs remembering: what
// an earlier one absorbed never has to change.
bool WildcardMatch(const char* pattern, const char* name) {
  // Iterative * backtracking: the last * absorbs one more character on each retry.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name != 0) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' ||
               (*pattern != 0 && tolower(static_cast<unsigned char>(*pattern)) ==
                                     tolower(static_cast<unsigned char>(*name)))) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

bool MatchesFilePattern(const std::string& pattern, const std::string& name) {
  // Windows lets "*.*" match names without an extension too.
  if (pattern == "*.*") return true;
  // Other patterns need their period: a*.* matches ab.c but not ab.
  return WildcardMatch(pattern.c_str(), name.c_str());
}

bool ListFolder(const CKeelString& folder, std::vector<OsFolderEntry>* entries) {
  const std::string path = Narrow(folder);
  return !path.empty() && OsListFolder(path.c_str(), entries);
}

std::string Lowered(std::string text) {
  // The cast matters for bytes above 127: as a negative char they would be undefined input to
  // tolower.
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

const char* GetPathSeparator() {
  static const char kSeparator[2] = {OsGetPathSeparator(), 0};
  return kSeparator;
}

CKeelString CombinePath(const CKeelString& folder, const CKeelString& fileName) {
  std::string path = Narrow(folder);
  if (path.empty()) return CKeelString();
  if (!IsSeparator(path.back())) path += GetPathSeparator();
  CKeelString result(path.c_str());
  result += fileName;
  return result;
}

CKeelString GetFileNameFromPath(const CKeelString& path) {
  std::string text = Narrow(path);
  DropTrailingSeparator(&text);
  return CKeelString(text.substr(NameStart(text)).c_str());
}

CKeelString GetFolderFromPath(const CKeelString& path) {
  std::string text = Narrow(path);
  DropTrailingSeparator(&text);
  return CKeelString(text.substr(0, NameStart(text)).c_str());
}

bool PathExists(const CKeelString& path) {
  const std::string text = Narrow(path);
  return !text.empty() && OsGetPathKind(text.c_str()) != kOsPathMissing;
}

bool FileExists(const CKeelString& path) {
  const std::string text = Narrow(path);
  return !text.empty() && OsGetPathKind(text.c_str()) == kOsPathFile;
}

bool CreateFolderPath(const CKeelString& path) {
  std::string text = Narrow(path);
  if (text.empty() || OsGetPathKind(text.c_str()) != kOsPathMissing) return false;
  // The added separator makes the loop reach the last level too. For C:\a\b with only the drive
  // present, the prefixes are C: (skipped), then C:\a and C:\a\b, each parent created before its
  // child.
  if (!IsSeparator(text.back())) text += GetPathSeparator();
  bool created = false;
  // Starting at 1 keeps the prefix non-empty, as back() requires, when the path begins with a
  // separator.
  for (size_t i = 1; i < text.size(); ++i) {
    if (!IsSeparator(text[i])) continue;
    const std::string prefix = text.substr(0, i);
    if (prefix.back() == ':' || OsGetPathKind(prefix.c_str()) != kOsPathMissing) continue;
    // A failed level does not stop the loop; true tells that some level was made, not that the
    // last one was.
    if (OsCreateFolder(prefix.c_str())) created = true;
  }
  return created;
}

bool ClearReadOnlyAttribute(const CKeelString& path) {
  const std::string text = Narrow(path);
  return !text.empty() && OsClearFileAttributes(text.c_str());
}

// A folder that cannot be listed also gives false, so false here and from FolderHasFiles does not
// prove the folder empty.
bool FolderHasSubfolders(const CKeelString& folder) {
  std::vector<OsFolderEntry> entries;
  if (!ListFolder(folder, &entries)) return false;
  return std::any_of(entries.begin(), entries.end(),
                     [](const OsFolderEntry& e) { return e.isFolder; });
}

bool FolderHasFiles(const CKeelString& folder) {
  std::vector<OsFolderEntry> entries;
  if (!ListFolder(folder, &entries)) return false;
  return std::any_of(entries.begin(), entries.end(),
                     [](const OsFolderEntry& e) { return !e.isFolder; });
}

bool IsFolderEmpty(const CKeelString& folder) {
  std::vector<OsFolderEntry> entries;
  return ListFolder(folder, &entries) && entries.empty();
}

bool FindFilesInFolder(const CKeelString& folder, const CKeelString& patterns,
                       CKeelList* results, bool namesOnly) {
  std::vector<OsFolderEntry> entries;
  if (results == nullptr || !ListFolder(folder, &entries)) return false;
  std::vector<std::string> names;
  for (const OsFolderEntry& entry : entries) {
    if (!entry.isFolder) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = Lowered(a), lb = Lowered(b);
    // Names equal but for case are ordered by their bytes, so the result does not depend on the
    // order of the listing.
    return la != lb ? la < lb : a < b;
  });
  bool added = false;
  // Tokens are popped off this copy, so the caller's patterns stay as they were; an empty token
  // ends the search.
  CKeelString list = patterns;
  for (;;) {
    const CKeelString token = PopPatternToken(&list);
    if (token.GetLength() == 0) break;
    const std::string pattern = Narrow(token);
    // Matches are not checked for duplicates: a.txt is added twice for the patterns *.txt and a*.
    for (const std::string& name : names) {
      if (!MatchesFilePattern(pattern, name)) continue;
      const CKeelString nameText(name.c_str());
      const CKeelString result = namesOnly ? nameText : CombinePath(folder, nameText);
      if (results->AddTailTyped(&result)) added = true;
    }
  }
  return added;
}
