#pragma once
// The payee renaming rules applied to a text read from a statement. Rules chain: each rule in
// list order is tried against the text as earlier rules left it, and a rule whose search text
// occurs anywhere in it (ASCII letters without regard to case) replaces the whole text by its
// replacement. An empty search text never matches.

#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"

// rules holds CRenamingRuleEntry* in list order; null or empty applies nothing. True when any
// rule matched. An empty text stays empty (false).
bool ApplyRenamingRules(CKeelOptimizedMap* rules, CKeelString* text);
