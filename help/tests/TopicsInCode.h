// The help topics that the program's code asks for, found by reading its sources as text:
//   - every number in the arguments of a call to ShowHelp;
//   - a constant whose name holds "HelpTopic", given a number;
//   - a number that a function whose name holds "HelpTopic" returns;
//   - the member "helpTopic" of a table's rows, in every brace list of the row's shape (as many
//     elements as the row type has members, a number in the member's place) in the files that
//     include the header declaring the row type.
#pragma once

#include <map>
#include <string>

namespace help {

// Each topic with the file where it was first found. The folder is the root of the sources.
std::map<int, std::string> FindTopicsInCode(const std::string& sourceRoot);

// Every text of the program's code and resource scripts, one a line, as a user reads it: string
// literals that stand side by side joined, blanks for line breaks, no mnemonic ampersands, and
// "..." for each value put in (a printf conversion), the way the help pages quote a message.
std::string FindTextsInCode(const std::string& sourceRoot);

// A text as a user reads it, by the rules above.
std::string TextAsShown(const std::string& text);

}  // namespace help
