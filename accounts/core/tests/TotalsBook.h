#pragma once
// A small book whose every total is known, shared by the native and the window tests of the
// ledger's totals. It holds what sums get wrong: uncategorised rows, a transfer (both halves),
// amounts typed or imported with more than two decimals (stored rounded to cents), a statement
// imported with decimal commas, a zero amount, an account whose balance is zero and dates out of
// order (entered newest first, two back-dated).
//
// Checking, in date order (the ledger's order), with the running balance:
//   02-01 deposit  500.00 Opening            (uncategorised, entered last but one)  500.00
//   02-20 payment   61.00 Green Market       Groceries (entered last)               439.00
//   03-05 payment   45.10 Grocer             imported "-45,10"                      393.90
//   03-06 payment    4.26 Kiosk              imported "-4,255"                      389.64
//   03-07 deposit   12.50 Refund             imported "12,50"                       402.14
//   03-10 payment   84.17 Green Market       Groceries                              317.97
//   03-12 payment  250.00 Transfer To Savings Transfer                               67.97
//   03-15 payment    0.00 Bank Fee           (uncategorised)                         67.97
//   03-18 deposit 1000.00 Acme Payroll       Salary                                1067.97
//   03-20 payment   33.13 Corner Shop        typed 33.125 (uncategorised)          1034.84
// Savings: 03-12 deposit 250.00 Transfer From Checking, 03-14 payment 20.00 ATM (typed 19.999):
// 230.00. Cash: 03-02 deposit 40.10, 03-03 payment 40.10: 0.00.
// Scheduled: Checking payments to Green Market (Groceries, last 84.17) and Corner Shop (no
// category, last 33.13), a Checking deposit from Acme Payroll (Salary, 1000.00), a Cash payment
// to Cash Out (last 40.10).

#include <string>

#include "accounts/core/TransferFunds.h"
#include "foundation/DateTime.h"
#include "foundation/os/OsFile.h"
#include "import/core/CSVImportManager.h"
#include "import/core/StandaloneImportHost.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"

namespace totals_book {

// Local 2024 dates at 02:00, as the transaction dialog stores them.
inline int64_t Day(int month, int day) {
  OsSystemTime t = {};
  t.wYear = 2024;
  t.wMonth = static_cast<uint16_t>(month);
  t.wDay = static_cast<uint16_t>(day);
  t.wHour = 2;
  int64_t date = 0;
  LocalSystemTimeToFileTime(t, &date);
  return date;
}

// What the book's totals are, in cents.
constexpr int64_t kCheckingBalance = 103484;
constexpr int64_t kSavingsBalance = 23000;
constexpr int64_t kCheckingPayments = 47766;  // six payments above zero
constexpr int64_t kCheckingDeposits = 151250;  // three deposits
constexpr int kCheckingRows = 10;
// The running balances of Checking in date order.
constexpr int64_t kRunning[kCheckingRows] = {50000, 43900, 39390, 38964, 40214,
                                             31797, 6797,  6797,  106797, 103484};

struct SBook {
  int64_t checking = -1, savings = -1, cash = -1;
  int64_t groceries = -1, salary = -1, transfer = -1;
};

inline bool WriteFile(const std::string& path, const std::string& content) {
  OsFileHandle file = OsOpenFile(path.c_str(), kOsAccessWrite, 0, kOsCreateAlways);
  if (file == nullptr) return false;
  uint32_t written = 0;
  const bool ok = OsWriteFile(file, content.data(), static_cast<uint32_t>(content.size()), &written) &&
                  written == content.size();
  return OsCloseFile(file) && ok;
}

// Fills an open, empty database (whose host is set) with the book; the statement file is
// written into folder (with its trailing separator). False, with the step in *failed, when a
// step did not store.
inline bool Seed(CLedgerineDatabaseInterface* db, const std::string& folder, SBook* book,
                 std::string* failed) {
  CLedgerineHost* host = db->GetMainFrame();
  auto step = [&](bool ok, const char* what) {
    if (!ok && failed->empty()) *failed = what;
    return ok;
  };
  failed->clear();
  bool ok = step(db->AddAccount("Checking", "", 0, &book->checking), "Checking") &&
            step(db->AddAccount("Savings", "", 1, &book->savings), "Savings") &&
            step(db->AddAccount("Cash", "", 0, &book->cash), "Cash") &&
            step(db->AddCategory("Groceries", true, true, false, true, true, true, true, &book->groceries), "Groceries") &&
            step(db->AddCategory("Salary", true, true, false, true, true, true, true, &book->salary), "Salary") &&
            step(db->AddCategory("Transfer", false, false, false, false, false, false, false, &book->transfer), "Transfer");
  if (!ok) return false;
  auto add = [&](int64_t account, int64_t date, int32_t type, const char* payee, int64_t category,
                 double amount) {
    int64_t id = -1;
    const int64_t payeeId = host->GetOrAddPayee(payee);
    return step(payeeId != -1 && db->AddTransaction(account, date, 0, "", type, payeeId, category, amount, 0, "", &id),
                payee);
  };
  // Newest first, as a user catching up from the latest receipt would.
  ok = add(book->checking, Day(3, 20), 0, "Corner Shop", -1, 33.125) &&
       add(book->checking, Day(3, 18), 1, "Acme Payroll", book->salary, 1000.0) &&
       add(book->checking, Day(3, 15), 0, "Bank Fee", -1, 0.0) && add(book->savings, Day(3, 14), 0, "ATM", -1, 19.999);
  if (!ok) return false;
  CAccountEntry checking, savings;
  checking.ID = book->checking;
  checking.Name = "Checking";
  checking.AccountType = 0;
  savings.ID = book->savings;
  savings.Name = "Savings";
  savings.AccountType = 1;
  CDatabaseTransferStore store(db, host);
  STransferRequest transfer;
  transfer.source = &checking;
  transfer.target = &savings;
  transfer.date = Day(3, 12);
  transfer.categoryId = book->transfer;
  transfer.amount = 250.0;
  if (!step(TransferFunds(&store, transfer).Written(), "transfer")) return false;
  ok = add(book->checking, Day(3, 10), 0, "Green Market", book->groceries, 84.17) &&
       add(book->cash, Day(3, 3), 0, "Cash Out", -1, 40.10) && add(book->cash, Day(3, 2), 1, "Cash In", -1, 40.10) &&
       // Back-dated: the opening deposit and a receipt found later.
       add(book->checking, Day(2, 1), 1, "Opening", -1, 500.0) &&
       add(book->checking, Day(2, 20), 0, "Green Market", book->groceries, 61.0);
  if (!ok) return false;
  // A statement of a bank that writes decimal commas, one amount with three decimals.
  const std::string path = folder + "statement.csv";
  if (!step(WriteFile(path, "Date,Reference,Description,Memo,Amount\r\n"
                            "2024-03-05,C1,Grocer,,\"-45,10\"\r\n"
                            "2024-03-06,C2,Kiosk,,\"-4,255\"\r\n"
                            "2024-03-07,C3,Refund,,\"12,50\"\r\n"),
            "statement file"))
    return false;
  CStandaloneImportHost importHost(db, host);
  CSVImportManager importer;
  importer.m_pMainFrame = &importHost;
  importer.m_pAccount = &checking;
  importer.SetPath(path.c_str());
  if (!step(importer.Import() && importer.GetImportedCount() == 3, "import")) return false;
  auto schedule = [&](int64_t account, int32_t type, const char* payee, int64_t category) {
    int64_t id = -1;
    return step(db->AddMemorizedTransaction(account, type, host->GetOrAddPayee(payee), category, 2, Day(4, 1), 0, "", &id),
                payee);
  };
  return schedule(book->checking, 0, "Green Market", book->groceries) &&
         schedule(book->checking, 0, "Corner Shop", -1) && schedule(book->checking, 1, "Acme Payroll", book->salary) &&
         schedule(book->cash, 0, "Cash Out", -1);
}

}  // namespace totals_book
