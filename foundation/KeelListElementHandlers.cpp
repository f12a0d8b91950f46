/*
 * Supplies the operations by which a typed list creates, destroys, assigns and compares its int32,
 * int64 and double boxes, all through one template that works on the address of the box pointer.
 */
#include "foundation/KeelListElementHandlers.h"

#include <new>

namespace {

template <typename T>
bool HandleBox(int32_t operation, void** slot, const void* value) {
  if (slot == nullptr) return false;
  T* box = static_cast<T*>(*slot);
  switch (operation) {
    case kListElementCreate:
      *slot = new (std::nothrow) T();
      return true;
    case kListElementDestroy:
      // Deleting a null box does nothing, and the slot is cleared afterwards, so a repeated
      // destroy is harmless.
      delete box;
      *slot = nullptr;
      return true;
    case kListElementAssign:
      if (value == nullptr || box == nullptr) return false;
      *box = *static_cast<const T*>(value);
      return true;
    case kListElementEquals:
      if (value == nullptr || box == nullptr) return false;
      return *box == *static_cast<const T*>(value);
    default:
      return false;
  }
}

}  // namespace

bool ListInt32ElementHandler(int32_t operation, void** slot, const void* value) {
  return HandleBox<int32_t>(operation, slot, value);
}

bool ListInt64ElementHandler(int32_t operation, void** slot, const void* value) {
  return HandleBox<int64_t>(operation, slot, value);
}

// Equality is exact: 0.0 matches -0.0, but a NaN matches nothing, so it cannot be found by value.
bool ListDoubleElementHandler(int32_t operation, void** slot, const void* value) {
  return HandleBox<double>(operation, slot, value);
}
