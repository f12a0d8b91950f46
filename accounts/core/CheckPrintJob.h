#pragma once
// Printing one check page through a printer that reports every call's result. The job starts
// the document and the page, draws the texts, ends the page and the document, and stops at the
// first call that fails: the document is then aborted, so no half-drawn check comes out of the
// printer, and the job reports the failure.

#include <vector>

#include "accounts/core/CheckPrintLayout.h"

class CCheckPrinter {
 public:
  virtual ~CCheckPrinter() {}
  virtual bool StartDocument(const CKeelString& name) = 0;
  virtual bool StartPage() = 0;
  virtual bool DrawText(const CheckTextOperation& operation) = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDocument() = 0;
  virtual void AbortDocument() = 0;
};

// True when every call succeeded. A failed start of the document needs no abort.
bool PrintCheckPage(CCheckPrinter* printer, const CKeelString& documentName,
                    const std::vector<CheckTextOperation>& operations);
