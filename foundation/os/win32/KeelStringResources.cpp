#include <windows.h>

#include "foundation/KeelString.h"

// Resources come from the module's string table; the registration of a table is for builds that
// have no resource section.

void KeelSetStringResourceTable(const KeelStringResource* table) {}

int32_t KeelLoadStringResource(uint32_t id, void* module, char* out, int32_t capacity) {
  if (out == nullptr || capacity <= 0) return 0;
  out[0] = 0;
  HINSTANCE instance = module != nullptr ? static_cast<HINSTANCE>(module) : GetModuleHandleA(nullptr);
  if (instance == nullptr) return 0;
  const int length = LoadStringA(instance, id, out, capacity);
  return length > 0 ? length : 0;
}
