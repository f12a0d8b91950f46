#pragma once
// Category and renaming-rule maintenance without the windows. Adding a name that exists
// (letter case ignored) rewrites that entry instead of adding a second one; an edit that would
// give an entry another entry's name is refused; deletes run over the whole selection and
// report how many failed. Deleting a category also deletes its budget items; transactions and
// schedules keep the category's identifier.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

class CCategoryEntry;
class CLedgerineDatabaseInterface;
class CRenamingRuleEntry;

struct SCategoryFlags {
  bool includeIncome = true;
  bool includeWorth = true;
  bool includeInvestment = true;
  bool includePayee = true;
  bool includeTotal = true;
  bool includeBudget = true;
  bool includeReports = true;
  bool HasExclusions() const;
};

// Row style of a category row: 2 (second image) when any Include flag is off, else 1.
int32_t GetCategoryRowStyle(const CCategoryEntry& category);

enum SaveOutcome {
  kSaveNothing,    // empty name: nothing stored, the dialog just closes
  kSaveAdded,
  kSaveRewritten,  // an existing entry took the values
  kSaveDuplicate,  // edit onto another entry's name: refused, the dialog stays open
  kSaveFailed,
};

// The entry of that name (case ignored) among the loaded ones; null when none.
const CCategoryEntry* FindCategoryByName(const std::vector<const CCategoryEntry*>& categories,
                                         const CKeelString& name);
const CRenamingRuleEntry* FindRuleBySearchText(const std::vector<const CRenamingRuleEntry*>& rules,
                                               const CKeelString& searchText);

// Add (edited null) or edit. The name is stored as typed.
SaveOutcome SaveCategory(CLedgerineDatabaseInterface* database,
                         const std::vector<const CCategoryEntry*>& categories,
                         const CCategoryEntry* edited, const CKeelString& name,
                         const SCategoryFlags& flags);
SaveOutcome SaveRenamingRule(CLedgerineDatabaseInterface* database,
                             const std::vector<const CRenamingRuleEntry*>& rules,
                             const CRenamingRuleEntry* edited, const CKeelString& searchText,
                             const CKeelString& replaceText);

struct SDeleteOutcome {
  int32_t deleted = 0;
  int32_t failed = 0;
  bool Reload() const { return deleted > 0; }
  bool ReportFailure() const { return failed > 0; }
};
SDeleteOutcome DeleteCategories(CLedgerineDatabaseInterface* database,
                                const std::vector<int64_t>& ids);
SDeleteOutcome DeleteRenamingRules(CLedgerineDatabaseInterface* database,
                                   const std::vector<int64_t>& ids);

// "The category '%s' already exists. Please enter a unique category name." and "The renaming
// rule '%s' already exists. Please enter a unique search text.", the typed text quoted up to
// 200 characters. format, when given, is the message with one %s for the quoted text (the window
// layer passes the string table's); the typed text is never read as a format.
CKeelString BuildDuplicateCategoryMessage(const CKeelString& name, const char* format = nullptr);
CKeelString BuildDuplicateRuleMessage(const CKeelString& searchText, const char* format = nullptr);
