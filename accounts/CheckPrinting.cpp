/*
 * Prints one check through the system's print dialog. The request is first laid out for a stand-by
 * device, so that an unusable one ends before the user sees a dialog. The layout is then computed
 * again with the chosen printer's own measures and sent to the page printer.
 */
#include "accounts/CheckPrinting.h"

#include <commdlg.h>

#include "accounts/GdiCheckPrinter.h"
#include "accounts/core/CheckPrintJob.h"
#include "platform/framework/ModalSeams.h"

namespace {

// Any device with a resolution will do for checking the texts and the layout.
const CheckDeviceCaps kAnyDevice = {2400, 300, 300, 0};

void ReleaseDialog(PRINTDLGA* dialog) {
  if (dialog->hDC) {
    // A metafile's device context is closed, which also writes it out; a printer's is deleted.
    if (GetObjectType(dialog->hDC) == OBJ_ENHMETADC) {
      DeleteEnhMetaFile(CloseEnhMetaFile(dialog->hDC));
    } else {
      DeleteDC(dialog->hDC);
    }
  }
  if (dialog->hDevMode) GlobalFree(dialog->hDevMode);
  if (dialog->hDevNames) GlobalFree(dialog->hDevNames);
}

}  // namespace

CheckPrinterFactory& CheckPrinterSeam() {
  // Empty until someone assigns to the returned reference; while it is empty, checks go to the GDI
  // printer.
  static CheckPrinterFactory factory;
  return factory;
}

CheckPrintOutcome CheckPrintRequestProblem(const CheckPrintRequest& request, CKeelString* message) {
  std::vector<CheckTextOperation> ops;
  CheckField missing = CheckField::kDate;
  CheckLayoutProblem problem = ComputeCheckLayout(request.layout, kAnyDevice, request.texts, &ops, &missing);
  // Only a missing payee is reported with a message; other layout problems end silently as
  // kNothingToPrint.
  if (problem == CheckLayoutProblem::kMissingText && missing == CheckField::kPayee) {
    if (message) *message = FormatCheckPrintFailure(request.failedFormat, request.checkNumber, request.texts.payee);
    return CheckPrintOutcome::kFailed;
  }
  // kPrinted means here only that the request can be printed.
  return problem == CheckLayoutProblem::kNone ? CheckPrintOutcome::kPrinted
                                              : CheckPrintOutcome::kNothingToPrint;
}

CheckPrintOutcome PrintCheckWithDialog(HWND owner, const CheckPrintRequest& request,
                                       CKeelString* message) {
  CheckPrintOutcome ready = CheckPrintRequestProblem(request, message);
  if (ready != CheckPrintOutcome::kPrinted) return ready;

  PRINTDLGA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_NONETWORKBUTTON |
                 PD_USEDEVMODECOPIESANDCOLLATE;
  dialog.nFromPage = dialog.nToPage = dialog.nMinPage = dialog.nMaxPage = 1;
  dialog.nCopies = 1;
  if (!AfxPrintDlg(&dialog) || !dialog.hDC) {
    // Handles may have been filled in even when no device context came back, so they are released
    // on this path too.
    ReleaseDialog(&dialog);
    return CheckPrintOutcome::kCancelled;
  }
  std::vector<CheckTextOperation> ops;
  bool ok = ComputeCheckLayout(request.layout, ReadCheckDeviceCaps(dialog.hDC), request.texts, &ops) ==
            CheckLayoutProblem::kNone;
  if (ok) {
    // Declared inside this block so that the printer is destroyed before ReleaseDialog deletes the
    // device context it was given.
    std::unique_ptr<CCheckPrinter> printer;
    if (CheckPrinterSeam()) printer = CheckPrinterSeam()(dialog.hDC);
    if (!printer) printer.reset(new CGdiCheckPrinter(dialog.hDC));
    ok = PrintCheckPage(printer.get(), FormatCheckDocumentName(request.documentFormat, request.checkNumber), ops);
  }
  ReleaseDialog(&dialog);
  if (ok) return CheckPrintOutcome::kPrinted;
  if (message) *message = FormatCheckPrintFailure(request.failedFormat, request.checkNumber, request.texts.payee);
  return CheckPrintOutcome::kFailed;
}
