// A list's column widths kept in the configuration file, section "ColumnWidths", under the
// list's own key: stored as the list has them, and put back where a stored width exists.
#pragma once

#include "foundation/KeelString.h"

class CColumnViewControl;
class CMainFrame;

bool SaveListColumnWidths(CMainFrame* frame, const CKeelString& key, CColumnViewControl* list);
// False, with the widths as they were, when nothing readable is stored under the key.
bool LoadListColumnWidths(CMainFrame* frame, const CKeelString& key, CColumnViewControl* list);
