#pragma once
// The window-free part of the investment-account choice of the charts: which accounts can be
// chosen, and the one-line text that names the chosen ones.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"
#include "reports/core/ReportHost.h"

// The active investment accounts, in the host's order.
std::vector<const CAccountEntry*> SelectableInvestmentAccounts(CReportHost* host);

// The chosen accounts' names in the order they were chosen, joined by ", ". The names stop at
// the first identifier the host no longer knows.
CKeelString AccountSelectionText(const std::vector<int64_t>& chosen, CReportHost* host);

// Adds an identifier once, keeping the order of first choice; false when it was there already.
bool AddToAccountSelection(std::vector<int64_t>* chosen, int64_t id);
