#pragma once
// Cryptographically secure random bytes from the operating system (Win32: RtlGenRandom; POSIX:
// getrandom, else /dev/urandom), for salts and keys. Never a seeded generator.

#include <cstdint>

// Fills size bytes. True for size 0; false for a negative size, a null buffer or when the
// system source fails, in which case the buffer's content is unspecified and must not be used.
bool OsGetSecureRandomBytes(void* buffer, int32_t size);
