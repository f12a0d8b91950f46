#pragma once
// Payee names as the dialogs hand them back: capitalised words, and the rule that an edit
// renames a payee everywhere only when the user changed the name.

#include "foundation/KeelString.h"

// Upper-cases the first character and every character after a blank, comma, bar, opening
// bracket, hyphen, dollar sign or ampersand; every other character stays as typed
// ("joe's a&w-stand" gives "Joe's A&W-Stand").
CKeelString CapitalizeWords(const CKeelString& name);
// The name an edit hands back: the name as it was shown when the dialog opened when the user
// left it alone (an untouched "eBay" stays "eBay"), else the typed name capitalised.
CKeelString ResolveEditedPayeeName(const CKeelString& typed, const CKeelString& shownAtOpen);
// True when the payee's stored spelling should become the dialog's name: the user changed the
// name and it differs from the stored one in any character (letter case included).
bool ShouldUpdatePayeeSpelling(const CKeelString& dialogName, const CKeelString& shownAtOpen,
                               const CKeelString& storedName);
