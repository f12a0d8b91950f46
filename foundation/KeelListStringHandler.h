#pragma once
// Element-type handler of a typed CKeelList of strings: each box is a heap CKeelString, and the
// typed value passed to the list is a const CKeelString*. Same contract as the handlers in
// KeelListElementHandlers.h.

#include <cstdint>

bool ListStringElementHandler(int32_t operation, void** slot, const void* value);
