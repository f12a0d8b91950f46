#include <atomic>
#include <cstring>

#include "foundation/KeelString.h"

// Without a resource section, string resources come from a table that the host or a test
// registers; none is registered by default, so every look-up finds nothing.

namespace {
std::atomic<const KeelStringResource*> g_table{nullptr};
}

void KeelSetStringResourceTable(const KeelStringResource* table) { g_table.store(table); }

int32_t KeelLoadStringResource(uint32_t id, void* module, char* out, int32_t capacity) {
  if (out == nullptr || capacity <= 0) return 0;
  out[0] = 0;
  const KeelStringResource* table = g_table.load();
  for (; table != nullptr && table->id != 0; ++table) {
    if (table->id != id || table->text == nullptr) continue;
    // Cut at capacity - 1 characters, as LoadStringA does.
    size_t length = strlen(table->text);
    if (length > static_cast<size_t>(capacity - 1)) length = static_cast<size_t>(capacity - 1);
    memcpy(out, table->text, length);
    out[length] = 0;
    return static_cast<int32_t>(length);
  }
  return 0;
}
