/*
 * Holds the constant data that describes the finance database's layout and the rows a new book
 * starts with. The column arrays are private to this file; other code reaches them through
 * kLedgerineTables, which pairs each array with its table name and a length worked out by the
 * compiler. FindLedgerineTable searches that list and returns a pointer into it, so the caller
 * must not free the result, and it stays valid while the program runs. The upgrade step tests for
 * some of these columns by name, so a spelling here is also part of how it tells old books from
 * new ones.
 */
#include "model/LedgerineSchema.h"

#include <cctype>

// The arrays below leave out both timestamps, so columnCount does too: "Payee" has a count of 1,
// yet its "Name" comes after two other columns.
const char kRecordCreationTimestamp[] = "RecordCreationTimestamp";
const char kRecordLastModTimestamp[] = "RecordLastModTimestamp";
const char kRowIdColumn[] = "NO_SQL_COLUMN_ITEM_ID";

namespace {

// Each row gives name, type, indexed and pair, in that order: "Name" is text with both flags set,
// "AccountType" is indexed without the pair flag.
const SLedgerineColumn kAccount[] = {
    {"Name", kFieldText, true, true},
    {"Description", kFieldText, false, false},
    {"AccountType", kFieldInt32, true, false},
    {"CurrentBalance", kFieldDouble, false, false},
    {"LatestCheckNumber", kFieldInt32, false, false},
    {"Active", kFieldBool, true, false},
};

// The upgrade takes a "Category" table without "IncludeTotal" for an old one and adds the column.
// Renaming it here alone would make new books look old and gain an extra flag.
const SLedgerineColumn kCategory[] = {
    {"Name", kFieldText, true, true},
    {"IncludeIncome", kFieldBool, true, false},
    {"IncludeWorth", kFieldBool, true, false},
    {"IncludeInvestment", kFieldBool, true, false},
    {"IncludePayee", kFieldBool, true, false},
    {"IncludeTotal", kFieldBool, true, false},
    {"IncludeBudget", kFieldBool, true, false},
    {"IncludeReports", kFieldBool, true, false},
};

// Other tables refer to a payee by row identifier, where 0 can be a real row; -1 stands for no
// payee.
const SLedgerineColumn kPayee[] = {
    {"Name", kFieldText, true, true},
};

// The payment-type column is spelt "EletronicPaymentType" in every database.
const SLedgerineColumn kTransaction[] = {
    {"AccountID", kFieldInt64, true, false},
    {"ServiceDate", kFieldDateTime, true, true},
    {"EletronicPaymentType", kFieldText, true, false},
    {"Check", kFieldInt32, true, true},
    {"TransactionType", kFieldInt32, true, false},
    {"PayeeID", kFieldInt64, true, false},
    {"CategoryID", kFieldInt64, true, false},
    {"Amount", kFieldDouble, true, true},
    {"FitID", kFieldInt64, true, true},
    {"Memo", kFieldText, false, false},
};

// As in "Transaction", no column here may be called "Payee": the upgrade reads that name as the
// old text layout, converts it and drops the column.
const SLedgerineColumn kMemorizedTransaction[] = {
    {"AccountID", kFieldInt64, true, false},
    {"TransactionType", kFieldInt32, true, false},
    {"PayeeID", kFieldInt64, true, false},
    {"CategoryID", kFieldInt64, true, false},
    {"PeriodType", kFieldInt32, true, false},
    {"LastServiceDate", kFieldDateTime, true, true},
    {"TwiceAMonthType", kFieldInt32, true, false},
    {"Notes", kFieldText, false, false},
};

const SLedgerineColumn kRenamingRules[] = {
    {"SearchText", kFieldText, true, true},
    {"ReplaceText", kFieldText, false, false},
};

const SLedgerineColumn kSecurity[] = {
    {"PasswordHash", kFieldText, false, false},
    {"SecurityEnabled", kFieldBool, false, false},
};

const SLedgerineColumn kBudgetItem[] = {
    {"CategoryID", kFieldInt64, true, false},
    {"ItemType", kFieldInt32, true, false},
    {"Amount", kFieldDouble, false, false},
};

// Books lacking "VerticalOrientation" get it from the upgrade as a bool with both flags false. The
// two definitions have to agree, or old and new books would differ.
const SLedgerineColumn kCheckFormat[] = {
    {"AccountID", kFieldInt64, true, false},
    {"DateText", kFieldText, false, false},
    {"PayeeText", kFieldText, false, false},
    {"AmountText", kFieldText, false, false},
    {"WrittenAmountText", kFieldText, false, false},
    {"MemoText", kFieldText, false, false},
    {"CheckWidth", kFieldDouble, false, false},
    {"VerticalOrientation", kFieldBool, false, false},
};

const SLedgerineColumn kStockOpenPositions[] = {
    {"OpenDate", kFieldDateTime, true, true},
    {"Stock", kFieldText, true, false},
    {"StockDescription", kFieldText, true, false},
    {"SectorID", kFieldInt64, true, false},
    {"Shares", kFieldDouble, true, false},
    {"PurchasePrice", kFieldDouble, true, false},
    {"TargetPrice", kFieldDouble, true, false},
    {"LastPrice", kFieldDouble, true, false},
    {"CostBasis", kFieldDouble, true, false},
    {"TargetReturn", kFieldDouble, true, false},
    {"TargetYield", kFieldDouble, true, false},
    {"Notes", kFieldText, false, false},
};

// Not a plain extension of the open positions: "CloseDate" shifts "Stock" from index 1 to 2, the
// selling columns replace "LastPrice", and "TargetYield" is absent. Values carried from one table
// to the other must be matched by name, not by position.
const SLedgerineColumn kStockClosedPositions[] = {
    {"OpenDate", kFieldDateTime, true, true},
    {"CloseDate", kFieldDateTime, true, true},
    {"Stock", kFieldText, true, false},
    {"StockDescription", kFieldText, true, false},
    {"SectorID", kFieldInt64, true, false},
    {"Shares", kFieldDouble, true, false},
    {"PurchasePrice", kFieldDouble, true, false},
    {"TargetPrice", kFieldDouble, true, false},
    {"SellPrice", kFieldDouble, true, false},
    {"SellFee", kFieldDouble, true, false},
    {"CostBasis", kFieldDouble, true, false},
    {"TargetReturn", kFieldDouble, true, false},
    {"ActualNet", kFieldDouble, true, false},
    {"ActualYield", kFieldDouble, true, false},
    {"PercentTargetRealized", kFieldDouble, true, false},
    {"Notes", kFieldText, false, false},
};

const SLedgerineColumn kStockWatchList[] = {
    {"Date", kFieldDateTime, true, true},
    {"Stock", kFieldText, true, false},
    {"StockDescription", kFieldText, true, false},
    {"SectorID", kFieldInt64, true, false},
    {"Notes", kFieldText, false, false},
};

// Even a single column is declared as an array, because LEDGERINE_TABLE needs one to work out the
// count.
const SLedgerineColumn kStockCoreAccount[] = {
    {"CoreAccountBalance", kFieldDouble, false, false},
};

const SLedgerineColumn kStockInvestmentAmount[] = {
    {"InvestmentBalance", kFieldDouble, false, false},
};

const SLedgerineColumn kStockSectors[] = {
    {"StockSector", kFieldText, true, false},
};

// The columns argument must be the array itself: a pointer would still compile but give a wrong
// count. For kAccount the division yields 6.
#define LEDGERINE_TABLE(name, columns) \
  { name, columns, static_cast<int32_t>(sizeof(columns) / sizeof(columns[0])) }

// Both names must be non-null, which FindLedgerineTable checks for its argument.
bool SameNameNoCase(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    // The cast matters because toupper is undefined for negative values other than EOF, and a
    // plain char above 127 can be negative.
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) {
      return false;
    }
  }
  // At least one name has ended here, so they match only if both have: "Stock" against
  // "StockSectors" compares 0 with 'S' and fails, so a prefix is not a match.
  return *a == *b;
}

}  // namespace

// Creation order matters: "CheckFormat" gives every existing account a layout, so "Account"
// must exist before it.
const SLedgerineTable kLedgerineTables[] = {
    LEDGERINE_TABLE("Account", kAccount),
    LEDGERINE_TABLE("Category", kCategory),
    LEDGERINE_TABLE("Payee", kPayee),
    LEDGERINE_TABLE("Transaction", kTransaction),
    LEDGERINE_TABLE("MemorizedTransaction", kMemorizedTransaction),
    LEDGERINE_TABLE("RenamingRules", kRenamingRules),
    LEDGERINE_TABLE("Security", kSecurity),
    LEDGERINE_TABLE("BudgetItem", kBudgetItem),
    LEDGERINE_TABLE("CheckFormat", kCheckFormat),
    LEDGERINE_TABLE("StockOpenPositions", kStockOpenPositions),
    LEDGERINE_TABLE("StockClosedPositions", kStockClosedPositions),
    LEDGERINE_TABLE("StockWatchList", kStockWatchList),
    LEDGERINE_TABLE("StockCoreAccount", kStockCoreAccount),
    LEDGERINE_TABLE("StockInvestmentAmount", kStockInvestmentAmount),
    LEDGERINE_TABLE("StockSectors", kStockSectors),
};
// Computed here because the header declares the array without a length, so sizeof cannot be
// applied to it elsewhere.
const int32_t kLedgerineTableCount =
    static_cast<int32_t>(sizeof(kLedgerineTables) / sizeof(kLedgerineTables[0]));

const SLedgerineTable* FindLedgerineTable(const char* name) {
  if (name == nullptr) return nullptr;
  for (int32_t i = 0; i < kLedgerineTableCount; ++i) {
    // No two listed names differ only in case, so the first match is the only one: "transaction"
    // stops at index 3.
    if (SameNameNoCase(kLedgerineTables[i].name, name)) return &kLedgerineTables[i];
  }
  return nullptr;
}

// "Adjustment" and "Transfer" move money without earning or spending it, so they stay out of
// every total, report, chart and budget.
const SLedgerineDefaultCategory kDefaultCategories[] = {
    {"Adjustment", false},     {"Auto Expenses", true},    {"Bank Charge", true},
    {"Income", true},          {"Entertainment", true},    {"Gas", true},
    {"Electricity", true},     {"Water", true},            {"Rent", true},
    {"Miscellaneous", true},   {"Groceries", true},        {"Travel", true},
    {"Transfer", false},       {"Telephone", true},        {"Tax Refund", true},
    {"State Taxes", true},     {"Federal Taxes", true},    {"Computers", true},
    {"Software", true},        {"Interest", true},         {"Subscriptions", true},
    {"Legal", true},           {"Auto Loan", true},        {"Mortgage", true},
    {"Household", true},       {"Gifts", true},            {"Auto Insurance", true},
    {"Homeowners Insurance", true}, {"Renters Insurance", true}, {"Medical", true},
    {"Dental", true},          {"Vision", true},           {"Life Insurance", true},
    {"Charity", true},
};
// Follows the list above, now 34 entries, so adding a category needs no second edit.
const int32_t kDefaultCategoryCount =
    static_cast<int32_t>(sizeof(kDefaultCategories) / sizeof(kDefaultCategories[0]));

// The symbol in parentheses is part of the text, so "Energy" alone does not equal "Energy (XLE)".
const char* const kDefaultStockSectors[] = {
    "Financial (XLF)",        "Utilities (XLU)",   "Consumer Discretionary (XLY)",
    "Consumer Staples (XLP)", "Communications Services (XLC)", "Energy (XLE)",
    "Health Care (XLV)",      "Industrials (XLI)", "Technology (XLK)",
    "Materials (XLB)",        "Real Estate (XLRE)",
};
const int32_t kDefaultStockSectorCount =
    static_cast<int32_t>(sizeof(kDefaultStockSectors) / sizeof(kDefaultStockSectors[0]));

// The two texts differ only in letter case, so code that compares them without regard to case
// would see no change.
const char kDefaultRenamingSearchText[] = "void";
const char kDefaultRenamingReplaceText[] = "VOID";
