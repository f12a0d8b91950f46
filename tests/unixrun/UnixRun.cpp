// unix_run.exe FOLDER COMMAND: runs COMMAND through /bin/sh with its output in FOLDER\tool-output.txt
// and ends with the command's exit status (255 when it could not be run or did not end in time).
//
// Tests under Wine read published files back with Linux tools. Wine starts a Unix program by
// forking the process that asks for it, and a test process forked while it has windows on the X
// display later loses its X state: an X error for a window it never unmapped, or a thread whose
// message queue no longer wakes. So the fork happens here, in a process of its own with no window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string UnixPath(const std::string& windowsPath) {
  typedef char*(__cdecl * Convert)(LPCWSTR);
  Convert convert = (Convert)(void*)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  if (convert == nullptr) return std::string();
  std::wstring wide(windowsPath.begin(), windowsPath.end());
  char* unix = convert(wide.c_str());
  if (unix == nullptr) return std::string();
  std::string result(unix);
  ::HeapFree(::GetProcessHeap(), 0, unix);
  return result;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: unix_run FOLDER COMMAND\n");
    return 255;
  }
  const std::string folder = argv[1], command = argv[2];
  const std::string status = folder + "\\tool-status.txt";
  ::DeleteFileA(status.c_str());
  const std::string unixFolder = UnixPath(folder);
  if (unixFolder.empty()) return 255;
  std::string line = "/bin/sh -c \"" + command + " > '" + unixFolder + "/tool-output.txt' 2>&1; echo $? > '" +
                     unixFolder + "/tool-status.txt'\"";
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) return 255;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // A Unix child is not a Windows process to wait on: the status file appears when it is done.
  for (int i = 0; i < 1200; ++i) {
    const std::string text = ReadText(status);
    if (!text.empty() && text.back() == '\n') return std::atoi(text.c_str());
    ::Sleep(25);
  }
  return 255;
}
