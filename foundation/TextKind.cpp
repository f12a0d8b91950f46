/*
 * Classifies a buffer by its first bytes: GetTextKind asks HasByteOrderMark first and scans for
 * plain characters only when there is no mark, since bytes such as EF or 00 would fail that scan.
 */
#include "foundation/TextKind.h"

#include <cstring>

bool StartsWithBytes(const void* data, int64_t length, const void* signature, int count) {
  if (data == nullptr || signature == nullptr || count < 0 || count > 4 || length < count) {
    return false;
  }
  return memcmp(data, signature, static_cast<size_t>(count)) == 0;
}

bool HasByteOrderMark(const void* data, int64_t length) {
  static const unsigned char kUtf8[] = {0xEF, 0xBB, 0xBF};
  static const unsigned char kUtf16Be[] = {0xFE, 0xFF};
  static const unsigned char kUtf16Le[] = {0xFF, 0xFE};
  static const unsigned char kUtf32Be[] = {0x00, 0x00, 0xFE, 0xFF};
  // FF FE also begins the UTF-32 little-endian mark FF FE 00 00, so that one needs no entry of its
  // own.
  return StartsWithBytes(data, length, kUtf8, 3) || StartsWithBytes(data, length, kUtf16Be, 2) ||
         StartsWithBytes(data, length, kUtf16Le, 2) || StartsWithBytes(data, length, kUtf32Be, 4);
}

int GetTextKind(const void* data, int64_t length) {
  if (data == nullptr || length <= 0) return kTextKindPlain;
  if (HasByteOrderMark(data, length)) return kTextKindByteOrderMark;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // Bytes after the first 100 have no say: a long buffer whose 101st byte is zero still counts as
  // plain.
  const int64_t examined = length < 100 ? length : 100;
  for (int64_t i = 0; i < examined; ++i) {
    const unsigned char c = bytes[i];
    // isprint of the C locale, spelled out so no locale can change the answer.
    const bool printable = c >= 0x20 && c <= 0x7E;
    if (!printable && c != '\n' && c != '\r' && c != '\t') return kTextKindOther;
  }
  return kTextKindPlain;
}
