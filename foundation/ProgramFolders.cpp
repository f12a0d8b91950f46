#include "foundation/ProgramFolders.h"

#include <cctype>
#include <string>

#include "foundation/FileInterface.h"
#include "foundation/PathUtilities.h"
#include "foundation/os/OsFile.h"

namespace {

std::string Narrow(const CKeelString& text) {
  CKeelString copy = text;
  const char* chars = copy.GetNarrowText();
  return chars != nullptr ? std::string(chars) : std::string();
}

// Lower-cased, one kind of separator, ending with it.
std::string ComparableFolder(std::string folder) {
  for (char& c : folder) {
    c = c == '/' ? '\\' : static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// One attempt in folder: the unique name the platform makes, with our extension.
bool TryTempFileIn(const std::string& folder, const std::string& prefix,
                   const std::string& extension, CKeelString* result) {
  std::string unique;
  if (!OsCreateUniqueFile(folder.c_str(), prefix.c_str(), &unique)) return false;
  OsDeleteFile(unique.c_str());
  // Only a period of the file name starts the extension: folders such as C:\Users\john.doe\ keep
  // theirs.
  const size_t nameStart = unique.find_last_of("\\/") + 1;
  const size_t period = unique.rfind('.');
  if (period != std::string::npos && period >= nameStart) unique.erase(period);
  unique += extension;
  const CKeelString path(unique.c_str());
  CFileInterface file;
  if (!file.Create(path)) return false;
  file.Close();
  OsDeleteFile(unique.c_str());
  *result = path;
  return true;
}

}  // namespace

CKeelString GetProgramFolder() {
  std::string path;
  if (!OsGetModuleFilePath(&path)) return CKeelString();
  return GetFolderFromPath(CKeelString(path.c_str()));
}

char GetProgramDriveLetter() {
  CKeelString folder = GetProgramFolder();
  const char* chars = folder.GetNarrowText();
  return chars != nullptr ? chars[0] : 0;
}

bool IsProgramInFolder(const CKeelString& folder) {
  const std::string wanted = Narrow(folder);
  if (wanted.empty()) return false;
  const std::string program = Narrow(GetProgramFolder());
  if (program.empty()) return false;
  // A prefix test on whole folder names: the folder itself or one below it, never a folder
  // whose path merely contains the program folder's path somewhere.
  const std::string candidate = ComparableFolder(wanted), home = ComparableFolder(program);
  return candidate.compare(0, home.size(), home) == 0;
}

CKeelString GetAppDataFolder() {
  std::string folder;
  if (!OsGetUserDataFolder(&folder)) return CKeelString();
  const std::string separator = GetPathSeparator();
  folder += separator + "Ledgerine" + separator;
  return CKeelString(folder.c_str());
}

CKeelString GetUniqueTempFilePath(const CKeelString& prefix, const CKeelString& extension) {
  const std::string prefixText = Narrow(prefix), extensionText = Narrow(extension);
  CKeelString result;
  const CKeelString appData = GetAppDataFolder();
  if (appData.GetLength() > 0 && PathExists(appData) &&
      TryTempFileIn(Narrow(appData), prefixText, extensionText, &result)) {
    return result;
  }
  if (TryTempFileIn(OsGetFallbackFolder(), prefixText, extensionText, &result)) return result;
  return CKeelString();
}
