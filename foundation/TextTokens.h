#pragma once
// Splitting texts into parts: separated lists and file-pattern lists.

#include "foundation/KeelList.h"
#include "foundation/KeelString.h"

// Empties parts and makes it a list of strings, then adds the pieces of text between the
// occurrences of separator (case-sensitive): "a,,b" gives a, "", b; ",a" gives "", a; "a," gives
// a alone. An empty separator gives the whole text. False for an empty text (parts unchanged)
// and when no part was added.
bool SplitString(const CKeelString& text, const CKeelString& separator, CKeelList* parts);

// Takes the first pattern off a list such as "*.qfx;*.ofx" or "*.txt, *.csv": leading commas,
// semicolons and spaces go; the token ends at the first space, else the first semicolon, else
// the first comma; token and separator leave the list; commas and semicolons in the token
// become spaces; both are trimmed.
CKeelString PopPatternToken(CKeelString* list);
