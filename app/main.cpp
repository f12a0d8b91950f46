// Placeholder entry point until the main window exists: shows that the Windows build of the
// foundation runs.
#include <windows.h>

#include <cstdio>

#include "foundation/Checksum.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char text[128];
  snprintf(text, sizeof text, "Ledgerine foundation is running.\nCRC-32 of \"123456789\": %08X",
           CalculateCrc32("123456789", 9));
  MessageBoxA(nullptr, text, "Ledgerine", MB_OK | MB_ICONINFORMATION);
  return 0;
}
