#pragma once
// Flate compression for PDF streams: a zlib stream (RFC 1950) holding one deflate block
// (RFC 1951) with the fixed Huffman codes and LZ77 matches found through hash chains.
// Fixed codes keep the encoder small; table text compresses well enough with them that a
// published ledger stays a few bytes per row.

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the zlib stream of data to out. Never fails short of running out of memory.
void PdfDeflate(const uint8_t* data, size_t size, std::vector<uint8_t>* out);
