/*
 * Answers with an empty path, since POSIX has no Windows folder.
 */
#include "platform/pdf/PdfFontsFolder.h"

CKeelString PdfWindowsFontsFolder() { return CKeelString(); }
