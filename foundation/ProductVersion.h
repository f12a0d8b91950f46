#pragma once
// The program's product version as its version resource states it.

#include "foundation/KeelString.h"

// "ProductVersion" of the program's own version resource; empty when it has none (every POSIX
// build).
CKeelString GetProductVersionString();
