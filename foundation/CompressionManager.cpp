#include "foundation/CompressionManager.h"

#include <cstring>
#include <new>

namespace {

const uint32_t kDictionarySize = 4096;
const int32_t kBinaryMode = 2;

// What the callbacks of one call see: the source is read from the front, the target filled up
// to its capacity. A write that would pass the capacity copies nothing and fails the call.
struct TransferBlock {
  const uint8_t* source;
  uint32_t sourceSize;
  uint32_t readPosition;
  uint8_t* target;
  uint32_t capacity;
  uint32_t written;
  bool success;
};

uint32_t ReadSource(uint8_t* buffer, uint32_t capacity, void* context) {
  TransferBlock* block = static_cast<TransferBlock*>(context);
  uint32_t left = block->sourceSize - block->readPosition;
  uint32_t n = capacity < left ? capacity : left;
  memcpy(buffer, block->source + block->readPosition, n);
  block->readPosition += n;
  return n;
}

bool WriteTarget(const uint8_t* data, uint32_t size, void* context) {
  TransferBlock* block = static_cast<TransferBlock*>(context);
  if (size > block->capacity - block->written) {
    block->success = false;
    return false;  // the result cannot fit, so there is no point in producing the rest
  }
  memcpy(block->target + block->written, data, size);
  block->written += size;
  return true;
}

bool ValidArguments(const void* source, int32_t sourceSize, void* target,
                    const int32_t* targetSize) {
  return source != nullptr && sourceSize > 0 && target != nullptr && targetSize != nullptr &&
         *targetSize >= 0;
}

TransferBlock MakeBlock(const void* source, int32_t sourceSize, void* target, int32_t capacity) {
  TransferBlock block;
  block.source = static_cast<const uint8_t*>(source);
  block.sourceSize = static_cast<uint32_t>(sourceSize);
  block.readPosition = 0;
  block.target = static_cast<uint8_t*>(target);
  block.capacity = static_cast<uint32_t>(capacity);
  block.written = 0;
  block.success = true;
  return block;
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
  TransferBlock block = MakeBlock(source, sourceSize, target, *targetSize);
  uint32_t literals = mode == kBinaryMode ? kDclBinary : kDclAscii;
  int32_t result = DclImplode(ReadSource, WriteTarget, work, &block, literals, kDictionarySize);
  if (result != kDclOk || !block.success) return false;
  *targetSize = static_cast<int32_t>(block.written);
  return true;
}

bool CCompressionManager::Decompress(const void* source, int32_t sourceSize, void* target,
                                     int32_t* targetSize) {
  if (!ValidArguments(source, sourceSize, target, targetSize)) return false;
  DclWorkArea* work = Work();
  if (work == nullptr) return false;
  TransferBlock block = MakeBlock(source, sourceSize, target, *targetSize);
  int32_t result = DclExplode(ReadSource, WriteTarget, work, &block);
  if (result != kDclOk || !block.success) return false;
  *targetSize = static_cast<int32_t>(block.written);
  return true;
}
