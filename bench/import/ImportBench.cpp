// Statement import at volume. A book with one checking account of --existing transactions,
// --payees payees and 20 renaming rules is made once; for each format a copy of it takes a
// generated statement of --lines transactions (names from the book's payees and from names the
// rules rename), then the same file again (every row a duplicate; QIF carries no identifiers and
// is entered again). Each run is timed whole and split into the host's phases: loading the
// transactions' indexes (the book is opened afresh for each format, so they come from disk), the
// look-ups of which statement identifiers the account holds and of each named payee's last
// category, payee creation and inserts; the rest is reading and parsing. Peak memory is the rise
// of the resident size during the import.
//
//   ledgerine_import_bench --folder=DIR --out=FILE [--lines=50000,1000] [--existing=50000]
//                          [--payees=3000] [--memory-only]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Meter.h"
#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "import/core/CSVImportManager.h"
#include "import/core/QFXImportManager.h"
#include "import/core/QIFImportManager.h"
#include "import/core/StandaloneImportHost.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StandaloneLedgerineHost.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from a steady clock, so a change of the system time during a run can't distort a
// figure.
double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The host with a stopwatch per phase.
class CTimedHost : public CStandaloneImportHost {
 public:
  using CStandaloneImportHost::CStandaloneImportHost;
  // Like the other overrides here, passes the call on unchanged and adds its time to a sum, so the
  // import behaves as it does with the plain host. An importer may call any of them many times.
  void BeginImport() override {
    const Clock::time_point start = Clock::now();
    CStandaloneImportHost::BeginImport();
    indexMs += Since(start);
  }
  bool FindStatementIds(int64_t accountId, const std::vector<int64_t>& fitIds, bool values,
                        std::vector<SHeldStatementRow>* rows) override {
    const Clock::time_point start = Clock::now();
    const bool result = CStandaloneImportHost::FindStatementIds(accountId, fitIds, values, rows);
    idsMs += Since(start);
    return result;
  }
  void FindLastCategoriesOfPayees(const std::vector<CKeelString>& names,
                                  std::vector<int64_t>* categories) override {
    const Clock::time_point start = Clock::now();
    CStandaloneImportHost::FindLastCategoriesOfPayees(names, categories);
    categoriesMs += Since(start);
  }
  int64_t GetOrAddPayee(CKeelString name) override {
    const Clock::time_point start = Clock::now();
    const int64_t result = CStandaloneImportHost::GetOrAddPayee(name);
    payeeMs += Since(start);
    return result;
  }
  bool AddTransaction(const SImportedTransaction& t) override {
    const Clock::time_point start = Clock::now();
    const bool result = CStandaloneImportHost::AddTransaction(t);
    insertMs += Since(start);
    return result;
  }
  // Sums in milliseconds since the host was made. RunImport makes a host for each import, so they
  // start at zero and belong to one run.
  double indexMs = 0.0, idsMs = 0.0, categoriesMs = 0.0, payeeMs = 0.0, insertMs = 0.0;
};

// The same import with payees, categories and inserts kept in memory: what reading, parsing
// and the per-row work cost without the database.
class CMemoryHost : public CStandaloneImportHost {
 public:
  // The base gets neither a database nor a payee host, so the overrides below have to answer by
  // themselves and must not fall back on the base.
  CMemoryHost() : CStandaloneImportHost(nullptr, nullptr) {}
  // The map holds copies of the ids made by AddCopy, and they are freed here with it.
  ~CMemoryHost() override { m_names.RemoveAndFreeAll(); }
  // Gives each name a number, ignoring case: "Shop" and "SHOP" hash alike once lowered and get the
  // same id. An empty name gets -1 and no entry. The name arrives by value, so lowering it doesn't
  // touch the caller's text.
  int64_t GetOrAddPayee(CKeelString name) override {
    if (name.IsEmpty()) return -1;
    name.MakeLower();
    const int64_t key = name.GetHash();
    const int64_t* id = static_cast<const int64_t*>(m_names.Lookup(key));
    if (id != nullptr) return *id;
    // Counts up before use, so the first id is 1 and can't be mistaken for the -1 of an empty
    // name.
    const int64_t next = ++m_next;
    m_names.AddCopy(key, &next);
    return next;
  }
  // Categories share the map and the counter with payees, so a category and a payee of the same
  // name get the same id. That does no harm here, because AddTransaction stores nothing.
  int64_t FindOrAddCategory(CKeelString name) override { return GetOrAddPayee(name); }
  bool FindStatementIds(int64_t, const std::vector<int64_t>&, bool,
                        std::vector<SHeldStatementRow>*) override {
    // Reports success and leaves rows as it came: this host holds no statement rows to find.
    return true;
  }
  void FindLastCategoriesOfPayees(const std::vector<CKeelString>& names,
                                  std::vector<int64_t>* categories) override {
    // Answers with one entry per name, in step with names, each -1 for "no category".
    categories->assign(names.size(), -1);
  }
  int64_t FindCategoryByName(CKeelString) override { return -1; }
  // Accepts the row and drops it, so the import runs to its end without storing anything.
  bool AddTransaction(const SImportedTransaction&) override { return true; }

 private:
  CKeelOptimizedMap m_names;
  int64_t m_next = 0;
};

struct SOptions {
  std::string folder = "bench/out";
  std::string out = "bench/out/import.md";
  std::vector<int> lines = {50000, 1000};
  int existing = 50000;
  int payees = 3000;
  bool memoryOnly = false;  // --memory-only: no database rows (profiling the parse)
};

// Splits a comma-separated list and skips empty pieces: "50000,,1000" gives 50000 and 1000. The
// last piece ends at the end of the text, which moves at past the end and stops the loop. A piece
// that is no number becomes 0.
std::vector<int> ParseSizes(const std::string& text) {
  std::vector<int> sizes;
  size_t at = 0;
  while (at < text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    if (comma > at) sizes.push_back(std::atoi(text.substr(at, comma - at).c_str()));
    at = comma + 1;
  }
  return sizes;
}

// Pads the number to four digits: 42 gives "Payee 0042 Market". MakeBook and the statements both
// take their names from here, which is what lets a statement name meet a payee of the book.
std::string PayeeName(int i) {
  char name[64];
  KeelFormat(name, sizeof name, "Payee %04ld Market", static_cast<int32_t>(i));
  return name;
}

// A statement's name for transaction i: a book payee, a name a rule renames, or a new name.
std::string StatementName(int i, int payees) {
  char name[64];
  // One line in five carries a chain name: i = 25 gives "CHAIN05 #25", which contains the search
  // text "CHAIN05 #" of a rule from MakeBook. As i is a multiple of 5 here, i % 20 can only be 0,
  // 5, 10 or 15, so four of the twenty rules find work.
  if (i % 5 == 0) {
    KeelFormat(name, sizeof name, "CHAIN%02ld #%ld", static_cast<int32_t>(i % 20),
               static_cast<int32_t>(i % 9973));
    return name;
  }
  // One line in fifty has a name the book lacks. The remainder by 700 makes the names come round
  // again: 1, 51, 101 and so on to 651, fourteen different shops in all.
  if (i % 50 == 1) {
    KeelFormat(name, sizeof name, "New Shop %ld", static_cast<int32_t>(i % 700));
    return name;
  }
  // payees must be greater than zero and the same count MakeBook used, or the names would point
  // past the book's payees.
  return PayeeName(i % payees);
}

// The fields of one transaction as text, before a format wraps them. The date is year, month and
// day in eight digits, which Qif and Csv cut apart by position.
struct SLine {
  char date[16];
  char amount[24];
  char fitId[24];
  std::string name;
};

// Everything follows from i alone, so each format describes the same transactions and a statement
// can be made again exactly.
SLine MakeLine(int i, int payees) {
  SLine l;
  const int day = i / 150;
  KeelFormat(l.date, sizeof l.date, "2023%02ld%02ld", static_cast<int32_t>(1 + (day / 28) % 12),
             static_cast<int32_t>(1 + day % 28));
  // Every tenth amount is positive and the rest are negative. For i = 1234 the text is "-237.34":
  // 1234 % 997 is 237 and 1234 % 100 is 34.
  KeelFormat(l.amount, sizeof l.amount, "%s%ld.%02ld", i % 10 == 0 ? "" : "-",
             static_cast<int32_t>(i % 997), static_cast<int32_t>(i % 100));
  // Even lines get a plain number and odd lines a text with letters, such as "TX-7-B", so
  // importers meet both kinds of identifier. The numbers start at 100000000, well apart from the
  // 900000000 range MakeBook gives the book's own rows.
  if (i % 2 == 0) {
    KeelFormat(l.fitId, sizeof l.fitId, "%ld", static_cast<int32_t>(100000000 + i));
  } else {
    KeelFormat(l.fitId, sizeof l.fitId, "TX-%ld-B", static_cast<int32_t>(i));
  }
  l.name = StatementName(i, payees);
  return l;
}

// The older OFX form: the value tags are not closed and each value ends with its line. The time
// and zone after the date give the importer a full time stamp to read.
std::string QfxSgml(int count, int payees) {
  std::string s = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>\r\n"
                  "<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<STMTRS>\r\n<BANKTRANLIST>\r\n";
  for (int i = 0; i < count; ++i) {
    const SLine l = MakeLine(i, payees);
    s += "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>";
    s += l.date;
    s += "120000.000[-5:EST]\r\n<TRNAMT>";
    s += l.amount;
    s += "\r\n<FITID>";
    s += l.fitId;
    s += "\r\n<NAME>" + l.name + "\r\n<MEMO>Card purchase " + l.fitId + "\r\n</STMTTRN>\r\n";
  }
  return s + "</BANKTRANLIST>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

// The same transactions as XML without a single line break, so a reader that works by lines gets
// the whole statement as one. The "&amp;" in each memo adds an entity to decode.
std::string QfxXmlOneLine(int count, int payees) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?OFX OFXHEADER=\"200\" "
                  "VERSION=\"211\"?><OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>";
  for (int i = 0; i < count; ++i) {
    const SLine l = MakeLine(i, payees);
    s += "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>";
    s += l.date;
    s += "120000.000[-5:EST]</DTPOSTED><TRNAMT>";
    s += l.amount;
    s += "</TRNAMT><FITID>";
    s += l.fitId;
    s += "</FITID><NAME>" + l.name + "</NAME><MEMO>Card purchase &amp; " + l.fitId +
         "</MEMO></STMTTRN>";
  }
  return s + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
}

// Each record is a run of lines with a one-letter code in front, closed by "^". The date is turned
// round, from 20230115 to 01/15/2023, and the categories repeat after forty. The identifier from
// MakeLine is left out.
std::string Qif(int count, int payees) {
  std::string s = "!Type:Bank\r\n";
  for (int i = 0; i < count; ++i) {
    const SLine l = MakeLine(i, payees);
    const std::string d = l.date;
    s += "D" + d.substr(4, 2) + "/" + d.substr(6, 2) + "/" + d.substr(0, 4) + "\r\nT" +
         l.amount + "\r\nP" + l.name + "\r\nLCategory " + std::to_string(i % 40) + "\r\n^\r\n";
  }
  return s;
}

// The columns follow the order of the header line. Only the name is quoted, so the reader has to
// handle quoted and bare fields in one row.
std::string Csv(int count, int payees) {
  std::string s = "Date,Reference,Description,Memo,Amount\r\n";
  for (int i = 0; i < count; ++i) {
    const SLine l = MakeLine(i, payees);
    const std::string d = l.date;
    s += d.substr(4, 2) + "/" + d.substr(6, 2) + "/" + d.substr(0, 4) + "," + l.fitId + ",\"" +
         l.name + "\",Card purchase," + l.amount + "\r\n";
  }
  return s;
}

// An open book with its host and its one account. It owns the host, and Open is to be called once
// per object.
struct SBook {
  CLedgerineDatabaseInterface db;
  CStandaloneLedgerineHost* host = nullptr;
  CAccountEntry account;
  ~SBook() {
    // The database was given the host as its main frame, so it is closed while the host still
    // exists.
    db.Close();
    delete host;
  }
  // Connects the host before opening the database and reads the payees after it. Returns false
  // when the database won't open; the destructor then still cleans up.
  bool Open(const std::string& folder) {
    host = new CStandaloneLedgerineHost(&db, "");
    db.SetDatabaseFolder((folder + "\\").c_str());
    db.SetMainFrame(host);
    if (!db.OpenDatabase()) return false;
    CKeelOptimizedMap accounts;
    db.LoadAccounts(&accounts);
    // The map hands out account objects that are deleted here, so the one wanted is copied first.
    // In a book that is still empty, as when MakeBook opens it, account keeps its default values.
    for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
      CAccountEntry* a = static_cast<CAccountEntry*>(v);
      if (a->Name == CKeelString("Everyday")) account = *a;
      delete a;
    }
    accounts.RemoveAll();
    host->ReloadPayees();
    return true;
  }
};

// Makes the book anew on each start of the program, so no earlier run's options or rows remain in
// it. Measure then copies the folder and leaves this one as it is.
bool MakeBook(const std::string& folder, const SOptions& o) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  SBook book;
  if (!book.Open(folder)) return false;
  int64_t id = -1;
  if (!book.db.AddAccount("Everyday", "", CAccountEntry::kChecking, &id)) return false;
  std::vector<int64_t> payeeIds;
  for (int i = 0; i < o.payees; ++i) payeeIds.push_back(book.host->GetOrAddPayee(PayeeName(i).c_str()));
  for (int i = 0; i < 20; ++i) {
    // Twenty rules, from "CHAIN00 #" to "CHAIN19 #". The search text ends before the number that
    // StatementName appends, so one rule covers all branches of a chain.
    char search[32], replace[32];
    KeelFormat(search, sizeof search, "CHAIN%02ld #", static_cast<int32_t>(i));
    KeelFormat(replace, sizeof replace, "Chain Store %ld", static_cast<int32_t>(i));
    int64_t rule = -1;
    book.db.AddRenamingRule(search, replace, &rule);
  }
  const int64_t now = GetCurrentFileTime();
  for (int i = 0; i < o.existing; ++i) {
    int64_t row = -1;
    // Steps back one minute per row, 600,000,000 units of 100 nanoseconds, so 50,000 rows reach
    // back almost 35 days. Payees are used in turn, which needs at least one of them.
    if (!book.db.AddTransaction(id, now - static_cast<int64_t>(i) * 600000000LL, 0, "", 0,
                                payeeIds[i % payeeIds.size()], (i % 7) + 1, 10.0 + i % 90, 900000000 + i,
                                "", &row)) {
      return false;
    }
  }
  // Closes the database before Measure copies its files, and reports a failed close as a failed
  // book.
  return book.db.Close();
}

// What one import gives to a table row: the meter's total, the host's phases in milliseconds, and
// the importer's own counts.
struct SRun {
  BenchMeasurement total;
  double indexMs, idsMs, categoriesMs, payeeMs, insertMs;
  int read, imported, duplicates;
  bool ok;
};

template <class Importer>
SRun RunImport(SBook* book, const std::string& path) {
  // A new host and importer for each pass, so the stopwatches and counts start at zero. The book
  // is shared, so the second pass meets what the first one entered.
  CTimedHost host(&book->db, book->host);
  Importer importer;
  importer.m_pMainFrame = &host;
  importer.m_pAccount = &book->account;
  importer.SetPath(path.c_str());
  // Starts after the importer is set up and stops before the figures are collected, so only Import
  // is measured.
  BenchMeter meter;
  meter.Start();
  SRun run;
  run.ok = importer.Import();
  run.total = meter.Stop();
  run.indexMs = host.indexMs;
  run.idsMs = host.idsMs;
  run.categoriesMs = host.categoriesMs;
  run.payeeMs = host.payeeMs;
  run.insertMs = host.insertMs;
  run.read = importer.GetReadCount();
  run.imported = importer.GetImportedCount();
  run.duplicates = importer.GetDuplicateCount();
  return run;
}

void Row(FILE* out, const char* format, int lines, double megabytes, const char* pass,
         const SRun& r) {
  // What remains once the host's phases are taken off. With a total of 900 ms and phases of 50,
  // 30, 20, 100 and 400, reading and parsing get 300. In the in-memory pass the phases are zero,
  // so this equals the total and includes the little work CMemoryHost does.
  const double parse =
      r.total.milliseconds - r.indexMs - r.idsMs - r.categoriesMs - r.payeeMs - r.insertMs;
  std::fprintf(out,
               "| %s | %d | %.1f | %s | %.0f | %.0f | %.1f | %.1f | %.1f | %.0f | %.0f | %.1f "
               "| %d/%d/%d%s |\n",
               format, lines, megabytes, pass, r.total.milliseconds, parse, r.indexMs, r.idsMs,
               r.categoriesMs, r.payeeMs, r.insertMs, r.total.peakMegabytes, r.read, r.imported,
               r.duplicates, r.ok ? "" : " FAILED");
  std::fflush(out);
}

template <class Importer>
SRun RunInMemory(CAccountEntry* account, const std::string& path) {
  CMemoryHost host;
  Importer importer;
  importer.m_pMainFrame = &host;
  importer.m_pAccount = account;
  importer.SetPath(path.c_str());
  BenchMeter meter;
  meter.Start();
  SRun run;
  run.ok = importer.Import();
  run.total = meter.Stop();
  // CMemoryHost has no stopwatches, and Row subtracts these fields, so they have to be set to
  // zero.
  run.indexMs = run.idsMs = run.categoriesMs = run.payeeMs = run.insertMs = 0.0;
  run.read = importer.GetReadCount();
  run.imported = importer.GetImportedCount();
  run.duplicates = importer.GetDuplicateCount();
  return run;
}

template <class Importer>
void Measure(FILE* out, const SOptions& o, const std::string& pristine, const char* format,
             int lines, const std::string& content, bool rerun) {
  // One file, overwritten for each format and size. The stream that writes it is a temporary and
  // closes at the end of its statement, so the importers find the file complete.
  const std::string path = o.folder + "/statement.txt";
  { std::ofstream(path, std::ios::binary) << content; }
  const double megabytes = content.size() / (1024.0 * 1024.0);
  if (o.memoryOnly) {
    // No book is made in this mode, so there is none to copy: the importers are given an account
    // of their own and the host keeps everything in memory.
    CAccountEntry account;
    account.ID = 1;
    account.AccountType = CAccountEntry::kChecking;
    Row(out, format, lines, megabytes, "in memory", RunInMemory<Importer>(&account, path));
    return;
  }

  const std::string folder = o.folder + "/import-run";
  // The copy left by the format before is removed first. Its SBook went out of scope when that
  // call returned, so its database is closed by now.
  std::filesystem::remove_all(folder);
  std::filesystem::copy(pristine, folder, std::filesystem::copy_options::recursive);
  SBook book;
  if (!book.Open(folder)) {
    std::fprintf(stderr, "cannot open %s\n", folder.c_str());
    return;
  }
  // Runs first and uses only the account and the statement file, so the book is still untouched
  // when the "new" pass begins.
  Row(out, format, lines, megabytes, "in memory", RunInMemory<Importer>(&book.account, path));
  Row(out, format, lines, megabytes, "new", RunImport<Importer>(&book, path));
  // Has to follow the "new" pass on the same book, since that pass enters the rows this one should
  // recognise as duplicates.
  if (rerun) Row(out, format, lines, megabytes, "again", RunImport<Importer>(&book, path));
}

}  // namespace

// Arguments it doesn't know are ignored, and when one is given twice the last wins.
int main(int argc, char** argv) {
  SOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--folder=", 0) == 0) o.folder = arg.substr(9);
    if (arg.rfind("--out=", 0) == 0) o.out = arg.substr(6);
    if (arg.rfind("--lines=", 0) == 0) o.lines = ParseSizes(arg.substr(8));
    if (arg.rfind("--existing=", 0) == 0) o.existing = std::atoi(arg.substr(11).c_str());
    if (arg.rfind("--payees=", 0) == 0) o.payees = std::atoi(arg.substr(9).c_str());
    if (arg == "--memory-only") o.memoryOnly = true;
  }
  const std::string pristine = o.folder + "/import-book";
  const Clock::time_point start = Clock::now();
  std::filesystem::create_directories(o.folder);
  // With --memory-only the test stops before MakeBook, so no book is made. Measure returns in that
  // mode before it would copy one.
  if (!o.memoryOnly && !MakeBook(pristine, o)) {
    std::fprintf(stderr, "could not make the book\n");
    return 1;
  }
  FILE* out = std::fopen(o.out.c_str(), "w");
  if (out == nullptr) return 1;
  if (o.memoryOnly) {
    std::fprintf(out, "No book: reading and parsing alone, against a host that keeps payees, "
                 "categories and rows in memory.\n\n");
  } else {
    std::fprintf(out, "Book: one checking account of %d transactions, %d payees, 20 renaming rules "
                 "(made in %.0f ms).\n\n", o.existing, o.payees, Since(start));
  }
  std::fprintf(out, "| format | lines | MB | pass | total ms | read+parse ms | index loads ms | "
               "duplicate look-ups ms | category look-ups ms | payees ms | inserts ms | peak MB | "
               "read/imported/duplicates |\n");
  std::fprintf(out, "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  // Each statement's text is built as an argument, before Measure is entered, so making it is in
  // none of the times. QIF gets no second pass because its rows carry no identifiers to recognise
  // them by.
  for (int lines : o.lines) {
    Measure<CQFXImportManager>(out, o, pristine, "QFX tagged lines", lines, QfxSgml(lines, o.payees), true);
    Measure<CQFXImportManager>(out, o, pristine, "QFX one-line XML", lines,
                               QfxXmlOneLine(lines, o.payees), true);
    Measure<CQIFImportManager>(out, o, pristine, "QIF", lines, Qif(lines, o.payees), false);
    Measure<CSVImportManager>(out, o, pristine, "CSV", lines, Csv(lines, o.payees), true);
  }
  std::fclose(out);
  // The last working copy goes, once its book is closed. The generated book, the statement file
  // and the results stay in place.
  std::filesystem::remove_all(o.folder + "/import-run");
  return 0;
}
