/*
 * Starts a category with every Include flag on, so a flag that a load cannot read counts the
 * category in.
 */
#include "model/CategoryEntry.h"

CCategoryEntry::CCategoryEntry()
    : IncludeIncome(true),
      IncludeWorth(true),
      IncludeInvestment(true),
      IncludePayee(true),
      IncludeTotal(true),
      IncludeBudget(true),
      IncludeReports(true) {}

CCategoryEntry::~CCategoryEntry() {}

bool CCategoryEntry::HasExclusions() const {
  return !(IncludeIncome && IncludeWorth && IncludeInvestment && IncludePayee && IncludeTotal &&
           IncludeBudget && IncludeReports);
}
