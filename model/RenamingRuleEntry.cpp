/*
 * Defines the renaming rule's constructor and destructor, both with empty bodies.
 */
#include "model/RenamingRuleEntry.h"

CRenamingRuleEntry::CRenamingRuleEntry() {}

CRenamingRuleEntry::~CRenamingRuleEntry() {}
