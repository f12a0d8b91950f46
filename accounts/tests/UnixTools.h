#pragma once
// The Linux tools that read published files back (qpdf, poppler's pdftotext) from a test running
// under Wine: Wine starts a Unix program given by its Unix path, so each command runs through
// /bin/sh with its output and exit status written to files that the test then reads.

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace unixtools {

// The Unix path of a Windows path (Wine's own conversion); empty outside Wine.
inline std::string UnixPath(const std::string& windowsPath) {
  typedef char* (__cdecl * Convert)(LPCWSTR);
  static Convert convert =
      (Convert)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  if (convert == nullptr) return std::string();
  std::wstring wide(windowsPath.begin(), windowsPath.end());
  char* unix = convert(wide.c_str());
  if (unix == nullptr) return std::string();
  std::string result(unix);
  ::HeapFree(::GetProcessHeap(), 0, unix);
  return result;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the shell command with its output and status kept in files of the folder (a Windows
// path); the output, with *status the command's exit status (-1 when it did not run).
inline std::string Run(const std::string& folder, const std::string& command, int* status) {
  const std::string out = folder + "\\tool-output.txt", rc = folder + "\\tool-status.txt";
  ::DeleteFileA(out.c_str());
  ::DeleteFileA(rc.c_str());
  *status = -1;
  const std::string unixFolder = UnixPath(folder);
  if (unixFolder.empty()) return std::string();
  std::string line = "/bin/sh -c \"" + command + " > '" + unixFolder + "/tool-output.txt' 2>&1; echo $? > '" +
                     unixFolder + "/tool-status.txt'\"";
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
    return std::string();
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // A Unix child is not a Windows process to wait on: the status file appears when it is done.
  for (int i = 0; i < 600; ++i) {
    const std::string text = ReadText(rc);
    if (!text.empty() && text.back() == '\n') {
      *status = std::atoi(text.c_str());
      return ReadText(out);
    }
    ::Sleep(50);
  }
  return std::string();
}

}  // namespace unixtools
