#include "model/EntryBase.h"

#include "foundation/DateTime.h"

CEntryBase::CEntryBase() : ID(-1), ConstructionTime(GetCurrentFileTime()) {}

CEntryBase::~CEntryBase() {}
