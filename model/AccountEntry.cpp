/*
 * Gives a new account its defaults and answers questions about it from its own fields alone.
 */
#include "model/AccountEntry.h"

#include "foundation/DateTime.h"
#include "model/FileTimeCompare.h"

CAccountEntry::CAccountEntry() { Reset(); }

CAccountEntry::~CAccountEntry() {}

void CAccountEntry::Reset() {
  Name = "";
  Description = "";
  AccountType = kChecking;
  CurrentBalance = 0.0;
  LatestCheckNumber = 0;
  Active = true;
  CreationTime = GetCurrentFileTime();
  // Starts equal to the creation time; a load that finds no transaction leaves it at the moment of
  // construction.
  LatestTransactionDate = CreationTime;
}

bool CAccountEntry::IsActiveDuring(int64_t from, int64_t to) const {
  return CompareFileTime(CreationTime, to) <= 0 && CompareFileTime(LatestTransactionDate, from) >= 0;
}

bool CAccountEntry::IsAssetAccount() const {
  return AccountType == kChecking || AccountType == kSavings || AccountType == kInvestment;
}
