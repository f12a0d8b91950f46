#pragma once
// AES rounds on the processor's own instructions (AES-NI), for the processors that have them;
// CAESEncrypt falls back to its portable tables elsewhere. The round keys are CAESEncrypt's,
// as bytes in the order the standard writes them (each word most significant byte first): the
// encryption schedule, or for decryption the equivalent inverse cipher's, which is the form the
// instructions expect. rounds is 10, 12 or 14; input and output may be the same buffer.

#include <cstdint>

// True when the processor and this build have the instructions.
bool AesInstructionsAvailable();

void AesInstructionsEncryptEcb(const uint8_t* roundKeys, int32_t rounds, const uint8_t* input,
                               int32_t blocks, uint8_t* output);
void AesInstructionsDecryptEcb(const uint8_t* roundKeys, int32_t rounds, const uint8_t* input,
                               int32_t blocks, uint8_t* output);
// chain is the vector before the first block; the chaining starts again with every call.
void AesInstructionsEncryptCbc(const uint8_t* roundKeys, int32_t rounds, const uint8_t chain[16],
                               const uint8_t* input, int32_t blocks, uint8_t* output);
void AesInstructionsDecryptCbc(const uint8_t* roundKeys, int32_t rounds, const uint8_t chain[16],
                               const uint8_t* input, int32_t blocks, uint8_t* output);
