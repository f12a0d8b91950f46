/*
 * Gives a typed list its string boxes: one switch creates, destroys, fills or compares the heap
 * CKeelString that the slot points to.
 */
#include "foundation/KeelListStringHandler.h"

#include <new>

#include "foundation/KeelListElementHandlers.h"
#include "foundation/KeelString.h"

bool ListStringElementHandler(int32_t operation, void** slot, const void* value) {
  if (slot == nullptr) return false;
  CKeelString* box = static_cast<CKeelString*>(*slot);
  const CKeelString* text = static_cast<const CKeelString*>(value);
  switch (operation) {
    case kListElementCreate:
      *slot = new (std::nothrow) CKeelString();
      return true;
    case kListElementDestroy:
      delete box;
      *slot = nullptr;
      return true;
    case kListElementAssign:
      if (text == nullptr || box == nullptr) return false;
      // Passes on the result of Assign, which is also false when box and value are the same
      // string.
      return box->Assign(*text);
    case kListElementEquals:
      if (text == nullptr || box == nullptr) return false;
      return *box == *text;
    default:
      return false;
  }
}
