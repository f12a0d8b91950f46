#include "model/LedgerineSchema.h"

#include <cctype>

const char kRecordCreationTimestamp[] = "RecordCreationTimestamp";
const char kRecordLastModTimestamp[] = "RecordLastModTimestamp";
const char kRowIdColumn[] = "NO_SQL_COLUMN_ITEM_ID";

namespace {

const SLedgerineColumn kAccount[] = {
    {"Name", kColumnText, true, true},
    {"Description", kColumnText, false, false},
    {"AccountType", kColumnInt32, true, false},
    {"CurrentBalance", kColumnDouble, false, false},
    {"LatestCheckNumber", kColumnInt32, false, false},
    {"Active", kColumnBool, true, false},
};

const SLedgerineColumn kCategory[] = {
    {"Name", kColumnText, true, true},
    {"IncludeIncome", kColumnBool, true, false},
    {"IncludeWorth", kColumnBool, true, false},
    {"IncludeInvestment", kColumnBool, true, false},
    {"IncludePayee", kColumnBool, true, false},
    {"IncludeTotal", kColumnBool, true, false},
    {"IncludeBudget", kColumnBool, true, false},
    {"IncludeReports", kColumnBool, true, false},
};

const SLedgerineColumn kPayee[] = {
    {"Name", kColumnText, true, true},
};

// The payment-type column is spelt "EletronicPaymentType" in every database.
const SLedgerineColumn kTransaction[] = {
    {"AccountID", kColumnInt64, true, false},
    {"ServiceDate", kColumnDateTime, true, true},
    {"EletronicPaymentType", kColumnText, true, false},
    {"Check", kColumnInt32, true, true},
    {"TransactionType", kColumnInt32, true, false},
    {"PayeeID", kColumnInt64, true, false},
    {"CategoryID", kColumnInt64, true, false},
    {"Amount", kColumnDouble, true, true},
    {"FitID", kColumnInt64, true, true},
    {"Memo", kColumnText, false, false},
};

const SLedgerineColumn kMemorizedTransaction[] = {
    {"AccountID", kColumnInt64, true, false},
    {"TransactionType", kColumnInt32, true, false},
    {"PayeeID", kColumnInt64, true, false},
    {"CategoryID", kColumnInt64, true, false},
    {"PeriodType", kColumnInt32, true, false},
    {"LastServiceDate", kColumnDateTime, true, true},
    {"TwiceAMonthType", kColumnInt32, true, false},
    {"Notes", kColumnText, false, false},
};

const SLedgerineColumn kRenamingRules[] = {
    {"SearchText", kColumnText, true, true},
    {"ReplaceText", kColumnText, false, false},
};

const SLedgerineColumn kSecurity[] = {
    {"PasswordHash", kColumnText, false, false},
    {"SecurityEnabled", kColumnBool, false, false},
};

const SLedgerineColumn kBudgetItem[] = {
    {"CategoryID", kColumnInt64, true, false},
    {"ItemType", kColumnInt32, true, false},
    {"Amount", kColumnDouble, false, false},
};

const SLedgerineColumn kCheckFormat[] = {
    {"AccountID", kColumnInt64, true, false},
    {"DateText", kColumnText, false, false},
    {"PayeeText", kColumnText, false, false},
    {"AmountText", kColumnText, false, false},
    {"WrittenAmountText", kColumnText, false, false},
    {"MemoText", kColumnText, false, false},
    {"CheckWidth", kColumnDouble, false, false},
    {"VerticalOrientation", kColumnBool, false, false},
};

const SLedgerineColumn kStockOpenPositions[] = {
    {"OpenDate", kColumnDateTime, true, true},
    {"Stock", kColumnText, true, false},
    {"StockDescription", kColumnText, true, false},
    {"SectorID", kColumnInt64, true, false},
    {"Shares", kColumnDouble, true, false},
    {"PurchasePrice", kColumnDouble, true, false},
    {"TargetPrice", kColumnDouble, true, false},
    {"LastPrice", kColumnDouble, true, false},
    {"CostBasis", kColumnDouble, true, false},
    {"TargetReturn", kColumnDouble, true, false},
    {"TargetYield", kColumnDouble, true, false},
    {"Notes", kColumnText, false, false},
};

const SLedgerineColumn kStockClosedPositions[] = {
    {"OpenDate", kColumnDateTime, true, true},
    {"CloseDate", kColumnDateTime, true, true},
    {"Stock", kColumnText, true, false},
    {"StockDescription", kColumnText, true, false},
    {"SectorID", kColumnInt64, true, false},
    {"Shares", kColumnDouble, true, false},
    {"PurchasePrice", kColumnDouble, true, false},
    {"TargetPrice", kColumnDouble, true, false},
    {"SellPrice", kColumnDouble, true, false},
    {"SellFee", kColumnDouble, true, false},
    {"CostBasis", kColumnDouble, true, false},
    {"TargetReturn", kColumnDouble, true, false},
    {"ActualNet", kColumnDouble, true, false},
    {"ActualYield", kColumnDouble, true, false},
    {"PercentTargetRealized", kColumnDouble, true, false},
    {"Notes", kColumnText, false, false},
};

const SLedgerineColumn kStockWatchList[] = {
    {"Date", kColumnDateTime, true, true},
    {"Stock", kColumnText, true, false},
    {"StockDescription", kColumnText, true, false},
    {"SectorID", kColumnInt64, true, false},
    {"Notes", kColumnText, false, false},
};

const SLedgerineColumn kStockCoreAccount[] = {
    {"CoreAccountBalance", kColumnDouble, false, false},
};

const SLedgerineColumn kStockInvestmentAmount[] = {
    {"InvestmentBalance", kColumnDouble, false, false},
};

const SLedgerineColumn kStockSectors[] = {
    {"StockSector", kColumnText, true, false},
};

#define LEDGERINE_TABLE(name, columns) \
  { name, columns, static_cast<int32_t>(sizeof(columns) / sizeof(columns[0])) }

bool SameNameNoCase(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) {
      return false;
    }
  }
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
const int32_t kLedgerineTableCount =
    static_cast<int32_t>(sizeof(kLedgerineTables) / sizeof(kLedgerineTables[0]));

const SLedgerineTable* FindLedgerineTable(const char* name) {
  if (name == nullptr) return nullptr;
  for (int32_t i = 0; i < kLedgerineTableCount; ++i) {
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
const int32_t kDefaultCategoryCount =
    static_cast<int32_t>(sizeof(kDefaultCategories) / sizeof(kDefaultCategories[0]));

const char* const kDefaultStockSectors[] = {
    "Financial (XLF)",        "Utilities (XLU)",   "Consumer Discretionary (XLY)",
    "Consumer Staples (XLP)", "Communications Services (XLC)", "Energy (XLE)",
    "Health Care (XLV)",      "Industrials (XLI)", "Technology (XLK)",
    "Materials (XLB)",        "Real Estate (XLRE)",
};
const int32_t kDefaultStockSectorCount =
    static_cast<int32_t>(sizeof(kDefaultStockSectors) / sizeof(kDefaultStockSectors[0]));

const char kDefaultRenamingSearchText[] = "void";
const char kDefaultRenamingReplaceText[] = "VOID";
