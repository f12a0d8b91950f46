#include "foundation/AesInstructions.h"

// The functions carry their own target attribute, so the rest of the program keeps building for
// any x86-64 processor; AesInstructionsAvailable asks the processor before any of them runs.
// Blocks that do not depend on each other (ECB, CBC decryption) go through the rounds eight at
// a time, which hides the instructions' latency; CBC encryption chains every block to the one
// before it and so runs one block at a time.

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)

#include <cpuid.h>
#include <immintrin.h>

namespace {

const int32_t kLanes = 8;

#define AES_TARGET __attribute__((target("aes,sse2")))

AES_TARGET inline __m128i LoadBlock(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

AES_TARGET inline void StoreBlock(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

struct Keys {
  __m128i k[15];
};

AES_TARGET inline void LoadKeys(const uint8_t* roundKeys, int32_t rounds, Keys* keys) {
  for (int32_t r = 0; r <= rounds; ++r) keys->k[r] = LoadBlock(roundKeys + 16 * r);
}

AES_TARGET inline __m128i EncryptOne(const Keys& keys, int32_t rounds, __m128i b) {
  b = _mm_xor_si128(b, keys.k[0]);
  for (int32_t r = 1; r < rounds; ++r) b = _mm_aesenc_si128(b, keys.k[r]);
  return _mm_aesenclast_si128(b, keys.k[rounds]);
}

AES_TARGET inline __m128i DecryptOne(const Keys& keys, int32_t rounds, __m128i b) {
  b = _mm_xor_si128(b, keys.k[0]);
  for (int32_t r = 1; r < rounds; ++r) b = _mm_aesdec_si128(b, keys.k[r]);
  return _mm_aesdeclast_si128(b, keys.k[rounds]);
}

// Eight blocks through the rounds side by side.
template <bool kDecrypt>
AES_TARGET inline void Lanes(const Keys& keys, int32_t rounds, __m128i b[kLanes]) {
  for (int32_t i = 0; i < kLanes; ++i) b[i] = _mm_xor_si128(b[i], keys.k[0]);
  for (int32_t r = 1; r < rounds; ++r) {
    for (int32_t i = 0; i < kLanes; ++i) {
      b[i] = kDecrypt ? _mm_aesdec_si128(b[i], keys.k[r]) : _mm_aesenc_si128(b[i], keys.k[r]);
    }
  }
  for (int32_t i = 0; i < kLanes; ++i) {
    b[i] = kDecrypt ? _mm_aesdeclast_si128(b[i], keys.k[rounds])
                    : _mm_aesenclast_si128(b[i], keys.k[rounds]);
  }
}

template <bool kDecrypt>
AES_TARGET void Ecb(const uint8_t* roundKeys, int32_t rounds, const uint8_t* input,
                    int32_t blocks, uint8_t* output) {
  Keys keys;
  LoadKeys(roundKeys, rounds, &keys);
  int32_t b = 0;
  for (; b + kLanes <= blocks; b += kLanes) {
    __m128i v[kLanes];
    for (int32_t i = 0; i < kLanes; ++i) v[i] = LoadBlock(input + 16 * (b + i));
    Lanes<kDecrypt>(keys, rounds, v);
    for (int32_t i = 0; i < kLanes; ++i) StoreBlock(output + 16 * (b + i), v[i]);
  }
  for (; b < blocks; ++b) {
    __m128i v = LoadBlock(input + 16 * b);
    v = kDecrypt ? DecryptOne(keys, rounds, v) : EncryptOne(keys, rounds, v);
    StoreBlock(output + 16 * b, v);
  }
}

}  // namespace

bool AesInstructionsAvailable() {
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (ecx & bit_AES) != 0 && (edx & bit_SSE2) != 0;
}

void AesInstructionsEncryptEcb(const uint8_t* roundKeys, int32_t rounds, const uint8_t* input,
                               int32_t blocks, uint8_t* output) {
  Ecb<false>(roundKeys, rounds, input, blocks, output);
}

void AesInstructionsDecryptEcb(const uint8_t* roundKeys, int32_t rounds, const uint8_t* input,
                               int32_t blocks, uint8_t* output) {
  Ecb<true>(roundKeys, rounds, input, blocks, output);
}

AES_TARGET void AesInstructionsEncryptCbc(const uint8_t* roundKeys, int32_t rounds,
                                          const uint8_t chain[16], const uint8_t* input,
                                          int32_t blocks, uint8_t* output) {
  Keys keys;
  LoadKeys(roundKeys, rounds, &keys);
  __m128i previous = LoadBlock(chain);
  for (int32_t b = 0; b < blocks; ++b) {
    previous = EncryptOne(keys, rounds, _mm_xor_si128(LoadBlock(input + 16 * b), previous));
    StoreBlock(output + 16 * b, previous);
  }
}

AES_TARGET void AesInstructionsDecryptCbc(const uint8_t* roundKeys, int32_t rounds,
                                          const uint8_t chain[16], const uint8_t* input,
                                          int32_t blocks, uint8_t* output) {
  Keys keys;
  LoadKeys(roundKeys, rounds, &keys);
  __m128i previous = LoadBlock(chain);
  int32_t b = 0;
  for (; b + kLanes <= blocks; b += kLanes) {
    // Every ciphertext block of the group is loaded before any output is stored, so decrypting
    // in place keeps the blocks that the chaining still needs.
    __m128i cipher[kLanes], v[kLanes];
    for (int32_t i = 0; i < kLanes; ++i) v[i] = cipher[i] = LoadBlock(input + 16 * (b + i));
    Lanes<true>(keys, rounds, v);
    StoreBlock(output + 16 * b, _mm_xor_si128(v[0], previous));
    for (int32_t i = 1; i < kLanes; ++i) {
      StoreBlock(output + 16 * (b + i), _mm_xor_si128(v[i], cipher[i - 1]));
    }
    previous = cipher[kLanes - 1];
  }
  for (; b < blocks; ++b) {
    const __m128i cipher = LoadBlock(input + 16 * b);
    StoreBlock(output + 16 * b, _mm_xor_si128(DecryptOne(keys, rounds, cipher), previous));
    previous = cipher;
  }
}

#else

bool AesInstructionsAvailable() { return false; }

// Never called: CAESEncrypt uses them only when AesInstructionsAvailable says so.
void AesInstructionsEncryptEcb(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*) {}
void AesInstructionsDecryptEcb(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*) {}
void AesInstructionsEncryptCbc(const uint8_t*, int32_t, const uint8_t[16], const uint8_t*, int32_t,
                               uint8_t*) {}
void AesInstructionsDecryptCbc(const uint8_t*, int32_t, const uint8_t[16], const uint8_t*, int32_t,
                               uint8_t*) {}

#endif
