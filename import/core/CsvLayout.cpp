#include "import/core/CsvLayout.h"

#include <cstring>
#include <initializer_list>

#include "import/core/StatementText.h"

namespace {

struct SColumnWord {
  const char* word;  // lower-case
  bool prefix;       // a word that starts with it counts; otherwise the whole word must match
  int32_t column;
};

// Tried in this order: a name that speaks of a balance or a debit is no amount column even when
// it also says "amount", and "Value Date" is a date.
const SColumnWord kWords[] = {
    {"balance", true, kCsvForeignName},   {"saldo", true, kCsvForeignName},
    {"solde", true, kCsvForeignName},     {"debit", true, kCsvForeignName},
    {"credit", true, kCsvForeignName},    {"d\xc3\xa9" "bit", true, kCsvForeignName},
    {"cr\xc3\xa9" "dit", true, kCsvForeignName}, {"withdrawal", true, kCsvForeignName},
    {"deposit", true, kCsvForeignName},   {"soll", false, kCsvForeignName},
    {"haben", false, kCsvForeignName},    {"currency", true, kCsvForeignName},
    {"date", true, kCsvDate},             {"datum", true, kCsvDate},
    {"fecha", true, kCsvDate},            {"time", false, kCsvForeignName},
    {"heure", false, kCsvForeignName},    {"hora", false, kCsvForeignName},
    {"amount", true, kCsvAmount},         {"amt", false, kCsvAmount},
    {"betrag", true, kCsvAmount},         {"montant", true, kCsvAmount},
    {"importe", true, kCsvAmount},        {"bedrag", true, kCsvAmount},
    {"memo", true, kCsvMemo},             {"note", true, kCsvMemo},
    {"comment", true, kCsvMemo},          {"remark", true, kCsvMemo},
    {"desc", true, kCsvDescription},      {"payee", true, kCsvDescription},
    {"merchant", true, kCsvDescription},  {"narrat", true, kCsvDescription},
    {"detail", true, kCsvDescription},    {"name", false, kCsvDescription},
    {"libell", true, kCsvDescription},    {"beschreib", true, kCsvDescription},
    {"ref", true, kCsvReference},         {"check", true, kCsvReference},
    {"cheque", true, kCsvReference},      {"number", true, kCsvReference},
    {"num", false, kCsvReference},        {"no", false, kCsvReference},
    {"nr", false, kCsvReference},         {"id", false, kCsvReference},
    {"fitid", false, kCsvReference},      {"#", false, kCsvReference},
};

const char* const kColumnNames[kCsvColumnCount] = {"date", "reference", "description", "memo",
                                                   "amount"};

const char kExpected[] =
    "the CSV import reads five columns, in this order: date, reference, description, memo and "
    "amount, separated by commas.";
const char kNothing[] = " Nothing was imported.";

// The name's words, lower-cased: runs of letters, digits and non-ASCII bytes; "#" is a word.
std::vector<std::string> WordsOf(const std::string& name) {
  std::vector<std::string> words;
  std::string word;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || u >= 0x80;
    if (c >= 'A' && c <= 'Z') {
      word.push_back(static_cast<char>(c + 32));
    } else if (letter) {
      word.push_back(c);
    } else {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (c == '#') words.push_back("#");
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// A name as the message shows it, cut to forty bytes (never inside a UTF-8 sequence).
CKeelString ShownName(const std::string& name, int32_t charset) {
  size_t length = name.size() > 40 ? 40 : name.size();
  while (length < name.size() && length > 0 &&
         (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
    --length;
  }
  return DecodeStatementText(name.data(), length, charset);
}

// "A, B, C" of the names as the file writes them, at most twelve.
CKeelString NameList(const std::vector<std::string>& names, int32_t charset) {
  CKeelString list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += ", ";
    if (i == 12) {
      list += "...";
      break;
    }
    list += names[i].empty() ? CKeelString("(empty)") : ShownName(names[i], charset);
  }
  return list;
}

CKeelString ColumnsFound(const std::vector<std::string>& names, int32_t charset) {
  CKeelString text;
  text.Format("The file's first line has %ld column%s: ", static_cast<int32_t>(names.size()),
              names.size() == 1 ? "" : "s");
  text += NameList(names, charset);
  return text;
}

// The separator the line uses instead of commas, or 0.
char OtherSeparator(const std::string& line, size_t fields) {
  size_t semicolons = 0, tabs = 0;
  for (char c : line) {
    semicolons += c == ';' ? 1 : 0;
    tabs += c == '\t' ? 1 : 0;
  }
  const size_t commas = fields - 1;
  if (semicolons >= 2 && semicolons > commas && semicolons >= tabs) return ';';
  if (tabs >= 2 && tabs > commas) return '\t';
  return 0;
}

}  // namespace

int32_t CsvColumnOfName(const std::string& name) {
  const std::vector<std::string> words = WordsOf(name);
  // One column named for both directions ("Debit/Credit") is a signed amount; a column named for
  // one of them is half of a pair the layout has no place for.
  const auto names = [&](std::initializer_list<const char*> stems) {
    for (const std::string& word : words) {
      for (const char* stem : stems) {
        if (word.compare(0, std::strlen(stem), stem) == 0) return true;
      }
    }
    return false;
  };
  if (names({"debit", "d\xc3\xa9" "bit", "withdrawal"}) && names({"credit", "cr\xc3\xa9" "dit", "deposit"})) {
    return kCsvAmount;
  }
  for (const SColumnWord& entry : kWords) {
    const std::string key = entry.word;
    for (const std::string& word : words) {
      if (entry.prefix ? word.compare(0, key.size(), key) == 0 : word == key) return entry.column;
    }
  }
  return kCsvUnknownName;
}

CKeelString CheckCsvHeader(const std::vector<std::string>& names, const std::string& rawLine,
                           int32_t charset) {
  CKeelString text;
  const char separator = OtherSeparator(rawLine, names.size());
  if (separator != 0) {
    text = separator == ';' ? "The file's fields are separated by semicolons; "
                            : "The file's fields are separated by tabs; ";
    text += kExpected;
    text += kNothing;
    return text;
  }
  int32_t named = 0;
  for (const std::string& name : names) named += name.empty() ? 0 : 1;
  // Columns after the fifth are not read. They are taken as such only when the first line names
  // a date first and an amount fifth; otherwise more than five named columns are another layout.
  const bool laidOut = names.size() >= kCsvColumnCount &&
                       CsvColumnOfName(names[kCsvDate]) == kCsvDate &&
                       CsvColumnOfName(names[kCsvAmount]) == kCsvAmount;
  if (named > kCsvColumnCount && !laidOut) {
    text = ColumnsFound(names, charset);
    text += "; ";
    text += kExpected;
    text += kNothing;
    return text;
  }
  const size_t checked = laidOut ? static_cast<size_t>(kCsvColumnCount) : names.size();
  for (size_t i = 0; i < checked; ++i) {
    const int32_t column = CsvColumnOfName(names[i]);
    if (column == kCsvUnknownName || column == static_cast<int32_t>(i)) continue;
    // The three texts between date and amount may come in another order (a "Details" and a
    // "Narrative" column are both descriptions): at worst the payee and the memo trade places.
    // A date or an amount out of place, or another column where they belong, is another layout.
    const bool textColumn = column == kCsvReference || column == kCsvDescription || column == kCsvMemo;
    if (textColumn && i > kCsvDate && i < kCsvAmount) continue;
    CKeelString why;
    const CKeelString name = ShownName(names[i], charset);
    if (column == kCsvForeignName || i >= kCsvColumnCount) {
      why = " The import has no place for the column \"";
      why += name;
      why += "\".";
    } else {
      why.Format(" Column %ld, where the import reads the %s, is \"", static_cast<int32_t>(i) + 1,
                 kColumnNames[i]);
      why += name;
      why += "\".";
    }
    text = ColumnsFound(names, charset);
    text += "; ";
    text += kExpected;
    text += why;
    text += kNothing;
    return text;
  }
  return text;
}

CKeelString DescribeCsvRowsMismatch(const std::vector<std::string>& names, int32_t charset) {
  CKeelString text("No row of the file has a date in its first column and an amount in its "
                   "fifth: ");
  text += kExpected;
  text += " ";
  text += ColumnsFound(names, charset);
  text += ".";
  text += kNothing;
  return text;
}
