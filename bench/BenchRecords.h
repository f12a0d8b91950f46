#pragma once
// The rows of a generated book, in the column layout of the finance tables. Both sides of the
// benchmark read their results into these same objects, so neither side is timed for a cheaper
// record than the other. When the finance model exists its side fills them from its own record
// classes in the same loop that the application uses, and the SQLite side keeps reading into
// them directly.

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
  // Filled from the payee list before ordering, as the model takes it from the main frame.
  std::string payeeName;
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
