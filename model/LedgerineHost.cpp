#include "model/LedgerineHost.h"

CLedgerineHost::~CLedgerineHost() {}
