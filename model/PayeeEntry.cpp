/*
 * Defines the payee record's constructor and destructor, both with empty bodies.
 */
#include "model/PayeeEntry.h"

CPayeeEntry::CPayeeEntry() {}

CPayeeEntry::~CPayeeEntry() {}
