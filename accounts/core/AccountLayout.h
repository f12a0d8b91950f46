#pragma once
// What an account's type decides in its ledger: the columns and their kinds, which transaction
// types go into which amount column, the row image, the sign of each type in the running
// balance, the column-widths key, the transaction types and payment kinds the transaction dialog
// offers, and the captions of the selection totals. Account types: 0 checking, 1 savings,
// 2 investment, 3 credit, 4 loan; any other type has no columns and no balance.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

enum LedgerColumnKind { kLedgerNumberColumn, kLedgerDateColumn, kLedgerTextColumn };

// The value a ledger column shows.
enum LedgerField {
  kFieldIndex,
  kFieldDate,
  kFieldCheckOrKind,
  kFieldPayee,
  kFieldCategory,
  kFieldMemo,
  kFieldFirstAmount,
  kFieldSecondAmount,
  kFieldBalance,
};

struct SLedgerColumn {
  uint32_t titleId;
  const char* title;
  LedgerColumnKind kind;
  LedgerField field;
};

// Row images: 0 none, 1 money out, 2 money in.
static const int32_t kRowImageNone = 0;
static const int32_t kRowImageMoneyOut = 1;
static const int32_t kRowImageMoneyIn = 2;

bool IsKnownAccountType(int32_t accountType);
// Checking, savings and investment accounts hold assets.
bool IsAssetAccountType(int32_t accountType);
// The columns of the ledger of that account type, in order (nine for checking, eight for the
// other known types, none otherwise).
std::vector<SLedgerColumn> GetLedgerColumns(int32_t accountType);
// The transaction type shown in the first and in the second amount column; -1 for an unknown
// account type.
int32_t GetFirstAmountType(int32_t accountType);
int32_t GetSecondAmountType(int32_t accountType);
// The row image of a transaction type; -1 when the type is neither of the layout's two types
// (the row keeps the image it had).
int32_t GetRowImage(int32_t accountType, int32_t transactionType);
// -1 when the type takes the amount out of the balance, +1 when it adds it, 0 otherwise.
int32_t GetBalanceSign(int32_t accountType, int32_t transactionType);
// The type that raises the balance: 1 for asset accounts, 2 for credit, 3 for loan; 0 otherwise.
int32_t GetRaisingType(int32_t accountType);
// "CheckingAccount", "SavingsAccount", "InvestmentAccount", "CreditAccount", "LoanAccount";
// empty for another type (the list keeps its current key).
CKeelString GetColumnWidthsKey(int32_t accountType);
// "CH_", "SA_", "IN_", "CR_", "LN_"; empty for another type.
CKeelString GetSplitterPrefix(int32_t accountType);
// Column widths that fit a view of that width: when the columns are wider than the view, the
// shrinkable ones give up width in proportion to what each holds above its least width, never
// going below it; the others keep theirs. Widths that fit, or a view of 0 or less,
// come back unchanged; so do all widths when the shrinkable ones are at their least already.
std::vector<int32_t> FitColumnWidths(const std::vector<int32_t>& widths, const std::vector<int32_t>& least,
                                     const std::vector<bool>& shrinkable, int32_t view);

// --- Transaction types as the dialogs list them ---
struct STransactionTypeItem {
  uint32_t textId;
  const char* text;
  int32_t type;
};
// The items of the type list, first one preselected: checking Payment, Deposit; savings and
// investment Deposit, Withdrawal; credit Charge, Payment; loan Principal, Payment.
std::vector<STransactionTypeItem> GetTransactionTypeItems(int32_t accountType);
// "Payment" and "Withdrawal" 0, "Deposit" 1, "Charge" 2, "Principal" 3 (case ignored), else 0.
int32_t ParseTransactionTypeText(const CKeelString& text);
// The index of the item that shows the type in the account's list: the item of that type when
// the list has one, else the first item (a checking 2 shows as "Payment", a credit 1 as
// "Charge"); -1 for an account type without items.
int32_t FindTransactionTypeItem(int32_t accountType, int32_t type);

// --- Payment kinds ---
enum PaymentKind {
  kKindNone,
  kKindNextCheck,
  kKindSpecifiedCheck,
  kKindAtm,
  kKindEft,
  kKindTransfer,
};
struct SPaymentKindItem {
  PaymentKind kind;
  const char* text;  // the item text; empty for the empty item
};
// Checking: empty, "Next Check Number", "Specified Check Number", "ATM", "EFT", "Transfer";
// other accounts: empty, "EFT", "Transfer". The second item is preselected.
std::vector<SPaymentKindItem> GetPaymentKindItems(int32_t accountType);
bool IsCheckKind(PaymentKind kind);
// The payment type text stored for a kind: "ATM", "EFT", "Transfer", else empty.
CKeelString GetStoredPaymentType(PaymentKind kind);
// The item to select for a stored payment type text: -1 to leave the selection as it is (an
// empty text, or a text that the account's list cannot show); "ATM", "EFT" and "Transfer"
// (case ignored) select their item where the list has one; any other text selects "Specified
// Check Number" in a checking account.
int32_t FindPaymentKindItem(int32_t accountType, const CKeelString& storedText);

// --- Selection totals captions: checking Payment/Deposit, savings and investment
// Withdrawal/Deposit, credit Charge/Credit, loan Principal/Payment. ---
struct STotalsCaptions {
  uint32_t firstId;
  const char* first;
  uint32_t secondId;
  const char* second;
};
STotalsCaptions GetTotalsCaptions(int32_t accountType);
// True when the type belongs to the first totals group of the account type (type 0 for asset
// accounts, 2 for credit, 3 for loan).
bool IsFirstTotalsGroup(int32_t accountType, int32_t transactionType);
