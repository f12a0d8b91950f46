/*
 * Measures how fast two compression codecs run over the bytes of a folder's files and lays the
 * figures out as a Markdown table. MeasureCodecs reads the files into memory first, so disk reads
 * stay out of the timings, then hands Throughput one lambda per codec and direction. The
 * compressing passes leave their output in vectors that the decompressing passes read, so they
 * must run first. A pass that fails clears one shared flag, which FormatCodecAnchor turns into a
 * warning in the heading.
 */
#include "bench/CodecAnchor.h"

#include <dirent.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/CompressionManager.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// Each codec runs over all files at least once and for at least this long, so small books give
// steady figures.
const double kMinSeconds = 0.3;

// A folder that can't be opened gives an empty list, and a file that can't be opened is left out
// without an error.
std::vector<Bytes> ReadFiles(const std::string& folder) {
  std::vector<Bytes> files;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return files;
  while (dirent* entry = readdir(dir)) {
    const std::string path = folder + "/" + entry->d_name;
    struct stat info;
    // S_ISREG drops ".", ".." and subfolders, which readdir returns along with the files.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) continue;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) continue;
    Bytes bytes(static_cast<size_t>(info.st_size));
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // Keeps just the bytes really read, in case the file shrank after stat.
    bytes.resize(got);
    if (!bytes.empty()) files.push_back(bytes);
  }
  closedir(dir);
  return files;
}

// MB/s of `megabytes` per pass, repeating pass until kMinSeconds have gone by.
double Throughput(double megabytes, const std::function<bool()>& pass, bool* ok) {
  const auto start = std::chrono::steady_clock::now();
  int passes = 0;
  double seconds = 0.0;
  do {
    // A failure is remembered but doesn't end the loop, and a later good pass doesn't set ok back
    // to true.
    if (!pass()) *ok = false;
    ++passes;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } while (seconds < kMinSeconds);
  // With 20 MB per pass and 0.12 s a pass, the loop ends after the third at 0.36 s, giving 20 * 3
  // / 0.36 = 166.7 MB/s.
  return seconds > 0.0 ? megabytes * passes / seconds : 0.0;
}

}  // namespace

CodecAnchor MeasureCodecs(const std::string& folder) {
  CodecAnchor anchor;
  const std::vector<Bytes> files = ReadFiles(folder);
  if (files.empty()) return anchor;
  for (const Bytes& f : files) anchor.inputBytes += static_cast<int64_t>(f.size());
  anchor.megabytes = anchor.inputBytes / 1048576.0;
  anchor.measured = true;
  // Starts true because the passes below can only lower it.
  anchor.roundTripped = true;

  CCompressionManager codec;
  std::vector<Bytes> imploded(files.size()), deflated(files.size());
  Bytes back;
  anchor.implodeMBs = Throughput(anchor.megabytes, [&]() {
    // Counted afresh in each pass; otherwise three passes would report three times the output.
    anchor.implodedBytes = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      // Leaves room for data that grows: an 800-byte file gets 800 + 100 + 64 = 964 bytes. The
      // size is set again in each pass because the one before cut the vector down to its output.
      imploded[i].resize(files[i].size() + files[i].size() / 8 + 64);
      int32_t size = static_cast<int32_t>(imploded[i].size());
      if (!codec.Compress(files[i].data(), static_cast<int32_t>(files[i].size()),
                          imploded[i].data(), &size, 2))
        return false;
      imploded[i].resize(static_cast<size_t>(size));
      anchor.implodedBytes += size;
    }
    return true;
  }, &anchor.roundTripped);
  // Allocated once, ahead of the timed passes, so its cost isn't part of the figure.
  auto work = std::make_unique<DclWorkArea>();
  Bytes onePart;
  anchor.onePartMBs = Throughput(anchor.megabytes, [&]() {
    anchor.onePartBytes = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      // Only the output length is kept from this pass, so one buffer is overwritten file after
      // file.
      onePart.resize(files[i].size() + files[i].size() / 8 + 64);
      size_t size = 0;
      if (DclImplodeBuffer(files[i].data(), files[i].size(), onePart.data(), onePart.size(),
                           work.get(), kDclBinary, 4096, &size) != kDclOk)
        return false;
      anchor.onePartBytes += static_cast<int64_t>(size);
    }
    return true;
  }, &anchor.roundTripped);
  anchor.explodeMBs = Throughput(anchor.megabytes, [&]() {
    for (size_t i = 0; i < files.size(); ++i) {
      back.resize(files[i].size());
      int32_t size = static_cast<int32_t>(back.size());
      // Both the length and the bytes must match the input; this comparison is inside the timed
      // pass, as it is for inflate below.
      if (!codec.Decompress(imploded[i].data(), static_cast<int32_t>(imploded[i].size()),
                            back.data(), &size) ||
          static_cast<size_t>(size) != files[i].size() || back != files[i])
        return false;
    }
    return true;
  }, &anchor.roundTripped);
  anchor.deflateMBs = Throughput(anchor.megabytes, [&]() {
    anchor.deflatedBytes = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      // compressBound gives zlib's worst-case output size, so compress2 has room even for data
      // that doesn't shrink.
      uLongf size = compressBound(static_cast<uLong>(files[i].size()));
      deflated[i].resize(size);
      if (compress2(deflated[i].data(), &size, files[i].data(),
                    static_cast<uLong>(files[i].size()), 1) != Z_OK)
        return false;
      deflated[i].resize(size);
      anchor.deflatedBytes += static_cast<int64_t>(size);
    }
    return true;
  }, &anchor.roundTripped);
  anchor.inflateMBs = Throughput(anchor.megabytes, [&]() {
    for (size_t i = 0; i < files.size(); ++i) {
      back.resize(files[i].size());
      uLongf size = static_cast<uLongf>(back.size());
      if (uncompress(back.data(), &size, deflated[i].data(),
                     static_cast<uLong>(deflated[i].size())) != Z_OK ||
          size != files[i].size() || back != files[i])
        return false;
    }
    return true;
  }, &anchor.roundTripped);
  return anchor;
}

std::string FormatCodecAnchor(const CodecAnchor& anchor) {
  if (!anchor.measured) return std::string();
  char text[900];
  // A measured anchor had at least one non-empty file, so the percentages never divide by zero.
  const double input = static_cast<double>(anchor.inputBytes);
  std::snprintf(text, sizeof text,
                "Codec anchor on the project's database files (%.2f MB, each file whole)%s:\n\n"
                "| codec | compress MB/s | decompress MB/s | output, %% of input |\n"
                "|---|---:|---:|---:|\n"
                "| implode / explode as the backup runs them (binary, 4,096-byte dictionary; "
                "a file of 512 KB or more in up to 4 parts side by side) | %.1f | %.1f | %.1f |\n"
                "| implode in one part on one thread / explode | %.1f | %.1f | %.1f |\n"
                "| zlib deflate level 1 / inflate | %.1f | %.1f | %.1f |\n\n",
                anchor.megabytes, anchor.roundTripped ? "" : " (A ROUND TRIP FAILED)",
                anchor.implodeMBs, anchor.explodeMBs, 100.0 * anchor.implodedBytes / input,
                anchor.onePartMBs, anchor.explodeMBs, 100.0 * anchor.onePartBytes / input,
                anchor.deflateMBs, anchor.inflateMBs, 100.0 * anchor.deflatedBytes / input);
  return text;
}
