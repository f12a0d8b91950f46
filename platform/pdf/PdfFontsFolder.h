#pragma once
// The folder of the system's installed fonts: the Windows folder followed by "Fonts" and a
// separator. Empty when the Windows folder cannot be read, and in the native build, which has no
// Windows folder (its callers name a folder of their own).

#include "foundation/KeelString.h"

CKeelString PdfWindowsFontsFolder();
