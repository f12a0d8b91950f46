/*
 * Checks the rules between what is typed in the transaction form and what is stored. Amount text
 * is evaluated to cents, sometimes choosing the transaction type as well, and the OK rules then
 * decide whether the form is accepted and whether it closes. Further tests cover which kind and
 * check fields are enabled, the fixed time of day given to dates, and how a typed payee name is
 * capitalised and when it renames the stored payee.
 */
#include "accounts/core/TransactionForm.h"

#include <gtest/gtest.h>

#include "accounts/core/PayeeNames.h"
#include "accounts/core/tests/LedgerTestSupport.h"

namespace {

// Builds a payment in a checking account; tests that need a deposit or a savings account change
// the type or accountType of the result.
STransactionForm CheckingPayment(PaymentKind kind, int32_t check, const char* payee = "Shop") {
  STransactionForm f;
  f.accountType = 0;
  f.type = 0;
  f.kind = kind;
  f.check = check;
  f.payeeName = payee;
  return f;
}

}  // namespace

TEST(AmountExpression, EvaluatesArithmeticAndPlainNumbers) {
  // Results are unsigned cents. A negative one becomes a payment of the same size: 20-30 gives
  // 1000 with type 0. Unreadable parts add nothing, so 5 + x + 2 is 7.00, and a zero factor or
  // divisor leaves the left side as it stands. Fractions round to the nearest cent: 12.345 gives
  // 1235.
  struct Case {
    const char* text;
    int64_t cents;
    bool typeChosen, keepOpen;
  } cases[] = {
      {"100-20", 8000, false, true},  {"2*0", 200, false, true},   {"10/3", 333, false, true},
      {"-500", 50000, true, true},    {"", 0, false, false},       {"xyz", 0, false, false},
      {"0", 0, false, false},         {"12.345", 1235, false, false}, {"3.33", 333, false, false},
      {"10/0", 1000, false, true},    {"5 + x + 2", 700, false, true}, {"1-1", 0, false, true},
      {"20-30", 1000, true, true},
  };
  for (const Case& c : cases) {
    const SAmountResult r = EvaluateAmountText(c.text, 0, 0);
    EXPECT_EQ(r.cents, c.cents) << c.text;
    EXPECT_EQ(r.typeChosen, c.typeChosen) << c.text;
    EXPECT_EQ(r.keepOpen, c.keepOpen) << c.text;
    // The dialog stays open exactly when the text holds an operator. A leading minus counts as
    // one, so -500 keeps it open too.
    EXPECT_EQ(HasAmountOperators(c.text), c.keepOpen) << c.text;
    // The type is compared only when the text chose one.
    if (r.typeChosen) {
      EXPECT_EQ(r.type, 0) << c.text;
    }
  }
  // A negative result is a payment in every account type, a loan included.
  EXPECT_EQ(EvaluateAmountText("-40", 4, 0).type, 0);
}

TEST(AmountExpression, TargetBalanceChoosesAmountAndType) {
  // A leading b asks for the balance to reach, and the amount is its distance from base, which is
  // in cents. With b1000, a base of 1,200.00 gives a payment of 200.00 and a base of 800.00 a
  // deposit of 200.00. A lone b aims at zero. Account types 3 and 4 answer with their own
  // transaction types 2 and 3.
  struct Case {
    const char* text;
    int32_t account;
    int64_t base, cents;
    int32_t type;
  } cases[] = {
      {"b1000", 0, 120000, 20000, 0},  {"b1000", 0, 80000, 20000, 1},
      {"b1000", 0, 100000, 0, 0},      {"B1000", 0, 80000, 20000, 1},
      {"b1000", 3, 50000, 50000, 2},   {"b1000", 4, 50000, 50000, 3},
      {"b 5 7", 1, 0, 700, 1},         {"b", 0, 2500, 2500, 0},
      {"b-300", 0, 0, 0, 0},           {"b100.005", 0, 0, 10001, 1},
  };
  for (const Case& c : cases) {
    const SAmountResult r = EvaluateAmountText(c.text, c.account, c.base);
    EXPECT_EQ(r.cents, c.cents) << c.text << " account " << c.account;
    // Target text chooses a type even when the difference is zero, unlike 1-1 in the plain
    // arithmetic cases.
    EXPECT_TRUE(r.typeChosen) << c.text;
    EXPECT_EQ(r.type, c.type) << c.text << " account " << c.account;
    EXPECT_TRUE(r.keepOpen) << c.text;
  }
}

TEST(TransactionForm, OkCheckRulesAndKindFields) {
  EXPECT_TRUE(IsOkEnabled(CheckingPayment(kKindNextCheck, 101)));
  // A specified check needs a number other than 0, and any payment needs a payee. The same missing
  // number doesn't hold back a deposit, as the check further down shows.
  EXPECT_FALSE(IsOkEnabled(CheckingPayment(kKindSpecifiedCheck, 0)));
  EXPECT_FALSE(IsOkEnabled(CheckingPayment(kKindEft, 0, "")));
  EXPECT_TRUE(IsOkEnabled(CheckingPayment(kKindEft, 0)));
  STransactionForm deposit = CheckingPayment(kKindSpecifiedCheck, 0);
  deposit.type = 1;
  EXPECT_TRUE(IsOkEnabled(deposit));
  SKindFields fields = GetKindFields(deposit);
  EXPECT_FALSE(fields.kindEnabled);
  EXPECT_FALSE(fields.checkEnabled);
  // A deposit uses neither field, so a number left from an earlier payment has to be cleared
  // although the form's kind still says check.
  EXPECT_TRUE(fields.clearCheck);
  fields = GetKindFields(CheckingPayment(kKindNextCheck, 5));
  EXPECT_TRUE(fields.kindEnabled && fields.checkEnabled && !fields.clearCheck);
  fields = GetKindFields(CheckingPayment(kKindAtm, 5));
  EXPECT_TRUE(fields.kindEnabled && !fields.checkEnabled && fields.clearCheck);

  EXPECT_EQ(GetNextCheckNumber(CheckingPayment(kKindNextCheck, 3), 1041), 1042);
  EXPECT_EQ(GetNextCheckNumber(CheckingPayment(kKindSpecifiedCheck, 3), 1041), 3);
  // The largest 32-bit number has no successor, so the result is 0 and the addition never
  // overflows.
  EXPECT_EQ(GetNextCheckNumber(CheckingPayment(kKindNextCheck, 3), 2147483647), 0);
  STransactionForm savings = CheckingPayment(kKindNextCheck, 3);
  savings.accountType = 1;
  // Counting up applies to checking only; in savings the form's own number comes back.
  EXPECT_EQ(GetNextCheckNumber(savings, 1041), 3);
}

TEST(TransactionForm, OkValidatesAmountsAndVoidChecks) {
  // An expression can be valid and still not close the form, so its result is seen before it is
  // saved. A zero amount passes only for a check whose payee is "void" in any case, and such a
  // check must be zero: 5.00 is refused. 0.004 rounds to no cents and counts as zero.
  struct Case {
    STransactionForm form;
    const char* text;
    bool valid, close;
    int32_t type;
  } cases[] = {
      {CheckingPayment(kKindEft, 0), "12.50", true, true, 0},
      {CheckingPayment(kKindEft, 0), "0", false, false, 0},
      {CheckingPayment(kKindEft, 0), "", false, false, 0},
      {CheckingPayment(kKindEft, 0), "0.004", false, false, 0},
      {CheckingPayment(kKindEft, 0), "100-20", true, false, 0},
      {CheckingPayment(kKindNextCheck, 7, "VOID"), "0.00", true, true, 0},
      {CheckingPayment(kKindNextCheck, 7, "void"), "5.00", false, false, 0},
      {CheckingPayment(kKindEft, 0, "void"), "0", false, false, 0},
      // b1000 on exactly 1,000.00 is a payment of 0.00, refused unless it voids a check.
      {CheckingPayment(kKindEft, 0), "b1000", false, false, 0},
      {CheckingPayment(kKindNextCheck, 7, "Void"), "b1000", true, false, 0},
      {CheckingPayment(kKindEft, 0), "b1100", true, false, 1},
      // Beyond any plausible amount, also when worked out.
      {CheckingPayment(kKindEft, 0), "999999999999.99", true, true, 0},
      {CheckingPayment(kKindEft, 0), "1000000000000", false, false, 0},
      {CheckingPayment(kKindEft, 0), "9999999*999999", false, false, 0},
  };
  for (const Case& c : cases) {
    // The balance passed is 1,000.00, so b1100 works out as a deposit of 100.00.
    const SOkResult r = EvaluateOk(c.form, c.text, 100000);
    EXPECT_EQ(r.valid, c.valid) << c.text << " payee " << Text(c.form.payeeName);
    EXPECT_EQ(r.close, c.close) << c.text;
    EXPECT_EQ(r.type, c.type) << c.text;
  }
}

TEST(TransactionForm, DatesMoveToTwoInTheMorning) {
  EXPECT_EQ(LocalText(MoveToTransactionTime(LocalDate(2024, 3, 5, 23, 59))), "2024-03-05 02:00");
  // 02:00 does not exist on the day the clocks go forward; the date stays on its day.
  EXPECT_EQ(LocalText(MoveToTransactionTime(LocalDate(2024, 3, 10, 0, 30))).substr(0, 10),
            "2024-03-10");
  // Where the clocks go back on this day, the hour from 01:00 happens twice. Adding two hours to
  // midnight would give 01:00, so the hour must be set as local time.
  EXPECT_EQ(LocalText(MoveToTransactionTime(LocalDate(2024, 11, 3, 22, 0))), "2024-11-03 02:00");
}

TEST(PayeeNames, CapitalisesAfterSeparators) {
  // An apostrophe starts no new word, while a space and the other marks shown do. Only first
  // letters change: eBay becomes EBay and keeps its B, and leading spaces stay.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"joe's a&w-stand", "Joe's A&W-Stand"},
               {"corner shop", "Corner Shop"},
               {"a,b|c(d[e{f$g", "A,B|C(D[E{F$G"},
               {"eBay", "EBay"},
               {"", ""},
               {"  x", "  X"}};
  for (const Case& c : cases) EXPECT_EQ(Text(CapitalizeWords(c.in)), c.out) << c.in;
}

// An untouched payee keeps its spelling; an edited one is capitalised and renames the payee
// only when it differs from the stored spelling.
TEST(PayeeNames, EditRenamesOnlyWhenTheUserChangedTheName) {
  // Typing grocer over Grocer capitalises back to the shown name, so nothing is renamed. GROCER
  // keeps its capitals and differs, so it is.
  struct Case {
    const char* typed;
    const char* shown;
    const char* stored;
    const char* result;
    bool rename;
  } cases[] = {
      {"eBay", "eBay", "eBay", "eBay", false},
      {"corner shop", "Grocer", "CORNER SHOP", "Corner Shop", true},
      {"grocer", "Grocer", "Grocer", "Grocer", false},
      {"GROCER", "Grocer", "Grocer", "GROCER", true},
  };
  for (const Case& c : cases) {
    const CKeelString name = ResolveEditedPayeeName(c.typed, c.shown);
    EXPECT_EQ(Text(name), c.result) << c.typed;
    // Takes the resolved name and not the typed text; with the raw "grocer" the unchanged payee
    // would look renamed.
    EXPECT_EQ(ShouldUpdatePayeeSpelling(name, c.shown, c.stored), c.rename) << c.typed;
  }
}
