/*
 * Gets a module's path and copies a file's raw version resource into a byte vector. The
 * enumeration callback passes the resource it finds back through its LONG_PTR parameter, and the
 * bytes are copied out before the module is unloaded.
 */
#include "foundation/os/OsModule.h"

#include <windows.h>

bool OsGetModuleFileName(void* module, std::string* path) {
  char buffer[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(static_cast<HMODULE>(module), buffer, MAX_PATH);
  // A path cut short returns the size passed in, MAX_PATH, so that counts as failure too and path
  // stays as it was.
  if (n == 0 || n >= MAX_PATH) return false;
  path->assign(buffer, n);
  return true;
}

namespace {

BOOL CALLBACK TakeFirstName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR found) {
  HRSRC resource = FindResourceA(module, name, type);
  *reinterpret_cast<HRSRC*>(found) = resource;
  return resource == nullptr;  // stop at the first version resource found
}

}  // namespace

bool OsReadVersionResource(const char* path, std::vector<uint8_t>* block) {
  block->clear();
  if (path == nullptr || path[0] == 0) return false;
  // Loaded as data only: nothing of the file runs, and its resources are read in place.
  HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return false;
  HRSRC resource = nullptr;
  EnumResourceNamesA(module, MAKEINTRESOURCEA(16) /* RT_VERSION */, TakeFirstName,
                     reinterpret_cast<LONG_PTR>(&resource));
  bool ok = false;
  if (resource != nullptr) {
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data != nullptr && size > 0) {
      const uint8_t* bytes = static_cast<const uint8_t*>(data);
      // Copied because the locked pointer is good only until FreeLibrary.
      block->assign(bytes, bytes + size);
      ok = true;
    }
  }
  FreeLibrary(module);
  return ok;
}
