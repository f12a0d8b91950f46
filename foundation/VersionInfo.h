#pragma once
// Reads the version resource of a module: the program shows its product version and uses the
// major version number.
//
// The block is the VS_VERSIONINFO resource in its UTF-16 form, a tree of nodes, each laid out as
//   OFFSET  SIZE  FIELD
//        0     2  node length in bytes, children included
//        2     2  value length: bytes for binary values, UTF-16 units for text values
//        4     2  value type: 0 binary, 1 text
//        6     .  key, UTF-16, zero-terminated; then padding to a 4-byte boundary
//        .     .  value; then padding to a 4-byte boundary
//        .     .  child nodes, each starting on a 4-byte boundary
// with offsets aligned from the start of the block. The root's value is the fixed information
// (VS_FIXEDFILEINFO); "\VarFileInfo\Translation" lists language and code-page pairs; strings
// live under "\StringFileInfo\<language><code page>\<name>". Every length is checked against the
// node that holds it before it is used; keys compare without regard to ASCII case.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

class CVersionInfo {
 public:
  // Loads the version resource of the module's file (Windows: an HMODULE); null means the
  // program's executable.
  explicit CVersionInfo(void* module = nullptr);
  virtual ~CVersionInfo();

  // Frees any old block, then reads the file's version resource. True when the block, its fixed
  // information and its translation table were all read; otherwise every query returns an empty
  // text or 0.
  bool Load(CKeelString path);
  // The same for a copy of a block already in memory.
  bool LoadBlock(const void* data, int32_t size);
  bool IsLoaded() const { return m_bLoaded; }

  // The string of that name in the first translation's table; empty when it has none.
  CKeelString QueryString(CKeelString name) const;
  CKeelString GetProductVersion() const;
  // The high 16 bits of the fixed information's product version; 0 when not loaded.
  int32_t GetProductMajorVersion() const;

 private:
  struct Node;
  bool ReadNode(uint32_t offset, uint32_t limit, Node* node) const;
  bool FindValue(const char* path, Node* node) const;
  void Clear();

  bool m_bLoaded;
  std::vector<uint8_t> m_block;
  CKeelString m_stringPrefix;  // "\StringFileInfo\%04x%04x\" of the first translation
  uint32_t m_productVersionMs;
};
