#pragma once
// CRC-32 (IEEE 802.3) and CRC-64 (Jones) over byte buffers, optionally in chunks.
//
// A first or only call passes all ones as crc. Every chunk but the last passes continued = true
// and hands its result to the next call as crc; the last one passes false and gets the final
// value (the register XOR all ones). An empty or negative-length chunk processes nothing.

#include <cstdint>

uint32_t CalculateCrc32(const void* data, int32_t length, uint32_t crc = 0xFFFFFFFFu,
                        bool continued = false);

// The register is unsigned; only the result's type is signed, because identifiers and string
// hashes built from it are signed 64-bit values throughout the system.
int64_t CalculateCrc64(const void* data, int32_t length, int64_t crc = -1, bool continued = false);
