#include "foundation/CompressionManager.h"

#include <new>

namespace {

const uint32_t kDictionarySize = 4096;
const int32_t kBinaryMode = 2;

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
  size_t written = 0;
  if (DclImplodeBuffer(static_cast<const uint8_t*>(source), static_cast<size_t>(sourceSize),
                       static_cast<uint8_t*>(target), static_cast<size_t>(*targetSize), work,
                       literals, kDictionarySize, &written) != kDclOk)
    return false;
  *targetSize = static_cast<int32_t>(written);
  return true;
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
