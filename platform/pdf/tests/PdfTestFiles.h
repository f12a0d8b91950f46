#pragma once
// Font files and scratch paths the PDF tests use. The fonts are Debian's (fonts-liberation,
// fonts-dejavu-core, fonts-urw-base35); under Wine the Linux root is drive Z:.

#include <string>

#include "foundation/tests/TempFolder.h"

namespace pdftest {

inline std::string SystemPath(const std::string& posixPath) {
#ifdef _WIN32
  return "Z:" + posixPath;
#else
  return posixPath;
#endif
}

inline std::string TrueTypeFont() {
  return SystemPath("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
}
inline std::string SecondTrueTypeFont() {
  return SystemPath("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}
inline std::string CffFont() {
  return SystemPath("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
}

// A path in the folder that both the writer and the command-line tools understand.
inline std::string FileIn(const TempFolder& folder, const std::string& name) {
#ifdef _WIN32
  return folder.Path(name);
#else
  return folder.Root() + "/" + name;
#endif
}

}  // namespace pdftest
