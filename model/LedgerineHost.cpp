/*
 * Gives hosts a default name look-up that appends one identifier or none.
 */
#include "model/LedgerineHost.h"

CLedgerineHost::~CLedgerineHost() {}

void CLedgerineHost::GetPayeeIdsByName(CKeelString name, std::vector<int64_t>* ids) {
  const int64_t id = GetPayeeIdByName(name);
  if (id != -1) ids->push_back(id);
}
