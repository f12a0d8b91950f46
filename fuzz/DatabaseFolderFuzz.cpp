// A database folder whose files are damaged: the input is a folder image (FuzzFolder.h) of a
// real finance database with bytes changed, files cut short or missing. Opening it, checking it
// and loading from it must end in results, never in a crash, a hang or a sanitizer report.

#include <cstddef>
#include <cstdint>

#include "fuzz/FinanceFolderCheck.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  static FuzzFolder folder(FuzzFolder::kInMemory);
  if (!folder.IsValid() || !folder.Unpack(data, size)) return 0;
  CheckFinanceFolder(folder.Path() + "/");
  return 0;
}
