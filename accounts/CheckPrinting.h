#pragma once
// Printing one check on the printer the user picks: the texts and the layout are checked first,
// then the print dialog (owned by the main window) returns the printer's device context, the
// layout is computed from that device, and the page is printed by a job that stops and aborts the
// document at the first failed call. The main frame shows the failure message.

#include <windows.h>

#include <functional>
#include <memory>

#include "accounts/core/CheckPrintJob.h"
#include "accounts/core/CheckPrintLayout.h"

enum class CheckPrintOutcome {
  kNothingToPrint,  // a missing date, amount or written amount, or an unusable layout
  kCancelled,       // the print dialog was cancelled or could not give a printer
  kPrinted,
  kFailed,          // *message holds the failure text
};

struct CheckPrintRequest {
  CCheckPrintFormat layout;
  int32_t checkNumber = 0;
  CheckTexts texts;
  CKeelString documentFormat = "Print Check %ld";
  CKeelString failedFormat = "The print of check %ld to %s failed.";
};

// Before the dialog: kNothingToPrint or kFailed (an empty payee is reported, never printed
// blank), or kPrinted when the request can go to a printer.
CheckPrintOutcome CheckPrintRequestProblem(const CheckPrintRequest& request, CKeelString* message);

CheckPrintOutcome PrintCheckWithDialog(HWND owner, const CheckPrintRequest& request,
                                       CKeelString* message);

// The printer that prints on the device context the print dialog returned: the device's own
// (CGdiCheckPrinter) unless a test sets another. Windows starts no document on a metafile, so a
// test that prints into one supplies a printer that draws there and records the document calls.
using CheckPrinterFactory = std::function<std::unique_ptr<CCheckPrinter>(HDC dc)>;
CheckPrinterFactory& CheckPrinterSeam();
