#pragma once
// The rows of a generated book, in the column layout of the finance tables. Both sides of the
// benchmark deliver their results in these same objects, so neither side is timed for a cheaper
// record than the other: the project's side copies them out of the model's CTransactionEntry
// records, the SQLite side reads its rows into them directly.

#include <cstdint>
#include <string>
#include <vector>

// Account kinds as the Account table stores them.
enum BenchAccountType : int32_t {
  kBenchChecking = 0,
  kBenchSavings = 1,
  kBenchInvestment = 2,
  kBenchCredit = 3,
  kBenchLoan = 4,
};

struct BenchAccount {
  int64_t id = -1;
  std::string name;
  std::string description;
  int32_t accountType = kBenchChecking;
};

struct BenchNamed {
  int64_t id = -1;
  std::string name;
};

struct BenchTransaction {
  int64_t id = -1;
  int64_t accountId = -1;
  int64_t serviceDate = 0;  // FILETIME ticks (100 ns since 1601-01-01 UTC)
  std::string paymentType;  // "EletronicPaymentType": empty, "ATM", "EFT" or "Transfer"
  int32_t check = 0;
  int32_t transactionType = 0;
  int64_t payeeId = -1;
  int64_t categoryId = -1;
  double amount = 0.0;
  int64_t fitId = 0;  // 0 for a transaction entered by hand
  std::string memo;
};

typedef std::vector<BenchTransaction> BenchTransactions;

// One generated book. In it, a transaction's account, payee and category identifiers are
// positions in these vectors; the workload turns them into the identifiers that a side handed
// out when it inserted those rows.
struct BenchBook {
  std::vector<BenchAccount> accounts;
  std::vector<BenchNamed> payees;
  std::vector<BenchNamed> categories;
  BenchTransactions transactions;
};
