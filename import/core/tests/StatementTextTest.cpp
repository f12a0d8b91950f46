/*
 * Checks the path a statement's text takes, from raw file bytes to the payee text the renaming
 * rules leave. Bytes are prepared into UTF-8, tags are put on separate lines, lines are split into
 * spans, and fields are decoded by the resolved charset. The tests call each step directly on
 * strings held in memory, and small helpers turn the results into values that compare easily. Only
 * the renaming tests share state, a rule map that each test fills before applying it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/core/RenamingRules.h"
#include "import/core/StatementText.h"
#include "model/RenamingRuleEntry.h"

namespace {

// The output starts as a marker, so a false return also shows whether the function wrote to it.
std::string Normalized(const std::string& text) {
  std::string out = "untouched";
  return NormalizeTagLines(text, &out) ? out : "false:" + out;
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<SStatementLine> spans;
  SplitStatementLines(bytes, &spans);
  std::vector<std::string> lines;
  for (const SStatementLine& s : spans) lines.push_back(bytes.substr(s.offset, s.length));
  return lines;
}

// The prefix exposes how the string is stored, which comparing the text alone would hide.
std::u16string Wide(CKeelString text) {
  if (!text.IsWide()) return u"(narrow)" + std::u16string(text.GetWideText());
  return text.GetWideText();
}

}  // namespace

TEST(NormalizeTagLines, PutsEveryTagOnALineOfItsOwn) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      // One long line: one line per tag, the first line empty.
      {"<OFX><NAME>A</OFX>", "\r\n<OFX>\r\n<NAME>A\r\n</OFX>"},
      // Tags already on CR LF lines stay so, without empty lines between them.
      {"<A>1\r\n<B>2\r\n", "\r\n<A>1\r\n<B>2\r\n"},
      // LF-only lines keep an empty line before each tag.
      {"<A>1\n<B>2\n", "\r\n<A>1\n\r\n<B>2\n"},
      // A run of n CR LF becomes n/2, rounded up.
      {"x\r\n\r\n\r\n<A>", "x\r\n\r\n<A>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Normalized(c.in), c.out) << c.in;
  EXPECT_EQ(Normalized("a,b\r\n1,2\r\n"), "false:untouched");
  // The explicit length carries the NUL into the string; reading stops there, so the B tag is
  // dropped.
  EXPECT_EQ(Normalized(std::string("<A>1\0<B>2", 9)), "\r\n<A>1");
}

TEST(StatementLines, EndAtLfCrLfAndLoneCr) {
  EXPECT_EQ(Lines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // The first CR ends "a" and the CR LF after it ends an empty line. The last LF starts no further
  // line.
  EXPECT_EQ(Lines("a\r\r\nb\n\n"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_TRUE(Lines("").empty());
}

TEST(StatementBytes, MarksAreReadAndBinaryRefused) {
  std::string utf16 = std::string("\xFF\xFE", 2) + std::string("A\0\xE9\0\n\0", 6);
  EXPECT_EQ(PrepareStatementBytes(&utf16), kStatementLoaded);
  EXPECT_EQ(utf16, "A\xC3\xA9\n");
  // D83D DE00 is a surrogate pair, which must join into one four-byte UTF-8 character.
  std::string utf16be = std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00", 8);
  EXPECT_EQ(PrepareStatementBytes(&utf16be), kStatementLoaded);
  EXPECT_EQ(utf16be, "A\xF0\x9F\x98\x80");
  std::string bom = "\xEF\xBB\xBFhello";
  EXPECT_EQ(PrepareStatementBytes(&bom), kStatementLoaded);
  EXPECT_EQ(bom, "hello");
  std::string binary("PK\x03\x04\0\0", 6);
  EXPECT_EQ(PrepareStatementBytes(&binary), kStatementNotText);
  std::string blank = " \r\n\t";
  EXPECT_EQ(PrepareStatementBytes(&blank), kStatementEmpty);
}

TEST(StatementBytes, TextComesInTheProgramsForm) {
  EXPECT_EQ(Wide(DecodeStatementText("AT&T", 4, kCharsetWindows1252)), u"(narrow)AT&T");
  // The literal is split because the D of DITO would otherwise be read as part of the hex escape.
  EXPECT_EQ(Wide(DecodeStatementText("CR\xC9" "DITO", 7, kCharsetWindows1252)), u"CR\u00c9DITO");
  EXPECT_EQ(Wide(DecodeStatementText("caf\xC3\xA9", 5, kCharsetUtf8)), u"caf\u00e9");
  EXPECT_EQ(Wide(DecodeStatementText("850\x80", 4, kCharsetWindows1252)), u"850\u20ac");
  // Not UTF-8 although declared so: the letters are read as Windows-1252, not lost.
  EXPECT_EQ(Wide(DecodeStatementText("M\xFCller", 6, kCharsetUtf8)), u"M\u00fcller");
  // A header naming Windows-1252 over a UTF-8 body: the body decides.
  EXPECT_EQ(ResolveStatementCharset("CHARSET:1252\nCR\xC3\x89" "DITO", kCharsetWindows1252),
            kCharsetUtf8);
  // C9 followed by D is not valid UTF-8, so the declared charset stands.
  EXPECT_EQ(ResolveStatementCharset("CR\xC9" "DITO", kCharsetWindows1252), kCharsetWindows1252);
  EXPECT_EQ(ResolveStatementCharset("plain", kCharsetUtf8), kCharsetUtf8);
}

class RenamingRulesTest : public ::testing::Test {
 protected:
  // The map hands entries back as void pointers, so each is cast to its own type before being
  // deleted.
  ~RenamingRulesTest() override {
    for (void* v = rules.GetFirst(); v != nullptr; v = rules.GetNext()) {
      delete static_cast<CRenamingRuleEntry*>(v);
    }
  }
  void Add(const char* search, const char* replace) {
    CRenamingRuleEntry* rule = new CRenamingRuleEntry();
    rule->ID = rules.GetCount() + 1;
    rule->SearchText = search;
    rule->ReplaceText = replace;
    rules.Add(rule->ID, rule);
  }
  std::string Apply(const char* text, bool* matched) {
    CKeelString value(text);
    *matched = ApplyRenamingRules(&rules, &value);
    return value.GetNarrowText();
  }
  CKeelOptimizedMap rules;
};

TEST_F(RenamingRulesTest, RulesChainAndReplaceTheWholeText) {
  // "acme #12" matches regardless of case and becomes "Acme Hardware", in which the second rule
  // then finds "hardware". The rule with empty search text must match nothing.
  Add("ACME", "Acme Hardware");
  Add("hardware", "Hardware Store");
  Add("", "never");
  bool matched = false;
  EXPECT_EQ(Apply("acme #12", &matched), "Hardware Store");
  EXPECT_TRUE(matched);
  EXPECT_EQ(Apply("Grocer", &matched), "Grocer");
  EXPECT_FALSE(matched);
  EXPECT_EQ(Apply("", &matched), "");
  EXPECT_FALSE(matched);
}

TEST_F(RenamingRulesTest, TheDefaultRuleMarksVoids) {
  Add("void", "VOID");
  bool matched = false;
  EXPECT_EQ(Apply("Void - check 120", &matched), "VOID");
  EXPECT_TRUE(matched);
  // A match is reported even when the replacement equals the text already there.
  EXPECT_EQ(Apply("VOID", &matched), "VOID");
  EXPECT_TRUE(matched);
  CKeelString text("x");
  EXPECT_FALSE(ApplyRenamingRules(nullptr, &text));
}
