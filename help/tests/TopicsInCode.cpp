/*
 * Reads C++ sources and resource scripts as plain text and gathers two things from them: the help
 * topic numbers the code uses and the string texts a user would see. For topics, Walk loads the
 * files, blanks comments and literals, cuts the rest into tokens, then makes two passes over them,
 * first for row types and then for uses, filling one map. For texts, AddTextsOf goes the other way
 * and keeps the literals, which ReadLiteral decodes and TextAsShown rewrites. Both searches share
 * the two folder lists, so a change there affects both.
 */
#include "help/tests/TopicsInCode.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace help {

namespace {

namespace fs = std::filesystem;

// The order decides which file is reported for a topic used in several folders: Walk reads them in
// turn and Add keeps the first, so a topic in both "ui" and "reports" is reported from "ui".
const char* const kCodeFolders[] = {"platform", "ui", "shell", "accounts", "import", "reports", "investments", "app"};
const char* const kSkippedFolders[] = {"tests", "demo", "build", "bench", "fuzz"};
// Help topics are numbered from 1000; anything else in those places is not a topic.
const int kFirstTopic = 1000;
const int kLastTopic = 1999;

// Compares whole parts of the path, so a folder named "tests" is skipped at any depth, while a
// file named "tests.cpp" is not.
bool Skipped(const fs::path& path) {
  for (const fs::path& part : path) {
    for (const char* skipped : kSkippedFolders) {
      if (part == skipped) return true;
    }
  }
  return false;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text with comments and literals blanked out, line breaks kept.
std::string CodeOnly(std::string code) {
  size_t i = 0;
  while (i < code.size()) {
    if (code.compare(i, 2, "//") == 0) {
      while (i < code.size() && code[i] != '\n') code[i++] = ' ';
    } else if (code.compare(i, 2, "/*") == 0) {
      const size_t end = std::min(code.size(), code.find("*/", i + 2) == std::string::npos ? code.size()
                                                                                           : code.find("*/", i + 2) + 2);
      for (; i < end; ++i) code[i] = code[i] == '\n' ? '\n' : ' ';
    } else if (code[i] == '"' || code[i] == '\'') {
      const char quote = code[i];
      code[i++] = ' ';
      // A literal ends at the line break at the latest, so a stray apostrophe blanks no more than
      // the rest of its line.
      while (i < code.size() && code[i] != quote && code[i] != '\n') {
        // The backslash goes together with the character after it; otherwise the quote in \" would
        // end the literal early.
        if (code[i] == '\\' && i + 1 < code.size()) code[i++] = ' ';
        code[i++] = ' ';
      }
      if (i < code.size() && code[i] == quote) code[i++] = ' ';
    } else {
      ++i;
    }
  }
  return code;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::vector<std::string> Tokens(const std::string& code) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < code.size()) {
    if (IsWordChar(code[i])) {
      const size_t start = i;
      while (i < code.size() && IsWordChar(code[i])) ++i;
      tokens.push_back(code.substr(start, i - start));
    } else {
      // Anything that is not a word becomes a token of one character, so "==" gives two "=" tokens
      // and "::" two ":" tokens; the patterns below rely on this.
      if (!std::isspace(static_cast<unsigned char>(code[i]))) tokens.emplace_back(1, code[i]);
      ++i;
    }
  }
  return tokens;
}

// The topic a token names, or 0. Unsigned suffixes ("1019u") count.
int TopicOf(const std::string& token) {
  if (token.empty() || !std::isdigit(static_cast<unsigned char>(token[0]))) return 0;
  char* end = nullptr;
  const long value = std::strtol(token.c_str(), &end, 10);
  // Whatever follows the digits must be nothing or the suffix: "1019u" leaves "u" and counts,
  // "0x3FB" stops at the "x" and gives 0.
  if (*end != '\0' && std::string(end) != "u" && std::string(end) != "U") return 0;
  return value >= kFirstTopic && value <= kLastTopic ? static_cast<int>(value) : 0;
}

// The index just past the bracket that closes the one at `open`.
size_t Closing(const std::vector<std::string>& tokens, size_t open) {
  const std::string opening = tokens[open];
  const std::string closing = opening == "(" ? ")" : opening == "{" ? "}" : "]";
  // Only brackets of the opening one's kind are counted. For ( a ( b ) ) from index 0 the depth
  // runs 1, 2, 1, 0 and the result is 6. Without a closing bracket the result is the token count,
  // so callers can use it as a loop bound.
  int depth = 0;
  for (size_t i = open; i < tokens.size(); ++i) {
    if (tokens[i] == opening) ++depth;
    if (tokens[i] == closing && --depth == 0) return i + 1;
  }
  return tokens.size();
}

struct RowType {
  std::string header;  // relative to the source root, as files include it
  size_t members;
  size_t place;        // of helpTopic
};

struct Source {
  fs::path path;
  std::string relative;
  // Kept beside the tokens because FindUses looks here for the #include line, whose quoted path
  // CodeOnly blanks.
  std::string text;
  std::vector<std::string> tokens;
};

class Walk {
 public:
  explicit Walk(const std::string& root) : m_root(root) {}

  std::map<int, std::string> Run() {
    for (const char* folder : kCodeFolders) {
      if (!fs::exists(m_root / folder)) continue;
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root / folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || Skipped(entry.path()) || (extension != ".h" && extension != ".cpp")) continue;
        // The generic form has forward slashes on every platform, so it can be compared with the
        // path in an #include line.
        Source source{entry.path(), fs::relative(entry.path(), m_root).generic_string(), ReadText(entry.path()), {}};
        source.tokens = Tokens(CodeOnly(source.text));
        m_sources.push_back(std::move(source));
      }
    }
    // All row types must be known before any use is read, since a table's file may come before the
    // header that declares its row.
    for (const Source& source : m_sources) FindRowTypes(source);
    for (const Source& source : m_sources) FindUses(source);
    return m_topics;
  }

 private:
  void Add(int topic, const Source& source) {
    if (topic != 0) m_topics.emplace(topic, source.relative);
  }

  // struct Name { ...; T helpTopic; ... };
  void FindRowTypes(const Source& source) {
    const std::vector<std::string>& t = source.tokens;
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      if ((t[i] != "struct" && t[i] != "class") || t[i + 2] != "{") continue;
      const size_t end = Closing(t, i + 2);
      size_t members = 0, place = 0;
      bool found = false;
      // Brackets inside the type are jumped over, so semicolons in a method's body count no
      // members. For { int id; const char* text; int helpTopic; } two semicolons come before
      // helpTopic, which gives place 2 and members 3.
      for (size_t j = i + 3; j + 1 < end; ++j) {
        if (t[j] == "(" || t[j] == "{" || t[j] == "[") {
          j = Closing(t, j) - 1;
          continue;
        }
        if (t[j] == "helpTopic" && t[j + 1] == ";") {
          found = true;
          place = members;
        }
        if (t[j] == ";") ++members;
      }
      if (found) m_rowTypes.push_back({source.relative, members, place});
    }
  }

  void FindUses(const Source& source) {
    const std::vector<std::string>& t = source.tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i] == "ShowHelp" && t[i + 1] == "(") {
        const size_t end = Closing(t, i + 1);
        // Every token of the arguments is tried, nested brackets included, so ShowHelp(simple ?
        // 1019 : 1020) adds both topics.
        for (size_t j = i + 2; j < end; ++j) Add(TopicOf(t[j]), source);
      } else if (t[i].find("HelpTopic") != std::string::npos && t[i + 1] == "=" && i + 2 < t.size()) {
        // A comparison with "==" gets here too, but the token tried is then the second "=", which
        // TopicOf turns into 0.
        Add(TopicOf(t[i + 2]), source);
      } else if (t[i].find("HelpTopic") != std::string::npos && t[i + 1] == "(") {
        FindReturnedTopics(source, Closing(t, i + 1));
      }
    }
    for (const RowType& row : m_rowTypes) {
      if (source.relative == row.header || source.text.find("#include \"" + row.header + "\"") != std::string::npos)
        FindRows(source, row);
    }
  }

  // A definition's body: "const" may stand between the parameters and it.
  void FindReturnedTopics(const Source& source, size_t afterParameters) {
    const std::vector<std::string>& t = source.tokens;
    size_t at = afterParameters;
    if (at < t.size() && t[at] == "const") ++at;
    // A call or a mere declaration has no brace here and is left alone.
    if (at >= t.size() || t[at] != "{") return;
    const size_t end = Closing(t, at);
    for (size_t j = at; j + 1 < end; ++j) {
      if (t[j] == "return") Add(TopicOf(t[j + 1]), source);
    }
  }

  void FindRows(const Source& source, const RowType& row) {
    const std::vector<std::string>& t = source.tokens;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] != "{") continue;
      const size_t end = Closing(t, i);
      // The elements at the list's own level; a list holding statements is a body, not a row.
      std::vector<std::vector<std::string>> elements(1);
      bool body = false;
      for (size_t j = i + 1; j + 1 < end; ++j) {
        if (t[j] == "{" || t[j] == "(" || t[j] == "[") {
          const size_t inner = Closing(t, j);
          // A nested bracket goes whole into the current element, so its commas do not split the
          // row. The outer loop still comes to a nested brace list later and tests it as a row of
          // its own.
          elements.back().insert(elements.back().end(), t.begin() + j, t.begin() + inner);
          j = inner - 1;
        } else if (t[j] == ",") {
          elements.emplace_back();
        } else if (t[j] == ";") {
          body = true;
          break;
        } else {
          elements.back().push_back(t[j]);
        }
      }
      // With members 3 and place 2, the row {7, "Title", 1019} gives the elements "7", nothing and
      // "1019". The blanked literal leaves an empty element, so the number keeps its place and
      // 1019 is added.
      if (body || elements.size() != row.members) continue;
      const std::vector<std::string>& element = elements[row.place];
      if (element.size() == 1) Add(TopicOf(element[0]), source);
    }
  }

  fs::path m_root;
  std::vector<Source> m_sources;
  std::vector<RowType> m_rowTypes;
  std::map<int, std::string> m_topics;
};

// The literal that starts at `at` (its opening quote), decoded; `at` moves past it. A resource
// script writes a quote inside a text as two quotes; C++ escapes it and knows raw literals.
std::string ReadLiteral(const std::string& code, size_t* at, bool resourceScript) {
  std::string text;
  size_t i = *at + 1;
  if (!resourceScript && *at > 0 && code[*at - 1] == 'R') {
    const size_t open = code.find('(', i);
    // The delimiter between the quote and the bracket is part of the end mark: R"x(text)x" is
    // closed by )x" and not by the first quote within it.
    const std::string close = ")" + code.substr(i, open - i) + "\"";
    const size_t end = code.find(close, open);
    text = code.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
    *at = end == std::string::npos ? code.size() : end + close.size();
    return text;
  }
  for (; i < code.size() && code[i] != '\n'; ++i) {
    if (code[i] == '"') {
      // In a resource script "Say ""Hi""" becomes Say "Hi": each pair adds one quote, and the
      // single quote left at the end closes the literal.
      if (!resourceScript || i + 1 >= code.size() || code[i + 1] != '"') break;
      text += code[++i];
    } else if (code[i] == '\\' && i + 1 < code.size()) {
      const char escaped = code[++i];
      text += escaped == 'n' || escaped == 'r' || escaped == 't' ? ' ' : escaped;
    } else {
      text += code[i];
    }
  }
  *at = i + 1;
  return text;
}

void AddTextsOf(const std::string& code, bool resourceScript, std::string* texts) {
  std::string joined;
  bool joining = false;
  for (size_t i = 0; i < code.size();) {
    if (code.compare(i, 2, "//") == 0) {
      i = std::min(code.size(), code.find('\n', i));
    } else if (code.compare(i, 2, "/*") == 0) {
      const size_t end = code.find("*/", i + 2);
      i = end == std::string::npos ? code.size() : end + 2;
    } else if (code[i] == '\'' && !resourceScript) {
      // Character literals are passed over so that the quote in '"' does not open a string. In a
      // resource script an apostrophe is an ordinary character.
      for (++i; i < code.size() && code[i] != '\'' && code[i] != '\n'; ++i) {
        if (code[i] == '\\') ++i;
      }
      ++i;
    } else if (code[i] == '"') {
      // Literals that stand side by side are one text.
      if (!joining) joined.clear();
      joined += ReadLiteral(code, &i, resourceScript);
      joining = true;
    } else {
      // Blanks and comments leave the joining on, so literals on successive lines become one text;
      // another character, such as a comma, ends it and writes the text out.
      if (joining && !std::isspace(static_cast<unsigned char>(code[i]))) {
        *texts += TextAsShown(joined) + "\n";
        joining = false;
      }
      ++i;
    }
  }
  if (joining) *texts += TextAsShown(joined) + "\n";
}

}  // namespace

std::map<int, std::string> FindTopicsInCode(const std::string& sourceRoot) { return Walk(sourceRoot).Run(); }

std::string TextAsShown(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // A single ampersand is dropped and a double one gives one: "&File" becomes "File", "Save &&
      // Exit" becomes "Save & Exit".
      if (i + 1 < text.size() && text[i + 1] == '&') shown += text[++i];
    } else if (text.compare(i, 2, "%%") == 0) {
      shown += text[++i];
    } else if (text[i] == '%' && i + 1 < text.size()) {
      // Passes over flags, width, precision and length up to the conversion letter, which is
      // dropped as well: "%-5.2lf" becomes "...". "%%" must be tested before this, or it would be
      // taken for a conversion.
      size_t end = i + 1;
      while (end < text.size() && std::strchr("-+ #0123456789.lhI", text[end]) != nullptr) ++end;
      shown += "...";
      i = end;
    } else if (std::isspace(static_cast<unsigned char>(text[i]))) {
      // A run of blanks shrinks to one and leading blanks go, but one blank at the end stays.
      if (!shown.empty() && shown.back() != ' ') shown += ' ';
    } else {
      shown += text[i];
    }
  }
  return shown;
}

std::string FindTextsInCode(const std::string& sourceRoot) {
  std::string texts;
  std::vector<std::string> folders(std::begin(kCodeFolders), std::end(kCodeFolders));
  // Searched for texts only; the topic search keeps to the code folders.
  folders.push_back("resources");
  for (const std::string& folder : folders) {
    const fs::path root = fs::path(sourceRoot) / folder;
    if (!fs::exists(root)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || Skipped(entry.path())) continue;
      if (extension == ".h" || extension == ".cpp" || extension == ".rc")
        AddTextsOf(ReadText(entry.path()), extension == ".rc", &texts);
    }
  }
  return texts;
}

}  // namespace help
