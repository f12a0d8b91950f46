#include "foundation/os/OsSecureRandom.h"

#include <windows.h>
// RtlGenRandom is exported by advapi32 as SystemFunction036, which every program links.
#include <ntsecapi.h>

bool OsGetSecureRandomBytes(void* buffer, int32_t size) {
  if (size < 0 || (buffer == nullptr && size > 0)) return false;
  return size == 0 || RtlGenRandom(buffer, static_cast<ULONG>(size)) != FALSE;
}
