#pragma once
// CLedgerineHost: what the finance data model asks of the program that owns it (the main frame,
// or CStandaloneLedgerineHost where there is no window): payee names and payee creation, the
// configured default check layout, and a wait cursor around long upgrade steps. The data model
// holds a pointer to it and does without it while the pointer is null.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

class CCheckPrintFormat;

class CLedgerineHost {
 public:
  virtual ~CLedgerineHost();

  // The name of the payee with that identifier; empty for -1 or an unknown identifier.
  virtual CKeelString GetPayeeName(int64_t payeeId) = 0;
  // The identifier of the payee of that name, letter case ignored; -1 for an empty name or a
  // name that no payee has.
  virtual int64_t GetPayeeIdByName(CKeelString name) = 0;
  // Appends every payee whose lower-cased name is that of this one: a book whose payees were
  // written elsewhere can hold one name in two spellings, which the look-ups of a payee's
  // history take as one. The default gives GetPayeeIdByName's payee alone.
  virtual void GetPayeeIdsByName(CKeelString name, std::vector<int64_t>* ids);
  // GetPayeeIdByName, else a new "Payee" row of that name added to the host's payees too; -1
  // for an empty name (no empty payee is ever created) or when the insert fails.
  virtual int64_t GetOrAddPayee(CKeelString name) = 0;
  // Reloads the host's payees from table "Payee".
  virtual void ReloadPayees() = 0;
  // Resets the host's layout to the built-in defaults, then reads the configured one; true when
  // the result is usable.
  virtual bool LoadDefaultCheckPrintFormat() = 0;
  // The layout that LoadDefaultCheckPrintFormat filled.
  virtual const CCheckPrintFormat& GetDefaultCheckPrintFormat() const = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};
