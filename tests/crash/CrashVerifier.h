#pragma once
// Checks a reopened database against the crash model: every table and column is there, every
// live row reads back and equals one of the versions the model allows (a row that no operation
// wrote is an error, and so is an acknowledged row that is missing), and every column index holds
// exactly the live rows under their values. On success the model is settled to what the
// database holds, so the next driver's log continues from it.

#include <string>
#include <vector>

class CDatabaseManager;
class CCrashModel;

// After a power cut, a row written since the last flush may also be found torn (unreadable, or
// with values of no version): those go to torn, not to the problems, and leave the model
// unsettled. A row untouched since the last flush must be exact in either mode.
std::vector<std::string> VerifyCrashDatabase(CDatabaseManager* db, CCrashModel* model,
                                             bool powerCut, std::vector<std::string>* torn);
