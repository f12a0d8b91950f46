/*
 * Drives a CCheckPrinter through one document of a single page, with ok carrying the first failure
 * past the remaining steps to one abort; an empty operation list starts no document.
 */
#include "accounts/core/CheckPrintJob.h"

#include <cstddef>

bool PrintCheckPage(CCheckPrinter* printer, const CKeelString& documentName,
                    const std::vector<CheckTextOperation>& operations) {
  if (!printer || operations.empty()) return false;
  if (!printer->StartDocument(documentName)) return false;
  bool ok = printer->StartPage();
  for (size_t i = 0; ok && i < operations.size(); ++i) ok = printer->DrawText(operations[i]);
  ok = ok && printer->EndPage();
  ok = ok && printer->EndDocument();
  if (!ok) printer->AbortDocument();
  return ok;
}
