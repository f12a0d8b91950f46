// Stands in for the program's installer in the update tests: when it runs, it writes its own
// path into the file named by LEDGERINE_TEST_INSTALLER_MARK, so a test can see that it started
// and from where.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  wchar_t mark[MAX_PATH] = {};
  if (::GetEnvironmentVariableW(L"LEDGERINE_TEST_INSTALLER_MARK", mark, MAX_PATH) == 0) return 1;
  wchar_t self[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  HANDLE file = ::CreateFileW(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  ::WriteFile(file, self, length * sizeof(wchar_t), &written, nullptr);
  ::CloseHandle(file);
  return 0;
}
