/*
 * Lets the entry point pass all panel registration as one function.
 */
#pragma once

#include "shell/MainDisplay.h"

void RegisterProgramPanels(CMainDisplay& display);
