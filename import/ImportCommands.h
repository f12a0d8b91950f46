#pragma once
// The import commands of the main frame: the import file dialog picks a statement file for the
// current account (the account's last file offered again, "..." with the kind's filter), the
// file is imported over the frame's lists and database, the shown ledger is refreshed with its
// balance and the outcome is reported.

#include <cstdint>

#include "import/core/ImportHost.h"
#include "import/core/StandaloneImportHost.h"
#include "platform/framework/Wnd.h"

class CMainFrame;

// The importers' host over the main frame: renaming rules, categories and payees come from the
// frame's lists, so what an import creates is what every panel sees.
class CMainFrameImportHost : public CStandaloneImportHost {
 public:
  explicit CMainFrameImportHost(CMainFrame* frame);

  CKeelOptimizedMap* GetRenamingRules() override;
  int64_t FindCategoryByName(CKeelString name) override;
  int64_t FindOrAddCategory(CKeelString name) override;

 private:
  CMainFrame* m_pFrame;
};

// Runs the import of that kind (kImportCsv, kImportQfx, kImportQif) into the frame's current
// account; nothing happens without one, or for an account that takes no imports. The dialogs
// belong to owner (null: the frame).
void RunImportCommand(CMainFrame& frame, int32_t kind, CWnd* owner = nullptr);
// The main frame's handler of the import command ids.
void HandleImportCommand(CMainFrame& frame, UINT commandId);
