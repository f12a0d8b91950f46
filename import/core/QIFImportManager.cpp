/*
 * Walks a QIF statement held in memory twice, line by line. The first pass gathers the dates of
 * the supported sections and any declared date order, so that one order is settled before a record
 * is entered. The second fills a single record from the field lines, enters it at "^" and starts
 * it again empty. Both passes call Classify in file order, because whether a letter is a field
 * depends on the flag that earlier "!" lines left. When no record came out, the section headers
 * are gathered to tell the user what the file holds instead.
 */
#include "import/core/QIFImportManager.h"

#include <vector>

#include "foundation/KeelFormat.h"
#include "import/core/ImportHost.h"
#include "import/core/StatementText.h"
#include "import/core/StatementValues.h"

namespace {

enum QifLine {
  kQifOther = 0,
  kQifSection = 1,
  kQifDate = 2,
  kQifPayee = 3,
  kQifAmount = 4,
  kQifCategory = 5,
  kQifNumber = 6,
  kQifEnd = 7,
  kQifLeaveSection = 8,
};

// A view into the statement's bytes with no terminator of its own: go by length, and keep the
// bytes alive as long as the view.
struct SLineText {
  const char* text;
  size_t length;
};

// A supported section names one of these types after "!Type:".
bool IsSupportedSection(const CKeelString& line) {
  // Whatever follows the six characters of "!Type:" is searched, so "!Type:Bank " with a trailing
  // blank is still supported, while "!Type:Cat" and "!Account" are not.
  const int32_t at = line.FindNoCase("!Type:");
  if (at < 0) return false;
  const CKeelString type = line.Substring(at + 6);
  return type.FindNoCase("Bank") >= 0 || type.FindNoCase("Cash") >= 0 ||
         type.FindNoCase("CCard") >= 0 || type.FindNoCase("Invst") >= 0;
}

// The flag carries over from call to call and changes only at "!" lines. After "!Type:Bank" the
// line "D8/31" is a date; after "!Account" the same line is kQifOther, since letters count as
// fields only inside a supported section.
int32_t Classify(const SLineText& line, bool* inSection) {
  if (line.length == 0) return kQifOther;
  if (line.text[0] == '!') {
    // Options ("!Option:MDY", "!Clear:AutoSwitch") say how the file is written; they open and
    // close no section.
    if (ContainsNoCase(line.text, line.length < 8 ? line.length : 8, "!Option:") ||
        ContainsNoCase(line.text, line.length < 7 ? line.length : 7, "!Clear:")) {
      return kQifOther;
    }
    *inSection = IsSupportedSection(CKeelString(std::string(line.text, line.length).c_str()));
    return *inSection ? kQifSection : kQifLeaveSection;
  }
  if (!*inSection) return kQifOther;
  switch (line.text[0]) {
    case '^':
      return kQifEnd;
    case 'D': case 'd':
      return kQifDate;
    case 'P': case 'p':
      return kQifPayee;
    case 'L': case 'l':
      return kQifCategory;
    case 'T': case 't': case 'U': case 'u':
      return kQifAmount;
    case 'N': case 'n':
      return kQifNumber;
    default:
      return kQifOther;
  }
}

// The field value: the line from its second character, trimmed.
SLineText FieldValue(const SLineText& line) {
  // A lone letter such as "P" gives begin 1 and end 1, hence an empty value.
  size_t begin = 1, end = line.length;
  TrimRange(line.text, &begin, &end);
  if (begin >= end) return {line.text, 0};
  return {line.text + begin, end - begin};
}

// "'" becomes "-", blanks go, "/" becomes "-": 8/31' 0 reads as 8-31-0.
std::string DateText(const SLineText& value) {
  std::string text;
  for (size_t i = 0; i < value.length; ++i) {
    const char c = value.text[i];
    if (c == ' ') continue;
    text.push_back(c == '\'' || c == '/' ? '-' : c);
  }
  return text;
}

}  // namespace

CQIFImportManager::CQIFImportManager() = default;
CQIFImportManager::~CQIFImportManager() = default;

bool CQIFImportManager::Import() {
  if (!HasMembers()) return false;
  std::string bytes;
  if (!LoadBytes(&bytes)) return false;
  return ImportBytes(std::move(bytes));
}

bool CQIFImportManager::ImportBytes(std::string bytes) {
  if (!HasMembers() || !CheckBytes(&bytes)) return false;
  const int32_t charset = ResolveStatementCharset(bytes, kCharsetWindows1252);
  std::vector<SStatementLine> spans;
  SplitStatementLines(bytes, &spans);
  // These views point into bytes, which must not change or move from here to the end of the
  // function.
  std::vector<SLineText> lines;
  lines.reserve(spans.size());
  for (const SStatementLine& span : spans) {
    lines.push_back({bytes.data() + span.offset, static_cast<size_t>(span.length)});
  }

  // The date order is the file's, not the record's: pass over the dates first.
  // An "!Option:MDY" (or DMY, YMD) line names the order the program that wrote the file used.
  std::vector<std::string> dates;
  bool inSection = false;
  int32_t declared = -1;
  for (const SLineText& line : lines) {
    // Dates outside the supported sections classify as kQifOther and so have no say in the order.
    if (Classify(line, &inSection) == kQifDate) dates.push_back(DateText(FieldValue(line)));
    if (line.length >= 8 && ContainsNoCase(line.text, 8, "!Option:")) {
      if (ContainsNoCase(line.text, line.length, "MDY")) declared = kDateMonthDayYear;
      if (ContainsNoCase(line.text, line.length, "DMY")) declared = kDateDayMonthYear;
      if (ContainsNoCase(line.text, line.length, "YMD")) declared = kDateYearMonthDay;
    }
  }
  int32_t order = kDateMonthDayYear;
  std::string example;
  if (!ChooseDateOrder(dates, &order, declared, &example)) {
    // Refused ahead of BeginRecords, so no record of the file has been entered.
    m_failure = AmbiguousDatesText(example);
    return false;
  }

  BeginRecords();
  SStatementRecord record;
  bool anyField = false, anyRecord = false;
  // The first pass leaves the flag as the last section set it; kept, it could let field lines
  // ahead of the first header pass as a record.
  inSection = false;
  for (size_t index = 0; index < lines.size(); ++index) {
    const SLineText& line = lines[index];
    const int32_t code = Classify(line, &inSection);
    if (code == kQifOther || code == kQifSection || code == kQifLeaveSection) {
      // A section header drops a record that had no "^" yet, so its fields cannot run into the
      // next section's first record. A line that is merely not read, such as an "A" line, leaves
      // the record as it is.
      if (code != kQifOther) {
        record.Reset();
        anyField = false;
      }
      continue;
    }
    if (code == kQifEnd) {
      // A "^" with no field before it ("^^" record ends) ends nothing.
      if (anyField) {
        anyRecord = true;
        EnterRecord(&record, false, false);
      }
      record.Reset();
      anyField = false;
      continue;
    }
    if (!anyField) record.line = static_cast<int32_t>(index) + 1;
    anyField = true;
    const SLineText value = FieldValue(line);
    switch (code) {
      case kQifDate: {
        const std::string text = DateText(value);
        SDateFields fields;
        // The date counts only if the text reads in the file's order and also converts; otherwise
        // hasDate is false.
        record.hasDate = ReadStatementDate(text.data(), text.size(), order, &fields) &&
                         DateOf(fields, &record.date);
        break;
      }
      case kQifPayee:
        record.payee = DecodeStatementText(value.text, value.length, charset);
        break;
      case kQifCategory:
        record.category = DecodeStatementText(value.text, value.length, charset);
        break;
      case kQifAmount: {
        // A "T" and a following "U" line of one record both set the amount; the later one wins,
        // and one that cannot be read leaves what the other gave.
        SStatementRecord read;
        TakeAmount(value.text, value.length, &read);
        if (read.hasAmount) {
          record.amount = read.amount;
          record.hasAmount = true;
        } else if (!record.hasAmount) {
          record.amountRefusal = read.amountRefusal;
        }
        break;
      }
      case kQifNumber: {
        // Words are tried before digits and the first match wins: "ATM 204" sets the kind to ATM
        // and no check number. A deposit mark meets an empty branch, so it sets neither.
        const CKeelString number(std::string(value.text, value.length).c_str());
        int32_t check = 0;
        if (number.FindNoCase("dep") >= 0) {
        } else if (number.FindNoCase("tx") >= 0) {
          record.paymentKind = "Transfer";
        } else if (number.FindNoCase("eft") >= 0) {
          record.paymentKind = "EFT";
        } else if (number.FindNoCase("atm") >= 0) {
          record.paymentKind = "ATM";
        } else if (ReadCheckNumber(value.text, value.length, &check)) {
          record.check = check;
        }
        break;
      }
      default:
        break;
    }
  }
  if (anyRecord) return FinishImport(true, "");
  // What the file holds instead, by its section headers.
  std::string found;
  for (const SLineText& line : lines) {
    if (line.length < 6 || !ContainsNoCase(line.text, 6, "!Type:")) continue;
    size_t begin = 6, end = line.length;
    TrimRange(line.text, &begin, &end);
    const std::string type(line.text + begin, end - begin);
    // The closing comma makes the test match whole names: "!Type:Cat," is not found in
    // "!Type:Category,".
    if (type.empty() || found.find("!Type:" + type + ",") != std::string::npos) continue;
    found += "!Type:" + type + ",";
    if (found.size() > 200) break;
  }
  std::string text = "The file holds no bank, cash, credit card or investment records: the QIF "
                     "import reads the records of !Type:Bank, !Type:Cash, !Type:CCard and "
                     "!Type:Invst sections";
  if (found.empty()) {
    text += ", and the file has no !Type: line.";
  } else {
    found.pop_back();
    // The search resumes past the comma and blank just written; from the same place it would find
    // that comma again without end.
    for (size_t at = found.find(','); at != std::string::npos; at = found.find(',', at + 2)) {
      found.replace(at, 1, ", ");
    }
    text += ", and the file's sections are " + found + ".";
  }
  return FinishImport(false, text.c_str());
}
