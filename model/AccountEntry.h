#pragma once
// CAccountEntry: one row of table "Account".

#include <cstdint>

#include "foundation/KeelString.h"
#include "model/EntryBase.h"

class CAccountEntry : public CEntryBase {
 public:
  static const int32_t kChecking = 0;
  static const int32_t kSavings = 1;
  static const int32_t kInvestment = 2;
  static const int32_t kCredit = 3;
  static const int32_t kLoan = 4;

  CAccountEntry();
  ~CAccountEntry() override;

  // Stored fields and working values back to their defaults, "now" read again; ID and
  // ConstructionTime stay.
  void Reset();
  void SetName(CKeelString name) { Name = name; }
  void SetDescription(CKeelString description) { Description = description; }

  // True when the account existed by 'to' and had a transaction at 'from' or later; equal
  // instants count.
  bool IsActiveDuring(int64_t from, int64_t to) const;
  // Checking, savings and investment accounts hold assets; credit and loan accounts owe.
  bool IsAssetAccount() const;

  CKeelString Name;
  CKeelString Description;
  int32_t AccountType;
  double CurrentBalance;
  int32_t LatestCheckNumber;
  bool Active;
  // The row's "RecordCreationTimestamp".
  int64_t CreationTime;
  // Service date of the account's newest transaction; not a column.
  int64_t LatestTransactionDate;
};
