// Every string identifier that the program's code uses is found in the string table that the
// program is built with. The code's sources are walked as text and each string it can ask for is
// loaded from the compiled resources of this test, which are the program's own, so a string that
// is missing from the .rc files, or that the resource compiler dropped, fails here rather than
// showing an empty message box or a blank caption.
//
// The code asks for a string by:
//   - an IDS_ (or AFX_IDS_) identifier anywhere in its sources;
//   - a literal number of four or five digits passed to a call that loads a string;
//   - a command on a toolbar, whose caption comes from the string of the command;
//   - a command that the ribbon or the quick-access bar shows (the sources that put commands
//     there name them with ID_ identifiers);
//   - a group title or a task of the task tree.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/core/TaskTree.h"

namespace {

namespace fs = std::filesystem;

// The folders of the program's code; tests, demos, benchmarks and fuzz targets have strings of
// their own or none.
const char* const kCodeFolders[] = {"foundation", "database", "model",  "platform", "ui",
                                    "shell",      "accounts", "import", "reports",  "investments",
                                    "help",       "app"};
const char* const kSkippedFolders[] = {"tests", "demo", "build", "bench", "fuzz"};
// Calls whose literal number arguments are string identifiers.
const char* const kStringLoaders[] = {"LoadString",         "LoadStringA",
                                      "LoadStringW",        "ShowMessageBoxFromResource",
                                      "SetStatusTextFromResource", "SetCommandControlTextFromResource",
                                      "ResourceText",       "LoadText",
                                      "AddGroup",           "AddTab",
                                      "AddItem"};
const WORD kToolbarResourceType = 241;

fs::path SourceRoot() { return fs::path(std::string("Z:") + LEDGERINE_SOURCE_DIR); }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text with comments, string literals and character literals blanked out, so that only code
// is read; line breaks stay where they are.
std::string CodeOnly(const std::string& text) {
  std::string code = text;
  size_t i = 0;
  while (i < code.size()) {
    if (code.compare(i, 2, "//") == 0) {
      while (i < code.size() && code[i] != '\n') code[i++] = ' ';
    } else if (code.compare(i, 2, "/*") == 0) {
      size_t end = code.find("*/", i + 2);
      end = end == std::string::npos ? code.size() : end + 2;
      for (; i < end; ++i) {
        if (code[i] != '\n') code[i] = ' ';
      }
    } else if (code[i] == '"' || code[i] == '\'') {
      // A raw string is rare enough in this code to be read as an ordinary one.
      const char quote = code[i++];
      while (i < code.size() && code[i] != quote && code[i] != '\n') {
        if (code[i] == '\\' && i + 1 < code.size()) code[i++] = ' ';
        code[i++] = ' ';
      }
      ++i;
    } else {
      ++i;
    }
  }
  return code;
}

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Token {
  std::string text;
  size_t at;
};

std::vector<Token> Tokens(const std::string& code) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < code.size()) {
    const char c = code[i];
    if (IsIdentifierChar(c)) {
      size_t start = i;
      while (i < code.size() && IsIdentifierChar(code[i])) ++i;
      tokens.push_back({code.substr(start, i - start), start});
    } else {
      if (!std::isspace(static_cast<unsigned char>(c))) tokens.push_back({std::string(1, c), i});
      ++i;
    }
  }
  return tokens;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtol(text.c_str(), &end, 0);
  return *end == '\0';
}

// Where an identifier is first used, for the report.
struct Use {
  std::string where;
  std::string name;
};

class CodeWalk {
 public:
  void Walk() {
    for (const char* folder : kCodeFolders) {
      const fs::path root = SourceRoot() / folder;
      if (!fs::exists(root)) continue;
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || Skipped(entry.path())) continue;
        const std::string extension = entry.path().extension().string();
        if (extension == ".h" || extension == ".cpp") m_files.push_back(entry.path());
      }
    }
    // Every identifier's value first, from every header, then the uses.
    for (const fs::path& file : m_files) {
      if (file.extension() == ".h") ReadDefines(ReadFile(file));
    }
    for (const fs::path& file : SourceRootHeaders()) ReadDefines(ReadFile(file));
    for (const fs::path& file : m_files) ReadUses(file);
  }

  size_t FileCount() const { return m_files.size(); }
  // The functions found that put commands on the ribbon or the quick-access bar.
  int PlacingFunctions() const { return m_placingFunctions; }
  // The string identifiers the code uses, each with its first use.
  const std::map<UINT, Use>& Used() const { return m_used; }
  const std::vector<Use>& Undefined() const { return m_undefined; }

 private:
  static bool Skipped(const fs::path& path) {
    for (const fs::path& part : path) {
      for (const char* skipped : kSkippedFolders) {
        if (part == skipped) return true;
      }
    }
    return false;
  }

  static std::vector<fs::path> SourceRootHeaders() {
    std::vector<fs::path> headers;
    for (const fs::directory_entry& entry : fs::directory_iterator(SourceRoot() / "resources")) {
      if (entry.path().extension() == ".h") headers.push_back(entry.path());
    }
    return headers;
  }

  void ReadDefines(const std::string& text) {
    std::istringstream lines(CodeOnly(text));
    std::string line;
    while (std::getline(lines, line)) {
      const size_t hash = line.find_first_not_of(" \t");
      if (hash == std::string::npos || line[hash] != '#') continue;
      std::istringstream words(line.substr(hash + 1));
      std::string directive, name, value;
      if (!(words >> directive >> name >> value) || directive != "define") continue;
      if (IsNumber(value)) {
        m_values[name] = static_cast<UINT>(std::strtoul(value.c_str(), nullptr, 0));
      } else {
        m_aliases[name] = value;
      }
    }
  }

  bool ValueOf(const std::string& name, UINT* value) const {
    std::string current = name;
    for (int step = 0; step < 8; ++step) {
      auto found = m_values.find(current);
      if (found != m_values.end()) {
        *value = found->second;
        return true;
      }
      auto alias = m_aliases.find(current);
      if (alias == m_aliases.end()) return false;
      current = alias->second;
    }
    return false;
  }

  std::string Where(const fs::path& file, const std::string& code, size_t at) const {
    const size_t line = 1 + static_cast<size_t>(std::count(code.begin(), code.begin() + at, '\n'));
    return fs::relative(file, SourceRoot()).generic_string() + ":" + std::to_string(line);
  }

  void Note(const std::string& name, const std::string& where) {
    UINT value = 0;
    if (IsNumber(name)) {
      value = static_cast<UINT>(std::strtoul(name.c_str(), nullptr, 0));
    } else if (!ValueOf(name, &value)) {
      m_undefined.push_back({where, name});
      return;
    }
    m_used.emplace(value, Use{where, name});
  }

  void ReadUses(const fs::path& file) {
    const std::string code = CodeOnly(ReadFile(file));
    const std::vector<Token> tokens = Tokens(code);
    // The functions that put commands on the ribbon and the quick-access bar name them, in
    // their own tables or calls; the frame base that offers those calls names no command.
    std::vector<std::pair<size_t, size_t>> placing;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
      const bool call = tokens[i].text == "AddCommandToGroup" || tokens[i].text == "AddQuickAccessCommand";
      if (call && tokens[i + 1].text == "(" && (i == 0 || tokens[i - 1].text != ":")) {
        placing.push_back(EnclosingFunction(tokens, i));
        ++m_placingFunctions;
      }
    }
    for (size_t i = 0; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      const bool isDefinition = i > 0 && tokens[i - 1].text == "define";
      bool placed = false;
      for (const auto& body : placing) placed = placed || (i > body.first && i < body.second);
      if ((StartsWith(t.text, "IDS_") || StartsWith(t.text, "AFX_IDS_")) && !isDefinition) {
        Note(t.text, Where(file, code, t.at));
      } else if (placed && StartsWith(t.text, "ID_")) {
        Note(t.text, Where(file, code, t.at));
      } else if (IsLoader(t.text) && i + 1 < tokens.size() && tokens[i + 1].text == "(") {
        NoteLiteralArguments(file, code, tokens, i + 2);
      }
    }
  }

  // The tokens of the outermost brace block around a token that is not a namespace's or an
  // extern block's: the function it stands in.
  static std::pair<size_t, size_t> EnclosingFunction(const std::vector<Token>& tokens, size_t at) {
    std::vector<std::pair<size_t, bool>> open;  // each open brace, and whether it opens a function's body or less
    for (size_t i = 0; i < at; ++i) {
      if (tokens[i].text == "{") {
        const bool scope = (i >= 1 && (tokens[i - 1].text == "namespace" || tokens[i - 1].text == "extern")) ||
                           (i >= 2 && tokens[i - 2].text == "namespace");
        open.push_back({i, !scope});
      } else if (tokens[i].text == "}" && !open.empty()) {
        open.pop_back();
      }
    }
    size_t body = 0;
    size_t level = 0;
    for (; level < open.size() && !open[level].second; ++level) {
    }
    if (level == open.size()) return {at, at};
    body = open[level].first;
    int depth = static_cast<int>(open.size() - level);
    for (size_t i = at; i < tokens.size(); ++i) {
      if (tokens[i].text == "{") ++depth;
      if (tokens[i].text == "}" && --depth == 0) return {body, i};
    }
    return {body, tokens.size()};
  }

  static bool IsLoader(const std::string& name) {
    for (const char* loader : kStringLoaders) {
      if (name == loader) return true;
    }
    return false;
  }

  // The literal numbers of four or five digits among the call's own arguments (not those of
  // calls inside them).
  void NoteLiteralArguments(const fs::path& file, const std::string& code, const std::vector<Token>& tokens,
                            size_t first) {
    int depth = 0;
    for (size_t i = first; i < tokens.size(); ++i) {
      const std::string& text = tokens[i].text;
      if (text == "(") ++depth;
      if (text == ")" && depth-- == 0) return;
      if (text == ";" || text == "{") return;
      if (depth == 0 && text.size() >= 4 && text.size() <= 5 && std::isdigit(static_cast<unsigned char>(text[0])) &&
          IsNumber(text)) {
        Note(text, Where(file, code, tokens[i].at));
      }
    }
  }

  std::vector<fs::path> m_files;
  std::map<std::string, UINT> m_values;
  std::map<std::string, std::string> m_aliases;
  std::map<UINT, Use> m_used;
  std::vector<Use> m_undefined;
  int m_placingFunctions = 0;
};

bool HasString(UINT id) {
  char text[16] = "";
  return ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof text) > 0;
}

// The commands of every toolbar in the compiled resources.
std::map<UINT, std::string> ToolbarCommands() {
  std::map<UINT, std::string> commands;
  HMODULE module = ::GetModuleHandleA(nullptr);
  ::EnumResourceNamesA(
      module, MAKEINTRESOURCEA(kToolbarResourceType),
      [](HMODULE m, LPCSTR type, LPSTR name, LONG_PTR data) -> BOOL {
        auto* out = reinterpret_cast<std::map<UINT, std::string>*>(data);
        HRSRC found = ::FindResourceA(m, name, type);
        HGLOBAL loaded = found != nullptr ? ::LoadResource(m, found) : nullptr;
        const WORD* words = loaded != nullptr ? static_cast<const WORD*>(::LockResource(loaded)) : nullptr;
        const DWORD size = found != nullptr ? ::SizeofResource(m, found) : 0;
        // version, button width, button height, count, then the command of each button.
        if (words == nullptr || size < 8) return TRUE;
        const WORD count = words[3];
        const std::string toolbar = "toolbar " + std::to_string(IS_INTRESOURCE(name) ? (UINT)(UINT_PTR)name : 0);
        for (WORD i = 0; i < count && 8u + 2u * i + 2u <= size; ++i) {
          if (words[4 + i] != 0) out->emplace(words[4 + i], toolbar);
        }
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&commands));
  return commands;
}

}  // namespace

TEST(StringIdentifiers, EveryStringTheCodeAsksForIsInTheStringTable) {
  CodeWalk walk;
  walk.Walk();
  // The walk really read the program: hundreds of files, and the identifiers of every area.
  ASSERT_GT(walk.FileCount(), 300u);
  ASSERT_GT(walk.Used().size(), 100u);
  ASSERT_GT(walk.PlacingFunctions(), 0);
  for (const Use& use : walk.Undefined()) ADD_FAILURE() << use.where << ": " << use.name << " has no value in any header";

  std::map<UINT, std::string> asked;
  for (const auto& used : walk.Used()) asked.emplace(used.first, used.second.where + ": " + used.second.name);
  const std::map<UINT, std::string> toolbar = ToolbarCommands();
  ASSERT_FALSE(toolbar.empty());
  for (const auto& command : toolbar) asked.emplace(command.first, command.second + ": command " + std::to_string(command.first));
  for (const STaskTreeGroup& group : GetTaskTreeGroups()) {
    asked.emplace((UINT)group.titleId, "task tree: group title " + std::to_string(group.titleId));
    for (const STaskTreeItem& item : group.items) asked.emplace((UINT)item.id, "task tree: task " + std::to_string(item.id));
  }
  for (const auto& id : asked) {
    EXPECT_TRUE(HasString(id.first)) << id.second << " (string " << id.first << ") is not in the string table";
  }
}

// The walk itself, on a small text: what it counts as a use and what it leaves alone.
TEST(StringIdentifiers, TheWalkReadsCodeOnly) {
  const std::string code = CodeOnly(
      "// IDS_IN_A_COMMENT\n"
      "const char* text = \"IDS_IN_A_STRING \\\" IDS_AFTER_AN_ESCAPE\";\n"
      "/* IDS_IN_A_BLOCK\n IDS_STILL */ int x = IDS_USED;\n");
  std::vector<std::string> ids;
  for (const Token& t : Tokens(code)) {
    if (StartsWith(t.text, "IDS_")) ids.push_back(t.text);
  }
  EXPECT_EQ(std::vector<std::string>{"IDS_USED"}, ids);
  EXPECT_EQ(4, std::count(code.begin(), code.end(), '\n'));
}
