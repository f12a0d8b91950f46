// A new e-mail message in the user's mail program through the system's mail interface (Simple
// MAPI), telling apart a message that was opened, one the user cancelled, and a system without a
// mail program (no default mail client registered, no MAPI, or MAPI failing).
#pragma once

#include "foundation/KeelString.h"

enum EMailOutcome { kMailOpened, kMailCancelled, kMailNoMailProgram };

// One recipient, empty subject and body; the mail program's own window does the rest.
EMailOutcome OpenMailMessage(const CKeelString& address);
