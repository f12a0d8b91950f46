#pragma once
// Publish to PDF and Publish to CSV for any multi-column list: the file is chosen in the main
// frame's save dialog, written under the wait cursor from the rows as the list shows them, and
// opened with the program the shell associates with it; a failure is reported with the path.
// Cancel in the dialog does nothing.

#include "foundation/KeelString.h"
#include "ui/ColumnViewControl.h"

class CMainFrame;

// Title and subtitle of the publication; an empty subtitle gives "As of" and today's date.
// True when the file was written (and handed to the shell).
bool PublishListToPDF(CColumnViewControl* list, CMainFrame* frame, const CKeelString& title,
                      const CKeelString& subtitle);
bool PublishListToCSV(CColumnViewControl* list, CMainFrame* frame, const CKeelString& title,
                      const CKeelString& subtitle);
