/*
 * Gives the host interface's virtual destructor its one out-of-line definition.
 */
#include "import/core/ImportHost.h"

CImportHost::~CImportHost() = default;
