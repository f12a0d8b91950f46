#include "foundation/CompressionManager.h"

#include <memory>
#include <new>
#include <vector>

#include "foundation/os/OsThread.h"

namespace {

const uint32_t kDictionarySize = 4096;
const int32_t kBinaryMode = 2;

// A large input is coded in up to kMaxParts parts side by side, each of at least kPartMinimum
// bytes, on threads that end before Compress returns. The parts join into one stream of the
// format (Dcl.h), so what is written does not depend on how it was made, only on the parts'
// bounds, which follow from the input's size and the processor count.
const int32_t kMaxParts = 4;
const int32_t kPartMinimum = 1 << 18;

struct Part {
  const uint8_t* input;
  size_t from;
  size_t to;
  uint8_t* output;
  size_t capacity;
  DclWorkArea* work;
  uint32_t literals;
  uint64_t bits;
  int32_t result;
};

uint32_t CodePart(void* argument) {
  Part* part = static_cast<Part*>(argument);
  part->result = DclImplodeSegment(part->input, part->from, part->to, part->output,
                                   part->capacity, part->work, part->literals, kDictionarySize,
                                   &part->bits);
  return 0;
}

int32_t PartCount(int32_t sourceSize) {
  int32_t parts = sourceSize / kPartMinimum;
  // Most texts (a payee, a memo) are far below one part, and asking for the processors reads
  // a file on Linux: once per inserted row, that was a tenth of an import's insert time.
  if (parts < 2) return parts;
  const uint32_t processors = OsGetProcessorCount();
  if (static_cast<uint32_t>(parts) > processors) parts = static_cast<int32_t>(processors);
  return parts > kMaxParts ? kMaxParts : parts;
}

bool ValidArguments(const void* source, int32_t sourceSize, void* target,
                    const int32_t* targetSize) {
  return source != nullptr && sourceSize > 0 && target != nullptr && targetSize != nullptr &&
         *targetSize >= 0;
}

}  // namespace

CCompressionManager::CCompressionManager() {}

CCompressionManager::~CCompressionManager() {}

DclWorkArea* CCompressionManager::Work() {
  if (!m_work) m_work.reset(new (std::nothrow) DclWorkArea);
  return m_work.get();
}

bool CCompressionManager::Compress(const void* source, int32_t sourceSize, void* target,
                                   int32_t* targetSize, int32_t mode) {
  if (!ValidArguments(source, sourceSize, target, targetSize)) return false;
  DclWorkArea* work = Work();
  if (work == nullptr) return false;
  uint32_t literals = mode == kBinaryMode ? kDclBinary : kDclAscii;
  int32_t parts = PartCount(sourceSize);
  if (parts > 1) {
    int32_t result = CompressInParts(static_cast<const uint8_t*>(source), sourceSize,
                                     static_cast<uint8_t*>(target), targetSize, literals, parts);
    if (result >= 0) return result == 1;
  }
  size_t written = 0;
  if (DclImplodeBuffer(static_cast<const uint8_t*>(source), static_cast<size_t>(sourceSize),
                       static_cast<uint8_t*>(target), static_cast<size_t>(*targetSize), work,
                       literals, kDictionarySize, &written) != kDclOk)
    return false;
  *targetSize = static_cast<int32_t>(written);
  return true;
}

int32_t CCompressionManager::CompressInParts(const uint8_t* source, int32_t sourceSize,
                                             uint8_t* target, int32_t* targetSize,
                                             uint32_t literals, int32_t count) {
  const size_t capacity = static_cast<size_t>(*targetSize);
  std::vector<Part> parts(static_cast<size_t>(count));
  const size_t size = static_cast<size_t>(sourceSize);
  // The first part goes straight behind the head in the target; the others into scratch room
  // that holds any part that codes no larger than its bytes plus an eighth (a binary literal's
  // 9 bits for 8) and for ASCII literals up to 14 bits a byte.
  size_t scratch = 0;
  for (int32_t k = 0; k < count; ++k) {
    Part& part = parts[static_cast<size_t>(k)];
    part.input = source;
    part.from = size * static_cast<size_t>(k) / static_cast<size_t>(count);
    part.to = size * static_cast<size_t>(k + 1) / static_cast<size_t>(count);
    part.literals = literals;
    part.bits = 0;
    part.result = kDclBadArgument;
    const size_t length = part.to - part.from;
    part.capacity = (literals == kDclBinary ? length + length / 8 : length * 2) + 64;
    if (k > 0) scratch += part.capacity;
  }
  std::unique_ptr<uint8_t[]> room(new (std::nothrow) uint8_t[scratch]);
  if (!m_partWork) m_partWork.reset(new (std::nothrow) DclWorkArea[kMaxParts - 1]);
  DclWorkArea* areas = m_partWork.get();
  uint64_t position = 0;
  if (!room || !areas || capacity < 2 ||
      DclWriteHead(target, capacity, literals, kDictionarySize, &position) != kDclOk)
    return -1;  // the caller codes the input in one part instead
  parts[0].output = target + 2;
  parts[0].capacity = capacity - 2;
  parts[0].work = Work();
  if (parts[0].work == nullptr) return -1;
  uint8_t* next = room.get();
  for (int32_t k = 1; k < count; ++k) {
    parts[static_cast<size_t>(k)].output = next;
    parts[static_cast<size_t>(k)].work = &areas[k - 1];
    next += parts[static_cast<size_t>(k)].capacity;
  }
  std::vector<OsThread*> threads(static_cast<size_t>(count), nullptr);
  for (int32_t k = 1; k < count; ++k) {
    threads[static_cast<size_t>(k)] = OsCreateThread(CodePart, &parts[static_cast<size_t>(k)],
                                                     nullptr);
  }
  CodePart(&parts[0]);
  for (int32_t k = 1; k < count; ++k) {
    if (threads[static_cast<size_t>(k)] == nullptr) {
      CodePart(&parts[static_cast<size_t>(k)]);  // no thread to be had: this one does it
    } else {
      OsJoinThread(threads[static_cast<size_t>(k)], nullptr);
    }
  }
  // The first part passing the target means the whole stream does; a later part passing its
  // scratch room is left to the one-part coding, which is held to the target alone.
  if (parts[0].result != kDclOk) return 0;
  for (int32_t k = 1; k < count; ++k) {
    if (parts[static_cast<size_t>(k)].result != kDclOk) return -1;
  }
  position += parts[0].bits;
  for (int32_t k = 1; k < count; ++k) {
    const Part& part = parts[static_cast<size_t>(k)];
    if (!DclAppendBits(target, capacity, &position, part.output, part.bits)) return 0;
  }
  size_t written = 0;
  if (DclFinishStream(target, capacity, position, &written) != kDclOk) return 0;
  *targetSize = static_cast<int32_t>(written);
  return 1;
}

// Explode of a whole buffer needs no work area: its copies read the target itself.
bool CCompressionManager::Decompress(const void* source, int32_t sourceSize, void* target,
                                     int32_t* targetSize) {
  if (!ValidArguments(source, sourceSize, target, targetSize)) return false;
  size_t written = 0;
  if (DclExplodeBuffer(static_cast<const uint8_t*>(source), static_cast<size_t>(sourceSize),
                       static_cast<uint8_t*>(target), static_cast<size_t>(*targetSize),
                       &written) != kDclOk)
    return false;
  *targetSize = static_cast<int32_t>(written);
  return true;
}
