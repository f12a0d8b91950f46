#pragma once
// Element-type handlers of a typed CKeelList. A typed list stores a pointer to a heap box per
// element and reaches the box only through its handler:
//   create  - a new zeroed box goes into *slot (null when memory runs out); returns true
//   destroy - deletes the box in *slot and sets *slot to null
//   assign  - copies *value into the box
//   equals  - true when the box holds a value equal to *value
// A null slot, a null value for assign or equals, and an unknown operation give false.

#include <cstdint>

enum KeelListElementOperation : int32_t {
  kListElementCreate = 0,
  kListElementDestroy = 1,
  kListElementAssign = 2,
  kListElementEquals = 3,
};

typedef bool (*KeelListElementHandler)(int32_t operation, void** slot, const void* value);

// Boxes an int32_t.
bool ListInt32ElementHandler(int32_t operation, void** slot, const void* value);
// Boxes an int64_t.
bool ListInt64ElementHandler(int32_t operation, void** slot, const void* value);
// Boxes a double; equals is exact equality.
bool ListDoubleElementHandler(int32_t operation, void** slot, const void* value);
