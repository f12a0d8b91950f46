/*
 * Collects the bytes of a PDF in memory and passes them to the file in large pieces, counting them
 * as they are accepted, so a caller can note an object's start before it reaches the disk. Put
 * fills the buffer and FlushBuffer empties it; both do nothing once Fail has set the flag. Open
 * resets the state and comes before Put. Finish delivers the last buffered bytes, whereas the
 * destructor drops them through Abandon.
 */
#include "platform/pdf/PdfOutput.h"

#include <cmath>
#include <cstring>

namespace {
const size_t kBufferSize = 1 << 20;
}

CPdfOutput::CPdfOutput() : m_offset(0), m_failed(false), m_lastError(0) {}

CPdfOutput::~CPdfOutput() { Abandon(); }

bool CPdfOutput::Open(const CKeelString& path) {
  m_offset = 0;
  m_failed = false;
  m_lastError = 0;
  m_buffer.clear();
  m_buffer.reserve(kBufferSize);
  if (!m_file.Create(path)) {
    m_failed = true;
    m_lastError = m_file.GetLastErrorCode();
    return false;
  }
  return true;
}

void CPdfOutput::Put(const void* data, size_t size) {
  if (m_failed) return;
  m_offset += size;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // Flushing first keeps the bytes in order and the buffer within its reserved size.
  if (m_buffer.size() + size > kBufferSize) FlushBuffer();
  // The buffer is empty by now, so a large block can bypass it; the pieces keep each count within
  // int32_t.
  if (size >= kBufferSize) {
    while (size > 0 && !m_failed) {
      int32_t piece = static_cast<int32_t>(size < kBufferSize ? size : kBufferSize);
      int32_t written = 0;
      if (!m_file.Write(bytes, piece, &written)) Fail();
      bytes += piece;
      size -= static_cast<size_t>(piece);
    }
    return;
  }
  m_buffer.insert(m_buffer.end(), bytes, bytes + size);
}

void CPdfOutput::Fail() {
  m_failed = true;
  // A write that came short without a system error is a full disk (ERROR_DISK_FULL).
  m_lastError = m_file.GetLastErrorCode() != 0 ? m_file.GetLastErrorCode() : 112;
}

void CPdfOutput::Put(const char* text) { Put(text, std::strlen(text)); }

void CPdfOutput::FlushBuffer() {
  if (m_buffer.empty() || m_failed) return;
  int32_t written = 0;
  if (!m_file.Write(m_buffer.data(), static_cast<int32_t>(m_buffer.size()), &written)) Fail();
  m_buffer.clear();
}

bool CPdfOutput::Finish() {
  if (!m_file.IsOpen()) return false;
  FlushBuffer();
  bool ok = !m_failed;
  m_file.Close();
  return ok;
}

void CPdfOutput::Abandon() {
  m_buffer.clear();
  if (m_file.IsOpen()) m_file.Close();
}

void PdfAppendInteger(std::string* out, int64_t value) {
  char digits[24];
  int n = 0;
  // Negating in unsigned arithmetic also works for INT64_MIN, which has no positive int64_t
  // counterpart.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) out->push_back('-');
  while (n) out->push_back(digits[--n]);
}

void PdfAppendNumber(std::string* out, double value) {
  // Readers accept reals of about +-32767 safely in old implementations but far more today;
  // page sizes of a wide table stay well inside a billion.
  if (!std::isfinite(value) || std::fabs(value) > 1e9) value = 0;
  // Rounding first lets a carry reach the integer part: 1.9996 becomes 2000 and prints as "2", and
  // -0.0004 becomes 0 without a minus sign.
  int64_t thousandths = static_cast<int64_t>(std::llround(value * 1000.0));
  if (thousandths < 0) {
    out->push_back('-');
    thousandths = -thousandths;
  }
  PdfAppendInteger(out, thousandths / 1000);
  int64_t fraction = thousandths % 1000;
  if (fraction) {
    char text[5] = {'.', static_cast<char>('0' + fraction / 100),
                    static_cast<char>('0' + fraction / 10 % 10), static_cast<char>('0' + fraction % 10), 0};
    // The fraction is not 0, so the stripping stops at a digit: 50 gives ".050", then ".05".
    int length = 4;
    while (text[length - 1] == '0') --length;
    out->append(text, static_cast<size_t>(length));
  }
}
