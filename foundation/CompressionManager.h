#pragma once
// Compresses and decompresses memory buffers in the implode format (platform/dcl/Dcl.h). The
// imploded stream is part of the text store's files and of backup files, so what Compress writes
// must stay readable: binary or ASCII literals, always a 4,096-byte dictionary. A source of
// 512 KB or more is imploded in parts on up to three threads of the call's own besides the
// caller's, which end before Compress returns; the parts make one stream like any other.

#include <cstdint>
#include <memory>

#include "platform/dcl/Dcl.h"

class CCompressionManager {
 public:
  CCompressionManager();
  virtual ~CCompressionManager();

  // Mode 2 codes literals as raw bytes (what every caller uses); any other mode codes them for
  // ASCII text. *targetSize holds the target's capacity on entry and the compressed size on
  // return. False for a missing argument, a source size of 0 or less, or a target too small; on
  // false nothing was written past the capacity and *targetSize is unchanged.
  bool Compress(const void* source, int32_t sourceSize, void* target, int32_t* targetSize,
                int32_t mode);

  // The same convention. False also for damaged input or a target too small for the result.
  bool Decompress(const void* source, int32_t sourceSize, void* target, int32_t* targetSize);

 private:
  CCompressionManager(const CCompressionManager&) = delete;
  CCompressionManager& operator=(const CCompressionManager&) = delete;

  // The work area on first use; false when memory runs out.
  DclWorkArea* Work();
  // Codes the source in count parts side by side: 1 done, 0 the stream does not fit the target,
  // -1 not done (memory, or a part larger than its room), for the caller to code it in one.
  int32_t CompressInParts(const uint8_t* source, int32_t sourceSize, uint8_t* target,
                          int32_t* targetSize, uint32_t literals, int32_t count);

  // One object serves one call at a time; its owner's lock sees to that. Every table's text store
  // owns an object, and most never implode anything (explode needs no work area): the 128 KB
  // area is made when first needed, not with the object.
  std::unique_ptr<DclWorkArea> m_work;
  // The work areas of the parts that other threads code; made with the first large input.
  std::unique_ptr<DclWorkArea[]> m_partWork;
};
