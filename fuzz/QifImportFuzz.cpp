// The QIF importer on arbitrary bytes, entering into a host in memory: it must finish with a
// result whose counters agree with what it inserted, never crash, hang or trip a sanitizer.

#include <cstddef>
#include <cstdint>

#include "fuzz/ImportFuzzHost.h"
#include "import/core/QIFImportManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzOneImport<CQIFImportManager>(data, size);
  return 0;
}
