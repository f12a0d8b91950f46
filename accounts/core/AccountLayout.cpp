/*
 * Answers what an account type and a transaction type mean for the ledger, from fixed tables and
 * switches and without any state, so the results depend on the arguments alone. The functions have
 * to agree with one another: the columns from GetLedgerColumns show the types named by
 * GetFirstAmountType and GetSecondAmountType, and GetRowImage, GetRaisingType,
 * GetTransactionTypeItems and IsFirstTotalsGroup restate the same pairing. A change to one account
 * type therefore touches several switches. An unknown account type mostly yields an empty result,
 * 0 or -1, while the payment kinds and the totals captions fall back to a default set.
 * FitColumnWidths stands apart and works on plain numbers.
 */
#include "accounts/core/AccountLayout.h"

#include <cstddef>

namespace {

const SLedgerColumn kIndex = {6008, "Index", kLedgerNumberColumn, kFieldIndex};
const SLedgerColumn kDate = {6006, "Date", kLedgerDateColumn, kFieldDate};
const SLedgerColumn kCheckType = {6004, "Check/Type", kLedgerNumberColumn, kFieldCheckOrKind};
const SLedgerColumn kPayee = {6010, "Payee", kLedgerTextColumn, kFieldPayee};
const SLedgerColumn kCategory = {6002, "Category", kLedgerTextColumn, kFieldCategory};
const SLedgerColumn kMemo = {6009, "Memo", kLedgerTextColumn, kFieldMemo};
const SLedgerColumn kBalance = {6001, "Balance", kLedgerNumberColumn, kFieldBalance};

// The title is a parameter because the same field is headed differently by account type: "Payment"
// heads the first amount for account type 0 and the second for account type 4.
SLedgerColumn Amount(uint32_t id, const char* title, LedgerField field) {
  return SLedgerColumn{id, title, kLedgerNumberColumn, field};
}

// Indexed directly by account type, as is the prefix table below, so the order must follow the
// type numbers 0 to 4.
const char* const kWidthKeys[] = {"CheckingAccount", "SavingsAccount", "InvestmentAccount",
                                  "CreditAccount", "LoanAccount"};
const char* const kSplitterPrefixes[] = {"CH_", "SA_", "IN_", "CR_", "LN_"};

// The last member is the transaction type. Payment and Withdrawal share type 0, so the type alone
// does not tell which caption applies; the account type decides.
const STransactionTypeItem kPayment = {6475, "Payment", 0};
const STransactionTypeItem kDeposit = {6474, "Deposit", 1};
const STransactionTypeItem kWithdrawal = {6477, "Withdrawal", 0};
const STransactionTypeItem kCharge = {6473, "Charge", 2};
const STransactionTypeItem kPrincipal = {6476, "Principal", 3};

}  // namespace

// Also the bounds check for the two string tables: raising the upper limit requires a new entry in
// each.
bool IsKnownAccountType(int32_t accountType) { return accountType >= 0 && accountType <= 4; }

bool IsAssetAccountType(int32_t accountType) { return accountType >= 0 && accountType <= 2; }

std::vector<SLedgerColumn> GetLedgerColumns(int32_t accountType) {
  switch (accountType) {
    case 0:
      return {kIndex, kDate, kCheckType, kPayee, kCategory, kMemo,
              Amount(6011, "Payment", kFieldFirstAmount), Amount(6007, "Deposit", kFieldSecondAmount),
              kBalance};
    case 1:
    case 2:
      return {kIndex, kDate, kPayee, kCategory, kMemo,
              Amount(6014, "Withdrawal", kFieldFirstAmount),
              Amount(6007, "Deposit", kFieldSecondAmount), kBalance};
    case 3:
      return {kIndex, kDate, kPayee, kCategory, kMemo, Amount(6003, "Charge", kFieldFirstAmount),
              Amount(6005, "Credit", kFieldSecondAmount), kBalance};
    case 4:
      return {kIndex, kDate, kPayee, kCategory, kMemo,
              Amount(6012, "Principal", kFieldFirstAmount),
              Amount(6011, "Payment", kFieldSecondAmount), kBalance};
    default:
      return {};
  }
}

int32_t GetFirstAmountType(int32_t accountType) {
  switch (accountType) {
    case 0:
    case 1:
    case 2:
      return 0;
    case 3:
      return 2;
    case 4:
      return 3;
    default:
      return -1;
  }
}

int32_t GetSecondAmountType(int32_t accountType) {
  switch (accountType) {
    case 0:
    case 1:
    case 2:
      return 1;
    case 3:
    case 4:
      return 0;
    default:
      return -1;
  }
}

// For account type 3 the first amount column is the money-out side, but for account type 4 it is
// the money-in side: there type 3 gets the in image and type 0 the out image.
int32_t GetRowImage(int32_t accountType, int32_t transactionType) {
  int32_t out = -1;
  int32_t in = -1;
  switch (accountType) {
    case 3:
      out = 2;
      in = 0;
      break;
    case 4:
      out = 0;
      in = 3;
      break;
    case 0:
    case 1:
    case 2:
      out = 0;
      in = 1;
      break;
    default:
      return -1;
  }
  if (transactionType == out) return kRowImageMoneyOut;
  if (transactionType == in) return kRowImageMoneyIn;
  return -1;
}

// The sign follows the balance, not the row image: in account type 3, type 2 adds to the balance
// although its row shows money out. A type foreign to the account, such as 1 there, counts 0.
int32_t GetBalanceSign(int32_t accountType, int32_t transactionType) {
  // Must come first, as type 0 would otherwise give -1 for an unknown account type as well.
  if (!IsKnownAccountType(accountType)) return 0;
  if (transactionType == 0) return -1;
  return transactionType == GetRaisingType(accountType) ? 1 : 0;
}

int32_t GetRaisingType(int32_t accountType) {
  if (IsAssetAccountType(accountType)) return 1;
  if (accountType == 3) return 2;
  if (accountType == 4) return 3;
  return 0;
}

CKeelString GetColumnWidthsKey(int32_t accountType) {
  return IsKnownAccountType(accountType) ? CKeelString(kWidthKeys[accountType]) : CKeelString();
}

CKeelString GetSplitterPrefix(int32_t accountType) {
  return IsKnownAccountType(accountType) ? CKeelString(kSplitterPrefixes[accountType])
                                         : CKeelString();
}

std::vector<STransactionTypeItem> GetTransactionTypeItems(int32_t accountType) {
  switch (accountType) {
    case 0:
      return {kPayment, kDeposit};
    case 1:
    case 2:
      return {kDeposit, kWithdrawal};
    case 3:
      return {kCharge, kPayment};
    case 4:
      return {kPrincipal, kPayment};
    default:
      return {};
  }
}

int32_t ParseTransactionTypeText(const CKeelString& text) {
  if (text.CompareNoCase("Deposit") == 0) return 1;
  if (text.CompareNoCase("Charge") == 0) return 2;
  if (text.CompareNoCase("Principal") == 0) return 3;
  // Covers "Payment" and "Withdrawal", and equally an empty or unrecognised text.
  return 0;
}

int32_t FindTransactionTypeItem(int32_t accountType, int32_t type) {
  const std::vector<STransactionTypeItem> items = GetTransactionTypeItems(accountType);
  // Tested before the search so that an account type without items gives -1 rather than the
  // fallback index 0.
  if (items.empty()) return -1;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].type == type) return static_cast<int32_t>(i);
  }
  // A type foreign to the account shows as the list's first item.
  return 0;
}

std::vector<SPaymentKindItem> GetPaymentKindItems(int32_t accountType) {
  if (accountType == 0) {
    return {{kKindNone, ""},
            {kKindNextCheck, "Next Check Number"},
            {kKindSpecifiedCheck, "Specified Check Number"},
            {kKindAtm, "ATM"},
            {kKindEft, "EFT"},
            {kKindTransfer, "Transfer"}};
  }
  // Serves every account type but 0, unknown ones included. Callers work with indexes into this
  // list, so "EFT" is item 1 here but item 4 in the longer list.
  return {{kKindNone, ""}, {kKindEft, "EFT"}, {kKindTransfer, "Transfer"}};
}

bool IsCheckKind(PaymentKind kind) { return kind == kKindNextCheck || kind == kKindSpecifiedCheck; }

CKeelString GetStoredPaymentType(PaymentKind kind) {
  switch (kind) {
    case kKindAtm:
      return CKeelString("ATM");
    case kKindEft:
      return CKeelString("EFT");
    case kKindTransfer:
      return CKeelString("Transfer");
    // Both check kinds end here too, so their stored text is empty like that of the empty item.
    default:
      return CKeelString();
  }
}

int32_t FindPaymentKindItem(int32_t accountType, const CKeelString& storedText) {
  if (storedText.IsEmpty()) return -1;
  const std::vector<SPaymentKindItem> items = GetPaymentKindItems(accountType);
  for (const char* named : {"ATM", "EFT", "Transfer"}) {
    if (storedText.CompareNoCase(named) != 0) continue;
    for (size_t i = 0; i < items.size(); ++i) {
      if (CKeelString(items[i].text).CompareNoCase(named) == 0) return static_cast<int32_t>(i);
    }
    // Reached for "ATM" in the short list. Leaving here keeps a known name from being treated as a
    // check number.
    return -1;
  }
  // Any other text counts as a specified check: "1042" gives index 2 for account type 0 and -1
  // elsewhere.
  if (accountType == 0) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind == kKindSpecifiedCheck) return static_cast<int32_t>(i);
    }
  }
  return -1;
}

STotalsCaptions GetTotalsCaptions(int32_t accountType) {
  switch (accountType) {
    case 1:
    case 2:
      return {6477, "Withdrawal", 6474, "Deposit"};
    case 3:
      return {6473, "Charge", 6028, "Credit"};
    case 4:
      return {6476, "Principal", 6475, "Payment"};
    // Account type 0 has no case of its own and shares these captions with unknown types.
    default:
      return {6475, "Payment", 6474, "Deposit"};
  }
}

bool IsFirstTotalsGroup(int32_t accountType, int32_t transactionType) {
  if (IsAssetAccountType(accountType)) return transactionType == 0;
  if (accountType == 3) return transactionType == 2;
  if (accountType == 4) return transactionType == 3;
  return false;
}

// Example: widths 50, 200, 150 with least 50, 100, 100, the last two shrinkable, and a view of
// 300. The excess is 100 and the spare 150, so the shares are 67 and 34 and the result is 50, 133,
// 116, which is 299. With a view of 200 the cut stops at 150 and both columns end at their least,
// 250 in all.
std::vector<int32_t> FitColumnWidths(const std::vector<int32_t>& widths, const std::vector<int32_t>& least,
                                     const std::vector<bool>& shrinkable, int32_t view) {
  std::vector<int32_t> fitted(widths);
  // Lists of unequal length return the widths unchanged, since the loops index all three by the
  // same position.
  if (view <= 0 || least.size() != widths.size() || shrinkable.size() != widths.size()) return fitted;
  // Kept in 64 bits because the shares multiply two widths before dividing.
  int64_t total = 0, spare = 0;
  for (size_t c = 0; c < widths.size(); ++c) {
    total += widths[c];
    if (shrinkable[c] && widths[c] > least[c]) spare += widths[c] - least[c];
  }
  const int64_t excess = total - view;
  // Also keeps the division below from meeting a spare of 0.
  if (excess <= 0 || spare <= 0) return fitted;
  // Each shrinkable column gives its share of the excess, rounded up so that the sum covers it;
  // what the view cannot take beyond the least widths stays (the list then scrolls).
  const int64_t cut = excess < spare ? excess : spare;
  for (size_t c = 0; c < widths.size(); ++c) {
    // The same condition as in the summing loop; the shares add up to the cut only if both loops
    // pick the same columns.
    if (!shrinkable[c] || widths[c] <= least[c]) continue;
    const int64_t above = widths[c] - least[c];
    const int64_t share = (above * cut + spare - 1) / spare;
    fitted[c] = static_cast<int32_t>(widths[c] - (share < above ? share : above));
  }
  return fitted;
}
