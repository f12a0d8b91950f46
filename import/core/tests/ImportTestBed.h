/*
 * Sets up a real database and drives any of the three importers against it from plain strings. A
 * test builds the bed, adds rules or transactions if it needs them, and calls ImportCsv, ImportQfx
 * or ImportQif, which write the text to a file and run the importer on it. The importer stays with
 * the test, which asks it for counts and refusals, while Rows, FitIds and Amounts load what was
 * stored afresh from the database. RowText turns each transaction into one line, so a failed
 * comparison can be read directly.
 */
#pragma once
// A finance database in a temporary folder with one account, the stand-alone import host, and
// helpers that write a statement file, import it and read the account's rows back as text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "import/core/CSVImportManager.h"
#include "import/core/QFXImportManager.h"
#include "import/core/QIFImportManager.h"
#include "import/core/StandaloneImportHost.h"
#include "model/AccountEntry.h"
#include "import/core/StatementText.h"
#include "model/CategoryEntry.h"
#include "model/PayeeEntry.h"
#include "model/TransactionEntry.h"
#include "model/tests/ModelTestDatabase.h"

// Text as UTF-8 bytes, wide text included, so rows with accents compare exactly.
inline std::string Utf8(const CKeelString& text) {
  CKeelString copy(text);
  // Narrow text is returned byte for byte; only wide text is encoded below.
  if (!copy.IsWide()) return copy.GetNarrowText();
  std::string out;
  for (const char16_t* p = copy.GetWideText(); *p != 0; ++p) {
    uint32_t c = *p;
    // Joins a surrogate pair into one code point: D83D DE00 gives 10000 + F400 + 200 = 1F600 in
    // hex. At the end of the text p[1] is the terminating zero, so a lone first half fails the
    // test and is encoded by itself.
    if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // The lead byte takes the high bits and the next byte the low six: U+00E9 becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // Only joined pairs get here: 1F600 becomes F0 9F 98 80.
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// One imported row as the tests compare it: "2024-01-15 Payee 12.34 t1 c0 EFT memo [Category]".
inline std::string RowText(CLedgerineHost* host, CKeelOptimizedMap* categories,
                           CTransactionEntry* t) {
  // The date is shown in local time, with hour and minute after it.
  OsSystemTime local;
  FileTimeToLocalSystemTime(t->ServiceDate, &local);
  // Holds only the formatted numbers. Payee, memo and category are added to the string directly,
  // so their length is not limited by this buffer.
  char line[256];
  KeelFormat(line, sizeof line, "%04d-%02d-%02d %02d:%02d ", local.wYear, local.wMonth,
             local.wDay, local.wHour, local.wMinute);
  std::string text = line;
  text += t->PayeeID == -1 ? std::string("-") : Utf8(t->GetPayeeName(host));
  KeelFormat(line, sizeof line, " %.2f t%ld c%ld", t->Amount, t->TransactionType, t->Check);
  text += line;
  // Payment type, memo and category appear only when set, the memo in parentheses, so a plain row
  // ends after its check number.
  if (!t->EletronicPaymentType.IsEmpty()) text += " " + Text(t->EletronicPaymentType);
  if (!t->Memo.IsEmpty()) text += " (" + Utf8(t->Memo) + ")";
  if (t->CategoryID != -1) {
    CCategoryEntry* category = static_cast<CCategoryEntry*>(categories->Lookup(t->CategoryID));
    // A question mark means that the transaction names a category the database does not hold,
    // which differs from having none.
    text += " [" + (category != nullptr ? Utf8(category->Name) : std::string("?")) + "]";
  }
  return text;
}

// The import host works on the database and model host inside m through pointers. The destructor
// body deletes it before the members are destroyed, so it never outlives them.
class ImportTestBed {
 public:
  explicit ImportTestBed(int32_t accountType = CAccountEntry::kChecking) {
    EXPECT_TRUE(m.OpenCopy());
    account.AccountType = accountType;
    account.Name = "Everyday";
    // Fills in account.ID, which the imports and the methods that read rows back depend on.
    EXPECT_TRUE(m.db.AddAccount(account.Name, "", accountType, &account.ID));
    importHost = new CStandaloneImportHost(&m.db, &m.host);
  }
  ~ImportTestBed() { delete importHost; }

  std::string WriteFile(const std::string& name, const std::string& content) {
    EXPECT_TRUE(m.folder.Write(name, content));
    return m.folder.Path(name);
  }

  // Imports content written to a file of that name with the importer of its extension.
  template <class Importer>
  bool Run(Importer* importer, const std::string& path, CAccountEntry* into = nullptr) {
    // Host, account and path must all be set before Import is called. An importer without them
    // fails with a message.
    importer->m_pMainFrame = importHost;
    importer->m_pAccount = into != nullptr ? into : &account;
    importer->SetPath(path.c_str());
    return importer->Import();
  }
  bool ImportQfx(const std::string& content, CQFXImportManager* importer) {
    return Run(importer, WriteFile("statement.qfx", content));
  }
  bool ImportQif(const std::string& content, CQIFImportManager* importer) {
    return Run(importer, WriteFile("statement.qif", content));
  }
  bool ImportCsv(const std::string& content, CSVImportManager* importer) {
    // The name is the same for every CSV import, so a second one in the same bed uses the same
    // path.
    return Run(importer, WriteFile("statement.csv", content));
  }

  // The account's rows in insertion order.
  std::vector<std::string> Rows(int64_t accountId = -2) {
    OwnedMap<CTransactionEntry> transactions;
    // The default of -2 stands for the bed's own account; any other value is passed on as it is.
    m.db.LoadAccountTransactions(accountId == -2 ? account.ID : accountId, &transactions.map,
                                 false);
    std::vector<CTransactionEntry*> all = transactions.InOrder();
    // Sorted by ID so that tests can index rows in the order they were added. A transaction stored
    // before an import stays at index 0 even if its date is later.
    std::sort(all.begin(), all.end(),
              [](CTransactionEntry* a, CTransactionEntry* b) { return a->ID < b->ID; });
    OwnedMap<CCategoryEntry> categories;
    m.db.LoadCategories(&categories.map);
    std::vector<std::string> rows;
    for (CTransactionEntry* t : all) rows.push_back(RowText(&m.host, &categories.map, t));
    return rows;
  }
  std::vector<int64_t> FitIds() {
    OwnedMap<CTransactionEntry> transactions;
    m.db.LoadAccountTransactions(account.ID, &transactions.map, false);
    std::vector<CTransactionEntry*> all = transactions.InOrder();
    // The same order as Rows, so an index means the same transaction in both.
    std::sort(all.begin(), all.end(),
              [](CTransactionEntry* a, CTransactionEntry* b) { return a->ID < b->ID; });
    std::vector<int64_t> ids;
    for (CTransactionEntry* t : all) ids.push_back(t->FitID);
    return ids;
  }
  // The stored amounts (magnitudes) in insertion order.
  std::vector<double> Amounts() {
    OwnedMap<CTransactionEntry> transactions;
    m.db.LoadAccountTransactions(account.ID, &transactions.map, false);
    std::vector<CTransactionEntry*> all = transactions.InOrder();
    std::sort(all.begin(), all.end(),
              [](CTransactionEntry* a, CTransactionEntry* b) { return a->ID < b->ID; });
    std::vector<double> amounts;
    // Not rounded, unlike the two decimals in Rows, so a test can check the exact stored value.
    for (CTransactionEntry* t : all) amounts.push_back(t->Amount);
    return amounts;
  }
  int32_t PayeeCount() {
    OwnedMap<CPayeeEntry> payees;
    // Counts the payees of the whole database, not just those used by this account's rows.
    m.db.LoadPayees(&payees.map);
    return payees.map.GetCount();
  }
  void AddRule(const char* search, const char* replace) {
    int64_t id = -1;
    EXPECT_TRUE(m.db.AddRenamingRule(search, replace, &id));
    // The rule is written straight to the database, so the host must reload before an import can
    // apply it.
    importHost->Reload();
  }

  ModelTestDatabase m;
  CAccountEntry account;
  CStandaloneImportHost* importHost;
};

// The refusals as "line:reason" pairs.
inline std::vector<std::string> Refusals(const CStatementImporter& importer) {
  std::vector<std::string> out;
  // Keeps the order in which the importer lists them, so expected lists must follow it too.
  for (const SImportRefusal& r : importer.GetRefusals()) {
    out.push_back(std::to_string(r.line) + ":" + RefusalReasonText(r.reason));
  }
  return out;
}
