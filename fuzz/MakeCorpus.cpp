// Writes the seed corpora of the fuzz targets from real data: imploded streams of both literal
// modes made by our own implode and the raw sources they came from, string record buffers, text
// files in every encoding, and a small finance database (as a folder image) with its backup.
// Run it when a format changes and commit what it writes:
//   build/fuzz/fuzz/fuzz_make_corpus fuzz/corpus
// The output is the same on every run (fixed texts, a fixed pseudo-random sequence), except for
// the time stamps inside the database and the backup's identifier.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "database/TableManager.h"
#include "foundation/CompressionManager.h"
#include "foundation/KeelString.h"
#include "foundation/VLStringManager.h"
#include "fuzz/FinanceFolderCheck.h"
#include "fuzz/FuzzFolder.h"

namespace {

typedef std::vector<uint8_t> Bytes;

bool WriteFile(const std::string& path, const Bytes& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A fixed linear congruential sequence, so the corpus does not change between runs.
Bytes PseudoRandom(size_t size, uint32_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>(seed >> 16);
  }
  return bytes;
}

// Varied text longer than the 4,096-byte window, so copies reach across it.
Bytes LongLedgerText() {
  std::string text;
  for (int i = 0; text.size() < 5000; ++i) {
    text += "2024-03-" + std::to_string(1 + i % 28) + ";Grocer " + std::to_string(i % 37) +
            ";Groceries;-" + std::to_string(10 + (i * 7919) % 9000) + ".25\r\n";
  }
  return FromText(text);
}

struct Source {
  const char* name;
  Bytes bytes;
};

std::vector<Source> CompressionSources() {
  return {
      {"sentence", FromText("Paid the electricity bill for March, account 4471.")},
      {"one_byte", FromText("x")},
      {"repeated_run", Bytes(1200, 'A')},
      {"binary", PseudoRandom(300, 7)},
      {"ledger", LongLedgerText()},
  };
}

Bytes Implode(const Bytes& source, int32_t mode) {
  CCompressionManager manager;
  Bytes packed(2 * source.size() + 64);
  int32_t size = static_cast<int32_t>(packed.size());
  if (!manager.Compress(source.data(), static_cast<int32_t>(source.size()), packed.data(), &size,
                        mode)) {
    return Bytes();
  }
  packed.resize(static_cast<size_t>(size));
  return packed;
}

bool WriteCompressionSeeds(const std::string& root) {
  bool ok = true;
  for (const Source& source : CompressionSources()) {
    ok &= WriteFile(root + "/implode_roundtrip/" + source.name, source.bytes);
    const Bytes binary = Implode(source.bytes, 2);
    const Bytes ascii = Implode(source.bytes, 1);
    ok &= !binary.empty() && !ascii.empty();
    ok &= WriteFile(root + "/explode/" + source.name + "_binary", binary);
    ok &= WriteFile(root + "/explode/" + source.name + "_ascii", ascii);
  }
  // Damaged streams: one cut short before its end code, one with a head of a bad dictionary.
  Bytes cut = Implode(CompressionSources()[0].bytes, 2);
  cut.resize(cut.size() / 2);
  ok &= WriteFile(root + "/explode/sentence_cut", cut);
  Bytes badHead = Implode(CompressionSources()[0].bytes, 2);
  badHead[1] = 9;
  ok &= WriteFile(root + "/explode/sentence_bad_dictionary", badHead);
  return ok;
}

// Records one after another, each in the space GetRecordSize reserves, as the text store and
// query results lay them out.
Bytes RecordBuffer(const std::vector<CKeelString>& texts) {
  size_t total = 0;
  for (const CKeelString& text : texts) total += CVLStringManager::GetRecordSize(text);
  Bytes buffer(total);
  CVLStringManager writer;
  writer.SetPosition(buffer.data(), static_cast<int64_t>(total));
  for (const CKeelString& text : texts) writer.WriteString(text);
  return buffer;
}

CKeelString Wide(const char16_t* text) {
  CKeelString wide;
  wide.Assign(text);
  return wide;
}

bool WriteStringRecordSeeds(const std::string& root) {
  const std::string dir = root + "/string_records/";
  bool ok = WriteFile(dir + "narrow", RecordBuffer({CKeelString("abc")}));
  ok &= WriteFile(dir + "wide", RecordBuffer({Wide(u"abc")}));
  ok &= WriteFile(dir + "empty", RecordBuffer({CKeelString("")}));
  ok &= WriteFile(dir + "mixed",
                  RecordBuffer({CKeelString("Corner Grocer 7"), Wide(u"Caf\u00e9 Noir"),
                                CKeelString(""), CKeelString("weekly groceries and a refund")}));
  Bytes cut = RecordBuffer({CKeelString("Paid the electricity bill for March")});
  cut.resize(cut.size() - 12);
  ok &= WriteFile(dir + "cut", cut);
  Bytes negative = RecordBuffer({CKeelString("abc"), CKeelString("def")});
  negative[3] = 0x80;  // a negative count in the first record
  ok &= WriteFile(dir + "negative_count", negative);
  return ok;
}

// Text in UTF-16 of the given byte order, each character's low byte only (the texts are ASCII).
Bytes Utf16(const std::string& text, bool bigEndian) {
  Bytes bytes;
  for (char c : text) {
    bytes.push_back(bigEndian ? 0 : static_cast<uint8_t>(c));
    bytes.push_back(bigEndian ? static_cast<uint8_t>(c) : 0);
  }
  return bytes;
}

Bytes Join(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

bool WriteTextFileSeeds(const std::string& root) {
  const std::string dir = root + "/text_reader/";
  const std::string qif = "!Type:Bank\r\nD03/04/2024\r\nT-42.17\r\nPCorner Grocer 7\r\n"
                          "LGroceries\r\n^\r\nD03/05/2024\r\nT1,200.00\r\nPPayroll\r\n^\r\n";
  const std::string csv = "Date,Description,Amount\n2024-03-04,Corner Grocer 7,-42.17\n"
                          "2024-03-05,\"Payroll, March\",1200.00";  // no final line break
  bool ok = WriteFile(dir + "plain_crlf", FromText(qif));
  ok &= WriteFile(dir + "plain_lf_no_final_break", FromText(csv));
  ok &= WriteFile(dir + "plain_cr_runs", FromText("a\r\r\nb\n\nc\r"));
  ok &= WriteFile(dir + "utf8_mark", Join({0xEF, 0xBB, 0xBF}, FromText(csv)));
  ok &= WriteFile(dir + "utf16le_mark", Join({0xFF, 0xFE}, Utf16(qif, false)));
  ok &= WriteFile(dir + "utf16be_mark", Join({0xFE, 0xFF}, Utf16(qif, true)));
  const Bytes shortText = Utf16("a\r\nb", true);
  ok &= WriteFile(dir + "four_byte_mark_fe", Join({0xFE, 0xFF, 0x00, 0x00}, shortText));
  ok &= WriteFile(dir + "four_byte_mark_00", Join({0x00, 0x00, 0xFE, 0xFF}, shortText));
  ok &= WriteFile(dir + "utf16le_odd_length",
                  Join({0xFF, 0xFE}, Join(Utf16("ab\r\n", false), {0x63})));
  // Not text: a byte from 0x80 up within the first 100 bytes; the same byte later is text.
  ok &= WriteFile(dir + "binary", Join(FromText("Caf"), {0xE9, '\r', '\n'}));
  ok &= WriteFile(dir + "high_byte_late", Join(Bytes(120, 'x'), {0xE9, '\n'}));
  return ok;
}

Bytes ReadWholeFile(const std::string& path) {
  Bytes bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  std::fclose(file);
  return bytes;
}

std::vector<FuzzFile> FolderFiles(const std::string& folder) {
  std::vector<FuzzFile> files;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return files;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    files.push_back({name, ReadWholeFile(folder + "/" + name)});
  }
  closedir(dir);
  std::sort(files.begin(), files.end(),
            [](const FuzzFile& a, const FuzzFile& b) { return a.name < b.name; });
  return files;
}

// A small book through the finance model: two accounts, payees, transactions with short memos
// and one long enough to be imploded in the text store, and two deletions that leave freed
// blocks. Then a backup of it.
bool MakeSmallBook(const std::string& folder, const std::string& backupPath) {
  CLedgerineDatabaseInterface db;
  CStandaloneLedgerineHost host(&db, CKeelString(""));
  db.SetDatabaseFolder(CKeelString((folder + "/").c_str()));
  db.SetMainFrame(&host);
  if (!db.OpenDatabase()) return false;
  int64_t checking = -1, card = -1, grocer = -1, power = -1, id = -1;
  bool ok = db.AddAccount("Everyday Checking", "Main account", 0, &checking) &&
            db.AddAccount("Travel Card", "", 3, &card) && db.AddPayee("Corner Grocer 7", &grocer) &&
            db.AddPayee("City Power", &power);
  std::string longMemo;
  while (longMemo.size() < 600) longMemo += "shared dinner and weekly groceries, reimbursed; ";
  const int64_t firstDay = 133485408000000000LL;  // 1 January 2024
  std::vector<int64_t> ids;
  for (int i = 0; ok && i < 12; ++i) {
    const std::string memo = i == 5 ? longMemo : "memo " + std::to_string(i);
    ok = db.AddTransaction(i % 3 == 0 ? card : checking, firstDay + i * 864000000000LL,
                           i % 4 == 1 ? 1000 + i : 0, i % 2 ? "ATM" : "", i % 5 == 0 ? 1 : 0,
                           i % 2 ? grocer : power, i % 7, 10.25 * (i + 1),
                           i % 2 ? 900000 + i : 0, memo.c_str(), &id);
    ids.push_back(id);
  }
  ok = ok && db.DeleteTransaction(ids[2]) && db.DeleteTransaction(ids[8]);
  ok = ok && db.Backup(CKeelString(backupPath.c_str())) == kBackupOk;
  return db.Close() && ok;
}

// The book reopened and changed, each change flushed through its table's flush log, as a stop
// before the close leaves it: the tables that changed have their marker and their log, whose
// records the next open writes back. The logs' zeros ahead of their records are left out.
bool MakeLoggedChanges(const std::string& folder, std::vector<FuzzFile>* files) {
  CLedgerineDatabaseInterface db;
  CStandaloneLedgerineHost host(&db, CKeelString(""));
  db.SetDatabaseFolder(CKeelString((folder + "/").c_str()));
  db.SetMainFrame(&host);
  if (!db.OpenDatabase()) return false;
  CTableManager* transactions = db.FindTable(CKeelString("Transaction"));
  int64_t id = -1;
  bool ok = transactions != nullptr &&
            db.AddTransaction(0, 133500000000000000LL, 0, "", 0, 0, 1, 7.5, 0, "logged", &id) &&
            transactions->Flush() && db.SetTransactionCategory(id, 2) && transactions->Flush() &&
            db.DeleteTransaction(0) && transactions->Flush() && db.AddPayee("Late Payee", &id) &&
            db.FindTable(CKeelString("Payee"))->Flush();
  if (ok) *files = FolderFiles(folder);
  for (FuzzFile& file : *files) {
    if (file.name.find("_flushlog") == std::string::npos) continue;
    while (!file.content.empty() && file.content.back() == 0) file.content.pop_back();
  }
  return db.Close() && ok && !files->empty();
}

bool WriteDatabaseSeeds(const std::string& root) {
  FuzzFolder book, scratch;
  const std::string backupPath = scratch.PathOf("small_book.backup");
  if (!book.IsValid() || !scratch.IsValid() || !MakeSmallBook(book.Path(), backupPath)) {
    return false;
  }
  std::vector<FuzzFile> files = FolderFiles(book.Path());
  bool ok = !files.empty();
  ok &= WriteFile(root + "/database_folder/small_book", PackFolderImage(files));
  // The same folder with its last file cut in half, and without its first table file.
  std::vector<FuzzFile> cut = files;
  cut.back().content.resize(cut.back().content.size() / 2);
  ok &= WriteFile(root + "/database_folder/small_book_cut", PackFolderImage(cut));
  std::vector<FuzzFile> missing;
  for (const FuzzFile& file : files) {
    if (file.name != "Table_0.dat") missing.push_back(file);
  }
  ok &= WriteFile(root + "/database_folder/small_book_missing_table", PackFolderImage(missing));
  // As a stop before the tables' next flush leaves it: every table repairs itself on open.
  std::vector<FuzzFile> unflushed = files;
  for (const FuzzFile& file : files) {
    const std::string& name = file.name;
    if (name.rfind("Table_", 0) != 0 || name.find('_', 6) != std::string::npos) continue;
    Bytes marker(62, 0);
    std::memcpy(marker.data(), "Unflushed", 9);
    marker[50] = 1;
    unflushed.push_back({name.substr(0, name.size() - 4) + "_unflushed.dat", marker});
  }
  ok &= WriteFile(root + "/database_folder/small_book_unflushed", PackFolderImage(unflushed));

  std::vector<FuzzFile> logged;
  ok &= MakeLoggedChanges(book.Path(), &logged);
  ok &= WriteFile(root + "/database_folder/small_book_logged", PackFolderImage(logged));

  const Bytes backup = ReadWholeFile(backupPath);
  ok &= !backup.empty();
  ok &= WriteFile(root + "/backup_restore/small_book", backup);
  Bytes backupCut = backup;
  backupCut.resize(backupCut.size() * 2 / 3);
  ok &= WriteFile(root + "/backup_restore/small_book_cut", backupCut);
  return ok;
}


// Small statements of each format, with the shapes the importers must tell apart: the older
// tagged form line by line and in one line, the XML form with entities and CDATA, QIF sections
// that are and are not transactions, and CSV rows with quotes, a "<" and refused values.
bool WriteImportSeeds(const std::string& root) {
  const std::string sgml =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>\r\n"
      "<BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\r\n<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n"
      "<DTPOSTED>20240105120000.000[-5:EST]\r\n<TRNAMT>-45.10\r\n<FITID>1001\r\n"
      "<NAME>Corner Grocer\r\n<MEMO>weekly\r\n</STMTTRN>\r\n<STMTTRN>\r\n<TRNTYPE>CHECK\r\n"
      "<DTPOSTED>20240106\r\n<TRNAMT>-120,00\r\n<CHECKNUM>1043\r\n<NAME>Void 7\r\n"
      "</STMTTRN>\r\n</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
  std::string oneLine;
  for (char c : sgml) {
    if (c != '\r' && c != '\n') oneLine.push_back(c);
  }
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OFX><STMTTRN><TRNTYPE>XFER</TRNTYPE>"
      "<DTPOSTED>20240105</DTPOSTED><TRNAMT>$1,234.56</TRNAMT><FITID>2016010400000000000000001"
      "</FITID><NAME>AT&amp;T &#65;</NAME><MEMO><![CDATA[a <b> c]]></MEMO><!-- note --></STMTTRN>"
      "<STMTTRN><DTPOSTED>2024011<TRNAMT>12x</STMTTRN></OFX>";
  const std::string qif =
      "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\n!Clear:AutoSwitch\n!Type:Cat\nNFood\n^\n"
      "!Type:Bank \nD1/5'05\nT-1,234.56\nN1043\nPLandlord\nLRent\nSRent\n$-1234.56\n^\n"
      "D 6/ 1' 0\nU-5\nT-5\nNATM\n^\nD03/25/099Glued\nT-1\n^^\n!Type:Invst\nD2/14'2020\nNBuy\n^\n";
  const std::string csv =
      "Date,Reference,Description,Memo,Amount\r\n01/05/2024,1001,Grocer,weekly,-45.10\r\n"
      "2024-01-06,,\"Joe's Diner, Inc\",\"a &amp; b\",\"$1,234.56\"\r\n"
      "1/7/24,,Less <than> more,FRAUD,(12.00)\r\nsoon,3,Shop,,ten\r\n1/8/24,4,Euro,,-45,10\r\n";
  bool ok = WriteFile(root + "/qfx_import/sgml_lines", FromText(sgml));
  ok &= WriteFile(root + "/qfx_import/sgml_one_line", FromText(oneLine));
  ok &= WriteFile(root + "/qfx_import/xml_entities", FromText(xml));
  ok &= WriteFile(root + "/qif_import/sections", FromText(qif));
  ok &= WriteFile(root + "/csv_import/five_columns", FromText(csv));
  ok &= WriteFile(root + "/csv_import/utf16", Join({0xFF, 0xFE}, Utf16(csv, false)));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_ROOT (its target folders must exist)\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  if (!WriteCompressionSeeds(root) || !WriteStringRecordSeeds(root) ||
      !WriteTextFileSeeds(root) || !WriteDatabaseSeeds(root) ||
      !WriteImportSeeds(root)) {
    std::fprintf(stderr, "could not write every seed under %s\n", root.c_str());
    return 1;
  }
  return 0;
}
