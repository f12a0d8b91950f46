/*
 * Feeds small statements, built in memory in the SGML and XML forms of OFX, to CQFXImportManager
 * and compares what the account then holds with expected text rows. A row reads date, time, payee
 * or -, amount without sign, tN for the transaction type, cN for the check number (c0 for none),
 * then any payment method, [category] and (memo). Tests on failing hosts hand the importer a host
 * of their own instead of calling bed.ImportQfx. Duplicates show only when one bed takes two
 * imports, so loops over separate inputs make a new bed each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/core/ImportCommand.h"
#include "import/core/tests/ImportTestBed.h"

namespace {

using Rows = std::vector<std::string>;

const char kSgmlHeader[] =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n";

// A statement in the older form: elements without end tags, one per line.
std::string Sgml(const std::string& transactions) {
  return std::string(kSgmlHeader) +
         "<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</STATUS>\r\n"
         "<DTSERVER>20240201</SONRS></SIGNONMSGSRSV1>\r\n"
         "<BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\r\n" +
         transactions + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

// With fitId and name given and no extra, a block is seven lines long. An empty fitId or name
// leaves its whole element out, while a null one is not allowed. extra must bring its own line
// ends.
std::string Block(const char* type, const char* date, const char* amount, const char* fitId,
                  const char* name, const char* extra = "") {
  std::string b = "<STMTTRN>\r\n<TRNTYPE>" + std::string(type) + "\r\n<DTPOSTED>" + date +
                  "\r\n<TRNAMT>" + amount + "\r\n";
  if (*fitId != 0) b += "<FITID>" + std::string(fitId) + "\r\n";
  if (*name != 0) b += "<NAME>" + std::string(name) + "\r\n";
  return b + extra + "</STMTTRN>\r\n";
}

// The first record has a time with a zone, a decimal comma, an entity and a CDATA text that ends
// in a blank. The second has a bare date, UTF-8 letters and an XML comment inside the block.
const char kXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?OFX OFXHEADER=\"200\" VERSION=\"211\"?>"
    "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>"
    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240105120000.000[-5:EST]</DTPOSTED>"
    "<TRNAMT>-45,10</TRNAMT><FITID>A1</FITID><NAME>AT&amp;T</NAME>"
    "<MEMO><![CDATA[Phone <bill> ]]></MEMO></STMTTRN>"
    "<STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20240106</DTPOSTED><TRNAMT>1200.00</TRNAMT>"
    "<FITID>A2</FITID><NAME>Caf\xC3\xA9 M\xC3\xBCller</NAME><!-- a comment --></STMTTRN>"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";

}  // namespace

TEST(QfxImport, OlderAndXmlFormsGiveTheSameRows) {
  const std::string blocks =
      Block("DEBIT", "20240105", "-45.10", "1001", "Grocer", "<MEMO>weekly\r\n") +
      Block("CHECK", "20240106", "-120.00", "1002", "Landlord", "<CHECKNUM>1043\r\n") +
      Block("DIRECTDEP", "20240107", "2,500.00", "1003", "Employer");
  // The same statement with every tag on one line and with LF line ends.
  std::string oneLine, lf;
  // Without any line ends the header fields run together too, and the memo text touches the end
  // tag of its block.
  for (char c : Sgml(blocks)) {
    if (c != '\r' && c != '\n') oneLine.push_back(c);
    if (c != '\r') lf.push_back(c);
  }
  // The sign goes into the type and not the amount: -45.10 becomes 45.10 with t0, and 2,500.00
  // becomes 2500.00 with t1.
  const Rows expected = {"2024-01-05 12:00 Grocer 45.10 t0 c0 EFT (weekly)",
                         "2024-01-06 12:00 Landlord 120.00 t0 c1043",
                         "2024-01-07 12:00 Employer 2500.00 t1 c0"};
  for (const std::string& content : {Sgml(blocks), oneLine, lf}) {
    // The three forms carry the same identifiers, so in a shared account the second form would
    // count as duplicates.
    ImportTestBed bed;
    CQFXImportManager importer;
    ASSERT_TRUE(bed.ImportQfx(content, &importer)) << Text(importer.GetFailureText());
    EXPECT_EQ(bed.Rows(), expected);
    EXPECT_EQ(importer.GetReadCount(), 3);
    EXPECT_EQ(importer.GetImportedCount(), 3);
  }
}

TEST(QfxImport, XmlEntitiesCdataCommentsAndCharacterSets) {
  ImportTestBed bed;
  CQFXImportManager importer;
  ASSERT_TRUE(bed.ImportQfx(kXml, &importer)) << Text(importer.GetFailureText());
  const Rows rows = bed.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "2024-01-05 12:00 AT&T 45.10 t0 c0 EFT (Phone <bill>)");
  // The name is wide text with its letters.
  OwnedMap<CTransactionEntry> transactions;
  bed.m.db.LoadAccountTransactions(bed.account.ID, &transactions.map, false);
  bool found = false;
  for (CTransactionEntry* t : transactions.InOrder()) {
    // A name stored as narrow text leaves found false and fails the test. Each wide name
    // overwrites found, so the last one met decides.
    CKeelString name = t->GetPayeeName(&bed.m.host);
    if (name.IsWide()) found = std::u16string(name.GetWideText()) == u"Caf\u00e9 M\u00fcller";
  }
  EXPECT_TRUE(found);
}

// Numeric character references become their characters, above 0x7F too, in a file of either
// character set; a reference that names no character stays as written.
TEST(QfxImport, CharacterReferencesBecomeTheirCharacters) {
  // In the last case 0 and the surrogate 0xD800 name no character, 12x is no number, and 1114112
  // is 0x110000, one past the last code point. The third case mixes a reference with the raw byte
  // 0xFC, the Windows-1252 form of its letter.
  const struct {
    const char* charset;
    const char* name;
    const char* shown;  // UTF-8
  } cases[] = {
      {"1252", "Caf&#233; &#x20AC;5 &#65;", "Caf\u00e9 \u20ac5 A"},
      {"UTF-8", "Caf&#xE9; M\xC3\xBCller", "Caf\u00e9 M\u00fcller"},
      {"1252", "Caf&#233; M\xFCller", "Caf\u00e9 M\u00fcller"},
      {"1252", "A&#0;B &#xD800; &#12x; &#1114112;", "A&#0;B &#xD800; &#12x; &#1114112;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportTestBed bed;
    CQFXImportManager importer;
    ASSERT_TRUE(bed.ImportQfx(std::string("OFXHEADER:100\r\nCHARSET:") + c.charset +
                                  "\r\n\r\n<OFX><STMTTRN><DTPOSTED>20240105<TRNAMT>-1<FITID>1"
                                  "<NAME>" + c.name + "</STMTTRN></OFX>",
                              &importer));
    EXPECT_EQ(bed.Rows(), (Rows{std::string("2024-01-05 12:00 ") + c.shown + " 1.00 t0 c0"}));
  }
}

// The import reads a copy with every tag on a line of its own; what it reports stays in the
// file's own lines, and a CDATA text keeps its "<" without a line break before it.
TEST(QfxImport, TheNormalisedCopyKeepsTheFilesLinesAndTexts) {
  ImportTestBed bed;
  CQFXImportManager importer;
  ASSERT_TRUE(bed.ImportQfx("OFXHEADER:100\n"
                            "<OFX><STMTTRN><DTPOSTED>20240105<TRNAMT>-1<FITID>1<NAME>A"
                            "<MEMO><![CDATA[x <y> <z]]></MEMO></STMTTRN>"
                            "<STMTTRN><DTPOSTED>20240106<TRNAMT>ten<FITID>2</STMTTRN>\n"
                            "<STMTTRN><DTPOSTED>soon<TRNAMT>-2<FITID>3</STMTTRN></OFX>\n",
                            &importer));
  EXPECT_EQ(bed.Rows(), (Rows{"2024-01-05 12:00 A 1.00 t0 c0 (x <y> <z)"}));
  EXPECT_EQ(Refusals(importer),
            (std::vector<std::string>{"2:no readable amount", "3:no readable date"}));
}

TEST(QfxImport, ReimportAddsNothingAndAnEditedFileOnlyItsNewRows) {
  ImportTestBed bed;
  // Without identifiers, a, b and c can only be recognised by their content. Since a and b are
  // identical, yet both belong in the account, it is not enough to ask whether an equal row
  // exists.
  const std::string a = Block("DEBIT", "20240105", "-10.00", "", "Bakery");
  const std::string b = Block("DEBIT", "20240105", "-10.00", "", "Bakery");  // same again
  const std::string c = Block("DEBIT", "20240105", "-7.00", "", "Kiosk");
  const std::string d = Block("DEBIT", "20240106", "-3.00", "77", "Bus");
  CQFXImportManager first;
  ASSERT_TRUE(bed.ImportQfx(Sgml(a + b + d), &first));
  EXPECT_EQ(first.GetImportedCount(), 3);
  CQFXImportManager again;
  ASSERT_TRUE(bed.ImportQfx(Sgml(a + b + d), &again));
  EXPECT_EQ(again.GetReadCount(), 3);
  EXPECT_EQ(again.GetImportedCount(), 0);
  // A row added in the middle of the day: only it is new.
  CQFXImportManager edited;
  // With c in front, a and b each move down one place. If their identity hung on their position in
  // the file, at least one of them would be entered again.
  ASSERT_TRUE(bed.ImportQfx(Sgml(c + a + b + d), &edited));
  EXPECT_EQ(edited.GetReadCount(), 4);
  EXPECT_EQ(edited.GetImportedCount(), 1);
  // Rows() follows the order of entry and not the date: this row of the 5th stands after the Bus
  // row of the 6th.
  EXPECT_EQ(bed.Rows().back(), "2024-01-05 12:00 Kiosk 7.00 t0 c0 EFT");
}

TEST(QfxImport, LongNumericIdentifiersNeverCollide) {
  ImportTestBed bed;
  CQFXImportManager importer;
  // Both identifiers have more digits than the 19 an int64_t can hold, and they differ only in the
  // last one. Cutting or clamping them would make them equal.
  ASSERT_TRUE(bed.ImportQfx(
      Sgml(Block("DEBIT", "20240105", "-1", "2016010400000000000000000000001", "A") +
           Block("DEBIT", "20240105", "-2", "2016010400000000000000000000002", "B")),
      &importer));
  EXPECT_EQ(importer.GetImportedCount(), 2);
  const std::vector<int64_t> ids = bed.FitIds();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
  // Two blocks with one identifier in one file are both entered when the account lacked it.
  CQFXImportManager twice;
  ASSERT_TRUE(bed.ImportQfx(Sgml(Block("DEBIT", "20240107", "-1", "55", "C") +
                                 Block("DEBIT", "20240107", "-2", "55", "D")),
                            &twice))
      << Text(twice.GetFailureText());
  EXPECT_EQ(twice.GetImportedCount(), 2);
}

TEST(QfxImport, ACheckNumberBeyondTheLedgersRangeIsLeftOut) {
  ImportTestBed bed;
  CQFXImportManager importer;
  // 20190918001 is above 2147483647, the largest signed 32-bit value, so the number is dropped
  // while the record stays. The second record carries exactly that limit and must keep it.
  ASSERT_TRUE(bed.ImportQfx(Sgml(Block("CHECK", "20240105", "-10", "20190918001", "Shop",
                                       "<CHECKNUM>20190918001\r\n") +
                                 Block("CHECK", "20240106", "-20", "7", "Shop",
                                       "<CHECKNUM>2147483647\r\n")),
                            &importer));
  EXPECT_EQ(bed.Rows(), (Rows{"2024-01-05 12:00 Shop 10.00 t0 c0",
                              "2024-01-06 12:00 Shop 20.00 t0 c2147483647"}));
}

TEST(QfxImport, UnreadableDatesAndAmountsAreRefusedWithTheirLines) {
  ImportTestBed bed;
  CQFXImportManager importer;
  const std::string content = Sgml(Block("DEBIT", "2024011", "-1.00", "1", "Short date") +
                                   Block("DEBIT", "20240105", "12x", "2", "Bad amount") +
                                   Block("DEBIT", "20240105", "-45,10", "3", "Comma"));
  ASSERT_TRUE(bed.ImportQfx(content, &importer));
  EXPECT_EQ(bed.Rows(), (Rows{"2024-01-05 12:00 Comma 45.10 t0 c0 EFT"}));
  EXPECT_EQ(Refusals(importer), (std::vector<std::string>{"10:no readable date",
                                                          "17:no readable amount"}));
  EXPECT_EQ(importer.GetReadCount(), 1);
  const CKeelString message = FormatImportResultMessage(kImportQfx, true, "s.qfx", importer);
  EXPECT_NE(Text(message).find("Line 17: no readable amount"), std::string::npos);
}

TEST(QfxImport, NamesRenamedCategoriesCarriedAndNoEmptyPayees) {
  ImportTestBed bed;
  // The rule turns ACME #12 into Acme Hardware, which must find the existing payee in lower case.
  // The category Tools then comes from that payee's earlier entry.
  bed.AddRule("ACME", "Acme Hardware");
  int64_t category = -1, payee = bed.m.host.GetOrAddPayee("acme hardware");
  ASSERT_TRUE(bed.m.db.AddCategory("Tools", true, true, true, true, true, true, true, &category));
  int64_t id = -1;
  ASSERT_TRUE(bed.m.db.AddTransaction(bed.account.ID, GetCurrentFileTime(), 0, "", 0, payee,
                                      category, 5.0, 0, "", &id));
  // Taken after the setup has added its own payee, so that a payee made by the import, even an
  // empty one, would change the count.
  const int32_t payeesBefore = bed.PayeeCount();
  CQFXImportManager importer;
  ASSERT_TRUE(bed.ImportQfx(Sgml(Block("DEBIT", "20240105", "-9.99", "1", "ACME #12") +
                                 Block("XFER", "20240105", "-1.00", "2", "", "<MEMO>no name\r\n")),
                            &importer));
  const Rows rows = bed.Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], "2024-01-05 12:00 acme hardware 9.99 t0 c0 EFT [Tools]");
  EXPECT_EQ(rows[2], "2024-01-05 12:00 - 1.00 t0 c0 Transfer (no name)");
  EXPECT_EQ(bed.PayeeCount(), payeesBefore);
}

TEST(QfxImport, ValuesOutsideABlockNeverFeedIt) {
  ImportTestBed bed;
  CQFXImportManager importer;
  // NAME and MEMO stand before the block, which has neither. Values kept over until the block ends
  // would show up in the row as Some Fund and x.
  const std::string content =
      std::string(kSgmlHeader) +
      "<OFX><SECLIST><SECINFO><NAME>Some Fund<MEMO>x</SECINFO></SECLIST>"
      "<STMTTRN><DTPOSTED>20240105<TRNAMT>-1.00<FITID>9</STMTTRN></OFX>";
  ASSERT_TRUE(bed.ImportQfx(content, &importer));
  EXPECT_EQ(bed.Rows(), (Rows{"2024-01-05 12:00 - 1.00 t0 c0"}));
}

TEST(QfxImport, CreditAndLoanAccountsTakeTheirTypes) {
  // A negative amount gives t0 in the default bed; here the kind of account sets the type, even
  // though TRNTYPE says CREDIT.
  for (const auto& c : {std::make_pair(CAccountEntry::kCredit, "t2"),
                        std::make_pair(CAccountEntry::kLoan, "t3")}) {
    ImportTestBed bed(c.first);
    CQFXImportManager importer;
    ASSERT_TRUE(bed.ImportQfx(Sgml(Block("CREDIT", "20240105", "-45.10", "1", "Shop")),
                              &importer));
    EXPECT_EQ(bed.Rows(), (Rows{std::string("2024-01-05 12:00 Shop 45.10 ") + c.second + " c0"}));
  }
}

TEST(QfxImport, FilesWithoutBlocksFailAndAddNothing) {
  // reason is only a part of the failure text. The PNG bytes are given with their length of 10,
  // because a string built from the pointer alone would stop at the first zero byte, after 8.
  const struct {
    std::string content;
    const char* reason;
  } cases[] = {
      {Sgml("<STMTTRN><DTPOSTED>20240105<TRNAMT>-1\r\n"), "never closed by </STMTTRN>"},
      {std::string(kSgmlHeader) + "<OFX><INVSTMTMSGSRSV1></INVSTMTMSGSRSV1></OFX>",
       "no </STMTTRN>"},
      {std::string(kSgmlHeader) + "<OFX><INVSTMTRS><INVTRANLIST><BUYMF></BUYMF></INVTRANLIST>",
       "an investment statement"},
      {"Date,Amount\r\n01/05/2024,-1\r\n", "it holds no tags at all"},
      {"<html><body>Sign in</body></html>", "no <OFX> element"},
      {Sgml("</STMTTRN>\r\n"), "No record of the file could be read"},
      {"", "empty"},
      {std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not a text file"},
  };
  for (const auto& c : cases) {
    ImportTestBed bed;
    CQFXImportManager importer;
    EXPECT_FALSE(bed.ImportQfx(c.content, &importer));
    EXPECT_NE(Text(importer.GetFailureText()).find(c.reason), std::string::npos)
        << Text(importer.GetFailureText());
    EXPECT_TRUE(bed.Rows().empty());
    for (const SImportRefusal& refusal : importer.GetRefusals()) EXPECT_GE(refusal.line, 1);
  }
}

TEST(QfxImport, TheFileIsOnlyRead) {
  ImportTestBed bed;
  const std::string content = Sgml(Block("DEBIT", "20240105", "-1", "1", "A"));
  // Written here and not through ImportQfx, because the path is needed to read the file back. The
  // content has CRLF line ends, so a change to those would show too.
  const std::string path = bed.WriteFile("keep.qfx", content);
  CQFXImportManager importer;
  ASSERT_TRUE(bed.Run(&importer, path));
  std::string after;
  ASSERT_EQ(LoadStatementFile(path.c_str(), &after), kStatementLoaded);
  EXPECT_EQ(after, content);
}

// Imports a statement of two records (identifiers 1 and 2, payees A and B) through host.
static bool ImportTwoRecords(ImportTestBed* bed, CImportHost* host, CQFXImportManager* importer) {
  // The importer holds plain pointers, which must be set before Import() runs. Callers declare the
  // bed and the host ahead of the importer, so both outlive it.
  importer->m_pMainFrame = host;
  importer->m_pAccount = &bed->account;
  importer->SetPath(bed->WriteFile("s.qfx", Sgml(Block("DEBIT", "20240105", "-1", "1", "A") +
                                                  Block("DEBIT", "20240105", "-2", "2", "B")))
                        .c_str());
  return importer->Import();
}

// A host whose inserts or payee creations fail from a given call on.
class FailingHost : public CStandaloneImportHost {
 public:
  FailingHost(ImportTestBed* bed, int32_t insertsAllowed, bool payeesFail)
      : CStandaloneImportHost(&bed->m.db, &bed->m.host),
        m_inserts(insertsAllowed),
        m_payeesFail(payeesFail) {}
  bool AddTransaction(const SImportedTransaction& t) override {
    // With m_inserts at 1 the first call tests 1 > 0 and reaches the ledger; the second tests 0 >
    // 0 and returns false without trying. The counter keeps falling, so later calls fail too.
    return m_inserts-- > 0 && CStandaloneImportHost::AddTransaction(t);
  }
  int64_t GetOrAddPayee(CKeelString name) override {
    // -1 is also the id the tests pass to AddTransaction for an entry without a payee, so the
    // importer has to notice that this record did have a name.
    return m_payeesFail ? -1 : CStandaloneImportHost::GetOrAddPayee(name);
  }

 private:
  int32_t m_inserts;
  bool m_payeesFail;
};

TEST(QfxImport, FailedInsertsAndPayeesMakeTheImportFail) {
  for (bool payeesFail : {false, true}) {
    ImportTestBed bed;
    FailingHost host(&bed, 1, payeesFail);
    CQFXImportManager importer;
    EXPECT_FALSE(ImportTwoRecords(&bed, &host, &importer));
    // Without payees both records count as failed although one insert is allowed; with payees only
    // the second insert fails.
    EXPECT_EQ(importer.GetFailedCount(), payeesFail ? 2 : 1);
    EXPECT_NE(Text(importer.GetFailureText()).find("could not be saved"), std::string::npos);
    const std::string message =
        Text(FormatImportResultMessage(kImportQfx, false, "s.qfx", importer));
    EXPECT_EQ(message.rfind("An error occurred importing the QFX data file 's.qfx'.", 0), 0u);
  }
}

// Duplicates are the rows the account held when the import began: not another account's, and
// not the rows this import added, also when a statement is long enough to be looked up in
// several parts.
TEST(QfxImport, DuplicatesAreTheAccountsRowsFromBeforeTheImport) {
  ImportTestBed bed;
  int64_t other = -1, id = -1;
  ASSERT_TRUE(bed.m.db.AddAccount("Other", "", CAccountEntry::kChecking, &other));
  const int64_t now = GetCurrentFileTime();
  ASSERT_TRUE(bed.m.db.AddTransaction(bed.account.ID, now, 0, "", 0, -1, -1, 1.0, 5, "", &id));
  ASSERT_TRUE(bed.m.db.AddTransaction(other, now, 0, "", 0, -1, -1, 1.0, 6, "", &id));
  std::string blocks;
  for (int i = 0; i < 700; ++i) {
    // Block 0 repeats the account's row, block 1 the other account's; blocks 2 and 600 share
    // an identifier that nothing held before.
    const std::string fitId = i == 0 ? "5" : i == 1 ? "6" : i == 600 ? "7777" : i == 2 ? "7777"
                                                                        : std::to_string(1000 + i);
    blocks += Block("DEBIT", "20240105", "-1", fitId.c_str(), "Shop");
  }
  CQFXImportManager first;
  ASSERT_TRUE(bed.ImportQfx(Sgml(blocks), &first)) << Text(first.GetFailureText());
  EXPECT_EQ(first.GetReadCount(), 700);
  // Only block 0 matches a row of this account. Identifier 6 belongs to the other account, and
  // 7777 arrived with block 2 of this same import; taking either for a duplicate would give 698.
  EXPECT_EQ(first.GetImportedCount(), 699);
  EXPECT_EQ(first.GetDuplicateCount(), 1);
  CQFXImportManager again;
  ASSERT_TRUE(bed.ImportQfx(Sgml(blocks), &again));
  EXPECT_EQ(again.GetImportedCount(), 0);
  EXPECT_EQ(again.GetDuplicateCount(), 700);
  // One entry made by hand plus 699 imported, without the other account's entry.
  EXPECT_EQ(bed.Rows().size(), 700u);
}

// A host that cannot tell which identifiers the account holds.
class BlindHost : public CStandaloneImportHost {
 public:
  explicit BlindHost(ImportTestBed* bed) : CStandaloneImportHost(&bed->m.db, &bed->m.host) {}
  // false says that the lookup itself failed, which is not the same as finding no identifier. The
  // result vector is left untouched.
  bool FindStatementIds(int64_t, const std::vector<int64_t>&, bool,
                        std::vector<SHeldStatementRow>*) override {
    return false;
  }
};

// Without the answer a record could be entered a second time; it is refused instead, and the
// import reports the failure.
TEST(QfxImport, RecordsWhoseIdentifiersCannotBeCheckedAreRefused) {
  ImportTestBed bed;
  BlindHost host(&bed);
  CQFXImportManager importer;
  EXPECT_FALSE(ImportTwoRecords(&bed, &host, &importer));
  EXPECT_EQ(importer.GetImportedCount(), 0);
  EXPECT_EQ(importer.GetFailedCount(), 2);
  EXPECT_TRUE(bed.Rows().empty());
  const std::vector<std::string> refused = Refusals(importer);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_NE(refused[0].find("statement identifiers could not be read"), std::string::npos);
}
