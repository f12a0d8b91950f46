/*
 * Builds a made-up finance book from a transaction count and a seed. GenerateBook fills the
 * accounts, payees and categories first, because GenerateTransaction then draws positions in them.
 * Each random choice comes from one BenchRandom, so the same count and seed give the same book,
 * and adding, removing or reordering a draw changes what follows it.
 */
#include "bench/BookGenerator.h"

#include <string>

namespace {

// Ordered in pairs by account kind, since GenerateBook derives the kind from the position.
const char* const kAccountNames[10] = {
    "Everyday Checking", "Joint Checking", "Emergency Savings", "Holiday Savings", "Brokerage",
    "Retirement Brokerage", "Travel Rewards Card", "Store Card", "Car Loan", "Mortgage"};

const char* const kPayeeStems[25] = {
    "Corner Grocer", "City Power", "Metro Water", "Green Valley Pharmacy", "Quick Fuel",
    "Harbor Bistro", "Sunrise Bakery", "Northside Hardware", "Blue Sky Airlines", "Pine Hotel",
    "Central Library", "Riverside Dental", "Summit Insurance", "Parkview Rent", "Cinema Nine",
    "Book Nook", "Tech Depot", "Garden Center", "Pet Friends", "Music Hall", "Office Supply",
    "Auto Care", "Family Clinic", "Coffee Corner", "Telecom Plus"};
const int kBranchesPerStem = 10;

const char* const kCategoryNames[34] = {
    "Adjustment", "Auto Expenses", "Bank Charge", "Income", "Entertainment", "Gas",
    "Electricity", "Water", "Rent", "Miscellaneous", "Groceries", "Travel", "Transfer",
    "Telephone", "Tax Refund", "State Taxes", "Federal Taxes", "Computers", "Software",
    "Interest", "Subscriptions", "Legal", "Auto Loan", "Mortgage", "Household", "Gifts",
    "Auto Insurance", "Homeowners Insurance", "Renters Insurance", "Medical", "Dental",
    "Vision", "Life Insurance", "Charity"};

const char* const kMemoWords[24] = {
    "weekly", "groceries", "refund", "invoice", "march", "deposit", "online", "order",
    "store", "payment", "monthly", "service", "fee", "transfer", "from", "savings", "card",
    "reimbursed", "shared", "dinner", "repair", "annual", "renewal", "gift"};

const char* const kPaymentTypes[4] = {"", "ATM", "EFT", "Transfer"};

// Checking accounts carry most of the traffic, as in a real book.
const uint32_t kAccountWeights[10] = {30, 12, 6, 4, 5, 3, 18, 8, 7, 7};

// Walks the weights, taking each off the roll until the rest falls inside one. A roll of 45 leaves
// 15 after account 0 and 3 after account 1, which is below 6, so account 2 is picked. The weights
// add up to 100, the bound of the roll; change them together.
int32_t PickAccount(BenchRandom* random) {
  uint32_t roll = random->Below(100);
  for (int32_t i = 0; i < 10; ++i) {
    if (roll < kAccountWeights[i]) return i;
    roll -= kAccountWeights[i];
  }
  return 0;
}

// The memo has 20 to 60 characters. Cutting to length may split the last word or end on a space,
// which becomes an x so that no memo ends in a blank.
std::string MakeMemo(BenchRandom* random) {
  const size_t length = 20 + random->Below(41);
  std::string memo;
  while (memo.size() < length) {
    if (!memo.empty()) memo += ' ';
    memo += kMemoWords[random->Below(24)];
  }
  memo.resize(length);
  if (memo.back() == ' ') memo.back() = 'x';
  return memo;
}

// The deposit-side type of each kind: 1 for checking, savings and investment, 2 (credit) for a
// card, 3 (principal) for a loan; 0 takes money out in every kind.
int32_t IncomingType(int32_t accountType) {
  if (accountType == kBenchCredit) return 2;
  if (accountType == kBenchLoan) return 3;
  return 1;
}

}  // namespace

// A SplitMix64 step: the state advances by a fixed odd amount, wrapping around, and the shifts and
// multiplications mix a copy of it.
uint64_t BenchRandom::Next() {
  uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

BenchTransaction GenerateTransaction(const BenchBook& book, BenchRandom* random) {
  BenchTransaction t;
  const int32_t account = PickAccount(random);
  const int32_t kind = book.accounts[static_cast<size_t>(account)].accountType;
  t.accountId = account;
  // 02:00 of the chosen day, as the application stores a date.
  t.serviceDate = kBenchFirstDay + random->Below(kBenchDaysSpanned) * kBenchTicksPerDay +
                  2 * 36000000000LL;
  t.transactionType = random->Chance(25) ? IncomingType(kind) : 0;
  // The last draw happens only for money leaving a checking account, so transactions use differing
  // numbers of draws.
  if (kind == kBenchChecking && t.transactionType == 0 && random->Chance(30)) {
    t.check = 1000 + static_cast<int32_t>(random->Below(9000));
  }
  t.paymentType = kPaymentTypes[random->Below(4)];
  t.payeeId = random->Below(static_cast<uint32_t>(book.payees.size()));
  t.categoryId = random->Chance(90) ? static_cast<int64_t>(random->Below(34)) : -1;
  // Drawn in whole cents, from 1.00 to 2000.99.
  t.amount = static_cast<double>(100 + random->Below(200000)) / 100.0;
  if (random->Chance(50)) {
    // The shift clears the sign bit, keeping the value non-negative. Zero is replaced because it
    // marks a transaction entered by hand.
    t.fitId = static_cast<int64_t>(random->Next() >> 1);
    if (t.fitId == 0) t.fitId = 1;
  }
  t.memo = MakeMemo(random);
  return t;
}

BenchBook GenerateBook(int32_t transactionCount, uint64_t seed) {
  BenchBook book;
  for (int32_t i = 0; i < 10; ++i) {
    BenchAccount account;
    account.id = i;
    account.name = kAccountNames[i];
    account.description = std::string("Generated ") + kAccountNames[i];
    // Positions 0 and 1 give checking, 2 and 3 savings, and so on to 8 and 9 for loans.
    account.accountType = i / 2;
    book.accounts.push_back(account);
  }
  for (int32_t stem = 0; stem < 25; ++stem) {
    for (int32_t branch = 1; branch <= kBranchesPerStem; ++branch) {
      BenchNamed payee;
      // The identifier equals the position: "City Power 3" is stem 1, branch 3, hence 12.
      payee.id = static_cast<int64_t>(book.payees.size());
      payee.name = std::string(kPayeeStems[stem]) + " " + std::to_string(branch);
      book.payees.push_back(payee);
    }
  }
  for (int32_t i = 0; i < 34; ++i) {
    BenchNamed category;
    category.id = i;
    category.name = kCategoryNames[i];
    book.categories.push_back(category);
  }
  BenchRandom random(seed);
  book.transactions.reserve(static_cast<size_t>(transactionCount));
  for (int32_t i = 0; i < transactionCount; ++i) {
    book.transactions.push_back(GenerateTransaction(book, &random));
  }
  return book;
}
