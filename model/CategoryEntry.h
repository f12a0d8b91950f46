#pragma once
// CCategoryEntry: one row of table "Category". Each Include flag says whether the category's
// transactions count in one group of charts or in the reports.

#include "foundation/KeelString.h"
#include "model/EntryBase.h"

class CCategoryEntry : public CEntryBase {
 public:
  CCategoryEntry();
  ~CCategoryEntry() override;

  void SetName(CKeelString name) { Name = name; }
  // True when at least one Include flag is off.
  bool HasExclusions() const;

  CKeelString Name;
  bool IncludeIncome;
  bool IncludeWorth;
  bool IncludeInvestment;
  bool IncludePayee;
  bool IncludeTotal;
  bool IncludeBudget;
  bool IncludeReports;
};
