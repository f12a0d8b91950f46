/*
 * Walks the rule list once, rewriting the text in place, and does not stop at a match, so the
 * caller gets what the last matching rule left.
 */
#include "import/core/RenamingRules.h"

#include "model/RenamingRuleEntry.h"

bool ApplyRenamingRules(CKeelOptimizedMap* rules, CKeelString* text) {
  if (rules == nullptr || text == nullptr || text->IsEmpty() || rules->GetCount() == 0) {
    return false;
  }
  bool matched = false;
  for (void* v = rules->GetFirst(); v != nullptr; v = rules->GetNext()) {
    const CRenamingRuleEntry* rule = static_cast<const CRenamingRuleEntry*>(v);
    if (rule->SearchText.IsEmpty()) continue;
    if (text->FindNoCase(rule->SearchText) >= 0) {
      *text = rule->ReplaceText;
      matched = true;
    }
  }
  rules->EndIteration();
  return matched;
}
