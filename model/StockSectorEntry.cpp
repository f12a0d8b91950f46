/*
 * Defines the sector record's constructor and destructor, both with empty bodies.
 */
#include "model/StockSectorEntry.h"

CStockSectorEntry::CStockSectorEntry() {}

CStockSectorEntry::~CStockSectorEntry() {}
