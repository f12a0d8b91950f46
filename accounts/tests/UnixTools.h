#pragma once
// The Linux tools that read published files back (qpdf, poppler's pdftotext) from a test running
// under Wine: each command runs through /bin/sh, started by the unix_run helper, with its output
// written to a file that the test then reads.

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
      (Convert)(void*)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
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

// Runs the shell command with its output kept in a file of the folder (a Windows path); the
// output, with *status the command's exit status (-1 when it did not run). The command runs from
// the unix_run helper process: see tests/unixrun for why never from the test's own process.
inline std::string Run(std::string folder, const std::string& command, int* status) {
  *status = -1;
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  const std::string out = folder + "\\tool-output.txt";
  ::DeleteFileA(out.c_str());
  std::string line = "\"" LEDGERINE_UNIX_RUN "\" \"" + folder + "\" \"" + command + "\"";
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
    return std::string();
  }
  DWORD code = 255;
  if (::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  if (code == 255) return std::string();
  *status = (int)code;
  return ReadText(out);
}

}  // namespace unixtools
