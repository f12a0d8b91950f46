#pragma once
// A fresh temporary folder for one test, removed with what it holds.

#include <string>

#include "foundation/os/OsFile.h"
#include "foundation/tests/TempFolder.h"

class TempFolderPath : public TempFolder {
 public:
  bool Write(const std::string& name, const std::string& content) {
    OsFileHandle file = OsOpenFile(Path(name).c_str(), kOsAccessWrite, 0, kOsCreateAlways);
    if (file == nullptr) return false;
    uint32_t written = 0;
    const bool ok = OsWriteFile(file, content.data(), static_cast<uint32_t>(content.size()), &written) &&
                    written == content.size();
    return OsCloseFile(file) && ok;
  }
};
