#pragma once
// Little-endian encoding of the engine's file fields. Every engine file is written field by field
// through these helpers, never by copying a struct, so both builds write the same bytes.

#include <cstdint>
#include <cstring>
#include <string>

inline void PutU8(uint8_t* p, uint8_t v) { p[0] = v; }
// Written out byte by byte rather than as loops: the compiler makes one load or store of each
// (a loop stayed a loop of eight shifts, and a table's load or check spent a sixth of its time
// decoding index entries so).
inline void PutI32LE(uint8_t* p, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void PutI64LE(uint8_t* p, int64_t value) {
  const uint64_t v = static_cast<uint64_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
  p[4] = static_cast<uint8_t>(v >> 32);
  p[5] = static_cast<uint8_t>(v >> 40);
  p[6] = static_cast<uint8_t>(v >> 48);
  p[7] = static_cast<uint8_t>(v >> 56);
}
inline void PutF64LE(uint8_t* p, double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof(bits));
  PutI64LE(p, static_cast<int64_t>(bits));
}
inline int32_t GetI32LE(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}
inline int64_t GetI64LE(const uint8_t* p) {
  return static_cast<int64_t>(
      static_cast<uint64_t>(p[0]) | static_cast<uint64_t>(p[1]) << 8 |
      static_cast<uint64_t>(p[2]) << 16 | static_cast<uint64_t>(p[3]) << 24 |
      static_cast<uint64_t>(p[4]) << 32 | static_cast<uint64_t>(p[5]) << 40 |
      static_cast<uint64_t>(p[6]) << 48 | static_cast<uint64_t>(p[7]) << 56);
}
inline double GetF64LE(const uint8_t* p) {
  uint64_t bits = static_cast<uint64_t>(GetI64LE(p));
  double value;
  memcpy(&value, &bits, sizeof(value));
  return value;
}

// Every engine file starts with a 50-byte zero-padded signature text and an int32 version at 50.
static const int32_t kSignatureFieldSize = 50;
static const int32_t kCommonHeaderSize = 54;

inline void PutSignature(uint8_t* header, const char* signature, int32_t version) {
  memset(header, 0, kSignatureFieldSize);
  memcpy(header, signature, strlen(signature));
  PutI32LE(header + kSignatureFieldSize, version);
}

// A reader compares the signature including its terminating zero and accepts versions from 1 up
// to the current one.
inline bool CheckSignature(const uint8_t* header, const char* signature, int32_t maxVersion) {
  size_t n = strlen(signature) + 1;
  if (memcmp(header, signature, n) != 0) return false;
  int32_t version = GetI32LE(header + kSignatureFieldSize);
  return version >= 1 && version <= maxVersion;
}

// A fixed-size zero-terminated 8-bit name field (table, column and file names).
inline bool PutNameField(uint8_t* field, int32_t fieldSize, const char* text) {
  memset(field, 0, fieldSize);
  size_t n = text ? strlen(text) : 0;
  if (n >= static_cast<size_t>(fieldSize)) return false;
  if (n) memcpy(field, text, n);
  return true;
}

// The text of a name field: its bytes up to the first zero, or all of them when there is none.
inline std::string GetNameField(const uint8_t* field, int32_t fieldSize) {
  std::string text(reinterpret_cast<const char*>(field), static_cast<size_t>(fieldSize));
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}
