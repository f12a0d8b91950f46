/*
 * Reads the running executable's path from the /proc/self/exe link, for a null module only; a
 * version resource is reported as absent, with the block emptied.
 */
#include "foundation/os/OsModule.h"

#include <unistd.h>

bool OsGetModuleFileName(void* module, std::string* path) {
  if (module != nullptr) return false;
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer));
  if (n <= 0 || static_cast<size_t>(n) >= sizeof(buffer)) return false;
  path->assign(buffer, static_cast<size_t>(n));
  return true;
}

bool OsReadVersionResource(const char* path, std::vector<uint8_t>* block) {
  block->clear();
  return false;
}
