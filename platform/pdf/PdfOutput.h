#pragma once
// CPdfOutput: the bytes of one PDF file on their way to disk, buffered, with the running offset
// the cross-reference table needs. Failure is sticky: once a write failed every later write does
// nothing and Finish reports it.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FileInterface.h"

class CPdfOutput {
 public:
  CPdfOutput();
  ~CPdfOutput();

  // Creates the file (and its missing folders). False when it cannot be created.
  bool Open(const CKeelString& path);
  void Put(const void* data, size_t size);
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  void Put(const char* text);
  uint64_t Offset() const { return m_offset; }
  bool Failed() const { return m_failed; }
  // The system error (Win32 numbering) of the failure; 0 while nothing failed.
  uint32_t LastError() const { return m_lastError; }
  // Writes what is buffered and closes; true when every byte reached the file.
  bool Finish();
  // Closes without caring for the result (a document given up).
  void Abandon();

 private:
  void FlushBuffer();
  void Fail();
  CFileInterface m_file;
  std::vector<uint8_t> m_buffer;
  uint64_t m_offset;
  bool m_failed;
  uint32_t m_lastError;
};

// Appends a number as a PDF content operand: at most three decimals, no exponent, no trailing
// zeros ("12", "0.5", "-3.125"). Values that are not finite, or beyond what a reader takes,
// become 0 so that one bad coordinate cannot make the file unreadable.
void PdfAppendNumber(std::string* out, double value);
void PdfAppendInteger(std::string* out, int64_t value);
