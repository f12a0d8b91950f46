/*
 * Writes a transfer as a withdrawal in one account and a deposit in the other, going through
 * CTransferStore so that the same steps run on the database or on a test double. TransferFunds
 * checks the request, resolves both payees, inserts the withdrawal and then the deposit, and
 * deletes the withdrawal again if the deposit fails. FindTransferCounterpart rebuilds the same
 * payee texts to recognise a half, so rows already stored stop matching if that wording changes.
 */
#include "accounts/core/TransferFunds.h"

#include "accounts/core/LedgerMoney.h"
#include "accounts/core/TransactionForm.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"

CTransferStore::~CTransferStore() {}

int64_t CDatabaseTransferStore::GetOrAddPayee(const CKeelString& name) {
  return m_pHost != nullptr ? m_pHost->GetOrAddPayee(name) : -1;
}

int64_t CDatabaseTransferStore::AddTransaction(int64_t accountId, int64_t date, int32_t type,
                                               int64_t payeeId, int64_t categoryId, double amount,
                                               const CKeelString& memo) {
  int64_t id = -1;
  // The id counts only when the insert succeeds; on failure -1 is returned whatever the call left
  // in it.
  if (!m_pDatabase->AddTransaction(accountId, date, 0, CKeelString("EFT"), type, payeeId,
                                   categoryId, amount, 0, memo, &id)) {
    return -1;
  }
  return id;
}

bool CDatabaseTransferStore::DeleteTransaction(int64_t id) {
  return m_pDatabase->DeleteTransaction(id);
}

CKeelString MakeTransferToPayee(const CKeelString& targetName) {
  CKeelString name("Transfer To ");
  name += targetName;
  return name;
}

CKeelString MakeTransferFromPayee(const CKeelString& sourceName) {
  CKeelString name("Transfer From ");
  name += sourceName;
  return name;
}

int32_t FindTransferCounterpart(const CKeelString& payee, const std::vector<CKeelString>& accountNames) {
  if (payee.IsEmpty()) return -1;
  for (size_t i = 0; i < accountNames.size(); ++i) {
    // An empty name would turn the bare prefix "Transfer To " into a match.
    if (accountNames[i].IsEmpty()) continue;
    if (payee.CompareNoCase(MakeTransferToPayee(accountNames[i])) == 0 ||
        payee.CompareNoCase(MakeTransferFromPayee(accountNames[i])) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

STransferResult TransferFunds(CTransferStore* store, const STransferRequest& request) {
  STransferResult result;
  const CAccountEntry* source = request.source;
  const CAccountEntry* target = request.target;
  const int64_t cents = AmountToCents(request.amount);
  // The null tests come before the ID reads. The result starts as kTransferRefused, so it is
  // returned untouched; 0.004 rounds to 0 cents and is refused here.
  if (store == nullptr || source == nullptr || target == nullptr || source == target ||
      source->ID == target->ID || !source->IsAssetAccount() || !target->IsAssetAccount() ||
      !target->Active || cents <= 0) {
    return result;
  }
  const int64_t toPayee = store->GetOrAddPayee(MakeTransferToPayee(target->Name));
  const int64_t fromPayee = store->GetOrAddPayee(MakeTransferFromPayee(source->Name));
  if (toPayee == -1 || fromPayee == -1) {
    result.outcome = kTransferPayeeFailed;
    return result;
  }
  const int64_t date = MoveToTransactionTime(request.date);
  const double amount = CentsToAmount(cents);
  // Set before the inserts so that the early returns below report it; only success or a failed
  // deletion replaces it.
  result.outcome = kTransferNotWritten;
  const int64_t out = store->AddTransaction(source->ID, date, 0, toPayee, request.categoryId,
                                            amount, request.memo);
  if (out == -1) return result;
  const int64_t in = store->AddTransaction(target->ID, date, 1, fromPayee, request.categoryId,
                                           amount, request.memo);
  if (in == -1) {
    if (!store->DeleteTransaction(out)) {
      result.outcome = kTransferHalfLeft;
      result.sourceTransactionId = out;
    }
    return result;
  }
  result.outcome = kTransferWritten;
  result.sourceTransactionId = out;
  result.targetTransactionId = in;
  // Added in cents, since the target entry is const and its CurrentBalance stays as it was.
  result.targetBalanceCents = AmountToCents(target->CurrentBalance) + cents;
  return result;
}
