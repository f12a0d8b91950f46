// The text-file reader on arbitrary files, as a statement importer meets them: through a real
// file (LoadFile) and from memory (LoadBuffer), which must agree. The result is one of the
// reader's codes; a file that is neither plain text nor marked is refused with "not text"; a
// loaded file hands out exactly its lines, each with the same text on every asking, within the
// file's bytes. One reader serves every input, as the importers reuse theirs.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/KeelString.h"
#include "foundation/TextFileReader.h"
#include "foundation/TextKind.h"
#include "fuzz/FuzzFolder.h"

namespace {

bool SameText(const CKeelString& a, const CKeelString& b) {
  return a.IsWide() == b.IsWide() && a.GetByteLength() == b.GetByteLength() &&
         (a.GetByteLength() == 0 ||
          std::memcmp(a.GetBuffer(), b.GetBuffer(), static_cast<size_t>(a.GetByteLength())) == 0);
}

void CheckLines(CReadOnlyTextFileManager* reader, size_t size) {
  const int32_t count = reader->GetLineCount();
  if (count < 0 || static_cast<size_t>(count) > size) __builtin_trap();
  int64_t bytes = 0;
  for (int32_t i = 0; i < count; ++i) {
    CReadOnlyTextFileLineEntry* line = reader->GetLine(i);
    if (line == nullptr || line->GetIndex() != i || line->GetByteLength() < 0) __builtin_trap();
    bytes += line->GetByteLength();
    const CKeelString first = line->GetText();
    const CKeelString again = line->GetText();
    if (!SameText(first, again) || first.GetByteLength() > line->GetByteLength() * 2) {
      __builtin_trap();
    }
  }
  if (bytes > static_cast<int64_t>(size)) __builtin_trap();
  if (reader->GetLine(-1) != nullptr || reader->GetLine(count) != nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static FuzzFolder folder;
  static CReadOnlyTextFileManager* reader = new CReadOnlyTextFileManager();
  if (!folder.IsValid() || !folder.WriteFile("statement.txt", data, size)) return 0;

  const int32_t fromFile = reader->LoadFile(CKeelString(folder.PathOf("statement.txt").c_str()));
  const int32_t fileLines = reader->GetLineCount();
  reader->Close();
  const int32_t fromBuffer = reader->LoadBuffer(data, static_cast<int32_t>(size));
  if (fromFile != fromBuffer) __builtin_trap();

  const bool notText = size > 0 && GetTextKind(data, static_cast<int64_t>(size)) == kTextKindOther;
  if (size == 0 && fromBuffer != kTextFileEmptyOrNoLines) __builtin_trap();
  if ((fromBuffer == kTextFileNotText) != notText) __builtin_trap();
  if (fromBuffer != kTextFileLoaded && fromBuffer != kTextFileNotText &&
      fromBuffer != kTextFileEmptyOrNoLines) {
    __builtin_trap();
  }
  if (fromBuffer == kTextFileLoaded) {
    if (reader->GetLineCount() != fileLines) __builtin_trap();
    CheckLines(reader, size);
  } else if (reader->GetLineCount() != 0 || fileLines != 0) {
    __builtin_trap();  // a failed load leaves no lines
  }
  reader->Close();
  if (reader->GetLineCount() != 0 || reader->GetLine(0) != nullptr) __builtin_trap();
  return 0;
}
