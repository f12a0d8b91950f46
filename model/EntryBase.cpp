/*
 * Builds records that stand for no row until ID is set.
 */
#include "model/EntryBase.h"

#include "foundation/DateTime.h"

CEntryBase::CEntryBase() : CEntryBase(GetCurrentFileTime()) {}

CEntryBase::CEntryBase(int64_t now) : ID(-1), ConstructionTime(now) {}

CEntryBase::~CEntryBase() {}
