#pragma once
// CPayeeEntry: one row of table "Payee".

#include "foundation/KeelString.h"
#include "model/EntryBase.h"

class CPayeeEntry : public CEntryBase {
 public:
  CPayeeEntry();
  ~CPayeeEntry() override;

  void SetName(CKeelString name) { Name = name; }

  CKeelString Name;
};
