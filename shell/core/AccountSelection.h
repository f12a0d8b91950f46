#pragma once
// The window-free part of the investment-account choice of the chart filter bar: which accounts
// can be chosen, and the one-line text that names the chosen ones.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"
#include "model/AccountEntry.h"

// The active investment accounts, in the order given.
std::vector<const CAccountEntry*> SelectableInvestmentAccounts(const std::vector<const CAccountEntry*>& accounts);

// The chosen accounts' names in the order they were chosen, joined by ", ". The names stop at
// the first identifier that none of the accounts carries.
CKeelString AccountSelectionText(const std::vector<int64_t>& chosen, const std::vector<const CAccountEntry*>& accounts);

// Adds an identifier once, keeping the order of first choice; false when it was there already.
bool AddToAccountSelection(std::vector<int64_t>* chosen, int64_t id);
