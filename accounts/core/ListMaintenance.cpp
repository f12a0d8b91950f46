/*
 * Turns what a category or renaming-rule dialog hands over into database calls, and words the
 * message for a refused name. A save looks the typed text up among the entries the caller has
 * loaded and picks one of four ways: do nothing, refuse, rewrite or add; the database is called
 * only for the last two. The lists passed in are read and not changed here, so the lookup is only
 * as current as the caller's last load.
 */
#include "accounts/core/ListMaintenance.h"

#include <string>

#include "foundation/UserText.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/RenamingRuleEntry.h"

namespace {

// format's %s filled with the typed text, cut after 200 characters.
CKeelString QuoteInto(const char* format, const CKeelString& text) {
  return FormatWithTexts(CKeelString(format), ShortenedText(text, 200));
}

}  // namespace

// True as soon as one flag is off; a default-made SCategoryFlags has every flag on and gives
// false.
bool SCategoryFlags::HasExclusions() const {
  return !(includeIncome && includeWorth && includeInvestment && includePayee && includeTotal &&
           includeBudget && includeReports);
}

int32_t GetCategoryRowStyle(const CCategoryEntry& category) {
  // This asks the stored entry's own HasExclusions, not the SCategoryFlags one above, so a new
  // Include flag concerns both tests.
  return category.HasExclusions() ? 2 : 1;
}

// Walks the list in order and returns the first match, passing over null entries. An empty name
// finds nothing, whatever the list holds.
const CCategoryEntry* FindCategoryByName(const std::vector<const CCategoryEntry*>& categories,
                                         const CKeelString& name) {
  if (name.IsEmpty()) return nullptr;
  for (const CCategoryEntry* c : categories) {
    if (c != nullptr && c->Name.CompareNoCase(name) == 0) return c;
  }
  return nullptr;
}

const CRenamingRuleEntry* FindRuleBySearchText(const std::vector<const CRenamingRuleEntry*>& rules,
                                               const CKeelString& searchText) {
  if (searchText.IsEmpty()) return nullptr;
  for (const CRenamingRuleEntry* r : rules) {
    if (r != nullptr && r->SearchText.CompareNoCase(searchText) == 0) return r;
  }
  return nullptr;
}

SaveOutcome SaveCategory(CLedgerineDatabaseInterface* database,
                         const std::vector<const CCategoryEntry*>& categories,
                         const CCategoryEntry* edited, const CKeelString& name,
                         const SCategoryFlags& f) {
  if (name.IsEmpty()) return kSaveNothing;
  const CCategoryEntry* existing = FindCategoryByName(categories, name);
  // The identifiers are compared because an edit may find its own entry: changing "Food" to "food"
  // matches the entry itself and must go through, while giving entry 4 the name of entry 9 stops
  // here.
  if (edited != nullptr && existing != nullptr && existing->ID != edited->ID) return kSaveDuplicate;
  // Past the check above, an edit always writes to the edited entry. For an add, a found entry
  // becomes the target: adding "food" while "Food" exists updates that entry's identifier with the
  // new spelling and flags.
  const CCategoryEntry* target = edited != nullptr ? edited : existing;
  if (target != nullptr) {
    // The flags are seven bools passed by position, so two in the wrong order would still compile.
    return database->UpdateCategory(target->ID, name, f.includeIncome, f.includeWorth,
                                    f.includeInvestment, f.includePayee, f.includeTotal,
                                    f.includeBudget, f.includeReports)
               ? kSaveRewritten
               : kSaveFailed;
  }
  // Receives the new entry's identifier, which is not handed on: the caller learns the outcome
  // only.
  int64_t id = -1;
  return database->AddCategory(name, f.includeIncome, f.includeWorth, f.includeInvestment,
                               f.includePayee, f.includeTotal, f.includeBudget, f.includeReports,
                               &id)
             ? kSaveAdded
             : kSaveFailed;
}

// Takes the same path as SaveCategory, with the search text as the unique part. The replacement
// text is not checked: it may be empty or the same as another rule's.
SaveOutcome SaveRenamingRule(CLedgerineDatabaseInterface* database,
                             const std::vector<const CRenamingRuleEntry*>& rules,
                             const CRenamingRuleEntry* edited, const CKeelString& searchText,
                             const CKeelString& replaceText) {
  if (searchText.IsEmpty()) return kSaveNothing;
  const CRenamingRuleEntry* existing = FindRuleBySearchText(rules, searchText);
  if (edited != nullptr && existing != nullptr && existing->ID != edited->ID) return kSaveDuplicate;
  const CRenamingRuleEntry* target = edited != nullptr ? edited : existing;
  if (target != nullptr) {
    return database->UpdateRenamingRule(target->ID, searchText, replaceText) ? kSaveRewritten
                                                                              : kSaveFailed;
  }
  int64_t id = -1;
  return database->AddRenamingRule(searchText, replaceText, &id) ? kSaveAdded : kSaveFailed;
}

// A failed delete does not end the loop. With three identifiers of which the second fails, the
// result is deleted 2 and failed 1, so Reload and ReportFailure are both true; an empty list
// leaves both false.
SDeleteOutcome DeleteCategories(CLedgerineDatabaseInterface* database,
                                const std::vector<int64_t>& ids) {
  SDeleteOutcome outcome;
  for (int64_t id : ids) {
    if (database->DeleteCategory(id)) {
      ++outcome.deleted;
    } else {
      ++outcome.failed;
    }
  }
  return outcome;
}

SDeleteOutcome DeleteRenamingRules(CLedgerineDatabaseInterface* database,
                                   const std::vector<int64_t>& ids) {
  SDeleteOutcome outcome;
  for (int64_t id : ids) {
    if (database->DeleteRenamingRule(id)) {
      ++outcome.deleted;
    } else {
      ++outcome.failed;
    }
  }
  return outcome;
}

CKeelString BuildDuplicateCategoryMessage(const CKeelString& name, const char* format) {
  return QuoteInto(format ? format : "The category '%s' already exists. Please enter a unique category name.", name);
}

CKeelString BuildDuplicateRuleMessage(const CKeelString& searchText, const char* format) {
  return QuoteInto(format ? format : "The renaming rule '%s' already exists. Please enter a unique search text.",
                   searchText);
}
