// Every help topic the program can open is a page of the compiled help file, reached through the
// file's context map the way the help viewer reaches it, with the title of the screen it is about,
// text a user can learn the screen from, a picture of the screen, a place in the contents and the
// index, and links that lead somewhere.
#include <gtest/gtest.h>

#include <windows.h>

#include <htmlhelp.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "help/tests/CompiledHelp.h"
#include "help/tests/TopicsInCode.h"

namespace {

// The topics of the program's screens, each with the title the screen shows (a dialog's
// caption, a view's task or chart title), which is its page's title too.
struct Topic {
  int number;
  const char* title;
};
const Topic kTopics[] = {
    {1000, "About Ledgerine"},
    {1006, "Ledgerine Help"},
    {1008, "Getting Started"},
    {1009, "Account Ledger"},
    {1010, "Add Account"},
    {1011, "Add Transaction"},
    {1012, "Assign Category to Transactions"},
    {1013, "Assign Payee to Transactions"},
    {1014, "Backup Database"},
    {1015, "Bank Reconciliation Report"},
    {1017, "Edit Account"},
    {1018, "Edit Transaction"},
    {1019, "Import QIF Account Definition"},
    {1020, "Import QFX Transaction Data"},
    {1021, "Manage Categories"},
    {1022, "Manage Check Printing"},
    {1023, "Manage Renaming Rules"},
    {1026, "Restore Database"},
    {1027, "Set Database Folder"},
    {1028, "Set Database Password"},
    {1029, "Transaction Report"},
    {1031, "Show Entries Containing Text"},
    {1033, "Select Date Range"},
    {1036, "Choosing a Date"},
    {1037, "Add Category"},
    {1038, "Edit Category"},
    {1039, "Add Renaming Rule"},
    {1040, "Edit Renaming Rule"},
    {1041, "Record Transaction"},
    {1042, "Add Memorized Transaction"},
    {1043, "Edit Memorized Transaction"},
    {1044, "All Memorized Transactions"},
    {1045, "Net Income Detail"},
    {1046, "Net Income Summary"},
    {1047, "Expenses by Category"},
    {1048, "Expenses by Payee"},
    {1049, "Account Expenses by Payee"},
    {1052, "Investment Account Balances"},
    {1053, "Investment Account Distribution"},
    {1054, "Individual Account Rate of Return"},
    {1055, "Investment Overall Rate of Return"},
    {1056, "Net Income Chart"},
    {1057, "Net Worth"},
    {1058, "Payee / Category 3 Year Expense Comparison"},
    {1059, "Payee / Category Balance"},
    {1060, "Payee / Category Expenses"},
    {1061, "Payee / Category Income"},
    {1062, "Enter the Database Password"},
    {1063, "Budget Expense Comparison to Actual"},
    {1064, "Budget Income Comparison to Actual"},
    {1065, "Budget Overall Status"},
    {1066, "Manage Budget"},
    {1067, "Add Budget Category"},
    {1068, "Edit Budget Category"},
    {1069, "Specify Check Memo"},
    {1070, "Transfer Funds"},
    {1071, "Move Memorized Transaction"},
    {1072, "Select Investment Accounts"},
    {1073, "Rate of Return for Selected Investment Accounts"},
    {1074, "Total Expense"},
    {1075, "Total Income"},
    {1076, "Individual Account Balance"},
    {1077, "Category Balance For Selected Investment Accounts"},
    {1078, "Close Stock Position"},
    {1079, "Manage Closed Positions"},
    {1080, "Manage Open Positions"},
    {1081, "Manage Watch List"},
    {1082, "Update Core Cash Position"},
    {1083, "Add Watch List Stock"},
    {1084, "Edit Watch List Stock"},
    {1085, "Add Stock Position"},
    {1086, "Edit Stock Position"},
    {1087, "Edit Closed Stock Position"},
    {1088, "Select Stock Quote Service"},
    {1089, "Update Investment Amount"},
    {1090, "Import CSV Transaction Data"},
};

// A page that teaches a screen says what it is for, what each part of it does and how to do
// the common tasks: a sentence or two is not that.
const size_t kFewestWords = 100;

std::wstring HelpFilePath() {
  const std::string path = LEDGERINE_HELP_FILE;
  return std::wstring(path.begin(), path.end());
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  if (start == std::string::npos) return std::string();
  const size_t end = text.find(close, start + open.size());
  return end == std::string::npos ? std::string() : text.substr(start + open.size(), end - start - open.size());
}

// The values of an attribute ("href", "src", "value") in the order they stand.
std::vector<std::string> Attributes(const std::string& html, const std::string& name) {
  std::vector<std::string> values;
  const std::string key = name + "=\"";
  for (size_t at = html.find(key); at != std::string::npos; at = html.find(key, at + 1)) {
    const size_t end = html.find('"', at + key.size());
    if (end == std::string::npos) break;
    values.push_back(html.substr(at + key.size(), end - at - key.size()));
  }
  return values;
}

size_t CountWords(const std::string& html) {
  std::string text;
  bool inTag = false;
  for (char c : Between(html, "<body>", "</body>")) {
    if (c == '<') inTag = true;
    if (!inTag) text += c;
    if (c == '>') {
      inTag = false;
      text += ' ';
    }
  }
  std::istringstream words(text);
  size_t count = 0;
  for (std::string word; words >> word;) {
    if (std::isalpha(static_cast<unsigned char>(word[0]))) ++count;
  }
  return count;
}

// The page names that the contents or the index lead to.
std::set<std::string> LocalsOf(const std::string& sitemap) {
  std::set<std::string> locals;
  const std::string key = "<param name=\"Local\" value=\"";
  for (size_t at = sitemap.find(key); at != std::string::npos; at = sitemap.find(key, at + 1)) {
    const size_t end = sitemap.find('"', at + key.size());
    locals.insert(sitemap.substr(at + key.size(), end - at - key.size()));
  }
  return locals;
}

// The texts of a page's spans of one class ("ui": a name on the screen, "msg": a message), as a
// user reads them: tags dropped, entities undone.
std::vector<std::string> SpanTexts(const std::string& html, const std::string& spanClass) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
  std::vector<std::string> spans;
  const std::string open = "<span class=\"" + spanClass + "\">";
  for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
    const size_t end = html.find("</span>", at);
    std::string text;
    bool inTag = false;
    for (char c : html.substr(at + open.size(), end - at - open.size())) {
      if (c == '<') inTag = true;
      if (!inTag) text += c;
      if (c == '>') inTag = false;
    }
    for (const auto& [entity, character] : kEntities) {
      for (size_t place = text.find(entity); place != std::string::npos; place = text.find(entity, place + 1))
        text.replace(place, std::strlen(entity), character);
    }
    spans.push_back(help::TextAsShown(text));
  }
  return spans;
}

// The messages a page quotes, without their quotation marks.
std::vector<std::string> QuotedMessages(const std::string& html) {
  std::vector<std::string> messages;
  for (const std::string& text : SpanTexts(html, "msg")) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') messages.push_back(text.substr(1, text.size() - 2));
  }
  return messages;
}

class HelpFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(chm.Open(HelpFilePath())) << LEDGERINE_HELP_FILE; }

  // Every topic that the program can ask for: the screens' table and what the code asks for.
  std::map<int, std::string> AllTopics() const {
    std::map<int, std::string> topics;
    for (const Topic& topic : kTopics) topics[topic.number] = topic.title;
    for (const auto& [number, where] : help::FindTopicsInCode(LEDGERINE_SOURCE_DIR)) {
      if (!topics.count(number)) topics[number] = std::string();
    }
    return topics;
  }

  help::CompiledHelp chm;
};

TEST_F(HelpFileTest, TheCodeAsksOnlyForTopicsOfTheScreensTable) {
  // The walk of the sources finds the topics behind each way the code names one: a call's
  // argument, a named constant, a function's result and a table's rows.
  const std::map<int, std::string> found = help::FindTopicsInCode(LEDGERINE_SOURCE_DIR);
  for (int sample : {1009, 1022, 1047, 1057, 1020, 1021, 1085}) {
    EXPECT_TRUE(found.count(sample)) << "the walk of the code misses topic " << sample;
  }
  std::set<int> table;
  for (const Topic& topic : kTopics) table.insert(topic.number);
  for (const auto& [number, where] : found) {
    EXPECT_TRUE(table.count(number)) << "topic " << number << " (" << where << ") is in no screen's row of the table";
  }
}

TEST_F(HelpFileTest, EveryTopicOpensItsPageWithTheScreensTitleAndText) {
  const std::map<int, std::string>& map = chm.ContextMap();
  for (const auto& [number, title] : AllTopics()) {
    SCOPED_TRACE("topic " + std::to_string(number));
    auto mapped = map.find(number);
    ASSERT_NE(mapped, map.end()) << "the help file maps no page to the topic";
    std::string html;
    ASSERT_TRUE(chm.Read("/" + mapped->second, &html)) << mapped->second << " is not in the help file";
    const std::string pageTitle = Between(html, "<title>", "</title>");
    if (!title.empty()) {
      EXPECT_EQ(title, pageTitle);
    }
    EXPECT_EQ(pageTitle, Between(html, "<h1>", "</h1>"));
    EXPECT_GE(CountWords(html), kFewestWords);
    // Every topic is a screen, which its page shows so that the text can be matched to it.
    bool pictured = false;
    for (const std::string& picture : Attributes(html, "src")) pictured = pictured || chm.Has("/" + picture);
    EXPECT_TRUE(pictured) << "the page shows no picture of its screen";
  }
}

// A page that quotes a message the program no longer shows, or shows otherwise, sends the user
// looking for something that is not on the screen. Each part of a quote between the values put in
// ("...") must be a text of the program's code or resources.
TEST_F(HelpFileTest, EveryMessageAPageQuotesIsOneTheProgramShows) {
  const std::string texts = help::FindTextsInCode(LEDGERINE_SOURCE_DIR);
  // A resource string, literals standing over several lines, a value put in, escaped quotes.
  for (const char* sample : {"Please enter a valid amount.", "The look back days contain ... transactions. In order",
                             "The update service could not be reached; version ... stays installed.",
                             "Please enter a unique category name."}) {
    EXPECT_NE(std::string::npos, texts.find(sample)) << "the program's texts miss \"" << sample << '"';
  }
  const size_t kShortest = 4;  // shorter parts ("'", "to") say nothing of the message
  for (const auto& [number, page] : chm.ContextMap()) {
    std::string html;
    ASSERT_TRUE(chm.Read("/" + page, &html)) << page;
    for (const std::string& message : QuotedMessages(html)) {
      for (size_t start = 0; start <= message.size();) {
        const size_t gap = std::min(message.find("...", start), message.size());
        std::string part = message.substr(start, gap - start);
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        if (part.size() >= kShortest) {
          EXPECT_NE(std::string::npos, texts.find(part)) << page << " quotes \"" << message << "\": the program shows no \""
                                                         << part << '"';
        }
        start = gap + 3;
      }
    }
  }
}

// A button, field, tab or column a page names by another name than the screen's leaves the
// user searching the screen for it.
TEST_F(HelpFileTest, EveryNameAPageGivesAScreenIsOneTheProgramShows) {
  const std::string texts = help::FindTextsInCode(LEDGERINE_SOURCE_DIR);
  for (const auto& [number, page] : chm.ContextMap()) {
    std::string html;
    ASSERT_TRUE(chm.Read("/" + page, &html)) << page;
    for (const std::string& name : SpanTexts(html, "ui")) {
      EXPECT_NE(std::string::npos, texts.find(name)) << page << " names \"" << name << "\", which the program shows nowhere";
    }
  }
}

TEST_F(HelpFileTest, EveryLinkAndPictureOfAPageIsInTheHelpFile) {
  for (const auto& [number, page] : chm.ContextMap()) {
    SCOPED_TRACE(page);
    std::string html;
    ASSERT_TRUE(chm.Read("/" + page, &html));
    for (const std::string& link : Attributes(html, "href")) {
      if (link.rfind("http", 0) == 0 || link.rfind("mailto:", 0) == 0) continue;
      EXPECT_TRUE(chm.Has("/" + link.substr(0, link.find('#')))) << "link to " << link;
    }
    for (const std::string& picture : Attributes(html, "src")) EXPECT_TRUE(chm.Has("/" + picture)) << picture;
  }
}

TEST_F(HelpFileTest, EveryPageIsInTheContentsAndTheIndex) {
  std::string contents, index;
  ASSERT_TRUE(chm.Read("/Ledgerine.hhc", &contents));
  ASSERT_TRUE(chm.Read("/Ledgerine.hhk", &index));
  const std::set<std::string> listed = LocalsOf(contents), indexed = LocalsOf(index);
  for (const auto& [number, page] : chm.ContextMap()) {
    EXPECT_TRUE(listed.count(page)) << page << " is not in the contents";
    EXPECT_TRUE(indexed.count(page)) << page << " is not in the index";
  }
  for (const std::string& page : listed) EXPECT_TRUE(chm.Has("/" + page)) << "the contents lead to " << page;
  for (const std::string& page : indexed) EXPECT_TRUE(chm.Has("/" + page)) << "the index leads to " << page;
}

// The viewer hands a page to whatever the system registered for HTML; a Wine prefix made with the
// HTML engine turned off has nothing there, and every page would stay blank even once the engine
// is installed.
TEST_F(HelpFileTest, TheSystemKnowsAnEngineToDrawThePages) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CLASSES_ROOT, "MIME\\Database\\Content Type\\text/html", 0, KEY_READ, &key));
  char clsid[64] = "";
  DWORD size = sizeof clsid;
  EXPECT_EQ(ERROR_SUCCESS, ::RegQueryValueExA(key, "CLSID", nullptr, nullptr, reinterpret_cast<BYTE*>(clsid), &size));
  ::RegCloseKey(key);
  EXPECT_NE('\0', clsid[0]) << "no class draws text/html";
}

// The system's help viewer opens each topic through the file's map, as the program asks it to.
TEST_F(HelpFileTest, TheHelpViewerOpensEveryTopic) {
  const std::string path = LEDGERINE_HELP_FILE;
  HWND viewer = nullptr;
  for (const auto& [number, title] : AllTopics()) {
    viewer = ::HtmlHelpA(nullptr, path.c_str(), HH_HELP_CONTEXT, static_cast<DWORD_PTR>(number));
    EXPECT_NE(nullptr, viewer) << "topic " << number;
  }
  if (viewer != nullptr) ::SendMessageA(viewer, WM_CLOSE, 0, 0);
}

}  // namespace
