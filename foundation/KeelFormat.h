#pragma once
// The project's own printf- and scanf-style helpers for 8-bit and UTF-16 text.
//
// Everything that is stored, hashed, compared or shown goes through these, never through the C
// runtime's printf family directly, so that the native build and the Windows build write and read
// exactly the same bytes. Conversions follow the Windows runtime's meaning of the length
// modifiers: "l" is 32 bits, "ll" and "I64" are 64 bits.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// printf-style formatting, bounded by capacity (always terminated when capacity > 0).
// Returns the number of characters written, or -1 when the output did not fit (it is then cut and
// terminated) or the format is malformed (the output then holds what came before the fault).
// Conversions: %d %i %u %x %X %o %c %s %S %f %F %e %E %g %G %p %%, flags - + space # 0, width and
// precision (also *), length modifiers h, hh, l (32-bit: %ld %lu %lx take int32_t/uint32_t),
// ll and I64 (64-bit: %lld %I64d %I64u %I64x), I32, z (size_t). In a narrow format %s is char text
// and %S char16_t text; in a wide format %s is char16_t text and %S char text; %hs is always char
// text and %ls always char16_t text. A null text pointer prints "(null)". UTF-16 text written into
// 8-bit output keeps units up to 0xFF as bytes and writes '?' for the others; 8-bit text written
// into UTF-16 output widens each byte to the unit of the same value. %p prints the address as
// upper-case hex digits, two per byte of a pointer. Doubles format as C99 does ("1e+05", "inf",
// "nan"), always with '.' as the decimal point.
int32_t KeelFormatV(char* out, size_t capacity, const char* format, va_list args);
int32_t KeelFormat(char* out, size_t capacity, const char* format, ...);
int32_t KeelFormatWideV(char16_t* out, size_t capacity, const char16_t* format, va_list args);
int32_t KeelFormatWide(char16_t* out, size_t capacity, const char16_t* format, ...);

// sscanf-style scanning; returns the number of fields assigned, or -1 at end of input before the
// first conversion. Supports %d %i %u %x %o (int32_t*/uint32_t*, also with l), %hd %hu (int16_t*/
// uint16_t*), %I64d %I64u %I64x %lld %llu %llx (int64_t*/uint64_t*), %f %e %g (float*), %lf %le %lg
// (double*), %s %c %[set] (char* for a narrow scanner and char16_t* for a wide one; %ls/%lc/%l[
// always char16_t*, %hs/%hc/%h[ always char*), each with an optional width limit, %n (int32_t*,
// not counted), %* suppression, literal matching and whitespace skipping. Digit runs that overflow
// 64 bits saturate (INT64_MAX / INT64_MIN, UINT64_MAX); narrower destinations saturate to their
// own range, except that an unsigned one takes a negated value modulo its size, as strtoul does.
// A malformed format stops the scan.
int32_t KeelScan(const char* text, const char* format, ...);
int32_t KeelScanWide(const char16_t* text, const char16_t* format, ...);
int32_t KeelScanV(const char* text, const char* format, va_list args);
int32_t KeelScanWideV(const char16_t* text, const char16_t* format, va_list args);

// Number of UTF-16 units before the terminator; 0 for a null pointer.
size_t KeelWideLength(const char16_t* text);
