#pragma once
// CRenamingRuleEntry: one row of table "RenamingRules", a search text and its replacement.

#include "foundation/KeelString.h"
#include "model/EntryBase.h"

class CRenamingRuleEntry : public CEntryBase {
 public:
  CRenamingRuleEntry();
  ~CRenamingRuleEntry() override;

  void SetSearchText(CKeelString text) { SearchText = text; }
  void SetReplaceText(CKeelString text) { ReplaceText = text; }

  CKeelString SearchText;
  CKeelString ReplaceText;
};
