#pragma once
// The codec's anchor: implode and explode (the backup's and the text store's compression) beside
// zlib's deflate at level 1 and inflate, on the same bytes: the project's database files, each
// compressed whole as the backup does. Implode is measured twice: as the backup runs it (a file
// of 512 KB or more in up to four parts side by side) and in one part on one thread, which
// is what compares with deflate.

#include <cstdint>
#include <string>

struct CodecAnchor {
  bool measured = false;
  bool roundTripped = false;  // every file came back from both codecs as it went in
  double megabytes = 0.0;     // input per pass
  double implodeMBs = 0.0, explodeMBs = 0.0, deflateMBs = 0.0, inflateMBs = 0.0;
  double onePartMBs = 0.0;
  int64_t inputBytes = 0, implodedBytes = 0, onePartBytes = 0, deflatedBytes = 0;
};

// Reads every regular file of folder and measures both codecs on them.
CodecAnchor MeasureCodecs(const std::string& folder);
std::string FormatCodecAnchor(const CodecAnchor& anchor);
